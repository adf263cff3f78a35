/*
 * Turns the engine's signals and the window's reports about the link into a set of doubtful waits,
 * kept as bits in m_lost. linkDown and flagChanged add bits through addLost; flagChanged and
 * releaseLostWaits take them out. After such a change changed() rebuilds the note from the current
 * state and emits only if its text differs from the one last told. What was missed during an
 * outage, a Stop or a number of commands, is remembered and dealt with when
 * targetReadyChanged(true) arrives.
 */
#include "lostlinkwatch.h"

#include "exec/exec.h"
#include "exec/targetprotocol.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <algorithm>
#include <iterator>

namespace {

const QColor AlertColor(255, 0, 0);
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The waits that end with an event of the target, in the order of the status panel.
constexpr ExecCtrl::Flag TargetWaits[] = { ExecCtrl::SHolderMoving, ExecCtrl::MainThMoving, ExecCtrl::DarkMeasuring,
    ExecCtrl::InXafsMeas, ExecCtrl::BusyAskingBlockNum };

} // namespace

LostLinkWatch::LostLinkWatch(Exec &exec, const QString &targetName, const QString &remoteName, QObject *parent)
    : QObject(parent)
    , m_exec(exec)
    , m_targetName(targetName)
    , m_remoteName(remoteName)
{
    connect(exec.ctrl(), &ExecCtrl::flagChanged, this, &LostLinkWatch::flagChanged);
    connect(&exec, &Exec::finished, this, &LostLinkWatch::runFinished);
    connect(&exec, &Exec::sendCmd, this, &LostLinkWatch::engineCommand);
}

bool LostLinkWatch::isTargetWait(ExecCtrl::Flag f)
{
    return std::find(std::begin(TargetWaits), std::end(TargetWaits), f) != std::end(TargetWaits);
}

bool LostLinkWatch::waitsForTarget(const ExecCtrl &ctrl)
{
    return std::any_of(
        std::begin(TargetWaits), std::end(TargetWaits), [&ctrl](ExecCtrl::Flag f) { return ctrl.flag(f); });
}

QList<ExecCtrl::Flag> LostLinkWatch::lostWaits() const
{
    QList<ExecCtrl::Flag> waits;
    for (ExecCtrl::Flag f : TargetWaits) {
        if (m_lost & bit(f))
            waits << f;
    }
    return waits;
}

// Handles a returning link in a fixed order: first the owed Stop, then the doubtful waits, and
// only without those the commands that went nowhere.
void LostLinkWatch::targetReadyChanged(bool ready)
{
    if (!ready) {
        linkDown(TargetLeft);
        return;
    }
    if (m_linkUp)
        return; // greeted once more
    m_linkUp = true;
    m_upSince = QDateTime::currentDateTime();
    if (m_stopOwed) {
        m_stopOwed = false;
        for (const QString &cmd : TargetProtocol::stopCommands())
            emit sendCmd(QString(), m_remoteName, cmd);
        emit log(
            tr("The link to %1 is back: the Stop of the run, which could not reach it, is sent now.").arg(m_targetName),
            AlertColor);
    }
    // Taken and zeroed before the branches, so that commands of this outage are not counted again
    // in the next one.
    const int lostCommands = m_lostCommands;
    m_lostCommands = 0;
    // A run with a lost wait is left to the user's choice. Its note was shown already, so
    // changed() emits just the new wording, which now gives the time the link came back.
    if (m_lost) {
        changed();
        emit log(note(), AlertColor);
    } else if (lostCommands > 0 && m_exec.running()) {
        // execP() counts from 0, the user from 1: index 2 is told as entry 3. %n is filled by tr()
        // from lostCommands, and the one arg() replaces both places of %1.
        const int no = m_exec.execP() + 1;
        emit stopRun(tr("%n command(s) of entry %1 went nowhere while the link was down, so the run stopped. Resume "
                        "with \"This(here)\" to measure entry %1 again or with \"Next\" to go on after it.",
            nullptr, lostCommands)
                         .arg(no));
    }
}

void LostLinkWatch::starsLost()
{
    linkDown(StarsLost);
}

void LostLinkWatch::linkDown(Cause cause)
{
    // The first loss of an outage is the one that counts; the client's further tries
    // and a target that leaves meanwhile add nothing.
    if (!m_linkUp)
        return;
    m_linkUp = false;
    m_cause = cause;
    m_downSince = QDateTime::currentDateTime();
    // Collected first and added in one call, so that a single log line names all the waits under
    // way.
    unsigned set = 0;
    for (ExecCtrl::Flag f : TargetWaits) {
        if (m_exec.ctrl()->flag(f))
            set |= bit(f);
    }
    if (set)
        addLost(set);
}

void LostLinkWatch::engineCommand()
{
    // Dropped by the client while it is down, or sent to a target the server no longer knows.
    // The window's own greeting of the returning target is no engine command.
    if (!m_linkUp && m_exec.running())
        ++m_lostCommands;
}

void LostLinkWatch::flagChanged(ExecCtrl::Flag f, bool on)
{
    if (!isTargetWait(f))
        return;
    if (on) {
        // Its command went out with no link, or its event cannot come back.
        if (!m_linkUp && m_exec.running())
            addLost(bit(f));
        return;
    }
    // A stopped run waits for nothing; a refused Resume clearing the measuring flag is
    // no event that came, and the user's choice is still to be made.
    if (!(m_lost & bit(f)) || !m_exec.running())
        return;
    const QString ended = awaited(bit(f));
    m_lost &= ~bit(f);
    // releaseLostWaits clears the flags itself and ends with one log line and one changed() for
    // all of them, so nothing is told here for each flag.
    if (m_releasing)
        return;
    emit log(tr("Entry %1 no longer waits for %2.").arg(entryText(), ended), AlertColor);
    changed();
}

// Whether the run ended well does not matter: with the link down a Stop is owed either way. The
// note reads differently for a running and a stopped run, so it is rebuilt too.
void LostLinkWatch::runFinished(bool)
{
    if (!m_linkUp)
        m_stopOwed = true;
    changed();
}

void LostLinkWatch::releaseLostWaits(bool byUser)
{
    // Cleared even without a lost wait; otherwise commands from before the resume could stop the
    // resumed run at the next return of the link.
    m_lostCommands = 0;
    if (!m_lost)
        return;
    // Built before the loop, because clearing the flags can take the bits out of m_lost.
    const QString given = awaited(m_lost);
    m_releasing = true;
    // Each setFlag comes back into flagChanged, which may change m_lost; lostWaits() has returned
    // a list of its own, so the loop is not disturbed.
    for (ExecCtrl::Flag f : lostWaits())
        m_exec.ctrl()->setFlag(f, false);
    m_releasing = false;
    // Needed when no run is going: flagChanged then returns before it takes the bits out.
    m_lost = 0;
    emit log(byUser ? tr("Entry %1 no longer waits for %2: the run was resumed by the user.").arg(entryText(), given)
                    : tr("Entry %1 no longer waits for %2: the link is back, and the entry is measured again.")
                          .arg(entryText(), given),
        AlertColor);
    changed();
}

void LostLinkWatch::addLost(unsigned bits)
{
    // Time and entry belong to the first doubtful wait. If SHolderMoving (2) is lost and
    // MainThMoving (4) joins it, m_lost becomes 6, while m_since and m_entry stay and no second
    // line is logged.
    const bool first = m_lost == 0;
    m_lost |= bits;
    if (first) {
        m_since = QDateTime::currentDateTime();
        m_entry = m_exec.execP();
    }
    changed();
    if (first)
        emit log(note(), AlertColor);
}

void LostLinkWatch::changed()
{
    const QString now = note();
    if (now == m_shown)
        return;
    const bool wasWaiting = !m_shown.isEmpty();
    // Stored before the signals go out, so that a slot leading back here compares with the new
    // text.
    m_shown = now;
    emit noteChanged(now);
    // Only a step between empty and not empty counts as a change of waiting; a reworded note is
    // told by noteChanged alone. When the wait ends, the reason passed on is empty.
    if (wasWaiting != !now.isEmpty())
        emit waitingChanged(!now.isEmpty(), m_entry, m_since, now);
}

QString LostLinkWatch::note() const
{
    if (!m_lost)
        return QString();
    const QString no = entryText();
    // With no entry at that index the pointer is null, and the brackets in the note stay empty.
    const ScheduleEdit *e = m_exec.entries().value(m_entry);
    const QString file = e ? e->ui->DataFile->text() : QString();
    // All five texts go into one arg() call, which replaces them in a single pass, so a "%1"
    // within a file name is left as it is. For the same reason the second sentence is filled in
    // before the two are joined.
    const QString head = tr("Entry %1 (%2) has waited since %3 for %4, but %5: the event may never come.")
                             .arg(no, file, timeText(m_since), awaited(m_lost), causeText());
    QString next;
    // A running entry has to be stopped before it can be resumed, so only these two wordings begin
    // with Stop.
    if (m_exec.running()) {
        next = m_linkUp ? tr("The link is back since %1. Press Stop, then Resume with \"This(here)\" to measure entry "
                             "%2 again or with \"Next\" to go on after it.")
                              .arg(timeText(m_upSince), no)
                        : tr("Once the link is back, press Stop, then Resume with \"This(here)\" to measure entry %1 "
                             "again or with \"Next\" to go on after it.")
                              .arg(no);
    } else {
        next = m_linkUp ? tr("The run is stopped and the link is back: Resume with \"This(here)\" to measure entry %1 "
                             "again or with \"Next\" to go on after it.")
                              .arg(no)
                        : tr("The run is stopped. Once the link is back, Resume with \"This(here)\" to measure entry "
                             "%1 again or with \"Next\" to go on after it.")
                              .arg(no);
    }
    return head + QLatin1Char(' ') + next;
}

// Names the waits in the order of TargetWaits, whatever order they were lost in: bits 6 give "the
// end of the sample holder move and the end of the monochromator move".
QString LostLinkWatch::awaited(unsigned bits) const
{
    QStringList what;
    for (ExecCtrl::Flag f : TargetWaits) {
        if (!(bits & bit(f)))
            continue;
        switch (f) {
        case ExecCtrl::SHolderMoving:
            what << tr("the end of the sample holder move");
            break;
        case ExecCtrl::MainThMoving:
            what << tr("the end of the monochromator move");
            break;
        case ExecCtrl::DarkMeasuring:
            what << tr("the end of the dark measurement");
            break;
        case ExecCtrl::InXafsMeas:
            what << tr("the end of the measurement");
            break;
        case ExecCtrl::BusyAskingBlockNum:
            what << tr("the block count of the standard set");
            break;
        default:
            break;
        }
    }
    return what.join(tr(" and "));
}

QString LostLinkWatch::causeText() const
{
    const QString at = timeText(m_downSince);
    return m_cause == StarsLost ? tr("the connection to Stars was lost at %1").arg(at)
                                : tr("%1 left Stars at %2").arg(m_targetName, at);
}

QString LostLinkWatch::entryText() const
{
    return QString::number(m_entry + 1);
}

QString LostLinkWatch::timeText(const QDateTime &t)
{
    return t.toString(TimeFormat);
}
