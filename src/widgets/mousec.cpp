#include "mousec.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace {
// One notch of an ordinary wheel: 15 degrees in units of 1/8 degree.
constexpr int AnglePerStep = 120;

// Truncated, not rounded, to whole pixels.
QPoint pixel(const QMouseEvent *e)
{
    const QPointF p = e->position();
    return QPoint(int(p.x()), int(p.y()));
}
} // namespace

MouseC::MouseC(QObject *parent)
    : QObject(parent)
{ }

QPoint MouseC::advance(const QMouseEvent *e)
{
    m_previous = m_current;
    m_current = pixel(e);
    m_lastButton = e->button();
    m_lastModifiers = e->modifiers();
    return m_current;
}

void MouseC::takePress(const QMouseEvent *e)
{
    m_press = advance(e);
    m_pressed = true;
    m_pressButton = e->button();
    m_pressModifiers = e->modifiers();
    m_left = e->button() == Qt::LeftButton;
    m_right = e->button() == Qt::RightButton;
    m_shiftAtPress = e->modifiers() == Qt::ShiftModifier;
    m_controlAtPress = e->modifiers() == Qt::ControlModifier;
    m_altAtPress = e->modifiers() == Qt::AltModifier;
    emit mPressed();
}

void MouseC::takeRelease(const QMouseEvent *e)
{
    m_release = advance(e);
    m_pressed = false;
    // Both button flags describe the button held down, so both end with the release.
    m_left = false;
    m_right = false;
    m_releaseButton = e->button();
    m_releaseModifiers = e->modifiers();
    emit mReleased();
}

void MouseC::takeDoubleClick(const QMouseEvent *e)
{
    m_doubleClick = pixel(e);
    m_lastButton = e->button();
    m_lastModifiers = e->modifiers();
    m_doubleClickButton = e->button();
    m_doubleClickModifiers = e->modifiers();
    emit mDClicked();
}

void MouseC::takeMove(const QMouseEvent *e)
{
    advance(e);
    m_shiftAtMove = e->modifiers() == Qt::ShiftModifier;
    m_controlAtMove = e->modifiers() == Qt::ControlModifier;
    m_altAtMove = e->modifiers() == Qt::AltModifier;
    emit mMoved();
}

void MouseC::takeWheel(const QWheelEvent *e)
{
    const int delta = e->angleDelta().y();
    // A turn in the other direction starts afresh instead of paying off the rest first.
    if ((delta > 0 && m_wheelRest < 0) || (delta < 0 && m_wheelRest > 0))
        m_wheelRest = 0;
    m_wheelRest += delta;
    const int step = m_wheelRest / AnglePerStep; // truncates towards zero
    m_wheelRest -= step * AnglePerStep;
    emit wMoved(step);
}

void MouseC::takeEnter()
{
    m_inside = true;
    emit mEntered();
    emit mEnterLeave(true);
}

void MouseC::takeLeave()
{
    m_inside = false;
    emit mLeaved();
    emit mEnterLeave(false);
}
