/*
 * Turns reports about the link into a hold on the run. Losses end in linkDown(), which sets the
 * hold and arms the give-up timer; a ready report during an outage only starts the settle timer,
 * and settled() lifts the hold if the link is then still up. m_down covers the whole outage
 * including the settling, while m_holding is true only while a run is in progress as well.
 */
#include "linkhold.h"

#include "app/config.h"
#include "exec/exec.h"
#include "exec/lostlinkwatch.h"

#include <cmath>
#include <limits>

namespace {

const QColor HoldColor(200, 0, 0);
constexpr double MaxSeconds = 7 * 24 * 3600;

qint64 seconds(const char *key, qint64 defMs)
{
    bool ok = false;
    const double s = Config::value(QLatin1String(key), QString()).trimmed().toDouble(&ok);
    // Written as !(s >= 0) so that NaN, which fails every comparison, also falls back to the
    // default. "1.5" gives 1500 ms; "-1" or more than a week gives defMs.
    if (!ok || !(s >= 0) || s > MaxSeconds)
        return defMs;
    return qint64(std::llround(s * 1000));
}

} // namespace

LinkHold::Settings LinkHold::fromConfig(bool scripted)
{
    Settings s;
    const QString on = Config::value(QLatin1String(OnKey), QString()).trimmed();
    // Once the key is set, only "1" turns the hold on; "true" counts as off.
    s.on = on.isEmpty() ? scripted : on == QLatin1String("1");
    s.settleMs = seconds(SettleKey, s.settleMs);
    s.giveUpMs = seconds(GiveUpKey, s.giveUpMs);
    return s;
}

LinkHold::LinkHold(Exec &exec, LostLinkWatch &lostLink, const QString &targetName, const Settings &s, QObject *parent)
    : QObject(parent)
    , m_exec(exec)
    , m_lostLink(lostLink)
    , m_targetName(targetName)
    , m_s(s)
    , m_settle(this)
    , m_giveUp(this)
{
    m_settle.setSingleShot(true);
    m_giveUp.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &LinkHold::settled);
    connect(&m_giveUp, &QTimer::timeout, this, &LinkHold::giveUp);
    connect(&exec, &Exec::executing, this, &LinkHold::runStateChanged);
    connect(&exec, &Exec::finished, this, &LinkHold::runStateChanged);
}

QString LinkHold::watchName(const QString &targetName)
{
    return QStringLiteral("link to %1").arg(targetName);
}

QString LinkHold::reason() const
{
    return m_holding ? tr("the link to %1 is lost or not yet settled").arg(m_targetName) : QString();
}

void LinkHold::starsLost()
{
    linkDown();
}

void LinkHold::targetReadyChanged(bool ready)
{
    if (!ready) {
        linkDown();
        return;
    }
    // Greeted again while up, or once more while settling: the settle time goes on.
    if (!m_down || m_settle.isActive())
        return;
    m_settle.start(int(qMin<qint64>(m_s.settleMs, std::numeric_limits<int>::max())));
}

void LinkHold::linkDown()
{
    // A loss during settling cancels the settling but leaves m_down set, so the give-up time keeps
    // counting from before instead of starting over.
    m_settle.stop();
    if (m_down)
        return;
    m_down = true;
    // An entry cut into; one not yet begun waits at its first stage anyway.
    if (m_exec.running() && m_exec.stage() != Exec::Initialize)
        m_owed = true;
    m_exec.setHeld(true, HoldSource);
    if (m_exec.running() && m_s.giveUpMs > 0)
        m_giveUp.start(int(qMin<qint64>(m_s.giveUpMs, std::numeric_limits<int>::max())));
    runStateChanged();
}

void LinkHold::settled()
{
    // If the link is not up now, the hold stays until another ready report starts the settle time
    // anew.
    if (!m_down || !m_lostLink.linkUp())
        return;
    m_down = false;
    m_giveUp.stop();
    // The interrupted entry is begun again while the hold is still set; the hold is lifted only
    // after that.
    if (m_owed && m_exec.running()) {
        m_lostLink.releaseLostWaits(false);
        m_exec.beginEntryAgain();
    }
    // Cleared even when the run has ended, so a later run does not inherit the repeat.
    m_owed = false;
    m_exec.setHeld(false, HoldSource);
    runStateChanged();
}

void LinkHold::giveUp()
{
    if (!m_down || !m_exec.running())
        return;
    emit stopRun(tr("The link to %1 did not come back within %2 s.").arg(m_targetName).arg(m_s.giveUpMs / 1000.0));
}

// A run started during an outage gets its give-up time here, and the end of a run cancels it. A
// timer already counting is not restarted.
void LinkHold::runStateChanged()
{
    if (!m_exec.running())
        m_giveUp.stop();
    else if (m_down && !m_giveUp.isActive() && m_s.giveUpMs > 0)
        m_giveUp.start(int(qMin<qint64>(m_s.giveUpMs, std::numeric_limits<int>::max())));
    setHolding(m_down && m_exec.running());
}

void LinkHold::setHolding(bool f)
{
    if (f == m_holding)
        return;
    // Set before the signal because reason() reads it.
    m_holding = f;
    emit log(f ? tr("The run is held: the link to %1 is lost; the entry under way is measured again once it is back.")
                     .arg(m_targetName)
               : tr("The link to %1 is back and settled; the run goes on.").arg(m_targetName),
        HoldColor);
    emit holdChanged(f, reason());
}
