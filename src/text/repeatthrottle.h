#pragma once

#include <QMutex>
#include <QString>
#include <QtGlobal>

// Keeps a line that repeats from filling a log: up to burst lines in any window of
// windowMs get through; beyond that they are counted until the next window, whose first
// line tells how many were left out. Needs no timer; the count of lines left out after
// the last admitted one is told with the next one. Safe to share between threads.
class RepeatThrottle
{
public:
    static constexpr int Burst = 10;
    static constexpr qint64 WindowMs = 60000;

    explicit RepeatThrottle(int burst = Burst, qint64 windowMs = WindowMs);

    // One more line at nowMs (any monotonic clock): true when it is to be written;
    // skipped then holds how many were left out since the last one written.
    bool admit(qint64 nowMs, int *skipped = nullptr);

    // The line as the developer log writes it (in English), with the count of those left
    // out before it, when any.
    static QString withSkipped(const QString &line, int skipped);

private:
    QMutex m_mutex;
    int m_burst;
    qint64 m_windowMs;
    qint64 m_windowStart = 0;
    bool m_started = false;
    int m_inWindow = 0;
    int m_skipped = 0;
};
