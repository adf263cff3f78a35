/*
 * Turns one entry's scan into the numbers its picture is drawn from. One of() finds out whether
 * the scan is quick or step and passes the active blocks to the other, which copies the nodes,
 * derives blocks from neighbouring pairs, scales the band heights and fits the axis last. The
 * remaining methods read that finished layout: they convert between value, energy and axis
 * fraction, look up blocks, list k ticks and word the texts.
 */
#include "scanlayout.h"

#include "physics/units.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int StepScanIndex = 1; // ScanType index of the step scan
constexpr int KStep = 2; // Å⁻¹ between k ticks

// log(x / lo) / log(hi / lo), limited to 0 ... 1.
double logPosition(double x, double lo, double hi)
{
    // The negated comparison also sends a NaN to 0. With the shade limits 0.01 and 100, a time of
    // 1 gives log(100) / log(10000) = 0.5.
    if (!(x > lo))
        return 0;
    if (!(x < hi))
        return 1;
    return std::log(x / lo) / std::log(hi / lo);
}

} // namespace

ScanLayout ScanLayout::of(const ScheduleEdit &entry)
{
    // An index of -1, no selection, counts as a quick scan too.
    const bool quick = entry.ui->ScanType->currentIndex() != StepScanIndex;
    return of(*entry.activeBlocks(), quick, [&entry](int i) { return entry.measTime(i); });
}

ScanLayout ScanLayout::of(const OneBlocks &editor, bool quickScan, const std::function<double(int)> &measTime)
{
    ScanLayout l;
    l.unit = editor.unit();
    l.quickScan = quickScan;
    l.latticeSpacing = editor.latticeSpacing();
    l.edgeEnergy = editor.edgeEnergy();
    l.edgeValue = l.valueOfEnergy(l.edgeEnergy);
    l.edgeReachable = std::isfinite(l.edgeValue) && (l.unit != UnitDegree || (l.edgeValue > 0 && l.edgeValue <= 90));

    // A block ends where the next node starts, so n blocks need n + 1 nodes. With none, the
    // default axis 0 to 1 stays and fractionOf() still has a divisor.
    const int count = std::min(editor.blockCount(), editor.nodeCount() - 1);
    if (count <= 0)
        return l;
    for (int i = 0; i <= count; ++i) {
        const OneBlock *n = editor.node(i);
        Node node;
        node.energy = n->energy();
        node.value = n->valueInUnit();
        node.relative = n->isRelative();
        node.reachable = n->isReachable() && std::isfinite(node.value);
        node.text = n->startText().trimmed();
        l.nodes.append(node);
    }
    for (int i = 0; i < count; ++i) {
        const Node &a = l.nodes[i];
        const Node &b = l.nodes[i + 1];
        Block blk;
        blk.start = a.value;
        blk.end = b.value;
        blk.points = editor.node(i)->points();
        blk.delta = editor.node(i)->delta();
        const double time = measTime(i);
        // 600 s for 300 points is 2 s per point in a quick scan; in a step scan 2 s is the input
        // and 600 s the result. Without points the derived value is 0.
        if (quickScan) {
            blk.duration = time;
            blk.timePerPoint = blk.points > 0 ? time / blk.points : 0;
        } else {
            blk.timePerPoint = time;
            blk.duration = blk.points > 0 ? time * blk.points : 0;
        }
        const double width = std::abs(b.value - a.value);
        blk.drawable = a.reachable && b.reachable && width > 0;
        blk.density = blk.drawable && blk.points > 0 ? blk.points / width : 0;
        blk.shade = logPosition(blk.timePerPoint, ShortTime, LongTime);
        l.totalDuration += std::max(0.0, blk.duration);
        l.blocks.append(blk);
    }

    // Heights: the densest block fills the band area, the sparsest gets MinHeight,
    // the others lie between on a log scale (densities differ by tens of times).
    double lo = 0, hi = 0;
    // A density of 0 means there is none to compare, so lo = 0 can stand for "not found yet".
    for (const Block &b : std::as_const(l.blocks)) {
        if (b.density <= 0)
            continue;
        lo = lo > 0 ? std::min(lo, b.density) : b.density;
        hi = std::max(hi, b.density);
    }
    // Densities 1, 10 and 100 give the heights 0.2, 0.6 and 1. A drawable block without points
    // keeps MinHeight so that it can still be seen, and equal densities all get full height.
    for (Block &b : l.blocks) {
        if (b.density <= 0)
            b.height = b.drawable ? MinHeight : 0;
        else if (hi > lo)
            b.height = MinHeight + (1 - MinHeight) * logPosition(b.density, lo, hi);
        else
            b.height = 1;
    }

    // The axis spans every reachable node and the edge, with some room beyond.
    double vmin = 0, vmax = 0;
    bool any = false;
    auto take = [&](double v) {
        vmin = any ? std::min(vmin, v) : v;
        vmax = any ? std::max(vmax, v) : v;
        any = true;
    };
    for (const Node &n : std::as_const(l.nodes)) {
        if (n.reachable)
            take(n.value);
    }
    if (l.edgeReachable)
        take(l.edgeValue);
    if (!any)
        take(0);
    // A single value has no span, and padding of 0 would make left equal right, the divisor in
    // fractionOf(). One node at 9000 gets a span of 90 and so an axis from 8995.5 to 9004.5.
    double span = vmax - vmin;
    if (span <= 0)
        span = vmax != 0 ? std::abs(vmax) * 0.01 : 1;
    const double pad = span * AxisPadding;
    // Energy rises to the right: wavelength and angle fall.
    const bool falling = l.unit == UnitAngstrom || l.unit == UnitDegree;
    l.left = falling ? vmax + pad : vmin - pad;
    l.right = falling ? vmin - pad : vmax + pad;
    return l;
}

double ScanLayout::fractionOf(double value) const
{
    return (value - left) / (right - left);
}

double ScanLayout::valueAt(double fraction) const
{
    return left + fraction * (right - left);
}

double ScanLayout::valueOfEnergy(double ev) const
{
    return Units::toUnit(ev, unit, latticeSpacing);
}

double ScanLayout::energyOfValue(double value) const
{
    // The conversion gives keV while the layout holds energies in eV.
    const double ev = Units::toKeV(unit, value, latticeSpacing) * 1000;
    return std::isfinite(ev) && ev > 0 ? ev : std::nan("");
}

int ScanLayout::blockAt(double fraction) const
{
    // Both ends belong to a block, so a fraction exactly on a shared node finds the block with the
    // lower index.
    for (int i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks[i];
        if (!b.drawable)
            continue;
        const double a = fractionOf(b.start);
        const double c = fractionOf(b.end);
        if (fraction >= std::min(a, c) && fraction <= std::max(a, c))
            return i;
    }
    return -1;
}

QList<ScanLayout::KTick> ScanLayout::kTicks() const
{
    QList<KTick> ticks;
    if (!edgeReachable || nodes.isEmpty())
        return ticks;
    // E = E0 + hbar² k² / 2m, with hb2mEv in eV Å².
    for (int k = KStep;; k += KStep) {
        // Energy grows with k and the axis runs towards higher energy, so the first tick past the
        // right end finishes the list.
        const double f = fractionOf(valueOfEnergy(edgeEnergy + Units::hb2mEv * k * k));
        if (!std::isfinite(f) || f > 1)
            break;
        if (f >= 0)
            ticks.append({ k, f });
    }
    return ticks;
}

QString ScanLayout::describe(int i) const
{
    if (i < 0 || i >= blocks.size())
        return QString();
    const Block &b = blocks[i];
    const QString unitName = Units::unitName(unit);
    const QString time = quickScan
        ? tr("%1 s for the sweep, %2 s per point").arg(b.duration, 0, 'g', 6).arg(b.timePerPoint, 0, 'g', 3)
        : tr("%1 s per point").arg(b.timePerPoint, 0, 'g', 6);
    // One call, so that a % in a node text is not taken for a place marker.
    return tr("Block %1: %2 to %3 %4, %5 points, delta %6 %4, %7, %8 in all")
        .arg(QString::number(i + 1), nodes[i].text, nodes[i + 1].text, unitName, QString::number(b.points),
            QString::number(b.delta, 'g', 6), time, formatDuration(b.duration));
}

QString ScanLayout::formatDuration(double seconds)
{
    // Rounding comes before the split so that seconds carry over: 59.6 becomes "1 min 00 s", not
    // 60 s. From one hour on the seconds are dropped.
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds)) : 0;
    if (s < 60)
        return tr("%1 s").arg(s);
    if (s < 3600)
        return tr("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return tr("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
}
