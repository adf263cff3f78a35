#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class DurationEstimate;

// What the timeline picture shows: one bar per schedule entry, as long as its
// expected duration, coloured by how far the run has come, with a mark on the
// entries that wait for a person. The geometry lives here, so that the picture and
// a click on it agree and can be checked without painting.
//
// The bars fill the width of the area left to right in schedule order; each is at
// least MinBarWidth wide (an entry of no length stays visible and clickable) and
// shares out the rest of the width in proportion to its seconds.
class TimelineModel : public QObject
{
    Q_OBJECT

public:
    enum class State { ToCome, Running, Waiting, Done, Failed, Skipped };
    struct Bar
    {
        int index = -1; // schedule position
        QString label;
        double seconds = 0;
        State state = State::ToCome;
        bool personWait = false;
    };

    static constexpr qreal MinBarWidth = 4; // px
    static constexpr qreal Gap = 1; // px between bars
    static constexpr qreal MarkHeight = 8; // px strip above the bars for the marks

    explicit TimelineModel(QObject *parent = nullptr);

    void setBars(const QList<Bar> &bars);
    // One bar per entry of the estimate, to come, or skipped when the entry does not run.
    void setEstimate(const DurationEstimate &estimate, const QStringList &labels);
    void setState(int i, State s);
    void setSeconds(int i, double seconds);
    // Seconds into the running (or waiting) bar, where the picture draws "now".
    void setElapsed(double seconds);
    // Where a series is ("pass 2 of 5, scan 1 of 3"): the running bar's tool tip says it.
    void setStep(const QString &step);
    const QString &step() const { return m_step; }

    const QList<Bar> &bars() const { return m_bars; }
    int count() const { return int(m_bars.size()); }
    double elapsed() const { return m_elapsed; }
    double totalSeconds() const;
    // The running or waiting bar; -1 when there is none.
    int runningBar() const;

    QRectF barRect(int i, const QRectF &area) const;
    // Every bar's rectangle, in one pass: barRect(i, area) for each i.
    QList<QRectF> barRects(const QRectF &area) const;
    // Where the mark of a bar that waits for a person goes; null for the others.
    QRectF markRect(int i, const QRectF &area) const;
    static QRectF markRectOf(const QRectF &bar, const QRectF &area);
    // x of "now" in the running bar; no value (-1) when nothing runs.
    qreal nowX(const QRectF &area) const;
    // The bar under p, or -1.
    int barAt(const QPointF &p, const QRectF &area) const;
    QString toolTip(int i) const;

    static QColor colour(State s);
    static QColor markColour();

Q_SIGNALS:
    void changed();

private:
    struct Scale
    {
        qreal minWidth;
        qreal gap;
        qreal perSecond;
    };
    Scale scaleFor(const QRectF &area) const;

    QList<Bar> m_bars;
    double m_elapsed = 0;
    QString m_step;
};
