#pragma once

// Start-up against a bare Qt program: the benchmark runs itself as a child process that
// starts the program (or a bare window of the same size), waits until the window is shown
// and idle, and leaves; the parent times the children from start to end.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "schedule/body.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <vector>

namespace StartupChildren {

inline const char *const Zentrel = "--child-zentrel";
inline const char *const Bare = "--child-bare";

// Waits until the window is exposed and every event it caused is handled, then leaves.
inline int runUntilIdle(QApplication &app, QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

// The child's work when argv[1] names a child, its exit status; -1 when this is no child.
inline int runChild(int argc, char **argv)
{
    if (argc < 2)
        return -1;
    if (qstrcmp(argv[1], Zentrel) == 0) {
        // What main does before its event loop, with the window closing once idle.
        QApplication app(argc, argv);
        QTranslator translator;
        Startup::prepare(app, translator, argc, argv);
        MainWindow body;
        Startup::showMainWindow(app, body);
        return runUntilIdle(app, body);
    }
    if (qstrcmp(argv[1], Bare) == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(1316, 859);
        window.show();
        return runUntilIdle(app, window);
    }
    return -1;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median ms from start to end of `runs` children of the given kind, in workDir; 0 when one fails.
inline double timeChildren(const char *kind, const QStringList &args, int runs, const QString &workDir)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setWorkingDirectory(workDir);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), QStringList { QLatin1String(kind) } + args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return 0;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

} // namespace StartupChildren
