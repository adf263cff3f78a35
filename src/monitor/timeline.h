#pragma once

#include "monitor/timelinemodel.h"

#include <QList>
#include <QRectF>
#include <QWidget>

// The timeline picture of a schedule: paints a TimelineModel, shows each bar's
// tool tip, and tells which entry was clicked. A change of a bar's state or of "now"
// repaints only those bars and lines; one of the bars' sizes or marks, the whole strip.
class Timeline : public QWidget
{
    Q_OBJECT

public:
    explicit Timeline(QWidget *parent = nullptr);

    // Not owned; null shows an empty strip.
    void setModel(TimelineModel *model);
    TimelineModel *model() const { return m_model; }
    // The part of the widget the bars and marks fill.
    QRectF barArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void entryClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // What the strip shows, as the model stood at its last change.
    struct Shown
    {
        QList<QRectF> bars;
        QList<TimelineModel::State> states;
        QList<bool> marks;
        qreal nowX = -1;
    };
    Shown shownNow() const;
    void modelChanged();
    // Repaints what changed since the last comparison.
    void repaintChanges();
    // The column a bar (and its mark) fills, and the strip the now line covers at x.
    QRect barColumn(const QRectF &bar, bool mark) const;
    QRect nowLine(qreal x) const;

    TimelineModel *m_model = nullptr;
    Shown m_shown;
    bool m_comparePending = false;
};
