#pragma once

#include "schedule/scanlayout.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

class ScheduleEdit;

// The scan-layout picture of one entry: its blocks as bands along the energy
// axis in the blocks' unit (height: point density, shade: time per point), the
// edge, an optional k axis above the edge, and the nodes as handles that can be
// dragged. It follows every change of the entry; hovering a band tells the
// block's start, end, points, delta and time.
class ScanLayoutView : public QWidget
{
    Q_OBJECT

public:
    explicit ScanLayoutView(QWidget *parent = nullptr);
    ~ScanLayoutView() override;

    // The entry shown; null shows none.
    void setEntry(ScheduleEdit *entry);
    ScheduleEdit *entry() const { return m_entry; }
    const ScanLayout &layout() const { return m_layout; }

    // Geometry in widget coordinates.
    QRectF bandArea() const;
    double xOf(double value) const; // a display-unit value
    QRectF bandRect(int block) const;
    QPointF handlePos(int node) const;
    // The node whose handle is at p; -1 for none.
    int nodeAt(const QPointF &p) const;
    // The text of the block under the mouse, or empty.
    QString hoverText() const;
    int hoveredBlock() const { return m_hoverBlock; }
    int draggedNode() const { return m_dragNode; }
    // Whether the nodes can be dragged: the entry's active editor takes input.
    bool canDrag() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // Reads the entry again and repaints.
    void refresh();

Q_SIGNALS:
    // A drag moved a node of the shown entry.
    void nodeMoved(int node);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void watch(ScheduleEdit *entry);
    // Coalesces the changes of one turn of the event loop into one refresh.
    void refreshSoon();
    void dragTo(double x);
    void setHoverBlock(int block);
    QString title() const;
    void paintAxis(QPainter &p, const QRectF &area) const;
    void paintKAxis(QPainter &p, const QRectF &area) const;

    QPointer<ScheduleEdit> m_entry;
    QList<QMetaObject::Connection> m_watches;
    ScanLayout m_layout;
    QTimer m_refreshTimer;
    int m_hoverBlock = -1;
    int m_dragNode = -1;
};
