#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Runs work once a shown window has painted its first frame: start-up work the window
// does not need for it waits until the user sees the window. Runs it anyway after
// LatestMs, should the window not be exposed by then (minimised, an unusual platform).
class FirstFrame : public QObject
{
    Q_OBJECT

public:
    static constexpr int LatestMs = 500;

    // After window.show() (or once its native window exists); the work is dropped with the window.
    static void then(QWidget &window, std::function<void()> work);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrame(QWidget &window, std::function<void()> work);
    void runSoon();
    void run();

    std::function<void()> m_work;
    QTimer m_latest;
};
