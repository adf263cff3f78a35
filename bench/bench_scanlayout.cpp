#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scanlayout.h"
#include "schedule/scanlayoutview.h"
#include "schedule/scheduleedit.h"

#include "beamlinesetup.h"

#include "ui_scheduleedit.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

// The scan-layout picture while a node is dragged: each mouse move re-reads the
// entry, moves the node through its editor (points kept, deltas derived) and
// repaints. A move must be done well within a frame of the mouse (16.7 ms at 60 Hz).
class bench_ScanLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layoutOfAnEntry();
    void repaint();
    void dragANode();

private:
    QTemporaryDir m_dir;
};

namespace {

constexpr int DragSteps = 600; // mouse moves, back and forth across the XANES region

void stepXafs(ScheduleEdit &e)
{
    e.ui->ScanType->setCurrentIndex(1);
    e.ui->MeasTimes->setText(QStringLiteral("2, 2, 5, 10"));
    e.ui->BlockDefType->setCurrentIndex(2); // user blocks: the nodes take input
}

// The picture at the main window's width, shown.
struct ShownPicture
{
    ShownPicture()
    {
        stepXafs(entry);
        view.resize(1294, 190);
        view.setEntry(&entry);
        view.show();
    }
    ScheduleEdit entry;
    ScanLayoutView view;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

void bench_ScanLayout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(loadBenchBeamline(m_dir.filePath(QStringLiteral("beamline.cfg"))));
}

// Reading the geometry of a four-block entry.
void bench_ScanLayout::layoutOfAnEntry()
{
    ScheduleEdit e;
    stepXafs(e);
    QBENCHMARK
    {
        const ScanLayout l = ScanLayout::of(e);
        QCOMPARE(l.blocks.size(), 4);
    }
}

// One paint of the picture at the main window's width.
void bench_ScanLayout::repaint()
{
    ShownPicture shown;
    ScheduleEdit &e = shown.entry;
    ScanLayoutView &v = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QBENCHMARK
    {
        v.repaint();
    }
}

// Mouse move to repainted picture, for every move of a drag.
void bench_ScanLayout::dragANode()
{
    ShownPicture shown;
    ScheduleEdit &e = shown.entry;
    ScanLayoutView &v = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    const QPoint from = (v.handlePos(2) + QPointF(0, 4)).toPoint();
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(v.draggedNode(), 2);
    std::vector<double> ms;
    ms.reserve(DragSteps);
    QElapsedTimer t;
    for (int i = 0; i < DragSteps; ++i) {
        // 0 ... 150 px to the right and back, one pixel per move.
        const int dx = (i / 150) % 2 == 0 ? i % 150 : 150 - i % 150;
        t.start();
        QTest::mouseMove(&v, from + QPoint(dx, 0));
        v.repaint();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, from);
    qInfo("drag of a node, %d moves: median %.3f ms, p99 %.3f ms, max %.3f ms per move to repainted picture", DragSteps,
        percentile(ms, 0.5), percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
    QCOMPARE(e.stepBlocks()->node(2)->points(), 180); // the node moved, its blocks kept their points
}

QTEST_MAIN(bench_ScanLayout)
#include "bench_scanlayout.moc"
