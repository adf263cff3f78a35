#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>

// Counts the paint events a widget gets while counting is on, and those among them
// that cover the whole widget.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *w)
        : QObject(w)
        , m_widget(w)
    {
        w->installEventFilter(this);
    }
    bool counting = false;
    int paints = 0;
    int wholePaints = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (counting && o == m_widget && e->type() == QEvent::Paint) {
            ++paints;
            wholePaints += static_cast<QPaintEvent *>(e)->region().boundingRect().contains(m_widget->rect());
        }
        return false;
    }

private:
    QWidget *m_widget;
};
