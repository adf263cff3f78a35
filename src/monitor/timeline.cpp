/*
 * Paints the bars, marks and now line whose geometry a TimelineModel works out, and turns mouse
 * positions back into bars through the same model and area. A change in the model does not repaint
 * at once: modelChanged() queues one repaintChanges(), which compares a fresh snapshot with
 * m_shown and updates only what differs. Painting reads the model itself, not the snapshot.
 * Painting and hit tests must use the same barArea(), or clicks would miss the bars seen.
 */
#include "timeline.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int Margin = 2; // px around the bars
const QColor NowColour(200, 0, 0);
const QColor BorderColour(120, 120, 120);
constexpr int NowPen = 2; // px

} // namespace

Timeline::Timeline(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Timeline::setModel(TimelineModel *model)
{
    if (m_model == model)
        return;
    // Drops both connections to the old model, so neither its changes nor its destruction can
    // affect the new one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The next comparison must start from this model, not from the bars of the one before.
    m_shown = shownNow();
    if (m_model) {
        connect(m_model, &TimelineModel::changed, this, &Timeline::modelChanged);
        connect(m_model, &QObject::destroyed, this, [this] { m_model = nullptr; });
    }
    update();
}

QRectF Timeline::barArea() const
{
    // A widget of 600 by 36 pixels leaves 596 by 32.
    return QRectF(rect().adjusted(Margin, Margin, -Margin, -Margin));
}

QSize Timeline::sizeHint() const
{
    return QSize(600, 36);
}

QSize Timeline::minimumSizeHint() const
{
    return QSize(100, 24);
}

Timeline::Shown Timeline::shownNow() const
{
    Shown s;
    if (!m_model)
        return s;
    const QRectF area = barArea();
    s.bars = m_model->barRects(area);
    s.states.reserve(m_model->count());
    s.marks.reserve(m_model->count());
    for (const TimelineModel::Bar &b : m_model->bars()) {
        s.states.append(b.state);
        s.marks.append(b.personWait);
    }
    s.nowX = m_model->nowX(area);
    return s;
}

QRect Timeline::barColumn(const QRectF &bar, bool mark) const
{
    // A mark can be wider than a short bar, so its column is widened to hold both. The extra pixel
    // on each side covers edges that fall between pixels.
    const qreal width = mark ? std::max<qreal>(bar.width(), TimelineModel::MarkHeight) : bar.width();
    return QRectF(bar.left(), 0, width, height()).toAlignedRect().adjusted(-1, 0, 1, 0);
}

QRect Timeline::nowLine(qreal x) const
{
    // At x = 100 this covers pixels 97 to 102: the pen's width on both sides of x, and one more
    // pixel at each end.
    return QRectF(x - NowPen, 0, 2 * NowPen, height()).toAlignedRect().adjusted(-1, 0, 1, 0);
}

void Timeline::modelChanged()
{
    // A run of changes (a run from the first entry sets every bar's state) is compared once.
    if (m_comparePending)
        return;
    m_comparePending = true;
    QMetaObject::invokeMethod(this, &Timeline::repaintChanges, Qt::QueuedConnection);
}

void Timeline::repaintChanges()
{
    // Cleared before the snapshot is taken, so that a later change queues a new comparison.
    m_comparePending = false;
    Shown now = shownNow();
    // Equal bar lists also mean equal counts, which keeps the indexing of both state lists below
    // in range. A widget resized since the last comparison has other rectangles and is updated
    // whole.
    if (now.bars != m_shown.bars || now.marks != m_shown.marks) {
        update();
    } else {
        QRegion dirty;
        for (int i = 0; i < now.states.size(); ++i) {
            // The mark's colour does not depend on the state, so the bar's own column is enough.
            if (now.states[i] != m_shown.states[i])
                dirty += barColumn(now.bars[i], false);
        }
        if (now.nowX != m_shown.nowX) {
            // The old place is repainted to remove the line there, the new one to draw it; a
            // negative x means there was no line.
            for (const qreal x : { m_shown.nowX, now.nowX }) {
                if (x >= 0)
                    dirty += nowLine(x);
            }
        }
        if (!dirty.isEmpty())
            update(dirty);
    }
    m_shown = std::move(now);
}

void Timeline::paintEvent(QPaintEvent *event)
{
    if (!m_model)
        return;
    QPainter p(this);
    const QRectF area = barArea();
    const QList<QRectF> bars = m_model->barRects(area);
    const QRegion &dirty = event->region();
    // A bar that did not change is still drawn again when its column touches the region, as
    // neighbouring columns can overlap.
    for (int i = 0; i < bars.size(); ++i) {
        const QRectF &bar = bars[i];
        // A mark may reach over the next bars.
        if (!dirty.intersects(barColumn(bar, m_model->bars()[i].personWait)))
            continue;
        p.setPen(BorderColour);
        p.setBrush(TimelineModel::colour(m_model->bars()[i].state));
        // Drawn half a pixel in, so the border lies on the bar's own pixels.
        p.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
        if (m_model->bars()[i].personWait) {
            const QRectF mark = TimelineModel::markRectOf(bar, area);
            p.setPen(Qt::NoPen);
            p.setBrush(TimelineModel::markColour());
            p.drawPolygon(QPolygonF({ mark.topLeft(), mark.topRight(), QPointF(mark.center().x(), mark.bottom()) }));
        }
    }
    // Drawn last, so that it lies over the bars; it starts below the strip that holds the marks.
    const qreal x = m_model->nowX(area);
    if (x >= 0) {
        p.setPen(QPen(NowColour, NowPen));
        p.drawLine(QPointF(x, area.top() + TimelineModel::MarkHeight), QPointF(x, area.bottom()));
    }
}

void Timeline::mousePressEvent(QMouseEvent *event)
{
    const int i = m_model ? m_model->barAt(event->position(), barArea()) : -1;
    // The signal carries the bar's entry index, not the bar's position in the model.
    if (i >= 0)
        Q_EMIT entryClicked(m_model->bars()[i].index);
    QWidget::mousePressEvent(event);
}

bool Timeline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = m_model ? m_model->barAt(help->pos(), barArea()) : -1;
        if (i >= 0)
            QToolTip::showText(help->globalPos(), m_model->toolTip(i), this);
        else
            QToolTip::hideText();
        // The tool tip event is handled here even between bars, where the last bar's tip is taken
        // down.
        return true;
    }
    return QWidget::event(event);
}
