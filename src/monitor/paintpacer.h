#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// While pacing (during a run), paints the window once per engine tick: changes made between
// two ticks (a flag the target clears at once, a scroll) are painted with the next tick's
// rather than each in a pass of its own. Otherwise the window paints as it asks. A paint
// held back waits at most maxHoldMs, so a run held between ticks still shows what changed.
// Not the window's child: its owner ends it before the window's parts that pacing reads.
class PaintPacer : public QObject
{
    Q_OBJECT

public:
    PaintPacer(QWidget *window, std::function<bool()> pacing, int maxHoldMs);

    // The engine's tick: the paint that follows it goes ahead, with any held back.
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();

    QPointer<QWidget> m_window;
    std::function<bool()> m_pacing;
    QTimer m_deadline;
    bool m_open = true; // the next paint may go ahead
    bool m_held = false; // a paint was held back and is owed
};
