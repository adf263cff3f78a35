/*
 * Turns the up and down changes of the watch set into a hold on the engine, and a spoiled
 * measurement into a repeat or a stop. allUpChanged sets the engine's hold first, then has
 * updateHold announce it, and only then deals with the measurement under way. A hold is announced
 * only while a run is going, so the engine's start and end signals lead to updateHold as well.
 */
#include "beamhold.h"

#include "app/config.h"
#include "exec/exec.h"
#include "watch/beamwatchset.h"

#include <QDateTime>

namespace {

const QColor HoldColor(200, 0, 0);
const QColor ResumeColor(0, 128, 0);

QString clockText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm"));
}

} // namespace

BeamHold::Settings BeamHold::fromConfig()
{
    Settings s;
    bool ok = false;
    const int limit = Config::value(QLatin1String(RepeatsKey), QString::number(s.repeatLimit)).trimmed().toInt(&ok);
    // Text that is no number or a negative one leaves the default of 3. Zero is accepted and
    // allows no repeat at all.
    if (ok && limit >= 0)
        s.repeatLimit = limit;
    s.finishFirst = Config::value(QLatin1String(FinishKey), QStringLiteral("0")).trimmed() == QLatin1String("1");
    return s;
}

BeamHold::BeamHold(Exec &exec, BeamWatchSet &watches, const Settings &s, QObject *parent)
    : QObject(parent)
    , m_exec(exec)
    , m_watches(watches)
    , m_s(s)
{
    connect(&watches, &BeamWatchSet::allUpChanged, this, &BeamHold::allUpChanged);
    connect(&watches, &BeamWatchSet::changed, this, &BeamHold::watchesChanged);
    connect(&exec, &Exec::executing, this, &BeamHold::runStateChanged);
    connect(&exec, &Exec::finished, this, &BeamHold::runStateChanged);
    connect(&exec, &Exec::measuringAgain, this, &BeamHold::measuringAgain);
    // The signals tell only of changes, so the state the set already has must be handed over here;
    // a new set with watches begins down.
    exec.setHeld(!watches.allUp(), HoldSource);
}

QString BeamHold::reason() const
{
    return m_holding ? m_watches.downText() : QString();
}

QString BeamHold::note() const
{
    if (!m_holding)
        return QString();
    return tr("Held: %1, since %2").arg(m_watches.downText(), clockText(m_holdSince));
}

void BeamHold::allUpChanged(bool up)
{
    m_exec.setHeld(!up, HoldSource);
    // The hold is told before what it does to the measurement.
    updateHold();
    if (!up && m_exec.measurementUnderWay()) {
        const int step = m_exec.execP();
        // With a limit of 3, a measurement spoiled at repeat 0, 1 or 2 is measured again; one
        // spoiled at repeat 3 stops the run.
        if (m_exec.repeat() >= m_s.repeatLimit) {
            emit stopRun(tr("Entry %1 was measured again %n time(s), the limit, and its measurement was spoiled "
                            "again: %2.",
                nullptr, m_exec.repeat())
                             .arg(step + 1)
                             .arg(m_watches.downText()));
        } else {
            m_exec.measureAgain(!m_s.finishFirst);
        }
    }
}

void BeamHold::watchesChanged()
{
    // updateHold returns early when the hold itself has not changed, but the value within the note
    // may have, so the note is compared again here. m_shownNote keeps the same text from being
    // sent twice.
    updateHold();
    const QString n = note();
    if (n != m_shownNote) {
        m_shownNote = n;
        emit noteChanged(n);
    }
}

void BeamHold::runStateChanged()
{
    watchesChanged();
}

void BeamHold::measuringAgain(int step, int repeat, const QString &file)
{
    emit log(tr("Entry %1 is measured again (repeat %2) into [%3]: its measurement was spoiled.")
                 .arg(step + 1)
                 .arg(repeat)
                 .arg(file),
        HoldColor);
}

void BeamHold::updateHold()
{
    const bool holding = m_exec.running() && !m_watches.allUp();
    if (holding == m_holding)
        return;
    m_holding = holding;
    const qint64 now = m_watches.now();
    if (holding) {
        m_holdSince = now;
        // The name is kept because another watch may be the first one down by the time the hold
        // ends.
        const int i = m_watches.firstDown();
        m_holdWatch = i >= 0 ? m_watches.watches()[i].settings().name : QString();
        m_holdReason = m_watches.downText();
        emit log(tr("The run is held: %1.").arg(m_holdReason), HoldColor);
        emit holdBegan(m_holdWatch, m_holdReason);
    } else {
        // Adding 500 rounds to the nearest second: 1499 ms gives 1 s, 1500 ms gives 2 s.
        const qint64 secs = (now - m_holdSince + 500) / 1000;
        if (m_exec.running())
            emit log(tr("The hold is over after %n s; the run goes on.", nullptr, int(secs)), ResumeColor);
        else
            emit log(tr("The hold ends with the run after %n s.", nullptr, int(secs)), ResumeColor);
        QString state;
        // The state told is that of the watch that began the hold, even if others went down later;
        // the first watch with that name counts.
        for (const BeamWatch &w : m_watches.watches()) {
            if (w.settings().name == m_holdWatch) {
                state = w.stateText();
                break;
            }
        }
        emit holdEnded(m_holdWatch, state);
    }
    // m_holding is set before any of these signals, so a slot that asks holding() or reason() gets
    // the new state.
    emit holdChanged(holding, holding ? m_holdReason : QString());
    const QString n = note();
    if (n != m_shownNote) {
        m_shownNote = n;
        emit noteChanged(n);
    }
}
