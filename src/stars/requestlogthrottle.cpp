/*
 * Switches between logging and counting. admit() goes over to counting when a window is full, and
 * only intervalEnded() goes back, after an interval in which nothing was counted.
 */
#include "requestlogthrottle.h"

RequestLogThrottle::RequestLogThrottle(QObject *parent)
    : QObject(parent)
    , m_interval(this)
{
    m_clock.start();
    m_interval.setSingleShot(true);
    connect(&m_interval, &QTimer::timeout, this, &RequestLogThrottle::intervalEnded);
}

bool RequestLogThrottle::admit()
{
    if (m_counting) {
        ++m_unlogged;
        return false;
    }
    const qint64 now = m_clock.elapsed();
    // A window begins with the first request after the old one has run out, not at fixed times.
    if (now - m_windowStart >= m_limits.burstWindowMs) {
        m_windowStart = now;
        m_inWindow = 0;
    }
    if (m_inWindow < m_limits.burstLines) {
        ++m_inWindow;
        return true;
    }
    // The request that overflows the window, the eleventh by default, is the first one counted.
    m_counting = true;
    m_unlogged = 1;
    m_interval.start(m_limits.summaryIntervalMs);
    return false;
}

void RequestLogThrottle::intervalEnded()
{
    if (m_unlogged == 0) {
        m_counting = false;
        m_inWindow = 0;
        m_windowStart = m_clock.elapsed();
        return;
    }
    emit log(tr("%n more request(s) from other nodes were answered without lines of their own in the log.", nullptr,
                 m_unlogged),
        Qt::black);
    m_unlogged = 0;
    m_interval.start(m_limits.summaryIntervalMs);
}
