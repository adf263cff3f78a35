#pragma once

// "--exit-with-stdin" of the stand-ins: the application quits once standard input is closed, so a
// parent that dies without killing the tool takes it along.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

inline void quitWhenStdinCloses(QCoreApplication &app)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char buf[256];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
            notifier->setEnabled(false);
            app.quit();
        }
    });
}
