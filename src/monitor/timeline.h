#pragma once

#include <QWidget>

class TimelineModel;

// The timeline picture of a schedule: paints a TimelineModel, shows each bar's
// tool tip, and tells which entry was clicked.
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
    TimelineModel *m_model = nullptr;
};
