/*
 * Turns snapshots of a run's state into alerts that are raised, notified once and cleared. Each
 * update() works out which causes hold now and compares them with the list of active alerts, and
 * the differences become signals. There is no timer here, so delays run out only when update() is
 * called again with a later time. The texts are built on demand from the stored start times, so
 * the same alert reads longer each time it is asked for.
 */
#include "runalerts.h"

#include "app/config.h"
#include "history/durationestimate.h"
#include "stars/starsprotocol.h"

const QString RunAlerts::PromptKey = QStringLiteral("ALERT_ON_PROMPT");
const QString RunAlerts::LostLinkKey = QStringLiteral("ALERT_ON_LOST_LINK");
const QString RunAlerts::SilenceKey = QStringLiteral("ALERT_ON_SILENCE");
const QString RunAlerts::SilenceFactorKey = QStringLiteral("ALERT_SILENCE_FACTOR");
const QString RunAlerts::SilenceMarginKey = QStringLiteral("ALERT_SILENCE_MARGIN");
const QString RunAlerts::NotifyAfterKey = QStringLiteral("ALERT_NOTIFY_AFTER");
const QString RunAlerts::DesktopKey = QStringLiteral("ALERT_DESKTOP");
const QString RunAlerts::StarsNodeKey = QStringLiteral("ALERT_STARS_NODE");
const QString RunAlerts::HoldKey = QStringLiteral("ALERT_ON_HOLD");
const QString RunAlerts::HoldAfterKey = QStringLiteral("ALERT_HOLD_AFTER");

namespace {

// A switch: "0" turns it off, anything that is no integer leaves the default.
bool switchValue(const QString &key, bool def)
{
    // Any integer but 0 turns the switch on; words such as "off" or "yes", and an empty value,
    // leave the default.
    bool isNumber = false;
    const int v = Config::value(key, QString()).trimmed().toInt(&isNumber);
    return isNumber ? v != 0 : def;
}

// A number not below 0; the default for anything else.
double amountValue(const QString &key, double def)
{
    // Zero is accepted and means no delay or no margin. The decimal sign is a point whatever the
    // locale, so "1,5" gives the default.
    bool isNumber = false;
    const double v = Config::value(key, QString()).trimmed().toDouble(&isNumber);
    return isNumber && v >= 0 ? v : def;
}

} // namespace

RunAlerts::Settings RunAlerts::fromConfig()
{
    // The member initialisers of Settings are the fallbacks, so a default is changed there and
    // nowhere else.
    Settings s;
    s.prompt = switchValue(PromptKey, s.prompt);
    s.lostLink = switchValue(LostLinkKey, s.lostLink);
    s.silence = switchValue(SilenceKey, s.silence);
    s.silenceFactor = amountValue(SilenceFactorKey, s.silenceFactor);
    s.silenceMargin = amountValue(SilenceMarginKey, s.silenceMargin);
    s.notifyAfter = amountValue(NotifyAfterKey, s.notifyAfter);
    s.desktop = switchValue(DesktopKey, s.desktop);
    s.starsNode = Config::value(StarsNodeKey, QString()).trimmed();
    s.hold = switchValue(HoldKey, s.hold);
    s.holdAfter = amountValue(HoldAfterKey, s.holdAfter);
    return s;
}

RunAlerts::RunAlerts(QObject *parent)
    : QObject(parent)
{ }

QString RunAlerts::word(Cause c)
{
    switch (c) {
    case LinkDown:
        return QStringLiteral("stars");
    case TargetGone:
        return QStringLiteral("target");
    case PromptOpen:
        return QStringLiteral("prompt");
    case HistoryFailing:
        return QStringLiteral("history");
    case Held:
        return QStringLiteral("hold");
    case NoEvent:
        break;
    }
    return QStringLiteral("silence");
}

QString RunAlerts::starsEvent(bool on, Cause c, int entryNo)
{
    return QStringLiteral("%1%2 %3 %4 %5")
        .arg(QLatin1Char(StarsProtocol::EventMark))
        .arg(QLatin1String(StarsProtocol::EvZentrelAlert))
        .arg(on ? 1 : 0)
        .arg(word(c))
        .arg(entryNo);
}

bool RunAlerts::isActive(Cause c) const
{
    return std::any_of(m_active.cbegin(), m_active.cend(), [c](const Alert &a) { return a.cause == c; });
}

bool RunAlerts::wanted(Cause c, const State &s, qint64 now) const
{
    // With no cause wanted, the next update() clears whatever was active when the run ended.
    if (!s.running)
        return false;
    switch (c) {
    case LinkDown:
        return m_settings.lostLink && !s.starsConnected;
    case TargetGone:
        return m_settings.lostLink && !s.targetReady;
    case PromptOpen:
        return m_settings.prompt && s.promptOpen;
    case HistoryFailing:
        return s.historyFailing;
    case Held:
        // The settings are part of the test, so turning a switch off clears its alert at the next
        // update.
        return m_settings.hold && s.held && now - s.heldSince >= m_settings.holdAfter * 1000;
    case NoEvent:
        break;
    }
    // A lost link, a person or a hold explains the silence; it is not told twice.
    if (!m_settings.silence || !s.waitsForTarget || s.promptOpen || !s.starsConnected || !s.targetReady || s.held)
        return false;
    // With factor 2, margin 120 s and 300 s expected, silence is late after 720 s; with no
    // estimate the margin alone counts. A new word from the target moves lastWord and so clears
    // the alert.
    const double allowed = m_settings.silenceFactor * s.expectedWait + m_settings.silenceMargin;
    return now - s.lastWord > allowed * 1000;
}

void RunAlerts::raise(Cause c, const State &s, qint64 now)
{
    Alert a;
    a.cause = c;
    a.raised = now;
    // The text counts from since, the notify delay from raised. Silence raised after 720 s and
    // notified 30 s later is told as 750 s.
    a.since = c == NoEvent ? s.lastWord : c == Held ? s.heldSince : now;
    a.expected = s.expectedWait;
    // Inserting before the first later cause keeps the list in enum order, which summary() relies
    // on.
    const auto at = std::find_if(m_active.begin(), m_active.end(), [c](const Alert &x) { return x.cause > c; });
    const Alert &kept = *m_active.insert(at, a);
    emit raised(c, text(kept, now));
}

void RunAlerts::update(const State &state, qint64 now)
{
    // Stored before the loop because raise() already builds its text from it.
    m_heldReason = state.heldReason;
    // Going by importance also orders the signals: when the link drops during a silence, the lost
    // link is raised before the silence is cleared.
    for (Cause c : { LinkDown, TargetGone, PromptOpen, Held, NoEvent, HistoryFailing }) {
        const bool want = wanted(c, state, now);
        const auto it = std::find_if(m_active.begin(), m_active.end(), [c](const Alert &a) { return a.cause == c; });
        if (want && it == m_active.end()) {
            raise(c, state, now);
        } else if (!want && it != m_active.end()) {
            // Copied because the erase ends the life of the list's own, while the signal still
            // needs its text and whether it had called someone.
            const Alert gone = *it;
            m_active.erase(it);
            emit cleared(c, text(gone, now), gone.notified);
        }
    }
    // Runs after the raising, so a new hold, whose delay is 0, notifies in the same update. Slots
    // called directly must not call update(), as the loop holds a reference into the list.
    for (Alert &a : m_active) {
        // A hold has lasted its time when it is raised.
        const double after = a.cause == Held ? 0 : m_settings.notifyAfter;
        if (!a.notified && now - a.raised >= after * 1000) {
            // One notification for each alert; a cause that clears and comes back is a new alert
            // with its delay begun afresh.
            a.notified = true;
            emit notify(a.cause, text(a, now));
        }
    }
}

QString RunAlerts::text(const Alert &a, qint64 now) const
{
    const QString lasted = DurationEstimate::formatDuration((now - a.since) / 1000.0);
    switch (a.cause) {
    case LinkDown:
        return tr("Waiting for the Stars connection, down for %1").arg(lasted);
    case TargetGone:
        return tr("Waiting for the target %1, gone for %2").arg(m_targetName, lasted);
    case PromptOpen:
        return tr("Waiting for a set-up change by hand for %1").arg(lasted);
    case HistoryFailing:
        return tr("The run history cannot be written for %1: the run goes on, unrecorded").arg(lasted);
    case Held:
        // Both values go into one arg() call, so a "%1" inside the reason would stay as it is and
        // not be replaced.
        return tr("Held for %1: %2").arg(lasted, m_heldReason);
    case NoEvent:
        break;
    }
    // The expected time is the one stored at the raise, so a later change of the estimate does not
    // alter the text.
    return tr("No word from the target for %1 (about %2 expected)")
        .arg(lasted, DurationEstimate::formatDuration(a.expected));
}

QString RunAlerts::summary(qint64 now) const
{
    if (m_active.isEmpty())
        return QString();
    QString shown = text(m_active.first(), now);
    // HistoryFailing is last in the enum, so it can only be the last alert; the check on the first
    // keeps it from showing twice when alone. With a lost link, an open prompt and a failing
    // history, the link and the history are shown and the prompt is left out.
    if (m_active.first().cause != HistoryFailing && m_active.last().cause == HistoryFailing)
        shown += QStringLiteral("; ") + text(m_active.last(), now);
    return shown;
}
