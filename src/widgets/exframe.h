#pragma once

#include "widgets/mousec.h"

#include <QFrame>
#include <QList>
#include <QUrl>

class QPainter;

// A frame that reports mouse, wheel, enter/leave, paint and drop events as signals.
// Mouse state and mouse signals live in the embedded MouseC.
class ExFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ExFrame(QWidget *parent = nullptr);

    MouseC *mouse() { return &m_mouse; }
    const MouseC *mouse() const { return &m_mouse; }

signals:
    // Emitted after the frame has painted itself; receivers draw over it.
    void draw(QPainter *p);
    // The URLs of a drop, possibly none.
    void dropped(QList<QUrl> urls);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    MouseC m_mouse;
};
