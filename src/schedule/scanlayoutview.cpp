/*
 * Draws a ScanLayout and lets the mouse edit the entry behind it. Signals from the entry's fields
 * and nodes start a timer, whose timeout calls refresh() to rebuild m_layout; painting, hit tests
 * and tool tips all work from that copy. A drag goes the other way: dragTo() writes a new start
 * text into the editor's node, then refreshes, so the picture shows what the entry made of the
 * text. m_dragNode ties these together, since refresh() holds the axis still while it is set.
 */
#include "scanlayoutview.h"

#include "physics/units.h"
#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Layout of the picture, px.
constexpr int SideMargin = 44;
constexpr int TitleHeight = 20;
constexpr int KAxisHeight = 16;
// The handles take 2 * 7 px and a gap 2 px, which leaves 18 px for the tick labels.
constexpr int AxisHeight = 34; // handles and tick labels below the bands
constexpr int FooterHeight = 18;
constexpr int HandleSize = 7; // half the width of a handle
// Applies sideways from the handle's tip and also above and below the handle.
constexpr int HandleGrab = 8; // how far from a handle a press still takes it
constexpr int TickLength = 4;
constexpr int TargetTicks = 8; // about this many labelled ticks on the axis

const QColor LightBand(205, 222, 250);
const QColor DarkBand(25, 60, 150);
const QColor EdgeColour(200, 30, 30);
const QColor HoverColour(240, 140, 20);
const QColor AbsoluteHandle(40, 40, 40);
const QColor RelativeHandle(20, 130, 70);
const QColor ProblemColour(190, 0, 0);

// Blends each colour channel linearly: halfway from LightBand to DarkBand, red is (205 + 25) / 2 =
// 115.
QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// 1, 2 or 5 times a power of ten, near span / count.
double niceStep(double span, int count)
{
    const double raw = std::abs(span) / std::max(1, count);
    // Zero, NaN and infinity fall back to 1, because the logarithm below needs a finite positive
    // number and paintAxis() divides by the step.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    // A span of 440 with 8 ticks gives raw 55, p = 10 and m = 5.5, so the step is 50. From m = 7.5
    // on it goes to the next power of ten.
    return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
}

// The power of ten at or below the value change of one pixel: where a dragged node lands.
double dragResolution(double perPixel)
{
    // The change per pixel is negative where values fall to the right; only its size matters here.
    perPixel = std::abs(perPixel);
    if (!(perPixel > 0) || !std::isfinite(perPixel))
        return 1;
    // 1.35 per pixel gives 1, and 0.3 per pixel gives 0.1.
    return std::pow(10.0, std::floor(std::log10(perPixel)));
}

} // namespace

ScanLayoutView::ScanLayoutView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    // Qt then skips erasing the background, so paintEvent() has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_refreshTimer.setSingleShot(true);
    // An interval of 0 fires once the event loop has worked off the events already waiting, when
    // the entry has finished its own updates for the current change.
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ScanLayoutView::refresh);
}

ScanLayoutView::~ScanLayoutView() = default;

QSize ScanLayoutView::sizeHint() const
{
    return { 900, 190 };
}

QSize ScanLayoutView::minimumSizeHint() const
{
    return { 300, 110 };
}

void ScanLayoutView::setEntry(ScheduleEdit *entry)
{
    if (entry == m_entry)
        return;
    // The old entry's connections go first; otherwise its changes would keep triggering refreshes
    // of the new one.
    watch(entry);
    m_entry = entry;
    // Has to be reset before refresh(), which would otherwise keep the previous entry's axis for a
    // drag that no longer applies.
    m_dragNode = -1;
    m_hoverBlock = -1;
    refresh();
}

// Replaces the whole set of connections. The fields and nodes are looked up once, here, so widgets
// added to the entry later are not followed until watch() runs for it again.
void ScanLayoutView::watch(ScheduleEdit *entry)
{
    // The connections are kept one by one so that just these are cut, not others between the same
    // objects.
    for (const QMetaObject::Connection &c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    if (!entry)
        return;
    // Whatever the user or a file changes in the entry passes through one of its
    // fields or one of its nodes; the picture is read again after that turn.
    for (QLineEdit *w : entry->findChildren<QLineEdit *>())
        m_watches << connect(w, &QLineEdit::textChanged, this, &ScanLayoutView::refreshSoon);
    for (QComboBox *w : entry->findChildren<QComboBox *>())
        m_watches << connect(w, &QComboBox::currentIndexChanged, this, &ScanLayoutView::refreshSoon);
    // A spin box contains a line edit that the first search finds as well, so one change can
    // signal twice; the timer merges the two.
    for (QSpinBox *w : entry->findChildren<QSpinBox *>())
        m_watches << connect(w, &QSpinBox::valueChanged, this, &ScanLayoutView::refreshSoon);
    for (QAbstractButton *w : entry->findChildren<QAbstractButton *>())
        m_watches << connect(w, &QAbstractButton::clicked, this, &ScanLayoutView::refreshSoon);
    // Both editors are watched, not just the active one, so a change of scan type needs no new
    // connections.
    for (OneBlocks *blocks : { entry->quickBlocks(), entry->stepBlocks() }) {
        m_watches << connect(blocks, &OneBlocks::nodeEdited, this, &ScanLayoutView::refreshSoon);
        for (OneBlock *n : blocks->nodes()) {
            m_watches << connect(n, &OneBlock::newStartPos, this, &ScanLayoutView::refreshSoon);
            m_watches << connect(n, &OneBlock::newPoints, this, &ScanLayoutView::refreshSoon);
            m_watches << connect(n, &OneBlock::newDelta, this, &ScanLayoutView::refreshSoon);
        }
    }
}

void ScanLayoutView::refreshSoon()
{
    // Starting a running timer restarts it, so a file load that sets dozens of fields ends in one
    // timeout.
    m_refreshTimer.start();
}

void ScanLayoutView::refresh()
{
    // A direct call makes a waiting timeout needless, as in dragTo(), where the new text may
    // already have started the timer.
    m_refreshTimer.stop();
    // The old layout is needed below for its axis ends, which the assignment replaces.
    const ScanLayout before = m_layout;
    m_layout = m_entry ? ScanLayout::of(*m_entry) : ScanLayout();
    // While a node is dragged the axis stands still under the mouse; it fits the nodes again on release.
    if (m_dragNode >= 0 && m_layout.unit == before.unit) {
        m_layout.left = before.left;
        m_layout.right = before.right;
    }
    // The entry may have lost blocks since the mouse last moved. m_dragNode is not adjusted here;
    // dragTo() checks it with hasNode() instead.
    if (m_hoverBlock >= m_layout.blocks.size())
        m_hoverBlock = -1;
    update();
}

// Derived from the widget's current size on each call, so a resize needs no bookkeeping. At 900 x
// 190 px it starts at (44, 36) and measures 812 x 102. The minimum of 1 keeps the mouse handlers
// from dividing by a zero width in a tiny widget.
QRectF ScanLayoutView::bandArea() const
{
    const double top = TitleHeight + KAxisHeight;
    const double bottom = height() - AxisHeight - FooterHeight;
    return QRectF(SideMargin, top, std::max(1, width() - 2 * SideMargin), std::max(1.0, bottom - top));
}

// Not limited to the area: a value beyond the axis ends, possible while a drag holds the axis,
// gives an x outside it.
double ScanLayoutView::xOf(double value) const
{
    const QRectF a = bandArea();
    return a.left() + m_layout.fractionOf(value) * a.width();
}

QRectF ScanLayoutView::bandRect(int block) const
{
    // Blocks without a width or with an unreachable end give a null rectangle, which paintEvent()
    // skips.
    if (block < 0 || block >= m_layout.blocks.size() || !m_layout.blocks[block].drawable)
        return QRectF();
    const ScanLayout::Block &b = m_layout.blocks[block];
    const QRectF a = bandArea();
    const double x0 = xOf(b.start);
    const double x1 = xOf(b.end);
    const double h = b.height * a.height();
    // Bands stand on the bottom line and grow upwards: a height of 0.2 in an area of 102 px is
    // about 20 px. The x values are sorted because nodes need not be in axis order.
    return QRectF(QPointF(std::min(x0, x1), a.bottom() - h), QPointF(std::max(x0, x1), a.bottom()));
}

QPointF ScanLayoutView::handlePos(int node) const
{
    // (-1, -1) means no handle. Callers that need certainty test the node's reachable flag, as
    // nodeAt() and paintEvent() do.
    if (!m_layout.hasNode(node) || !m_layout.nodes[node].reachable)
        return QPointF(-1, -1);
    return QPointF(xOf(m_layout.nodes[node].value), bandArea().bottom());
}

// Picks by horizontal distance within a strip around the handles, so the corners of the triangle's
// box count as well as the triangle.
int ScanLayoutView::nodeAt(const QPointF &p) const
{
    const double y = bandArea().bottom();
    // The strip reaches from 8 px above the bottom line to 14 + 8 = 22 px below it.
    if (p.y() < y - HandleGrab || p.y() > y + 2 * HandleSize + HandleGrab)
        return -1;
    int best = -1;
    double bestDistance = HandleGrab + 1;
    for (int i = 0; i < m_layout.nodes.size(); ++i) {
        if (!m_layout.nodes[i].reachable)
            continue;
        const double d = std::abs(handlePos(i).x() - p.x());
        // The strict comparison lets the lower index win when two handles lie at the same x.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool ScanLayoutView::canDrag() const
{
    // Standard sets and block files fill the editor, which then takes no input.
    return m_entry && m_entry->activeBlocks()->isEnabled();
}

QString ScanLayoutView::hoverText() const
{
    // With no hovered block the index is -1, for which describe() returns an empty string.
    return m_layout.describe(m_hoverBlock);
}

void ScanLayoutView::setHoverBlock(int block)
{
    // Mouse moves arrive in quick succession; a repaint is worth it only when the block changes.
    if (block == m_hoverBlock)
        return;
    m_hoverBlock = block;
    update();
}

void ScanLayoutView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && canDrag()) {
        // A press beside the handles stores -1, so no drag begins and the event goes on to the
        // base class.
        m_dragNode = nodeAt(event->position());
        if (m_dragNode >= 0) {
            update();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ScanLayoutView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no single button, so the held ones are read from buttons().
    if (m_dragNode >= 0 && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position().x());
        return;
    }
    const QRectF a = bandArea();
    const int block = m_layout.blockAt((event->position().x() - a.left()) / a.width());
    // The full height of the area counts, also the empty part above a low band, so that flat
    // blocks are easy to hover.
    setHoverBlock(event->position().y() >= a.top() && event->position().y() <= a.bottom() ? block : -1);
    setCursor(canDrag() && nodeAt(event->position()) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void ScanLayoutView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragNode >= 0 && event->button() == Qt::LeftButton) {
        // Cleared before refresh() so that the axis is fitted to the nodes again.
        m_dragNode = -1;
        refresh();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ScanLayoutView::leaveEvent(QEvent *event)
{
    setHoverBlock(-1);
    QWidget::leaveEvent(event);
}

bool ScanLayoutView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QRectF a = bandArea();
        // Looked up from the help event's own position, not from m_hoverBlock. Outside the bands
        // the text is empty and a tip still showing is hidden.
        const int block = m_layout.blockAt((help->pos().x() - a.left()) / a.width());
        const QString text
            = help->pos().y() >= a.top() && help->pos().y() <= a.bottom() ? m_layout.describe(block) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

// Moves the dragged node to the value under x, as if that value had been typed
// in the node's own form (relative or absolute): the blocks on both sides keep
// their points and take new deltas. A node stops one step short of its neighbours.
void ScanLayoutView::dragTo(double x)
{
    // The entry can be deleted or lose blocks in mid-drag; the QPointer then reads null or the
    // index no longer fits.
    if (!m_entry || !m_layout.hasNode(m_dragNode))
        return;
    OneBlock *node = m_entry->activeBlocks()->node(m_dragNode);
    if (!node)
        return;
    const QRectF a = bandArea();
    double fraction = std::clamp((x - a.left()) / a.width(), 0.0, 1.0);
    // These point into m_layout.nodes, which refresh() replaces, so they must not be used after
    // that call.
    const ScanLayout::Node *lower = m_dragNode > 0 ? &m_layout.nodes[m_dragNode - 1] : nullptr;
    const ScanLayout::Node *upper = m_layout.hasNode(m_dragNode + 1) ? &m_layout.nodes[m_dragNode + 1] : nullptr;
    // Fractions rise with energy in every unit, so the neighbour of lower energy is the left limit
    // even where values fall.
    if (lower && lower->reachable)
        fraction = std::max(fraction, m_layout.fractionOf(lower->value));
    if (upper && upper->reachable)
        fraction = std::min(fraction, m_layout.fractionOf(upper->value));

    // An axis from 8750 to 9850 across 812 px changes by about 1.35 per pixel, so the node moves
    // in steps of 1.
    const double step = dragResolution((m_layout.right - m_layout.left) / a.width());
    // One step towards higher energy, in the unit's direction.
    const double up = m_layout.right > m_layout.left ? step : -step;
    // A relative node's text counts from the edge. With the edge at 8979, a mouse at 9012.4 gives
    // the offset 33, and the rounding applies to that offset, not to the absolute value.
    const double base = node->isRelative() ? m_layout.edgeValue : 0;
    // + 0.0 turns -0 into 0.
    double offset = std::round((m_layout.valueAt(fraction) - base) / step) * step + 0.0;
    // Neighbours are compared as energies, so one pair of tests serves units that rise and units
    // that fall.
    auto energyAt = [&](double off) { return m_layout.energyOfValue(base + off); };
    // Rounding can put the node on its neighbour or just past it; one step back towards its own
    // side frees it. The negated test also catches NaN.
    if (lower && !(energyAt(offset) > lower->energy))
        offset += up;
    if (upper && !(energyAt(offset) < upper->energy))
        offset -= up;
    const double ev = energyAt(offset);
    // Checked again because neighbours closer than about one step leave no free value between
    // them. The node then stays where it was.
    if (std::isnan(ev) || (lower && !(ev > lower->energy)) || (upper && !(ev < upper->energy)))
        return;
    const QString number = QString::number(offset, 'g', 6);
    // The mark is put back in front so that a relative node stays relative.
    node->setStartText(node->isRelative() ? QLatin1Char(OneBlock::RelativeMark) + number : number);
    // Read at once instead of through the timer, so the next mouse move and the slots of
    // nodeMoved() find the new positions.
    refresh();
    emit nodeMoved(m_dragNode);
}

QString ScanLayoutView::title() const
{
    if (!m_entry)
        return QString();
    const ScheduleEdit &e = *m_entry;
    const QString no = e.ui->No->text().isEmpty() ? tr("(cut buffer)") : tr("No. %1").arg(e.ui->No->text());
    const int edge = e.edgeIndex();
    // value() gives an empty name for an index outside the list.
    const QString edgeName = XrayDataBase::edgeNames().value(edge);
    // All texts go into one arg() call, so a % typed into the sample's name is not taken for a
    // place marker.
    return tr("%1  %2  %3 %4, edge at %5 %6  |  %7, blocks: %8  |  measurement alone: about %9")
        .arg(no, e.ui->SampleId->text(), e.ui->TargetElm->text(), edgeName, QString::number(m_layout.edgeValue, 'g', 6),
            Units::unitName(m_layout.unit), e.ui->ScanType->currentText(), QString::number(m_layout.blocks.size()),
            ScanLayout::formatDuration(m_layout.totalDuration));
}

// Paints from back to front: bands, edge line, axes, then handles, so that a handle is never
// hidden by a band or a tick. Each part sets its own pen because the ones before it leave theirs
// changed.
void ScanLayoutView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    if (!m_entry) {
        p.drawText(rect(), Qt::AlignCenter, tr("Click into an entry to see its scan layout."));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bandArea();
    const QFontMetrics fm = fontMetrics();

    p.drawText(QRectF(SideMargin / 4, 0, width() - SideMargin / 2, TitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(title(), Qt::ElideRight, width() - SideMargin / 2));

    // Bands: height is the point density, shade the time per point.
    for (int i = 0; i < m_layout.blocks.size(); ++i) {
        const QRectF r = bandRect(i);
        if (r.isNull())
            continue;
        const ScanLayout::Block &b = m_layout.blocks[i];
        const QColor fill = mix(LightBand, DarkBand, b.shade);
        p.fillRect(r, fill);
        p.setPen(QPen(i == m_hoverBlock ? HoverColour : fill.darker(140), i == m_hoverBlock ? 2 : 1));
        p.drawRect(r);
        // The number of points is left out where six digits or one line of text would not fit.
        if (r.width() > fm.horizontalAdvance(QStringLiteral("000000")) && r.height() > fm.height()) {
            // Black on the light half of the shades, white on the dark half. The change comes
            // above 1 s per point, where the shade is 0.5.
            p.setPen(b.shade > 0.5 ? Qt::white : Qt::black);
            p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignHCenter | Qt::AlignTop, QString::number(b.points));
        }
    }

    // The edge.
    if (m_layout.edgeReachable) {
        const double x = xOf(m_layout.edgeValue);
        p.setPen(QPen(EdgeColour, 1.5, Qt::DashLine));
        // Starts 8 px above the bands, halfway into the k axis strip, so the edge shows even
        // behind a full-height band's top.
        p.drawLine(QPointF(x, area.top() - KAxisHeight / 2.0), QPointF(x, area.bottom()));
    }

    paintKAxis(p, area);
    paintAxis(p, area);

    // Handles: absolute nodes dark, relative nodes green; the dragged one is outlined.
    const bool draggable = canDrag();
    for (int i = 0; i < m_layout.nodes.size(); ++i) {
        const ScanLayout::Node &n = m_layout.nodes[i];
        if (!n.reachable)
            continue;
        const QPointF c = handlePos(i);
        QPainterPath tri;
        // The tip touches the bottom line at the node's exact x; the body hangs 14 px below it,
        // inside the strip that nodeAt() tests.
        tri.moveTo(c);
        tri.lineTo(c + QPointF(-HandleSize, 2 * HandleSize));
        tri.lineTo(c + QPointF(HandleSize, 2 * HandleSize));
        tri.closeSubpath();
        // Hollow while the editor takes no input.
        const QColor colour = n.relative ? RelativeHandle : AbsoluteHandle;
        if (draggable) {
            p.fillPath(tri, colour);
        } else {
            p.setPen(QPen(colour, 1));
            p.drawPath(tri);
        }
        if (i == m_dragNode) {
            p.setPen(QPen(HoverColour, 2));
            p.drawPath(tri);
        }
    }

    // Footer: the hovered block, or what is wrong, or how to use the picture.
    int unreachable = 0;
    for (const ScanLayout::Node &n : std::as_const(m_layout.nodes))
        unreachable += n.reachable ? 0 : 1;
    // The hovered block's text comes first, then the count of unreachable nodes, and the hint on
    // use only when neither applies.
    QString footer = hoverText();
    QColor footerColour = palette().text().color();
    if (footer.isEmpty() && unreachable > 0) {
        footer = tr("Positions the crystal cannot reach, not drawn: %1").arg(unreachable);
        footerColour = ProblemColour;
    } else if (footer.isEmpty()) {
        footer = draggable
            ? tr("Band height: point density; shade: time per point. Drag a handle to move a node.")
            : tr("Band height: point density; shade: time per point. Nodes move with \"Def. User\" blocks.");
        footerColour = palette().placeholderText().color();
    }
    p.setPen(footerColour);
    p.drawText(QRectF(SideMargin / 4, height() - FooterHeight, width() - SideMargin / 2, FooterHeight),
        Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(footer, Qt::ElideRight, width() - SideMargin / 2));
}

void ScanLayoutView::paintAxis(QPainter &p, const QRectF &area) const
{
    p.setPen(palette().text().color());
    p.drawLine(area.bottomLeft(), area.bottomRight());
    // left is the larger end in wavelength and angle, while the tick loop counts upwards.
    const double lo = std::min(m_layout.left, m_layout.right);
    const double hi = std::max(m_layout.left, m_layout.right);
    const double step = niceStep(hi - lo, TargetTicks);
    const double labelY = area.bottom() + 2 * HandleSize + 2;
    const double labelHeight = AxisHeight - 2 * HandleSize - 2;
    const QString unitName = Units::unitName(m_layout.unit);
    // A tick label stays clear of the unit's name at the right end.
    const double labelLimit = width() - fontMetrics().horizontalAdvance(unitName) - 6;
    // Starts at the first multiple of step on the axis. From 8750 to 9850 the step is 100, so the
    // ticks run from 8800 to 9800.
    for (double v = std::ceil(lo / step) * step; v <= hi; v += step) {
        const double x = xOf(v);
        p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + TickLength));
        // Repeated adding can leave a tiny remainder where 0 is meant, which would be printed as
        // something like 1e-17.
        const QString label = QString::number(std::abs(v) < step / 1e6 ? 0 : v, 'g', 6);
        const double half = fontMetrics().horizontalAdvance(label) / 2.0;
        if (x + half < labelLimit)
            p.drawText(QRectF(x - half, labelY, 2 * half, labelHeight), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    p.drawText(
        QRectF(labelLimit + 4, labelY, width() - labelLimit - 4, labelHeight), Qt::AlignLeft | Qt::AlignTop, unitName);
}

void ScanLayoutView::paintKAxis(QPainter &p, const QRectF &area) const
{
    const QList<ScanLayout::KTick> ticks = m_layout.kTicks();
    // Without ticks the axis name is left out too.
    if (ticks.isEmpty())
        return;
    const QColor c = palette().placeholderText().color();
    p.setPen(c);
    const double y = area.top();
    for (const ScanLayout::KTick &t : ticks) {
        // The tick already holds an axis fraction, so xOf(), which takes a display value, does not
        // apply.
        const double x = area.left() + t.fraction * area.width();
        p.drawLine(QPointF(x, y), QPointF(x, y - TickLength));
        p.drawText(QRectF(x - 20, y - KAxisHeight, 40, KAxisHeight - TickLength), Qt::AlignHCenter | Qt::AlignBottom,
            QString::number(t.k));
    }
    p.drawText(QRectF(area.right() + 2, y - KAxisHeight, SideMargin - 2, KAxisHeight), Qt::AlignLeft | Qt::AlignBottom,
        tr("k/Å⁻¹"));
}
