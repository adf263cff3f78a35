#pragma once

// What the start-up children share: the window is shown, and once it is exposed and
// every event it caused is handled, the program says so on standard output and leaves.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace StartupIdle {

// Quits the application on the first expose of the window it watches, after the events
// queued by then.
// The line the parent times; the tear-down that follows is not start-up.
inline void idle()
{
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}

class ExposeWatch : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow *>(o)->isExposed() && !quitting) {
            quitting = true;
            QTimer::singleShot(0, qApp, &idle);
        }
        return QObject::eventFilter(o, e);
    }
    bool quitting = false;
};

// Runs the event loop until the shown window is exposed and idle; 0 when it was, 2 otherwise.
inline int runUntilIdle(QApplication &app, QWidget &window)
{
    ExposeWatch watch;
    QWindow *handle = window.windowHandle();
    if (!handle)
        return 2;
    if (handle->isExposed()) {
        watch.quitting = true;
        QTimer::singleShot(0, &app, &idle);
    } else {
        handle->installEventFilter(&watch);
    }
    QTimer::singleShot(30000, &app, [&app] { app.exit(2); });
    return app.exec();
}

} // namespace StartupIdle
