#pragma once

// Memory figures for the benchmarks and the tests that print them.

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

// Resident set size of a process (this one by default) in KiB (Linux), 0 where /proc is not available.
inline long residentKiB(qint64 pid = 0)
{
    QFile statm(pid > 0 ? QStringLiteral("/proc/%1/statm").arg(pid) : QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // Fields in pages: total size, then resident.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const long pageKiB = sysconf(_SC_PAGESIZE) / 1024;
    return fields.size() > 1 ? fields.at(1).toLong() * pageKiB : 0;
}
