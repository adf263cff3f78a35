/*
 * Checks that FirstFrame::then() runs its work once, after the window's first paint or, if no
 * paint comes, after a bounded wait, and not at all once the window is destroyed. CountingWindow
 * counts its paint events, and the work copies that count when it runs, which tells whether a
 * paint came first.
 */
#include "app/firstframe.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class CountingWindow : public QWidget
{
public:
    int painted = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++painted; }
};

} // namespace

class tst_FirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstFrame_data();
    void runsOnceAfterTheFirstFrame();
    void droppedWithTheWindow();
};

void tst_FirstFrame::runsOnceAfterTheFirstFrame_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown: after its first paint") << true;
    // A native window that is never exposed: the work is not left waiting for good.
    QTest::newRow("never exposed: at the latest") << false;
}

void tst_FirstFrame::runsOnceAfterTheFirstFrame()
{
    QFETCH(bool, shown);
    CountingWindow window;
    window.resize(200, 100);
    if (shown)
        window.show();
    else
        window.winId();
    int runs = 0;
    // Stays -1 until the work runs; then it is above 0 for a shown window and 0 for one never
    // painted.
    int paintedThen = -1;
    FirstFrame::then(window, [&] {
        ++runs;
        paintedThen = window.painted;
    });
    QCOMPARE(runs, 0);
    if (!shown) {
        QTest::qWait(FirstFrame::LatestMs / 5);
        QCOMPARE(runs, 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, FirstFrame::LatestMs * 4);
    QCOMPARE(paintedThen > 0, shown);
    // Waits past the time limit once more, so a second run caused by it would be counted.
    QTest::qWait(FirstFrame::LatestMs + 100);
    QCOMPARE(runs, 1);
}

void tst_FirstFrame::droppedWithTheWindow()
{
    auto window = std::make_unique<CountingWindow>();
    window->show();
    bool ran = false;
    FirstFrame::then(*window, [&ran] { ran = true; });
    window.reset();
    QTest::qWait(FirstFrame::LatestMs + 100);
    QVERIFY(!ran);
}

QTEST_MAIN(tst_FirstFrame)
#include "tst_firstframe.moc"
