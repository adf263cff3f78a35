/*
 * Follows one window's run through the signals of the engine, the prompter and the Stars client,
 * and turns them into history records, time estimates with a progress row and timeline, alerts,
 * and an offer to resume a run that did not end. The slots record at once but mostly only ask for
 * a repaint; one short timer merges those requests into refresh(), which may rebuild the
 * estimates, or the cheaper showProgress(). Row numbers refer to m_shown, the list last given to
 * the timeline. A resume goes from offer() through resumeChosen() and loadForResume() to
 * tryResume(), which waits for the link and the target.
 */
#include "runmonitor.h"

#include "app/config.h"
#include "exec/execctrl.h"
#include "exec/lostlinkwatch.h"
#include "exec/prompter.h"
#include "history/entryrecord.h"
#include "history/runrecorder.h"
#include "monitor/paintpacer.h"
#include "monitor/runprogress.h"
#include "monitor/timeline.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"
#include "text/logexcerpt.h"
#include "widgets/logarea.h"

#include "ui_scheduleedit.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QUndoStack>

#include <algorithm>
#include <utility>

const QString RunMonitor::HistoryKey = QStringLiteral("RUN_HISTORY");

namespace {

const QColor AlertColor(255, 0, 0);
const QString TitleSeparator = QStringLiteral(" – ");
const QString RecoveredScheduleName = QStringLiteral("recovered-run-%1.csv"); // beside the history file
constexpr int ShowEntryMargin = 50; // px

// Notes of the history, for whoever reads it later; not shown in the window.
namespace Notes {
const QString NotSent = QStringLiteral("not sent: %1");
// Lines of other nodes are counted, not kept: any node of the server may send thousands.
const QString OtherLines = QStringLiteral("not recorded: %1 event(s) and %2 answer(s) from %3, not the target");
const QString OtherNodes = QStringLiteral("(more nodes)");
const QString Alert = QStringLiteral("alert %1: %2");
const QString AlertOver = QStringLiteral("alert over %1");
const QString Closed = QStringLiteral("the program was closed with the run under way");
} // namespace Notes

// The word recorded when a set-up prompt of a kind is answered.
QString promptWord(PromptType t)
{
    switch (t) {
    case PromptICGases:
        return QStringLiteral("ICGases");
    case PromptHOCMMode:
        return QStringLiteral("HOCMMode");
    // This kind leaves the switch, so the return below also answers for a value that no case
    // names.
    case PromptMonoMode:
        break;
    }
    return QStringLiteral("MonoMode");
}

// A received message as recorded: its word and parameters as they came, without the mark.
QString messageText(const AMsg &msg)
{
    return msg.msg + msg.paramText;
}

// What follows the header of a line, as it was sent: a trailing blank of an empty
// parameter stays.
QString afterHeader(const AMsg &msg)
{
    // Only leading blanks are skipped: "  Move 5 " becomes "Move 5 ", and a line of blanks alone
    // becomes empty.
    qsizetype from = 0;
    while (from < msg.content.size() && msg.content.at(from).isSpace())
        ++from;
    return msg.content.mid(from);
}

} // namespace

RunMonitor::RunMonitor(Body &body)
    : m_body(body)
    , m_recorder(std::make_unique<RunRecorder>())
    , m_timeline(std::make_unique<TimelineModel>())
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_alerts.setSettings(RunAlerts::fromConfig());
    m_alerts.setTargetName(body.targetNode());

    // Under the engine's status panel, which hides with "Show Exec. Stat."; this stays.
    m_progress = new RunProgress(&body);
    m_progress->setObjectName(QStringLiteral("RunProgress"));
    body.addStatusRow(m_progress);
    m_progress->timeline()->setModel(m_timeline.get());
    // Each tick names its stage before its work: the paint it lets go follows that work.
    m_pacer = std::make_unique<PaintPacer>(
        &body, [&exec = body.engine()] { return exec.running(); }, 2 * Exec::TickInterval);
    connect(&body.engine(), &Exec::currentStage, m_pacer.get(), &PaintPacer::tick);
    connect(m_progress->timeline(), &Timeline::entryClicked, this, &RunMonitor::showEntry);

    Exec &exec = body.engine();
    connect(&body, &Body::runStarting, this, &RunMonitor::runStarting);
    connect(&exec, &Exec::executing, this, &RunMonitor::entryStarted);
    connect(&exec, &Exec::stageStarted, this, &RunMonitor::stageStarted);
    connect(&exec, &Exec::entryMeasured, this, &RunMonitor::entryMeasured);
    connect(&exec, &Exec::measuringAgain, this, &RunMonitor::measuringAgain);
    connect(&exec, &Exec::finished, this, &RunMonitor::runFinished);
    // The engine may name the same stage tick after tick; only a changed text asks for a repaint.
    connect(&exec, &Exec::currentStage, this, [this](const QString &stage) {
        if (stage != m_stage) {
            m_stage = stage;
            showSoon();
        }
    });
    connect(&exec, &Exec::newPrompt, this, &RunMonitor::promptOpened);
    connect(body.prompter(), &Prompter::ok, this, &RunMonitor::promptAnswered);
    // The number of prompts still open, not just the last answer, decides whether the entry's
    // clock counts as waiting.
    connect(body.prompter(), &Prompter::stat, this, [this](int open) {
        m_promptsOpen = open;
        updateWaiting();
        refreshSoon();
    });
    Stars *stars = body.stars();
    connect(stars, &Stars::sendingAskToStars, this, &RunMonitor::commandSent);
    connect(stars, &Stars::anyEvent, this, &RunMonitor::eventReceived);
    connect(stars, &Stars::anyAns, this, &RunMonitor::answerReceived);
    // Out of the Stars client's dispatch, as a press of Resume would be.
    connect(&body, &Body::setTargetIsReady, this, [this](bool ready) {
        if (ready)
            QTimer::singleShot(0, this, &RunMonitor::tryResume);
    });

    // The list's changes show at once rather than at the next refresh.
    connect(&body, &Body::scheduleLoaded, this, &RunMonitor::refreshSoon);
    connect(body.undoStack(), &QUndoStack::indexChanged, this, &RunMonitor::refreshSoon);

    connect(m_recorder.get(), &RunRecorder::failed, this, &RunMonitor::historyFailed);
    connect(m_recorder.get(), &RunRecorder::recovered, this, &RunMonitor::historyRecovered);
    // The stale mark has to come first: without it refresh() would find the same list and the same
    // start, and keep the estimates made with the old model.
    connect(m_recorder.get(), &RunRecorder::modelLearnt, this, [this] {
        m_estimateStale = true;
        refresh();
    });
    connect(&m_alerts, &RunAlerts::raised, this, &RunMonitor::alertRaised);
    connect(&m_alerts, &RunAlerts::notify, this, &RunMonitor::alertNotify);
    connect(&m_alerts, &RunAlerts::cleared, this, &RunMonitor::alertCleared);

    m_refreshTimer.setInterval(RefreshInterval);
    // Once a second only the clock moves: an entry's record is read again when the entry
    // changes, the estimates made again when a record, the list or the model changed.
    // The list is compared here, as it grows during a load.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        // The lists hold pointers, so this comparison sees entries added, removed or moved but not
        // edited ones; those set m_estimateStale through entryChanged(). The return is there
        // because refresh() itself ends with showProgress() and tryResume().
        if (!m_body.engine().running() && (m_estimateStale || m_body.entries() != m_shown)) {
            refresh();
            return;
        }
        showProgress();
        tryResume();
    });
    m_refreshTimer.start();
    m_soon.setSingleShot(true);
    // Qt's default coarse timer may be off by some per cent of its interval, which could exceed
    // the 2 ms by which showSoon() aims behind the engine's tick.
    m_soon.setTimerType(Qt::PreciseTimer);
    // One timer serves both kinds of request: m_refreshDue tells whether any request since the
    // last refresh needed the full one.
    connect(&m_soon, &QTimer::timeout, this, [this] {
        if (m_refreshDue)
            refresh();
        else
            showProgress();
    });
    refresh();
}

// The flag is set before showSoon() looks at the timer, so a repaint already on its way is raised
// to a full refresh.
void RunMonitor::refreshSoon()
{
    m_refreshDue = true;
    showSoon();
}

void RunMonitor::showSoon()
{
    // A running timer is left alone. Restarting it with each request would let a steady stream of
    // messages put the repaint off again and again.
    if (m_soon.isActive())
        return;
    // During a run, just after the engine's next tick rather than before it: the tick's
    // commands go out first, and the window is never more than a tick behind. Idle, at once.
    m_soon.start(m_body.engine().running() ? Exec::TickInterval + 2 : 0);
}

RunMonitor::~RunMonitor()
{
    // The recorder is a member and still exists while this body runs. Only a note is written:
    // endRun() is not called, so no result is given to the run here.
    if (m_recorder->runOpen())
        m_recorder->recordMessage(RunHistory::Kind::Note, QString(), Notes::Closed);
}

void RunMonitor::setClock(std::function<qint64()> clock)
{
    // Copied first and moved second; in the other order m_clock would take over a moved-from
    // function. Both need the same clock, as times of the recorder and of this class belong to one
    // run.
    m_clock = clock;
    m_recorder->setClock(std::move(clock));
}

void RunMonitor::log(const QString &text, const QColor &colour)
{
    m_body.logWindow()->log(text, colour);
}

bool RunMonitor::historyWanted() const
{
    bool isNumber = false;
    // Only a value that reads as the number zero switches the history off: "0" and " 0 " do, while
    // a missing value, "no" and "1" leave it on. toInt() also gives 0 for text that is no number,
    // hence isNumber, which is read after the call has set it.
    return !(Config::value(HistoryKey, QString()).trimmed().toInt(&isNumber) == 0 && isNumber);
}

// Opens the history at the first call and waits for the result. Later calls wait for an opening
// begun by startUp() and report how it went; they do not try again, nor do they read the setting
// again.
bool RunMonitor::openHistory()
{
    if (m_historyTried) {
        m_recorder->waitOpened(); // opened at start-up
        return m_recorder->isOpen();
    }
    m_historyTried = true;
    if (!historyWanted())
        return false;
    m_recorder->open(RunHistory::defaultPath());
    return historyOpened();
}

// The common end of both ways of opening, at once or in the background. On success learn() is
// started, whose modelLearnt signal brings new estimates; on failure the user is told once what
// will be missing.
bool RunMonitor::historyOpened()
{
    if (!m_recorder->isOpen()) {
        log(tr("%1. Runs go on without it: nothing is recorded, the estimates keep their defaults, and a run cut off "
               "cannot be offered for resuming.")
                .arg(m_recorder->errorString()),
            AlertColor);
        return false;
    }
    m_recorder->learn();
    return true;
}

void RunMonitor::historyFailed(const QString &reason)
{
    // alertState() hands this flag to the alerts, so the failure also shows as long as it lasts,
    // not only as a line in the log.
    m_historyFailing = true;
    log(tr("Recording into the run history failed: %1. The run goes on; recording is tried again with every step.")
            .arg(reason),
        AlertColor);
    showSoon();
}

void RunMonitor::historyRecovered(qint64 fromMs, qint64 toMs)
{
    // A recovery counts only after a failure that was reported, so the log does not speak of
    // recording that works again when it was not said to have stopped.
    if (!m_historyFailing)
        return;
    m_historyFailing = false;
    // A start of zero or less stands for a recovery without a gap to name, and the plain message
    // is logged.
    if (fromMs > 0) {
        const QLocale locale;
        const auto when = [&locale](qint64 ms) {
            return locale.toString(QDateTime::fromMSecsSinceEpoch(ms), QStringLiteral("HH:mm:ss"));
        };
        log(tr("Recording into the run history works again. The record of this run has a gap from %1 to %2.")
                .arg(when(fromMs), when(toMs)),
            AlertColor);
    } else {
        log(tr("Recording into the run history works again."));
    }
    showSoon();
}

// If something has already asked for the history, its result is taken here and now. Otherwise the
// file is opened in the background, and the handler is connected before the opening begins, so
// that its signal cannot be missed.
void RunMonitor::startUp(bool scripted)
{
    if (m_historyTried) {
        if (openHistory())
            resumeAtStartUp(scripted, m_recorder->unfinishedRun());
        return;
    }
    m_historyTried = true;
    if (!historyWanted())
        return;
    // The window is shown and used meanwhile; the offer comes once the file is open.
    connect(
        m_recorder.get(), &RunRecorder::opened, this,
        [this, scripted] {
            if (historyOpened())
                resumeAtStartUp(scripted, m_recorder->unfinishedAtOpen());
        },
        Qt::SingleShotConnection);
    m_recorder->openInBackground(RunHistory::defaultPath());
}

void RunMonitor::resumeAtStartUp(bool scripted, const std::optional<RunHistory::Unfinished> &u)
{
    // A scripted run gets a log line instead of the dialog, which would block the window until
    // somebody answered it.
    if (!scripted) {
        offer(u);
        return;
    }
    if (u) {
        log(tr("The last run (schedule %1) did not end; a scripted run does not offer to resume it.")
                .arg(u->run.scheduleFile.isEmpty() ? tr("(not saved)") : u->run.scheduleFile));
    }
}

// Recording.

void RunMonitor::runStarting(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss)
{
    // Waits for an opening still under way in the background, so that beginRun() below finds the
    // history open if it can be opened at all.
    openHistory();
    // Any start replaces a resume that was still waiting for the target; left in place, it could
    // begin a second run later.
    m_pendingResume.reset();
    const Exec &exec = m_body.engine();
    m_runFrom = qMax(0, exec.startIndex(mode, ss));
    // Zero means that the pass is not known yet; entryStarted() sets it with the first entry of
    // this run.
    m_runPass = 0;
    // A run from the beginning forgets every earlier result. The other modes keep the pass shown,
    // so that entryStarted() does not take the resumed pass for a new one.
    if (mode == Exec::FromInit) {
        m_states.clear();
        m_shownPass = 0;
    }
    m_allStatesDue = true;
    // What was measured stays measured; the entry that failed is tried again.
    for (auto it = m_states.begin(); it != m_states.end();) {
        if (*it == TimelineModel::State::Done)
            ++it;
        else
            it = m_states.erase(it);
    }
    m_failedEntry = -1;
    m_stage.clear();
    const qint64 t = now();
    m_times.begin(t);
    m_lastWord = t;
    // The run it resumes is over once this one is recorded in its place.
    if (m_resumedRun != 0) {
        m_recorder->closeUnfinished(m_resumedRun);
        m_resumedRun = 0;
    }
    const QString file = m_body.scheduleFileName().trimmed();
    // Kept as an absolute path, so that finding the file again for a resume does not depend on the
    // working directory of that later start.
    RunHistory::RunStart start { file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath(), Csv::rowsOf(ss),
        mode };
    // Without a plan the record keeps the defaults of RunStart. With one, a negative number of
    // passes becomes 0 and the scans are at least 1.
    if (const RepeatPlan *plan = exec.repeatPlan()) {
        start.passes = qMax(0, plan->passes());
        start.scans = qMax(1, plan->scans());
    }
    m_recorder->beginRun(start);
}

void RunMonitor::entryStarted(int step)
{
    const QList<ScheduleEdit *> &list = m_body.engine().entries();
    if (step < 0 || step >= list.size())
        return;
    const qint64 t = now();
    // The first pass this run works in is kept, because refresh() applies the start index to that
    // pass alone.
    const Exec &exec = m_body.engine();
    // A new pass measures every entry again: what the pass before did is shown no more.
    if (m_runPass == 0)
        m_runPass = exec.pass();
    // With 2 as the shown pass, a resume in pass 2 keeps the marks of the entries already
    // measured, and the step to pass 3 clears them. A shown pass of 0 means that none was shown
    // yet, so there is nothing to clear.
    if (exec.pass() != m_shownPass) {
        if (m_shownPass != 0)
            m_states.clear();
        m_shownPass = exec.pass();
        m_allStatesDue = true;
    }
    m_times.entryStarted(step, t);
    m_lastWord = t;
    // Written before beginEntry(), so that the counts stand with the entry during which the lines
    // came.
    recordOtherLines();
    // A copy, since the cached record has index 0 and is shared with the estimates; only the copy
    // gets this step's number.
    EntryRecord r = recordOf(list[step]);
    r.index = step;
    m_recorder->beginEntry(r, exec.pass(), exec.scan());
    refreshSoon();
}

void RunMonitor::stageStarted(int, int stage)
{
    m_recorder->beginStage(stage, m_body.engine().stageName(stage));
}

void RunMonitor::entryMeasured(int step)
{
    recordOtherLines();
    // An end that comes after the Stop that cut into the measurement.
    if (m_recorder->runOpen())
        m_recorder->endEntry(RunHistory::Result::Ok);
    else
        m_recorder->entryMeasuredAfterStop();
    m_times.entryMeasured(step, now());
    updateWaiting();
    // value() gives null for a step outside the list. The state is kept by entry, not by row, so
    // it outlives this run and still fits after entries were moved; the row is only marked for the
    // next repaint.
    if (const ScheduleEdit *e = m_body.engine().entries().value(step)) {
        m_states.insert(e, TimelineModel::State::Done);
        m_statesDue.insert(step);
    }
}

void RunMonitor::measuringAgain(int step, int repeat, const QString &file)
{
    m_recorder->recordMessage(RunHistory::Kind::Repeat, QString(), QStringLiteral("%1 %2").arg(repeat).arg(file));
    // What the entry did so far is spoiled: its clock begins again.
    m_times.entryStarted(step, now());
    updateWaiting();
    showSoon();
}

// Worked out anew from both causes, so the end of one hold does not end the waiting while another
// hold or a prompt is still open.
void RunMonitor::updateWaiting()
{
    m_times.setWaiting(m_promptsOpen > 0 || !m_holds.isEmpty(), now());
}

void RunMonitor::holdBegan(const QString &watch, const QString &reason)
{
    // One hold for each watch: a second begin from the same watch replaces its reason and starts
    // its time again.
    m_holds.insert(watch, Hold { now(), reason });
    // Both places are filled in a single pass, so a "%2" inside the name of the watch stays as it
    // is and does not swallow the reason.
    m_recorder->recordMessage(RunHistory::Kind::Hold, QString(), QStringLiteral("%1: %2").arg(watch, reason));
    updateWaiting();
    refreshSoon();
}

void RunMonitor::holdEnded(const QString &watch, const QString &state)
{
    // An end without a begin is dropped, so the history gets no HoldOver that lacks its Hold.
    if (m_holds.remove(watch) == 0)
        return;
    m_recorder->recordMessage(RunHistory::Kind::HoldOver, QString(), QStringLiteral("%1: %2").arg(watch, state));
    updateWaiting();
    refreshSoon();
}

// While the note is not empty, showProgress() puts it in the place of the engine's stage text. It
// is display only: neither the waiting clock nor the history sees it.
void RunMonitor::setHoldNote(const QString &note)
{
    if (note == m_holdNote)
        return;
    m_holdNote = note;
    showSoon();
}

void RunMonitor::runFinished(bool ok)
{
    const Exec &exec = m_body.engine();
    RunHistory::Result result = RunHistory::Result::Ok;
    if (!ok) {
        result = RunHistory::Result::Failed;
        m_failedEntry = exec.execP();
        const QString why = exec.ctrl()->errMsg();
        // Written before endRun() below, while the run is still open to take notes.
        if (!why.isEmpty())
            m_recorder->recordMessage(RunHistory::Kind::Note, QString(), masked(why));
        // An entry whose measurement ended before the failure stays measured.
        const ScheduleEdit *e = exec.entries().value(m_failedEntry);
        if (e && !exec.currentMeasured()) {
            m_states.insert(e, TimelineModel::State::Failed);
            m_statesDue.insert(m_failedEntry);
        }
    } else if (exec.execP() < exec.entries().size() || (exec.passes() > 0 && exec.pass() < exec.passes())) {
        result = RunHistory::Result::Stopped; // Stop: a pause before a Resume, also between two passes
    }
    // The order matters: the last counts go into the run before it is closed, and learn() follows
    // endRun() so that this run can be part of what is learnt.
    recordOtherLines();
    m_recorder->endRun(result);
    m_times.end(now());
    m_recorder->learn();
    refreshSoon();
}

void RunMonitor::promptOpened(const QString &msg, PromptType)
{
    // simplified() turns a prompt of several lines into one line for the record.
    m_recorder->recordMessage(RunHistory::Kind::Prompt, QString(), msg.simplified());
}

void RunMonitor::promptAnswered(PromptType type)
{
    m_recorder->recordMessage(RunHistory::Kind::PromptAnswered, QString(), promptWord(type));
}

// The signal reports both outcomes. A line that could not be sent becomes a note, a sent one is
// split into receiver and text, and one that does not parse is left out of the record.
void RunMonitor::commandSent(const QString &result)
{
    if (!m_recorder->runOpen())
        return;
    m_lastWord = now();
    const QString line = Stars::unsentLine(result);
    if (!line.isEmpty()) {
        m_recorder->recordMessage(RunHistory::Kind::Note, QString(), masked(Notes::NotSent.arg(line)));
        return;
    }
    AMsg m;
    if (m.parse(result))
        m_recorder->recordMessage(RunHistory::Kind::Command, m.to, masked(afterHeader(m)));
}

void RunMonitor::eventReceived(const AMsg &msg)
{
    // Lines of other nodes are counted without touching m_lastWord, so a talkative neighbour does
    // not make a silent target look alive to the alerts.
    if (msg.from != m_body.targetNode()) {
        countOtherLine(msg.from, true);
        return;
    }
    m_lastWord = now();
    m_recorder->recordMessage(RunHistory::Kind::Event, msg.from, masked(messageText(msg)));
}

void RunMonitor::answerReceived(const AMsg &msg)
{
    // The target answers from the channel its commands go to, or from its node.
    if (msg.from != m_body.remoteNode() && msg.from != m_body.targetNode()) {
        countOtherLine(msg.from, false);
        return;
    }
    m_lastWord = now();
    m_recorder->recordMessage(RunHistory::Kind::Answer, msg.from, masked(messageText(msg)));
}

QString RunMonitor::masked(const QString &text) const
{
    return m_body.stars()->withKeysMasked(text);
}

// Counts one line of a node that is not the target, only while a run is open. recordOtherLines()
// turns the counts into notes and empties the table.
void RunMonitor::countOtherLine(const QString &from, bool event)
{
    if (!m_recorder->runOpen())
        return;
    // A bounded table: nodes beyond it are counted together.
    auto it = m_otherLines.find(from);
    // A new node gets its own row while there is room; after that it is counted in the shared row,
    // which is made when first needed. The table so holds at most MaxCountedNodes rows and that
    // one.
    if (it == m_otherLines.end())
        it = m_otherLines.size() < MaxCountedNodes ? m_otherLines.insert(from, {})
                                                   : m_otherLines.find(Notes::OtherNodes);
    if (it == m_otherLines.end())
        it = m_otherLines.insert(Notes::OtherNodes, {});
    ++(event ? it->events : it->answers);
}

void RunMonitor::recordOtherLines()
{
    for (auto it = m_otherLines.cbegin(); it != m_otherLines.cend(); ++it) {
        // The name comes from the network, so it is cut to a bounded excerpt and masked like other
        // received text before it is stored.
        const QString node = masked(plainExcerpt(it.key(), RunHistory::MaxPeerChars));
        m_recorder->recordMessage(RunHistory::Kind::Note, node,
            Notes::OtherLines.arg(QString::number(it->events), QString::number(it->answers), node));
    }
    m_otherLines.clear();
}

// Estimates and progress.

TimelineModel::State RunMonitor::stateOf(int i) const
{
    using State = TimelineModel::State;
    // The first answer that fits wins: measured in this run, running now, a result kept from
    // before, and last the entry's check box. The times are asked only during a run, since their
    // indexes belong to it. The index must lie within m_shown.
    const ScheduleEdit *e = m_shown[i];
    if (m_body.engine().running()) {
        if (m_times.isMeasured(i))
            return State::Done;
        if (i == m_times.runningEntry())
            return m_times.isWaiting() ? State::Waiting : State::Running;
    }
    const auto it = m_states.constFind(e);
    if (it != m_states.constEnd())
        return *it;
    return e->ui->Exec->isChecked() ? State::ToCome : State::Skipped;
}

// Sets the timeline's rows, as few as possible. All are set when a run began or ended, when the
// list was rebuilt, or when the measured list became shorter, as its old positions then no longer
// tell what is new.
void RunMonitor::updateStates(bool running)
{
    const QList<int> &measured = m_times.measured();
    if (running != m_statesForRunning || measured.size() < m_statesForMeasured)
        m_allStatesDue = true;
    if (m_allStatesDue) {
        for (int i = 0; i < m_shown.size(); ++i)
            m_timeline->setState(i, stateOf(i));
    } else {
        // Within a run: the entry that ran, the one that runs, and those measured or failed since.
        m_statesDue.insert(m_statesForEntry);
        m_statesDue.insert(m_times.runningEntry());
        // Only what was added since the last call: if 4 were measured then and 5 now, just
        // measured[4] is marked.
        for (qsizetype k = m_statesForMeasured; k < measured.size(); ++k)
            m_statesDue.insert(measured[k]);
        for (const int i : std::as_const(m_statesDue)) {
            // The running entry may be none, and a marked row may be gone from the list, so
            // numbers outside it are passed over.
            if (i >= 0 && i < m_shown.size())
                m_timeline->setState(i, stateOf(i));
        }
    }
    m_allStatesDue = false;
    m_statesDue.clear();
    m_statesForRunning = running;
    m_statesForEntry = m_times.runningEntry();
    m_statesForMeasured = measured.size();
}

// Reads an entry once and keeps the record until the entry changes or is deleted. The reference
// points into the cache, which the next call may rearrange, so callers copy it at once.
const EntryRecord &RunMonitor::recordOf(const ScheduleEdit *e)
{
    auto it = m_records.find(e);
    if (it == m_records.end()) {
        // The connections outlast the record: entryChanged() drops the record but not this mark,
        // so a record read again does not connect a second time.
        if (!m_watchedEntries.contains(e)) {
            m_watchedEntries.insert(e);
            connect(e, &ScheduleEdit::contentChanged, this, [this, e] { entryChanged(e); });
            // The pointer serves only as a key here, as the entry is already being destroyed.
            // Without the removal, a new entry at the same address would get the old one's record.
            connect(e, &QObject::destroyed, this, [this, e] {
                m_records.remove(e);
                m_watchedEntries.remove(e);
            });
        }
        it = m_records.insert(e, EntryRecord::fromEntry(*e, 0));
    }
    return *it;
}

void RunMonitor::entryChanged(const ScheduleEdit *e)
{
    // The record is dropped in either case. An entry that had none and is not shown has no part in
    // the estimates, so nothing needs to be made again.
    if (m_records.remove(e) == 0 && !m_shown.contains(e))
        return;
    m_estimateStale = true;
    refreshSoon();
}

void RunMonitor::refresh()
{
    // This call does what was asked for, so the pending request and its timer are both withdrawn.
    m_refreshDue = false;
    m_soon.stop();
    const Exec &exec = m_body.engine();
    const bool running = exec.running();
    const QList<ScheduleEdit *> &shown = running ? exec.entries() : m_body.entries();
    // A later pass than the one the run began in runs the list from its first entry.
    const int from = running && (m_runPass == 0 || exec.pass() == m_runPass) ? m_runFrom : 0;

    // The start is compared as well: a run resumed at index 4 in pass 2 is estimated from 4 there
    // and from 0 in pass 3, though the list is the same.
    if (m_estimateStale || shown != m_shown || from != m_estimateFrom) {
        m_shown = shown;
        m_estimateFrom = from;
        m_estimateStale = false;
        QList<EntryRecord> records;
        QStringList labels;
        records.reserve(m_shown.size());
        labels.reserve(m_shown.size());
        for (int i = 0; i < m_shown.size(); ++i) {
            const ScheduleEdit &e = *m_shown[i];
            records.append(recordOf(&e));
            records.last().index = i;
            labels
                << QStringLiteral("%1 %2-%3").arg(e.ui->No->text(), e.ui->TargetElm->text(), e.ui->TargetCore->text());
        }
        const DurationModel &model = m_recorder->model();
        // Two estimates: the picture covers the whole list and gives the timeline its rows, while
        // m_estimate begins where this run began. From index 0 they are the same and are worked
        // out once.
        m_picture = DurationEstimate(records, model, 0);
        m_estimate = from == 0 ? m_picture : DurationEstimate(records, model, from);
        m_timeline->setEstimate(m_picture, labels);
        watchNumbers();
        m_allStatesDue = true;
    }
    // The states come after the rebuild, because they are set by row and need m_shown and the
    // timeline to hold the same list.
    updateStates(running);
    showProgress();
    tryResume();
}

RunTimes::Progress RunMonitor::progressNow() const
{
    if (!m_body.engine().running())
        return RunTimes::Progress();
    return m_times.progress(m_estimate, m_picture, repeatNow(), now());
}

RunTimes::Repeat RunMonitor::repeatNow() const
{
    const Exec &exec = m_body.engine();
    return { exec.pass(), exec.passes(), exec.scan(), exec.scans() };
}

// Moves the clock without reading entries or making estimates. The row, the timeline and the
// alerts get the same moment t, so they agree with each other.
void RunMonitor::showProgress()
{
    const qint64 t = now();
    const QDateTime nowTime = QDateTime::fromMSecsSinceEpoch(t);
    const Exec &exec = m_body.engine();
    if (exec.running()) {
        const RunTimes::Progress p = m_times.progress(m_estimate, m_picture, repeatNow(), t);
        m_timeline->setElapsed(p.entryWork);
        const ScheduleEdit *cur = m_shown.value(p.running);
        m_progress->showRun(p, cur ? cur->ui->No->text() : QString(), m_holdNote.isEmpty() ? m_stage : m_holdNote,
            nowTime, exec.stepText(), exec.passes() == 0);
    } else {
        // With no run under way, the planned passes and scans are taken from the plan with the
        // same lower limits as in runStarting().
        RunTimes::Repeat planned;
        if (const RepeatPlan *plan = exec.repeatPlan()) {
            planned.passes = qMax(0, plan->passes());
            planned.scans = qMax(1, plan->scans());
        }
        m_progress->showSchedule(m_estimate, nowTime, planned);
    }
    m_timeline->setStep(exec.running() ? exec.stepText() : QString());
    // The alerts are given the new state before their summary is read. As the refresh timer comes
    // here too, their waiting times go on even when no signal arrives.
    m_alerts.update(alertState(), t);
    m_progress->showAlert(m_alerts.summary(t));
    updateTitle();
}

void RunMonitor::watchNumbers()
{
    for (const ScheduleEdit *e : m_body.entries()) {
        QLabel *no = e->ui->No;
        if (!m_watchedNumbers.contains(no)) {
            no->installEventFilter(this);
            m_watchedNumbers.insert(no);
        }
    }
}

QString RunMonitor::entryToolTip(const ScheduleEdit *e) const
{
    const int i = int(m_shown.indexOf(e));
    // Null and entries not shown give -1. The estimate and the timeline are checked on their own,
    // since either may hold fewer rows than the list. An empty text tells eventFilter() to leave
    // the label alone.
    if (i < 0 || i >= m_picture.entries().size() || i >= m_timeline->count())
        return QString();
    QString tip = m_timeline->toolTip(i);
    if (m_picture.entries()[i].runs)
        tip += QLatin1Char('\n') + RunProgress::partsText(m_picture.entries()[i]);
    return tip;
}

bool RunMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_watchedNumbers.contains(watched))
        return QObject::eventFilter(watched, event);
    auto *label = static_cast<QLabel *>(watched);
    const ScheduleEdit *entry = nullptr;
    // The label lies somewhere inside its entry's widget; the climb ends at the first
    // ScheduleEdit, or with null at the top.
    for (QObject *o = label->parent(); o && !entry; o = o->parent())
        entry = qobject_cast<const ScheduleEdit *>(o);
    const QString estimate = entryToolTip(entry);
    // False lets the label handle the event itself and show its own tip; true below keeps it from
    // replacing the joined text.
    if (estimate.isEmpty())
        return false;
    const QString own = label->toolTip();
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
        own.isEmpty() ? estimate : own + QLatin1Char('\n') + estimate, label);
    return true;
}

void RunMonitor::showEntry(int index)
{
    ScheduleEdit *e = m_shown.value(index);
    // m_shown may still name an entry the window has dropped. contains() compares addresses only,
    // so the entry is not touched before it is known to be in the window's list.
    if (!e || !m_body.entries().contains(e))
        return;
    // With its number, at the entry's left edge.
    m_body.showEntryAtLeft(e, ShowEntryMargin);
}

// Alerts.

double RunMonitor::expectedWait() const
{
    const ExecCtrl *c = m_body.engine().ctrl();
    const DurationModel &m = m_estimate.model();
    double wait = 0;
    const int r = m_times.runningEntry();
    if (c->flag(ExecCtrl::InXafsMeas) && r >= 0 && r < m_estimate.entries().size())
        wait = std::max(wait, m_estimate.entries()[r].measSeconds);
    if (c->flag(ExecCtrl::SHolderMoving))
        wait = std::max(wait, m.holderMove);
    if (c->flag(ExecCtrl::MainThMoving))
        wait = std::max(wait, m.monoMove);
    if (c->flag(ExecCtrl::DarkMeasuring))
        wait = std::max(wait, m.dark);
    if (c->flag(ExecCtrl::BusyAskingBlockNum))
        wait = std::max(wait, m.entryOverhead);
    return wait;
}

RunAlerts::State RunMonitor::alertState() const
{
    const Exec &exec = m_body.engine();
    const ExecCtrl *c = exec.ctrl();
    RunAlerts::State s;
    s.running = exec.running();
    s.promptOpen
        = c->flag(ExecCtrl::ICGasesChanging) || c->flag(ExecCtrl::HOCMChanging) || c->flag(ExecCtrl::MonoChanging);
    s.targetReady = c->flag(ExecCtrl::TargetReady);
    s.starsConnected = m_body.stars()->isConnected();
    s.waitsForTarget = LostLinkWatch::waitsForTarget(*c);
    s.expectedWait = expectedWait();
    s.lastWord = m_lastWord;
    s.historyFailing = m_historyFailing;
    s.held = !m_holds.isEmpty();
    // The oldest hold speaks for all of them, with 0 standing for none yet: holds since 5000 and
    // 3000 give 3000 and the reason of that one.
    for (const Hold &h : m_holds) {
        if (s.heldSince == 0 || h.since < s.heldSince) {
            s.heldSince = h.since;
            s.heldReason = h.reason;
        }
    }
    return s;
}

// Recorded as soon as the alert arises, also when it ends before alertNotify() calls anybody.
void RunMonitor::alertRaised(RunAlerts::Cause cause, const QString &text)
{
    m_recorder->recordMessage(RunHistory::Kind::Note, QString(), Notes::Alert.arg(RunAlerts::word(cause), text));
}

// Once it lasted long enough to call someone; a prompt answered at once is no news for the log.
void RunMonitor::alertNotify(RunAlerts::Cause cause, const QString &text)
{
    log(tr("Alert: %1").arg(text), AlertColor);
    desktopNotify(text);
    sendAlertEvent(true, cause);
}

void RunMonitor::alertCleared(RunAlerts::Cause cause, const QString &text, bool notified)
{
    m_recorder->recordMessage(RunHistory::Kind::Note, QString(), Notes::AlertOver.arg(RunAlerts::word(cause)));
    // Only an alert that was announced is called off; the history gets its end in either case.
    if (notified) {
        log(tr("Alert over: %1").arg(text));
        sendAlertEvent(false, cause);
    }
    if (m_tray && m_alerts.active().isEmpty())
        m_tray->hide();
}

void RunMonitor::sendAlertEvent(bool on, RunAlerts::Cause cause)
{
    const QString node = m_alerts.settings().starsNode;
    // With the link down the event cannot go; it would only count as a lost command.
    if (node.isEmpty() || !m_body.stars()->isConnected())
        return;
    const ScheduleEdit *cur = m_shown.value(m_times.runningEntry());
    // No running entry, or a number that does not read as one, is sent as 0.
    const int no = cur ? cur->ui->No->text().toInt() : 0;
    m_body.stars()->sendCmd(QString(), node, RunAlerts::starsEvent(on, cause, no));
}

void RunMonitor::desktopNotify(const QString &text)
{
    if (!m_alerts.settings().desktop)
        return;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // Made at the first need and then kept; alertCleared() only hides it once no alert is
        // active. It has to be visible before it can show a message.
        if (!m_tray) {
            QIcon icon = QApplication::windowIcon();
            if (icon.isNull())
                icon = m_body.style()->standardIcon(QStyle::SP_MessageBoxWarning);
            m_tray = new QSystemTrayIcon(icon, this);
        }
        m_tray->show();
        m_tray->showMessage(tr("Zentrel needs a person"), text, QSystemTrayIcon::Warning);
    } else {
        QApplication::alert(&m_body);
    }
    // Sent for both ways of notifying, but not when desktop notes are switched off, as the
    // function has then returned.
    emit alertNotified(text);
}

void RunMonitor::updateTitle()
{
    const QString alert = m_alerts.summary(now());
    if (alert.isEmpty()) {
        if (m_titleShowsAlert)
            m_body.setWindowTitle(m_baseTitle);
        m_titleShowsAlert = false;
        return;
    }
    // The plain title is read only when an alert first appears. Read on each call, it would
    // already contain the alert text, and the title would grow every second.
    if (!m_titleShowsAlert)
        m_baseTitle = m_body.windowTitle();
    m_titleShowsAlert = true;
    m_body.setWindowTitle(m_baseTitle + TitleSeparator + alert);
}

// Resuming a run that did not end.

ResumeOfferDialog *RunMonitor::offerResume()
{
    if (!openHistory())
        return nullptr;
    return offer(m_recorder->unfinishedRun());
}

// Null when there is nothing to offer. Otherwise the dialog stays with this object until the next
// offer replaces it, and show() returns at once: the answer comes later through resumeChosen(),
// which needs m_offered and m_offerMatch as set here.
ResumeOfferDialog *RunMonitor::offer(const std::optional<RunHistory::Unfinished> &unfinished)
{
    m_offered = unfinished;
    if (!m_offered)
        return nullptr;
    const ResumeOffer offer(*m_offered);
    const QString file = m_offered->run.scheduleFile;
    QList<QStringList> rows;
    Csv csv;
    const bool readable = !file.isEmpty() && csv.readRows(file, rows);
    // The run recorded its rows with Csv::rowsOf(), so the file's rows are brought to the same
    // form first; compared raw, mere differences in writing could pass for changes.
    m_offerMatch = readable ? offer.compare(rowsAsLoaded(rows)) : ResumeOffer::Match::Unreadable;
    m_offerDialog = std::make_unique<ResumeOfferDialog>(offer, m_offerMatch, !m_offered->rows.isEmpty());
    m_offerDialog->setObjectName(QStringLiteral("ResumeOffer"));
    // Decided before the window is used; the link is made meanwhile.
    m_offerDialog->setWindowModality(Qt::ApplicationModal);
    connect(m_offerDialog.get(), &ResumeOfferDialog::chosen, this, &RunMonitor::resumeChosen);
    m_offerDialog->show();
    return m_offerDialog.get();
}

// The rows the window makes of a file's rows: every field, and the blocks of each entry.
QList<QStringList> RunMonitor::rowsAsLoaded(const QList<QStringList> &fileRows)
{
    // Entries built only to be read back; they do not enter the window and are deleted before the
    // return.
    QList<ScheduleEdit *> built;
    Csv::appendEntries(fileRows, built);
    const QList<QStringList> rows = Csv::rowsOf(built);
    qDeleteAll(built);
    return rows;
}

void RunMonitor::resumeChosen(ResumeOfferDialog::Choice choice)
{
    if (!m_offered)
        return;
    // Copied before the reset, which also makes a second answer from the same dialog do nothing.
    const RunHistory::Unfinished u = *m_offered;
    m_offered.reset();
    if (choice == ResumeOfferDialog::DoNotResume) {
        m_recorder->closeUnfinished(u.run.id);
        log(tr("The last run is not resumed; the history records it as abandoned."));
        return;
    }
    const ResumeOffer offer(u);
    QString file = u.run.scheduleFile;
    if (m_offerMatch == ResumeOffer::Match::Unreadable) {
        // The run's own copy of its rows, beside the history.
        const QString copy = QFileInfo(m_recorder->path()).dir().filePath(RecoveredScheduleName.arg(u.run.id));
        Csv csv;
        if (!csv.writeRows(copy, u.rows)) {
            log(tr("Cannot write the run's copy of its schedule to [%1]; the run is not resumed.").arg(copy),
                AlertColor);
            // The unfinished run has not been closed at this point, so this failure does not mark
            // it as abandoned.
            return;
        }
        file = Csv::csvFilePath(copy);
        log(tr("The schedule file cannot be read; the run's copy of it is loaded from [%1].").arg(file));
    }
    // Remembered until runStarting() closes that run; loadForResume() forgets it again if the
    // schedule does not open.
    m_resumedRun = u.run.id;
    m_recordedRows = u.rows;
    const Exec::ResumeMode mode = choice == ResumeOfferDialog::ResumeNext ? Exec::FromNext : Exec::FromHere;
    loadForResume(file, { offer.thatEntry(), offer.thatPass(), offer.thatScan(), mode });
}

void RunMonitor::loadForResume(const QString &file, const PendingResume &at)
{
    if (!m_body.openSchedule(file, true)) {
        m_resumedRun = 0;
        return;
    }
    // The entries may arrive after openSchedule() has returned, so the rest waits for the end of
    // the load. The place is captured by value, as the argument may be gone by then.
    m_body.whenLoaded([this, at] {
        // Only with matching rows does row i of the record belong to entry i of the list. A
        // recovered copy was written from the recorded rows and has their names already.
        if (m_offerMatch == ResumeOffer::Match::Same)
            takeRecordedNames();
        resumeWhenReady(at.entry, at.mode, at.pass, at.scan);
    });
}

// A blank data file name gets the name the run gave it, as it would have kept it had
// the window stayed open; the schedule then is the one the run recorded, row for row.
void RunMonitor::takeRecordedNames()
{
    const QList<ScheduleEdit *> &list = m_body.entries();
    for (int i = 0; i < list.size() && i < m_recordedRows.size(); ++i) {
        ScheduleEdit *e = list[i];
        const QString name = m_recordedRows[i].value(ResumeOffer::DataFileField);
        // Only a blank name is filled, and only from a recorded one that is not blank, so a name
        // given in the file stays.
        if (e->ui->DataFile->text().simplified().isEmpty() && !name.simplified().isEmpty()) {
            e->ui->DataFile->setText(name);
            e->validate();
        }
    }
}

void RunMonitor::resumeWhenReady(int entry, Exec::ResumeMode mode, int pass, int scan)
{
    m_pendingResume = PendingResume { entry, pass, scan, mode };
    // People count entries from 1: index 4 is announced as entry 5 when it is run again, and as 6
    // when the run goes on with the next.
    log(tr("The run resumes at entry %1 once Stars is connected and the target is ready.")
            .arg(mode == Exec::FromNext ? entry + 2 : entry + 1));
    tryResume();
}

// Called from the target's ready signal and from each refresh, it returns quietly until everything
// is in place, and the pending resume stays for the next call.
void RunMonitor::tryResume()
{
    if (!m_pendingResume || m_body.isLoading())
        return;
    Exec &exec = m_body.engine();
    // A run is already under way, so the waiting resume is given up rather than started after it.
    if (exec.running()) {
        m_pendingResume.reset();
        return;
    }
    if (!m_body.stars()->isConnected() || !exec.ctrl()->flag(ExecCtrl::TargetReady))
        return;
    const PendingResume p = *m_pendingResume;
    // Cleared before the start, because resumeMeas() may lead back here through a refresh and must
    // not find the same resume still waiting.
    m_pendingResume.reset();
    // The engine is put at the recorded place before it starts. For FromNext this is still the
    // recorded entry; the step to the one after it is left to the resume mode.
    exec.setExecP(p.entry);
    exec.setPassAndScan(p.pass, p.scan);
    m_body.setResumeMode(p.mode == Exec::FromNext ? Exec::FromNext : Exec::FromHere);
    m_body.resumeMeas();
}
