#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QDrag;
class QDropEvent;
class QFrame;
class QMimeData;
class QWidget;
class ScheduleEdit;

// Dragging entries by their handle (the entry's number and the frame around it)
// to another place in the schedule or in the cut buffer window. The helper only
// tells where a drop lands; the window does the move.
class EntryDragDrop : public QObject
{
    Q_OBJECT

public:
    // Tells the entries a drop area shows, top to bottom.
    using Order = std::function<QList<ScheduleEdit *>()>;
    // Runs a drag; the window's own drag loop unless a test replaces it.
    using Exec = std::function<Qt::DropAction(QDrag *)>;

    static const QString MimeType;

    explicit EntryDragDrop(QObject *parent = nullptr);
    ~EntryDragDrop() override;

    // Makes the entry's handle start drags.
    void addHandle(ScheduleEdit *entry);
    // Makes area (the widget the entries sit in) take drops; place is passed on in dropped().
    void addDropArea(QWidget *area, int place, Order order);
    void setExec(Exec exec) { m_exec = std::move(exec); }

    // What a drag of the entry carries.
    QMimeData *mimeFor(ScheduleEdit *entry) const;
    // The entry a drag carries, when it is one of this window's; null otherwise.
    ScheduleEdit *entryOf(const QMimeData *mime) const;
    // The gap (0 above the first entry ... n below the last) nearest to y in area.
    static int gapAt(const QList<ScheduleEdit *> &shown, int y);
    // The marker that shows where a drop would land, in the area under the drag; null before a drag.
    QFrame *dropMarker() const { return m_marker; }
    ScheduleEdit *dragged() const { return m_dragged; }

Q_SIGNALS:
    // A handle was pressed: the user took hold of this entry.
    void grabbed(ScheduleEdit *entry);
    // entry was dropped into area `place` at gap `gap` as the area showed it before the move.
    void dropped(ScheduleEdit *entry, int place, int gap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Area
    {
        QPointer<QWidget> widget;
        int place = 0;
        Order order;
    };

    bool handleEvent(ScheduleEdit *entry, QEvent *event);
    bool areaEvent(const Area &area, QEvent *event);
    void startDrag(ScheduleEdit *entry);
    void showMarker(const Area &area, int gap);
    void hideMarker();
    static void scrollNear(QWidget *area, const QPoint &pos);

    QList<Area> m_areas;
    Exec m_exec;
    QPointer<ScheduleEdit> m_pressed;
    QPoint m_pressPos;
    QPointer<ScheduleEdit> m_dragged;
    QPointer<QFrame> m_marker;
};
