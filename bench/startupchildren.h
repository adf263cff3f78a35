#pragma once

// Start-up against a bare Qt program: each is a small program of its own (startup_zentrel,
// startup_floor), started as the program is, that shows its window, waits until it is shown
// and idle, says so and leaves; the parent times each child from its start to that line,
// one of each in turn.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace StartupChildren {

inline const char *const Zentrel = ZENTREL_STARTUP_CHILD;
inline const char *const Bare = ZENTREL_STARTUP_FLOOR;

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// ms from the start of one run of program in workDir to its window shown and idle; 0 when it fails.
inline double timeChild(const char *program, const QStringList &args, const QString &workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QString::fromLocal8Bit(program), args);
    bool idle = false;
    while (!idle && p.state() != QProcess::NotRunning && t.elapsed() < 30000) {
        p.waitForReadyRead(30000 - int(t.elapsed()));
        while (!idle && p.canReadLine())
            idle = p.readLine() == "idle\n";
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !idle)
        return 0;
    return ms;
}

// Median ms of `runs` runs of the program and of the floor, taken in turn; 0 when one fails.
inline std::pair<double, double> timeBoth(const QStringList &args, int runs, const QString &workDir)
{
    std::vector<double> program, floor;
    for (int i = 0; i < runs; ++i) {
        program.push_back(timeChild(Zentrel, args, workDir));
        floor.push_back(timeChild(Bare, args, workDir));
        if (program.back() == 0 || floor.back() == 0)
            return { 0, 0 };
    }
    return { median(program), median(floor) };
}

} // namespace StartupChildren
