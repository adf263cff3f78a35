#include "beamwatch.h"

#include <QLocale>

BeamWatch::BeamWatch(const Settings &s)
    : m_s(s)
{ }

qint64 BeamWatch::nextDue() const
{
    qint64 due = 0;
    const auto earliest = [&due](qint64 t) { due = due == 0 ? t : qMin(due, t); };
    if (m_why == Why::Settling && m_above)
        earliest(m_aboveSince + m_s.settleMs);
    if (m_s.silenceMs > 0 && m_connected && m_hasValue && m_why != Why::Silent)
        earliest(m_heardAt + m_s.silenceMs + 1);
    return due;
}

bool BeamWatch::setConnected(bool connected, qint64 now)
{
    m_connected = connected;
    if (!connected) {
        // The node's last value says nothing of the time it was away.
        m_hasValue = false;
        m_above = false;
    }
    return update(now);
}

bool BeamWatch::feed(double value, qint64 now)
{
    // A value means the node is there, even before its connection event came.
    m_connected = true;
    m_hasValue = true;
    m_value = value;
    m_heardAt = now;
    if (value >= m_s.resume) {
        // The first value after start-up is the beam's state already, not a recovery to wait out.
        if (m_fresh)
            m_aboveSince = now - m_s.settleMs;
        else if (!m_above)
            m_aboveSince = now;
        m_above = true;
    } else {
        m_above = false;
    }
    m_fresh = false;
    return update(now);
}

bool BeamWatch::tick(qint64 now)
{
    return update(now);
}

BeamWatch::Why BeamWatch::judge(qint64 now) const
{
    if (!m_connected)
        return Why::NotConnected;
    if (!m_hasValue)
        return Why::NoValue;
    if (m_s.silenceMs > 0 && now - m_heardAt > m_s.silenceMs)
        return Why::Silent;
    if (m_why == Why::Up)
        return m_value < m_s.low ? Why::Low : Why::Up;
    // Down: the value must stay at or above the resume limit for the settle time.
    if (m_above && now - m_aboveSince >= m_s.settleMs)
        return Why::Up;
    return m_value < m_s.low ? Why::Low : Why::Settling;
}

bool BeamWatch::update(qint64 now)
{
    const bool wasUp = up();
    m_why = judge(now);
    // Back from an absence, the value must settle again.
    if (m_why == Why::NotConnected || m_why == Why::NoValue || m_why == Why::Silent)
        m_above = false;
    if (up()) {
        m_downSince = 0;
    } else if (wasUp || m_downSince == 0) {
        m_downSince = now;
    }
    return wasUp != up();
}

QString BeamWatch::valueText(double v) const
{
    const QString n = QLocale::c().toString(v, 'g', 4);
    return m_s.unit.isEmpty() ? n : QStringLiteral("%1 %2").arg(n, m_s.unit);
}

QString BeamWatch::checkText() const
{
    const QString watch = tr("Beam watch %1 on node %2 (event %3)").arg(m_s.name, m_s.node, m_s.event);
    if (answers())
        return tr("%1: the node answers; %2.").arg(watch, stateText());
    return tr("%1: the node does not answer; %2.").arg(watch, stateText());
}

QString BeamWatch::stateText() const
{
    const QString waits = tr("waits for ≥ %1 for %2 s").arg(valueText(m_s.resume)).arg(m_s.settleMs / 1000.0);
    switch (m_why) {
    case Why::Up:
        return QStringLiteral("%1 %2").arg(m_s.name, valueText(m_value));
    case Why::NotConnected:
        return tr("%1: node %2 is not connected, %3").arg(m_s.name, m_s.node, waits);
    case Why::NoValue:
        return tr("%1: no value from node %2 yet, %3").arg(m_s.name, m_s.node, waits);
    case Why::Silent:
        return tr("%1: node %2 silent for over %3 s, %4")
            .arg(m_s.name, m_s.node)
            .arg(m_s.silenceMs / 1000.0)
            .arg(waits);
    case Why::Low:
    case Why::Settling:
        break;
    }
    return tr("%1 %2, %3").arg(m_s.name, valueText(m_value), waits);
}
