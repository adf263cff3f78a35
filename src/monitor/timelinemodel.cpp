/*
 * Holds the bars of a schedule and lays them out in whatever area the caller passes, without
 * knowing a widget. The setters emit changed(), and those for a single value skip it when the
 * value given is the one already held. Positions are computed on each call: scaleFor() turns
 * seconds into pixels, the bar rectangles follow from it, and the now line, marks and hit test
 * follow from the rectangles. Bars are addressed by their position in the list, while Bar::index
 * keeps the index of the estimate's entry.
 */
#include "timelinemodel.h"

#include "history/durationestimate.h"

#include <algorithm>

TimelineModel::TimelineModel(QObject *parent)
    : QObject(parent)
{ }

void TimelineModel::setBars(const QList<Bar> &bars)
{
    m_bars = bars;
    // The elapsed time belonged to a bar of the old list; the step text is kept.
    m_elapsed = 0;
    Q_EMIT changed();
}

void TimelineModel::setEstimate(const DurationEstimate &estimate, const QStringList &labels)
{
    QList<Bar> bars;
    for (const DurationEstimate::Entry &e : estimate.entries()) {
        Bar b;
        b.index = e.index;
        // value() gives an empty label when the list is shorter than the index, where operator[]
        // would be out of range.
        b.label = labels.value(e.index);
        b.seconds = e.seconds();
        b.state = e.runs ? State::ToCome : State::Skipped;
        b.personWait = e.waitsForPerson();
        bars.append(b);
    }
    setBars(bars);
}

void TimelineModel::setState(int i, State s)
{
    if (i < 0 || i >= count() || m_bars[i].state == s)
        return;
    m_bars[i].state = s;
    Q_EMIT changed();
}

void TimelineModel::setSeconds(int i, double seconds)
{
    // A new length alters the scale, so the other bars can move and change width too.
    if (i < 0 || i >= count() || m_bars[i].seconds == seconds)
        return;
    m_bars[i].seconds = std::max(0.0, seconds);
    Q_EMIT changed();
}

void TimelineModel::setElapsed(double seconds)
{
    if (m_elapsed == seconds)
        return;
    m_elapsed = std::max(0.0, seconds);
    Q_EMIT changed();
}

void TimelineModel::setStep(const QString &step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT changed();
}

double TimelineModel::totalSeconds() const
{
    double sum = 0;
    for (const Bar &b : m_bars)
        sum += b.seconds;
    return sum;
}

int TimelineModel::runningBar() const
{
    // A waiting entry still counts as the running one. If several bars were in these states, the
    // first would win.
    for (int i = 0; i < count(); ++i) {
        if (m_bars[i].state == State::Running || m_bars[i].state == State::Waiting)
            return i;
    }
    return -1;
}

TimelineModel::Scale TimelineModel::scaleFor(const QRectF &area) const
{
    const int n = count();
    if (n == 0)
        return { 0, 0, 0 };
    // Each bar gets a minimum width, so that short entries can still be seen; only the pixels left
    // over are shared out by time.
    const qreal fixed = n * MinBarWidth + (n - 1) * Gap;
    if (area.width() < fixed) // too narrow: equal slices, no gaps
        return { area.width() / n, 0, 0 };
    const double total = totalSeconds();
    // With 400 px left over for 2000 s the scale is 0.2 px per second, so a bar of 500 s is 100 px
    // wider than the minimum. If no bar has any length, all keep the minimum width, and nothing is
    // divided by zero.
    return { MinBarWidth, Gap, total > 0 ? (area.width() - fixed) / total : 0 };
}

QRectF TimelineModel::barRect(int i, const QRectF &area) const
{
    if (i < 0 || i >= count())
        return QRectF();
    const Scale s = scaleFor(area);
    qreal x = area.left();
    // Must add up widths as barRects() does, or hit tests and the now line would part from the
    // painted bars.
    for (int j = 0; j < i; ++j)
        x += s.minWidth + m_bars[j].seconds * s.perSecond + s.gap;
    const qreal top = area.top() + MarkHeight;
    return QRectF(x, top, s.minWidth + m_bars[i].seconds * s.perSecond, std::max<qreal>(0, area.bottom() - top));
}

QList<QRectF> TimelineModel::barRects(const QRectF &area) const
{
    QList<QRectF> rects;
    rects.reserve(count());
    // The scale is worked out once for the whole list; calling barRect() for each bar would sum
    // all the lengths again every time.
    const Scale s = scaleFor(area);
    const qreal top = area.top() + MarkHeight;
    const qreal height = std::max<qreal>(0, area.bottom() - top);
    qreal x = area.left();
    for (const Bar &b : m_bars) {
        const qreal width = s.minWidth + b.seconds * s.perSecond;
        rects.append(QRectF(x, top, width, height));
        x += width + s.gap;
    }
    return rects;
}

QRectF TimelineModel::markRect(int i, const QRectF &area) const
{
    if (i < 0 || i >= count() || !m_bars[i].personWait)
        return QRectF();
    return markRectOf(barRect(i, area), area);
}

QRectF TimelineModel::markRectOf(const QRectF &bar, const QRectF &area)
{
    // A square in the strip kept free above the bars, starting at the bar's left edge whatever the
    // bar's width.
    return QRectF(bar.left(), area.top(), MarkHeight, MarkHeight);
}

qreal TimelineModel::nowX(const QRectF &area) const
{
    const int i = runningBar();
    if (i < 0)
        return -1;
    const QRectF bar = barRect(i, area);
    const double len = m_bars[i].seconds;
    // After 150 s of a 600 s bar the line stands at a quarter of its width. An entry that overruns
    // keeps it at the right edge, as does a bar with no length.
    const double f = len > 0 ? std::clamp(m_elapsed / len, 0.0, 1.0) : 1.0;
    return bar.left() + f * bar.width();
}

int TimelineModel::barAt(const QPointF &p, const QRectF &area) const
{
    // The strip of the marks counts as part of the area, so pointing at a mark finds a bar too.
    if (p.y() < area.top() || p.y() > area.bottom())
        return -1;
    for (int i = 0; i < count(); ++i) {
        const QRectF r = barRect(i, area);
        // The gap after a bar counts as that bar, so there is no dead spot between two bars.
        if (p.x() >= r.left() && p.x() < r.right() + Gap)
            return i;
    }
    return -1;
}

QString TimelineModel::toolTip(int i) const
{
    if (i < 0 || i >= count())
        return QString();
    const Bar &b = m_bars[i];
    QString text = b.state == State::Skipped
        ? tr("%1: not measured (Exec off)").arg(b.label)
        : tr("%1: about %2 (whole entry)").arg(b.label, DurationEstimate::formatDuration(b.seconds));
    if (b.personWait && b.state != State::Skipped)
        text += QLatin1Char('\n') + tr("Waits for a set-up change by hand before it starts.");
    // The step describes the run as it stands now, so only the running bar tells it.
    if (i == runningBar() && !m_step.isEmpty())
        text += QLatin1Char('\n') + m_step;
    return text;
}

QColor TimelineModel::colour(State s)
{
    switch (s) {
    case State::Running:
        return QColor(211, 255, 241);
    case State::Waiting:
        return QColor(255, 255, 128);
    case State::Done:
        return QColor(176, 192, 192);
    case State::Failed:
        return QColor(255, 192, 192);
    case State::Skipped:
        return QColor(255, 255, 255);
    // Leaves the switch for the grey below. With no default label, a compiler that checks switches
    // can report a State that is not handled.
    case State::ToCome:
        break;
    }
    return QColor(225, 225, 225);
}

QColor TimelineModel::markColour()
{
    return QColor(230, 120, 0);
}
