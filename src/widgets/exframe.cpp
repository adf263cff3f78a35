/*
 * Feeds a frame's input events to its embedded MouseC and passes painting and drops on as signals.
 * The mouse, wheel, enter and leave handlers first update that record, which emits its own signals
 * at once, then schedule a repaint so that draw() receivers can paint from the new state, and
 * finally call QFrame.
 */
#include "exframe.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMetaType>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

ExFrame::ExFrame(QWidget *parent)
    : QFrame(parent)
{
    qRegisterMetaType<QList<QUrl>>();
    // Without tracking, Qt delivers moves only while a button is held down.
    setMouseTracking(true);
    setAcceptDrops(true);
}

void ExFrame::mousePressEvent(QMouseEvent *e)
{
    m_mouse.takePress(e);
    update();
    QFrame::mousePressEvent(e);
}

void ExFrame::mouseReleaseEvent(QMouseEvent *e)
{
    m_mouse.takeRelease(e);
    update();
    QFrame::mouseReleaseEvent(e);
}

void ExFrame::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_mouse.takeDoubleClick(e);
    update();
    QFrame::mouseDoubleClickEvent(e);
}

void ExFrame::mouseMoveEvent(QMouseEvent *e)
{
    m_mouse.takeMove(e);
    update();
    QFrame::mouseMoveEvent(e);
}

void ExFrame::wheelEvent(QWheelEvent *e)
{
    m_mouse.takeWheel(e);
    update();
    QFrame::wheelEvent(e);
}

void ExFrame::enterEvent(QEnterEvent *e)
{
    m_mouse.takeEnter();
    update();
    QFrame::enterEvent(e);
}

void ExFrame::leaveEvent(QEvent *e)
{
    m_mouse.takeLeave();
    update();
    QFrame::leaveEvent(e);
}

void ExFrame::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    // The painter lives only for this call, so receivers must draw during the signal and not keep
    // the pointer.
    QPainter p(this);
    emit draw(&p);
}

void ExFrame::dragEnterEvent(QDragEnterEvent *e)
{
    e->acceptProposedAction();
}

void ExFrame::dropEvent(QDropEvent *e)
{
    const QMimeData *data = e->mimeData();
    emit dropped(data ? data->urls() : QList<QUrl>());
    e->acceptProposedAction();
}
