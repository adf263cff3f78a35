#include "entrydragdrop.h"

#include "schedule/csv.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int MarkerHeight = 3; // px
constexpr int PixmapMaxWidth = 420; // px, the picture under the mouse
constexpr double PixmapOpacity = 0.75;
constexpr int ScrollZone = 24; // px from a scroll area's edge where a drag scrolls it
constexpr int ScrollStep = 20; // px per move event in that zone

const char EntryProperty[] = "zentrelDragEntry";

} // namespace

const QString EntryDragDrop::MimeType = QStringLiteral("application/x-zentrel-entry");

EntryDragDrop::EntryDragDrop(QObject *parent)
    : QObject(parent)
    , m_exec([](QDrag *d) { return d->exec(Qt::MoveAction); })
{ }

EntryDragDrop::~EntryDragDrop()
{
    delete m_marker;
}

void EntryDragDrop::addHandle(ScheduleEdit *entry)
{
    // The number, the empty label under the problem buttons and the frame that
    // holds them: the part of an entry that is not an input.
    QWidget *frame = entry->ui->No->parentWidget();
    for (QWidget *w : { static_cast<QWidget *>(entry->ui->No), static_cast<QWidget *>(entry->ui->label_3), frame }) {
        w->setProperty(EntryProperty, QVariant::fromValue(static_cast<QObject *>(entry)));
        w->installEventFilter(this);
    }
    entry->ui->No->setCursor(Qt::OpenHandCursor);
    entry->ui->label_3->setCursor(Qt::OpenHandCursor);
    entry->ui->No->setToolTip(tr("Drag the entry by its number to move it in the list or to the cut buffer."));
}

void EntryDragDrop::addDropArea(QWidget *area, int place, Order order)
{
    area->setAcceptDrops(true);
    area->installEventFilter(this);
    m_areas.append({ area, place, std::move(order) });
}

QMimeData *EntryDragDrop::mimeFor(ScheduleEdit *entry) const
{
    auto *mime = new QMimeData;
    // The address names the entry within this process only; a drop checks it
    // against the window's own entries before using it.
    mime->setData(MimeType, QByteArray::number(quintptr(entry)) + ' ' + QByteArray::number(quintptr(this)));
    mime->setText(Csv::encodeRow(entry->toStringList())); // the entry's schedule row, for other programs
    return mime;
}

ScheduleEdit *EntryDragDrop::entryOf(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(MimeType))
        return nullptr;
    const QList<QByteArray> parts = mime->data(MimeType).split(' ');
    bool ok = false;
    if (parts.size() != 2 || parts[1].toULongLong(&ok) != quintptr(this) || !ok)
        return nullptr;
    const quintptr address = parts[0].toULongLong(&ok);
    if (!ok)
        return nullptr;
    for (const Area &a : m_areas) {
        for (ScheduleEdit *e : a.order()) {
            if (quintptr(e) == address)
                return e;
        }
    }
    return nullptr;
}

int EntryDragDrop::gapAt(const QList<ScheduleEdit *> &shown, int y)
{
    int gap = 0;
    for (const ScheduleEdit *e : shown) {
        if (y > e->geometry().center().y())
            ++gap;
    }
    return gap;
}

bool EntryDragDrop::eventFilter(QObject *watched, QEvent *event)
{
    for (const Area &a : std::as_const(m_areas)) {
        if (a.widget == watched)
            return areaEvent(a, event);
    }
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return false;
    if (auto *entry = qobject_cast<ScheduleEdit *>(watched->property(EntryProperty).value<QObject *>()))
        return handleEvent(entry, event);
    return false;
}

bool EntryDragDrop::handleEvent(ScheduleEdit *entry, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() != Qt::LeftButton)
            return false;
        m_pressed = entry;
        m_pressPos = m->globalPosition().toPoint();
        emit grabbed(entry);
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m_pressed != entry || !(m->buttons() & Qt::LeftButton))
            return false;
        if ((m->globalPosition().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_pressed = nullptr;
        startDrag(entry);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = nullptr;
        return false;
    default:
        return false;
    }
}

void EntryDragDrop::startDrag(ScheduleEdit *entry)
{
    QPixmap shot = entry->grab();
    if (shot.width() > PixmapMaxWidth)
        shot = shot.copy(0, 0, PixmapMaxWidth, shot.height());
    QPixmap faded(shot.size());
    faded.fill(Qt::transparent);
    {
        QPainter p(&faded);
        p.setOpacity(PixmapOpacity);
        p.drawPixmap(0, 0, shot);
    }
    auto *drag = new QDrag(entry);
    drag->setMimeData(mimeFor(entry));
    drag->setPixmap(faded);
    drag->setHotSpot(entry->ui->No->mapTo(entry, entry->ui->No->rect().center()));
    m_dragged = entry;
    m_exec(drag);
    m_dragged = nullptr;
    hideMarker();
}

bool EntryDragDrop::areaEvent(const Area &area, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *d = static_cast<QDragMoveEvent *>(event);
        if (!entryOf(d->mimeData())) {
            d->ignore();
            return true;
        }
        d->setDropAction(Qt::MoveAction);
        d->accept();
        showMarker(area, gapAt(area.order(), d->position().toPoint().y()));
        scrollNear(area.widget, d->position().toPoint());
        return true;
    }
    case QEvent::DragLeave:
        hideMarker();
        return true;
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(event);
        hideMarker();
        ScheduleEdit *e = entryOf(d->mimeData());
        if (!e) {
            d->ignore();
            return true;
        }
        d->setDropAction(Qt::MoveAction);
        d->accept();
        emit dropped(e, area.place, gapAt(area.order(), d->position().toPoint().y()));
        return true;
    }
    default:
        return false;
    }
}

void EntryDragDrop::showMarker(const Area &area, int gap)
{
    if (!m_marker) {
        m_marker = new QFrame;
        m_marker->setFrameShape(QFrame::NoFrame);
        m_marker->setAutoFillBackground(true);
        QPalette pal = m_marker->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
        m_marker->setPalette(pal);
        m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QWidget *w = area.widget;
    if (m_marker->parentWidget() != w)
        m_marker->setParent(w);
    const QList<ScheduleEdit *> shown = area.order();
    int y = 0;
    if (shown.isEmpty())
        y = 0;
    else if (gap <= 0)
        y = shown.first()->geometry().top() - MarkerHeight;
    else
        y = shown.at(std::min<int>(gap, shown.size()) - 1)->geometry().bottom() + 1;
    m_marker->setGeometry(0, std::max(0, y), w->width(), MarkerHeight);
    m_marker->raise();
    m_marker->show();
}

void EntryDragDrop::hideMarker()
{
    if (m_marker)
        m_marker->hide();
}

// Scrolls the scroll area that shows area when the drag comes near its top or bottom.
void EntryDragDrop::scrollNear(QWidget *area, const QPoint &pos)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *w = area ? area->parentWidget() : nullptr; w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    if (!scroll)
        return;
    const int y = area->mapTo(scroll->viewport(), pos).y();
    QScrollBar *bar = scroll->verticalScrollBar();
    if (y < ScrollZone)
        bar->setValue(bar->value() - ScrollStep);
    else if (y > scroll->viewport()->height() - ScrollZone)
        bar->setValue(bar->value() + ScrollStep);
}
