#include "paintpacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

PaintPacer::PaintPacer(QWidget *window, std::function<bool()> pacing, int maxHoldMs)
    : m_window(window)
    , m_pacing(std::move(pacing))
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_deadline.setInterval(maxHoldMs);
    connect(&m_deadline, &QTimer::timeout, this, &PaintPacer::release);
    window->installEventFilter(this);
}

void PaintPacer::tick()
{
    m_open = true;
    if (m_held)
        release();
}

void PaintPacer::release()
{
    m_deadline.stop();
    m_held = false;
    m_open = true;
    // Qt asks for no further paint of the window while the one it asked for is pending:
    // the held paint is asked for again. Posted, it follows whatever the caller changes.
    if (m_window)
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return QObject::eventFilter(watched, event);
    const bool pacing = m_pacing();
    if (!pacing || m_open) {
        m_open = !pacing;
        return false;
    }
    if (!m_held) {
        m_held = true;
        m_deadline.start();
    }
    return true;
}
