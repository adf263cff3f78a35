#include "runstatusbuilder.h"

#include "exec/exec.h"
#include "exec/execctrl.h"
#include "exec/lostlinkwatch.h"
#include "exec/prompter.h"
#include "monitor/runalerts.h"
#include "monitor/runmonitor.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "widgets/logarea.h"

#include "ui_scheduleedit.h"

#include <QDateTime>
#include <QLineEdit>
#include <QMetaEnum>

namespace {

// What a flag of the engine's panel makes it wait for, as the wire names it.
struct WaitWord
{
    ExecCtrl::Flag flag;
    const char *word;
};
constexpr WaitWord WaitWords[] = {
    { ExecCtrl::SHolderMoving, "holder" },
    { ExecCtrl::MainThMoving, "mono" },
    { ExecCtrl::ICGasesChanging, "prompt" },
    { ExecCtrl::HOCMChanging, "prompt" },
    { ExecCtrl::MonoChanging, "prompt" },
    { ExecCtrl::DarkMeasuring, "dark" },
    { ExecCtrl::InXafsMeas, "measurement" },
    { ExecCtrl::BusyAskingBlockNum, "blocknum" },
};

// The engine's wait flag of each kind of prompt.
struct PromptFlag
{
    PromptType type;
    ExecCtrl::Flag flag;
};
constexpr PromptFlag PromptFlags[] = {
    { PromptICGases, ExecCtrl::ICGasesChanging },
    { PromptHOCMMode, ExecCtrl::HOCMChanging },
    { PromptMonoMode, ExecCtrl::MonoChanging },
};

// ASCII: the Stars client sends Latin-1.
const QString Ellipsis = QStringLiteral("...");

} // namespace

RunStatusBuilder::RunStatusBuilder(Body &body, RunMonitor &monitor, QObject *parent)
    : QObject(parent)
    , m_body(body)
    , m_monitor(monitor)
{
    m_check.setSingleShot(true);
    m_check.setTimerType(Qt::PreciseTimer);
    connect(&m_check, &QTimer::timeout, this, &RunStatusBuilder::check);

    Exec &exec = body.engine();
    connect(&body, &Body::runStarting, this, &RunStatusBuilder::runStarting);
    connect(&exec, &Exec::finished, this, &RunStatusBuilder::runFinished);
    connect(&exec, &Exec::stageStarted, this, [this](int, int stage) {
        m_stage = stage;
        m_dirty = true;
        // An entry's first tick runs its set-up checks, then selects the edge: by then the
        // prompts it raised are open, and the entry is announced with them.
        if (stage == Exec::SelectingEdge)
            changedSoon();
    });
    connect(exec.ctrl(), &ExecCtrl::flagChanged, this, [this](ExecCtrl::Flag f, bool) {
        m_dirty = true;
        if (f == ExecCtrl::ICGasesChanging || f == ExecCtrl::HOCMChanging || f == ExecCtrl::MonoChanging)
            changedSoon();
    });
    connect(&exec, &Exec::newPrompt, this, [this](const QString &msg, PromptType type) {
        if (type >= 0 && type < PromptType(std::size(m_promptTexts)))
            m_promptTexts[type] = bounded(msg.simplified());
        m_dirty = true;
    });
    connect(body.lostLinkWatch(), &LostLinkWatch::waitingChanged, this, &RunStatusBuilder::changedSoon);
    // The entries' states come from the timeline's bars, which the monitor sets once it read a change.
    connect(&monitor.timelineModel(), &TimelineModel::changed, this, [this] { m_dirty = true; });
    connect(body.logWindow(), &LogArea::logged, this, &RunStatusBuilder::logged);

    RunAlerts &alerts = monitor.alerts();
    const auto alertChange = [this](bool raised, RunAlerts::Cause cause, const QString &text) {
        m_dirty = true;
        const RunStatus &s = status();
        emit alertChanged(raised, RunAlerts::word(cause), bounded(text), s.running() ? s.current.position : 0);
    };
    connect(&alerts, &RunAlerts::raised, this,
        [alertChange](RunAlerts::Cause cause, const QString &text) { alertChange(true, cause, text); });
    connect(&alerts, &RunAlerts::cleared, this,
        [alertChange](RunAlerts::Cause cause, const QString &text, bool) { alertChange(false, cause, text); });
}

const TimelineModel &RunStatusBuilder::timeline() const
{
    return m_monitor.timelineModel();
}

QString RunStatusBuilder::bounded(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    return text.left(max - int(Ellipsis.size())) + Ellipsis;
}

void RunStatusBuilder::setHeld(bool held, const QString &why)
{
    m_held = held;
    m_heldBy = held ? bounded(why) : QString();
    changedSoon();
}

void RunStatusBuilder::runStarting()
{
    m_everRan = true;
    m_ended = RunStatus::State::Idle;
    m_endReason.clear();
    m_stage = -1;
    m_dirty = true;
}

void RunStatusBuilder::runFinished(bool ok)
{
    const Exec &exec = m_body.engine();
    m_everRan = true;
    if (!ok) {
        m_ended = RunStatus::State::Failed;
        m_endReason = bounded(exec.ctrl()->errMsg());
    } else {
        // Stop is a pause: entries are left to Resume.
        m_ended = exec.execP() < exec.entries().size() ? RunStatus::State::Stopped : RunStatus::State::Finished;
        m_endReason.clear();
    }
    m_held = false;
    m_heldBy.clear();
    changedSoon();
}

void RunStatusBuilder::changedSoon()
{
    m_dirty = true;
    // Once the engine's call is over, so that its commands go out first.
    if (!m_check.isActive())
        m_check.start(0);
}

void RunStatusBuilder::check()
{
    // Cheap until something changed: the snapshot is taken only for the event.
    const RunStatus::State state = stateNow();
    const Exec &exec = m_body.engine();
    const int entry = exec.running() ? exec.execP() + 1 : 0;
    if (state == m_announced && entry == m_announcedEntry)
        return;
    m_announced = state;
    m_announcedEntry = entry;
    m_dirty = true;
    emit stateChanged(status());
}

void RunStatusBuilder::logged(const QString &line)
{
    m_log.append(bounded(line));
    while (m_log.size() > LogLines)
        m_log.removeFirst();
    m_dirty = true;
}

RunStatus::Entry RunStatusBuilder::entryAt(const QList<ScheduleEdit *> &shown, int i)
{
    const ScheduleEdit &e = *shown[i];
    RunStatus::Entry r;
    r.position = i + 1;
    r.holder = bounded(e.ui->HolderNo->text());
    r.sample = bounded(e.ui->SampleId->text());
    r.element = bounded(e.ui->TargetElm->text());
    r.edge = bounded(e.ui->TargetCore->text());
    r.dataFile = bounded(e.ui->DataFile->text());
    return r;
}

const RunStatus &RunStatusBuilder::status()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_dirty || now - m_takenAt >= MaxAge || now < m_takenAt)
        take();
    return m_status;
}

RunStatus::State RunStatusBuilder::stateNow() const
{
    const Exec &exec = m_body.engine();
    if (!exec.running())
        return m_everRan ? m_ended : RunStatus::State::Idle;
    if (m_held)
        return RunStatus::State::Held;
    if (m_body.lostLinkWatch()->waiting())
        return RunStatus::State::LostLink;
    const ExecCtrl *c = exec.ctrl();
    if (c->flag(ExecCtrl::ICGasesChanging) || c->flag(ExecCtrl::HOCMChanging) || c->flag(ExecCtrl::MonoChanging))
        return RunStatus::State::Prompt;
    return RunStatus::State::Running;
}

QStringList RunStatusBuilder::waitsNow() const
{
    QStringList words;
    const Exec &exec = m_body.engine();
    if (!exec.running())
        return words;
    const ExecCtrl *c = exec.ctrl();
    for (const WaitWord &w : WaitWords) {
        const QString word = QLatin1String(w.word);
        if (c->flag(w.flag) && !words.contains(word))
            words << word;
    }
    if (m_body.lostLinkWatch()->waiting())
        words << QStringLiteral("link");
    if (m_held)
        words << QStringLiteral("watch");
    return words;
}

void RunStatusBuilder::take()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Exec &exec = m_body.engine();
    RunStatus s;
    s.state = stateNow();
    s.taken = QDateTime::fromMSecsSinceEpoch(now);
    switch (s.state) {
    case RunStatus::State::Held:
        s.reason = m_heldBy;
        break;
    case RunStatus::State::LostLink:
        s.reason = bounded(m_body.lostLinkWatch()->note());
        break;
    case RunStatus::State::Failed:
        s.reason = m_endReason;
        break;
    case RunStatus::State::Prompt: {
        // The set-up changes still to be confirmed, as the prompts ask for them.
        QStringList open;
        for (const PromptFlag &p : PromptFlags) {
            if (exec.ctrl()->flag(p.flag) && !m_promptTexts[p.type].isEmpty())
                open << m_promptTexts[p.type];
        }
        s.reason = bounded(open.join(QStringLiteral(" / ")));
        break;
    }
    default:
        break;
    }

    // The bars of the timeline stand for the entries the monitor shows, in their order.
    const QList<ScheduleEdit *> &shown = m_monitor.shownEntries();
    const QList<TimelineModel::Bar> &bars = m_monitor.timelineModel().bars();
    s.count = int(shown.size());
    // Reading every entry's form is what a snapshot costs most: all are read again once
    // MaxAge old or when other entries are shown; the running one and the states each time.
    if (shown != m_textsOf || now - m_textsTakenAt >= MaxAge || now < m_textsTakenAt) {
        m_texts.clear();
        m_texts.reserve(shown.size());
        for (int i = 0; i < shown.size(); ++i)
            m_texts << entryAt(shown, i);
        m_textsOf = shown;
        m_textsTakenAt = now;
    }
    s.entries = m_texts;
    const int at = exec.execP();
    if (at >= 0 && at < s.entries.size())
        s.entries[at] = entryAt(shown, at);
    for (int i = 0; i < s.entries.size() && i < bars.size(); ++i) {
        s.entries[i].state = bars[i].state;
        s.entries[i].seconds = bars[i].seconds;
    }

    if ((s.running() || s.state == RunStatus::State::Stopped || s.state == RunStatus::State::Failed) && at >= 0
        && at < s.entries.size()) {
        s.current = s.entries[at];
        s.step = exec.stepText();
    }
    if (s.running()) {
        // The stage that ran last, which is what the engine waits in, as the window shows it.
        s.stage = m_stage;
        s.stageName = m_stage >= 0 ? exec.stageName(m_stage) : QString();
        s.waits = waitsNow();
        const RunTimes::Progress p = m_monitor.progressNow();
        s.runFraction = p.runFraction;
        s.entryFraction = p.entryFraction;
        s.ends = p.ends;
    } else if (s.state == RunStatus::State::Finished) {
        s.runFraction = 1;
    }

    const RunAlerts &alerts = m_monitor.alerts();
    for (const RunAlerts::Alert &a : alerts.active())
        s.alerts << RunStatus::Alert { RunAlerts::word(a.cause), bounded(alerts.text(a, now)) };
    s.log = m_log;

    m_status = std::move(s);
    m_takenAt = now;
    m_dirty = false;
    ++m_generation;
}
