#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until f() holds or timeoutMs pass; false on time-out. Unlike
// QTest::qWaitFor, which sleeps 10 ms between its rounds, every event is handled as it comes.
inline bool until(const std::function<bool()> &f, int timeoutMs = 120000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (f())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!f())
        loop.exec();
    return f();
}
