#include "timeline.h"

#include "monitor/timelinemodel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

namespace {

constexpr int Margin = 2; // px around the bars
const QColor NowColour(200, 0, 0);
const QColor BorderColour(120, 120, 120);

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
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &TimelineModel::changed, this, qOverload<>(&QWidget::update));
        connect(m_model, &QObject::destroyed, this, [this] { m_model = nullptr; });
    }
    update();
}

QRectF Timeline::barArea() const
{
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

void Timeline::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    QPainter p(this);
    const QRectF area = barArea();
    for (int i = 0; i < m_model->count(); ++i) {
        const QRectF bar = m_model->barRect(i, area);
        p.setPen(BorderColour);
        p.setBrush(TimelineModel::colour(m_model->bars()[i].state));
        // Drawn half a pixel in, so the border lies on the bar's own pixels.
        p.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
        const QRectF mark = m_model->markRect(i, area);
        if (!mark.isNull()) {
            p.setPen(Qt::NoPen);
            p.setBrush(TimelineModel::markColour());
            p.drawPolygon(QPolygonF({ mark.topLeft(), mark.topRight(), QPointF(mark.center().x(), mark.bottom()) }));
        }
    }
    const qreal x = m_model->nowX(area);
    if (x >= 0) {
        p.setPen(QPen(NowColour, 2));
        p.drawLine(QPointF(x, area.top() + TimelineModel::MarkHeight), QPointF(x, area.bottom()));
    }
}

void Timeline::mousePressEvent(QMouseEvent *event)
{
    const int i = m_model ? m_model->barAt(event->position(), barArea()) : -1;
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
        return true;
    }
    return QWidget::event(event);
}
