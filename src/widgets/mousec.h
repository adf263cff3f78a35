#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWheelEvent;

// The last mouse events seen by a frame, positions in whole pixels of the frame's coordinates.
// The owning frame hands its events to the take* functions; each updates the record, then emits.
class MouseC : public QObject
{
    Q_OBJECT

public:
    explicit MouseC(QObject *parent = nullptr);

    void takePress(const QMouseEvent *e);
    void takeRelease(const QMouseEvent *e);
    void takeDoubleClick(const QMouseEvent *e);
    void takeMove(const QMouseEvent *e);
    void takeWheel(const QWheelEvent *e);
    void takeEnter();
    void takeLeave();

    QPoint previousPos() const { return m_previous; }
    QPoint currentPos() const { return m_current; }
    QPoint pressPos() const { return m_press; }
    QPoint releasePos() const { return m_release; }
    QPoint doubleClickPos() const { return m_doubleClick; }

    bool isPressed() const { return m_pressed; }
    bool isLeft() const { return m_left; }
    bool isRight() const { return m_right; }
    // Modifiers equal to exactly one of Shift / Control / Alt.
    bool shiftAtPress() const { return m_shiftAtPress; }
    bool controlAtPress() const { return m_controlAtPress; }
    bool altAtPress() const { return m_altAtPress; }
    bool shiftAtMove() const { return m_shiftAtMove; }
    bool controlAtMove() const { return m_controlAtMove; }
    bool altAtMove() const { return m_altAtMove; }

    Qt::MouseButton lastButton() const { return m_lastButton; }
    Qt::MouseButton pressButton() const { return m_pressButton; }
    Qt::MouseButton releaseButton() const { return m_releaseButton; }
    Qt::MouseButton doubleClickButton() const { return m_doubleClickButton; }
    Qt::KeyboardModifiers lastModifiers() const { return m_lastModifiers; }
    Qt::KeyboardModifiers pressModifiers() const { return m_pressModifiers; }
    Qt::KeyboardModifiers releaseModifiers() const { return m_releaseModifiers; }
    Qt::KeyboardModifiers doubleClickModifiers() const { return m_doubleClickModifiers; }

    bool inside() const { return m_inside; }

signals:
    void mMoved();
    void mPressed();
    void mReleased();
    void mDClicked();
    // Whole wheel notches; finer deltas add up until they make one.
    void wMoved(int step);
    void mEntered();
    void mLeaved();
    void mEnterLeave(bool f);

private:
    // Moves the current position to the previous one and records the event's position.
    QPoint advance(const QMouseEvent *e);

    QPoint m_previous;
    QPoint m_current;
    QPoint m_press;
    QPoint m_release;
    QPoint m_doubleClick;

    bool m_pressed = false;
    bool m_left = false;
    bool m_right = false;
    bool m_shiftAtPress = false;
    bool m_controlAtPress = false;
    bool m_altAtPress = false;
    bool m_shiftAtMove = false;
    bool m_controlAtMove = false;
    bool m_altAtMove = false;

    Qt::MouseButton m_lastButton = Qt::NoButton;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    Qt::MouseButton m_releaseButton = Qt::NoButton;
    Qt::MouseButton m_doubleClickButton = Qt::NoButton;
    Qt::KeyboardModifiers m_lastModifiers;
    Qt::KeyboardModifiers m_pressModifiers;
    Qt::KeyboardModifiers m_releaseModifiers;
    Qt::KeyboardModifiers m_doubleClickModifiers;

    bool m_inside = false;
    int m_wheelRest = 0; // angle delta in 1/8 degree not yet turned into a step
};
