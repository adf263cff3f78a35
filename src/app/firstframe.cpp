/*
 * Puts off a piece of work until a window is exposed, with a single-shot timer as the fallback;
 * both paths meet in run(), which does the work once.
 */
#include "firstframe.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

void FirstFrame::then(QWidget &window, std::function<void()> work)
{
    // Not leaked: the window is the parent, and run() deletes the object earlier.
    new FirstFrame(window, std::move(work));
}

FirstFrame::FirstFrame(QWidget &window, std::function<void()> work)
    : QObject(&window)
    , m_work(std::move(work))
{
    m_latest.setSingleShot(true);
    connect(&m_latest, &QTimer::timeout, this, &FirstFrame::run);
    m_latest.start(LatestMs);
    QWindow *handle = window.windowHandle();
    if (handle && handle->isExposed())
        runSoon();
    else if (handle)
        handle->installEventFilter(this);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The widgets paint on the expose itself; the work comes after that frame.
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        runSoon();
    }
    return QObject::eventFilter(watched, event);
}

void FirstFrame::runSoon()
{
    QTimer::singleShot(0, this, &FirstFrame::run);
}

void FirstFrame::run()
{
    // The fallback timer and the expose path can both arrive here; the emptied m_work turns the
    // second away.
    if (!m_work)
        return;
    m_latest.stop();
    const std::function<void()> work = std::exchange(m_work, nullptr);
    deleteLater();
    work();
}
