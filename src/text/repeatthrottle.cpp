/*
 * Admits lines by counting them in a window that opens with the first line to arrive after the
 * last window ended, all under one mutex.
 */
#include "repeatthrottle.h"

#include <QMutexLocker>

RepeatThrottle::RepeatThrottle(int burst, qint64 windowMs)
    : m_burst(qMax(1, burst))
    , m_windowMs(qMax<qint64>(1, windowMs))
{ }

bool RepeatThrottle::admit(qint64 nowMs, int *skipped)
{
    QMutexLocker lock(&m_mutex);
    // A clock that went back opens a new window too; otherwise a full window would stay shut until
    // the old time was reached again.
    if (!m_started || nowMs - m_windowStart >= m_windowMs || nowMs < m_windowStart) {
        m_started = true;
        m_windowStart = nowMs;
        m_inWindow = 0;
    }
    if (m_inWindow >= m_burst) {
        ++m_skipped;
        return false;
    }
    ++m_inWindow;
    if (skipped)
        *skipped = m_skipped;
    m_skipped = 0;
    return true;
}

QString RepeatThrottle::withSkipped(const QString &line, int skipped)
{
    if (skipped <= 0)
        return line;
    return QStringLiteral("%1 (%2 more like it left out before)").arg(line, QString::number(skipped));
}
