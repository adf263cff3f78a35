#include "app/config.h"
#include "app/setuptables.h"
#include "common/testdata.h"
#include "physics/units.h"
#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scanlayout.h"
#include "schedule/scanlayoutview.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

constexpr double CuK = 8984.36029; // eV, copper's K edge in the test element table
constexpr double Si111 = 3.13551; // Å, the crystal the test beamline picks for it

// An entry on the step scan with user blocks whose nodes are typed as given, in unit.
void typeNodes(ScheduleEdit &e, int unit, const QStringList &texts, const QStringList &points)
{
    e.ui->ScanType->setCurrentIndex(1);
    e.ui->BlockDefType->setCurrentIndex(2);
    e.ui->Blocks->setValue(int(texts.size()) - 1);
    e.ui->BlockUnit->setCurrentIndex(unit);
    OneBlocks *b = e.stepBlocks();
    for (int i = 0; i < texts.size(); ++i)
        b->node(i)->setStartText(texts[i]);
    for (int i = 0; i < points.size(); ++i)
        b->node(i)->setPointsText(points[i]);
}

QList<double> bandEdges(const ScanLayout &l)
{
    QList<double> f;
    for (const ScanLayout::Block &b : l.blocks)
        f << l.fractionOf(b.start) << l.fractionOf(b.end);
    return f;
}

bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// A step XAFS entry in a picture of 1000 x 200 px, shown.
struct ShownStepEntry
{
    ShownStepEntry()
    {
        entry.ui->ScanType->setCurrentIndex(1);
        view.resize(1000, 200);
        view.setEntry(&entry);
        view.show();
    }
    ScheduleEdit entry;
    ScanLayoutView view;
};

} // namespace

class tst_ScanLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void standardSets_data();
    void standardSets();
    void nodesInEveryUnit_data();
    void nodesInEveryUnit();
    void unreachableAngles();
    void formatDuration_data();
    void formatDuration();

    void viewFollowsTheEntry();
    void viewGeometryAndHover();
    void dragMovesANode_data();
    void dragMovesANode();
};

void tst_ScanLayout::initTestCase()
{
    Config::clear();
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("entry.cfg"))));
    SetupTables::instance().build();
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
}

void tst_ScanLayout::init()
{
    // A process-wide spacing unlike the entry's: the picture must use the entry's own.
    Units::setLatticeSpacing(1.5);
}

void tst_ScanLayout::standardSets_data()
{
    QTest::addColumn<int>("scanType");
    QTest::addColumn<QList<double>>("edges"); // band edges as fractions of the axis
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<QList<double>>("shades");
    QTest::addColumn<double>("total"); // s

    // Nodes at the edge -300, -40, +50, +500, +1100 eV; the axis runs from
    // -370 to +1170 (5 % of the 1400 eV span beyond each end).
    QTest::newRow("step XAFS: four bands, the XANES block densest")
        << 1
        << QList<double> { 70 / 1540., 330 / 1540., 330 / 1540., 420 / 1540., 420 / 1540., 870 / 1540., 870 / 1540.,
               1470 / 1540. }
        << QList<int> { 40, 300, 180, 100 }
        // Densities 40/260, 300/90, 180/450, 100/600 per eV on a log scale from 0.2 to 1.
        << QList<double> { 0.2, 1.0, 0.2 + 0.8 * std::log(2.6) / std::log(300 / 90. / (40 / 260.)),
               0.2 + 0.8 * std::log(100 / 600. / (40 / 260.)) / std::log(300 / 90. / (40 / 260.)) }
        << QList<double> { 0.5, 0.5, 0.5, 0.5 } // 1 s per point: halfway from 0.01 s to 100 s
        << 620.0;
    QTest::newRow("quick XAFS: one sweep of 300 s")
        << 0 << QList<double> { 70 / 1540., 1470 / 1540. } << QList<int> { 4665 } << QList<double> { 1.0 }
        << QList<double> { std::log10(300 / 4665. / 0.01) / 4 } << 300.0;
}

void tst_ScanLayout::standardSets()
{
    QFETCH(int, scanType);
    QFETCH(QList<double>, edges);
    QFETCH(QList<int>, points);
    QFETCH(QList<double>, heights);
    QFETCH(QList<double>, shades);
    QFETCH(double, total);

    ScheduleEdit e;
    e.ui->ScanType->setCurrentIndex(scanType);
    const ScanLayout l = ScanLayout::of(e);
    QCOMPARE(l.quickScan, scanType == 0);
    QCOMPARE(l.unit, 0);
    QVERIFY(near(l.edgeEnergy, CuK));
    QCOMPARE(l.blocks.size(), points.size());
    const QList<double> got = bandEdges(l);
    for (int i = 0; i < edges.size(); ++i)
        QVERIFY2(near(got[i], edges[i]), qPrintable(QStringLiteral("edge %1: %2").arg(i).arg(got[i])));
    for (int i = 0; i < points.size(); ++i) {
        const ScanLayout::Block &b = l.blocks[i];
        QVERIFY(b.drawable);
        QCOMPARE(b.points, points[i]);
        QVERIFY2(near(b.height, heights[i]), qPrintable(QStringLiteral("height %1: %2").arg(i).arg(b.height)));
        QVERIFY2(near(b.shade, shades[i]), qPrintable(QStringLiteral("shade %1: %2").arg(i).arg(b.shade)));
    }
    QVERIFY(near(l.totalDuration, total));
    // The edge lies in the first block's end region, at -(-370)/1540 of the axis.
    QVERIFY(near(l.fractionOf(l.edgeValue), 370 / 1540.));
    // k = 2, 4, ... up to the end: the highest below 1170 eV above the edge is 16 (975 eV).
    const QList<ScanLayout::KTick> k = l.kTicks();
    QCOMPARE(k.size(), 8);
    QCOMPARE(k.last().k, 16);
    QVERIFY(near(k.first().fraction, (370 + Units::hb2mEv * 4) / 1540.));
}

void tst_ScanLayout::nodesInEveryUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("relative");

    const char *names[] = { "eV", "keV", "A", "deg" };
    for (int u = 0; u < 4; ++u) {
        QTest::addRow("%s, absolute nodes", names[u]) << u << false;
        QTest::addRow("%s, relative nodes", names[u]) << u << true;
    }
}

// Three nodes at the edge -100, +60 and +400 eV, typed in each unit as absolute
// values or as differences from the edge's value in that unit.
void tst_ScanLayout::nodesInEveryUnit()
{
    QFETCH(int, unit);
    QFETCH(bool, relative);
    const QList<double> energies { CuK - 100, CuK + 60, CuK + 400 };
    auto inUnit = [unit](double ev) { return Units::toUnit(ev, unit, Si111); };
    QStringList texts;
    for (double ev : energies) {
        texts << (relative ? QStringLiteral("R%1").arg(inUnit(ev) - inUnit(CuK), 0, 'g', 12)
                           : QString::number(inUnit(ev), 'g', 12));
    }
    ScheduleEdit e;
    typeNodes(e, unit, texts, { "80", "100" });
    const ScanLayout l = ScanLayout::of(e);

    QCOMPARE(l.unit, unit);
    QCOMPARE(l.quickScan, false);
    QCOMPARE(l.blocks.size(), 2);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(near(l.nodes[i].energy, energies[i]), qPrintable(QString::number(l.nodes[i].energy, 'g', 12)));
        QCOMPARE(l.nodes[i].relative, relative);
        QVERIFY(near(l.nodes[i].value, inUnit(energies[i])));
    }
    // Each band spans its two nodes, the bands meet, and energy rises to the right in every unit.
    const double v0 = inUnit(energies[0]), v2 = inUnit(energies[2]);
    const double pad = std::abs(v2 - v0) * ScanLayout::AxisPadding;
    const bool falling = unit >= 2;
    QVERIFY(near(l.left, falling ? v0 + pad : v0 - pad));
    QVERIFY(near(l.right, falling ? v2 - pad : v2 + pad));
    const QList<double> f = bandEdges(l);
    const double span = std::abs(v2 - v0) + 2 * pad;
    QVERIFY(near(f[0], pad / span));
    QVERIFY(near(f[1], (std::abs(inUnit(energies[1]) - v0) + pad) / span));
    QCOMPARE(f[2], f[1]);
    QVERIFY(near(f[3], 1 - pad / span));
    QVERIFY(f[0] < f[1] && f[1] < f[3]);
    const double edge = l.fractionOf(l.edgeValue);
    QVERIFY(f[0] < edge && edge < f[1]);
    // Points per width of the unit; the denser band fills the height.
    QCOMPARE(l.blocks[0].points, 80);
    const double d0 = 80 / std::abs(inUnit(energies[1]) - v0);
    const double d1 = 100 / std::abs(v2 - inUnit(energies[1]));
    QVERIFY(near(l.blocks[0].density, d0));
    QVERIFY(near(l.blocks[1].density, d1));
    QCOMPARE(l.blocks[d0 > d1 ? 0 : 1].height, 1.0);
    QCOMPARE(l.blocks[d0 > d1 ? 1 : 0].height, ScanLayout::MinHeight);
}

void tst_ScanLayout::unreachableAngles()
{
    // Node 0 at 3000 eV: below what Si(111) reaches (hc / 2d = 1977 eV) is fine,
    // so move it lower, to 1500 eV, which no angle reaches.
    ScheduleEdit e;
    typeNodes(e, 0, { "1500", "8900", "9200" }, { "10", "10" });
    e.ui->BlockUnit->setCurrentIndex(3);
    const ScanLayout l = ScanLayout::of(e);
    QVERIFY(!l.nodes[0].reachable);
    QVERIFY(l.nodes[1].reachable && l.nodes[2].reachable);
    QVERIFY(!l.blocks[0].drawable);
    QVERIFY(l.blocks[1].drawable);
    QCOMPARE(l.blockAt(l.fractionOf(l.nodes[1].value) + 0.0001), 1);
    // The axis is made of what can be shown.
    QVERIFY(l.left > l.right && l.left < 90);
}

void tst_ScanLayout::formatDuration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << 59.4 << "59 s";
    QTest::newRow("minutes") << 200.0 << "3 min 20 s";
    QTest::newRow("hours") << 3900.0 << "1 h 05 min";
    QTest::newRow("nothing to measure") << -5.0 << "0 s";
}

void tst_ScanLayout::formatDuration()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(ScanLayout::formatDuration(seconds), text);
}

void tst_ScanLayout::viewFollowsTheEntry()
{
    ScheduleEdit e;
    ScanLayoutView v;
    v.setEntry(&e);
    QCOMPARE(v.layout().blocks.size(), 1);

    // Every kind of change shows at once: scan type, block count, unit, a node, a delta, times.
    e.ui->ScanType->setCurrentIndex(1);
    QTRY_COMPARE(v.layout().blocks.size(), 4);
    e.ui->BlockDefType->setCurrentIndex(2);
    e.ui->Blocks->setValue(2);
    QTRY_COMPARE(v.layout().blocks.size(), 2);
    e.ui->BlockUnit->setCurrentIndex(1);
    QTRY_COMPARE(v.layout().unit, 1);
    e.stepBlocks()->node(1)->setStartText(QStringLiteral("R0"));
    QTRY_VERIFY(near(v.layout().nodes[1].energy, CuK));
    e.stepBlocks()->node(0)->setDeltaText(QStringLiteral("0.01")); // keV: 10 eV over the 300 eV block
    QTRY_COMPARE(v.layout().blocks[0].points, 30);
    e.ui->MeasTimes->setText(QStringLiteral("2, 5"));
    QTRY_COMPARE(v.layout().blocks[1].timePerPoint, 5.0);
    e.ui->TargetElm->setText(QStringLiteral("Fe"));
    emit e.ui->TargetElm->editingFinished();
    QTRY_VERIFY(near(v.layout().edgeEnergy, 7113.26288));

    // Another entry, then none.
    ScheduleEdit other;
    v.setEntry(&other);
    QCOMPARE(v.layout().blocks.size(), 1);
    e.ui->Blocks->setValue(3);
    QTest::qWait(0);
    QCOMPARE(v.layout().blocks.size(), 1);
    v.setEntry(nullptr);
    QVERIFY(v.layout().isEmpty());
}

void tst_ScanLayout::viewGeometryAndHover()
{
    ShownStepEntry shown;
    ScheduleEdit &e = shown.entry;
    ScanLayoutView &v = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));

    const QRectF area = v.bandArea();
    QVERIFY(area.width() > 800);
    // Block 2 (-40 to +50 eV) is the densest band: full height, at 330 and 420 of 1540.
    const QRectF band = v.bandRect(1);
    QVERIFY(near(band.left(), area.left() + area.width() * 330 / 1540.));
    QVERIFY(near(band.right(), area.left() + area.width() * 420 / 1540.));
    QCOMPARE(band.top(), area.top());
    QCOMPARE(band.bottom(), area.bottom());
    QVERIFY(v.bandRect(0).height() < v.bandRect(2).height());
    QCOMPARE(v.handlePos(1), QPointF(band.left(), area.bottom()));

    QTest::mouseMove(&v, band.center().toPoint());
    QCOMPARE(v.hoveredBlock(), 1);
    QCOMPARE(v.hoverText(),
        QStringLiteral("Block 2: R-40 to R50 eV, 300 points, delta 0.3 eV, 1 s per point, 5 min 00 s in all"));
    QTest::mouseMove(&v, QPoint(int(area.left()) + 2, int(area.center().y())));
    QCOMPARE(v.hoveredBlock(), -1);
    QCOMPARE(v.hoverText(), QString());
}

void tst_ScanLayout::dragMovesANode_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<double>("toFraction"); // where the mouse is let go
    QTest::addColumn<QString>("text"); // the node's position text afterwards
    QTest::addColumn<QList<int>>("points"); // of the blocks, kept
    QTest::addColumn<bool>("userBlocks"); // "Def. User", else the standard set

    // 1540 eV over the band area's width: one pixel is about 1.7 eV, nodes land on whole eV.
    QTest::newRow("node 2 to 0 eV") << 1 << 370 / 1540. << "R0" << QList<int> { 40, 300, 180, 100 } << true;
    QTest::newRow("the end node out to 1150 eV")
        << 4 << 1520 / 1540. << "R1150" << QList<int> { 40, 300, 180, 100 } << true;
    QTest::newRow("node 2 stops short of node 1")
        << 1 << 10 / 1540. << "R-299" << QList<int> { 40, 300, 180, 100 } << true;
    // The editor of a standard set takes no input, nor does the picture.
    QTest::newRow("standard blocks stay") << 1 << 370 / 1540. << "R-40" << QList<int> { 40, 300, 180, 100 } << false;
}

void tst_ScanLayout::dragMovesANode()
{
    QFETCH(int, node);
    QFETCH(double, toFraction);
    QFETCH(QString, text);
    QFETCH(QList<int>, points);
    QFETCH(bool, userBlocks);
    ShownStepEntry shown;
    ScheduleEdit &e = shown.entry;
    ScanLayoutView &v = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    if (userBlocks)
        e.ui->BlockDefType->setCurrentIndex(2);
    QCOMPARE(v.canDrag(), userBlocks);
    QSignalSpy moved(&v, &ScanLayoutView::nodeMoved);

    const QRectF area = v.bandArea();
    const QPoint from = (v.handlePos(node) + QPointF(0, 4)).toPoint();
    QCOMPARE(v.nodeAt(from), node);
    const QPoint to(int(std::lround(area.left() + toFraction * area.width())), from.y());
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(v.draggedNode(), userBlocks ? node : -1);
    // In a few steps, as the mouse goes.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&v, from + (to - from) * i / 4);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(v.draggedNode(), -1);

    OneBlocks *b = e.stepBlocks();
    QCOMPARE(b->node(node)->startText(), text);
    for (int i = 0; i < points.size(); ++i)
        QCOMPARE(b->node(i)->points(), points[i]);
    // The deltas follow the new widths; the picture shows the node where it is.
    for (int i = 0; i < points.size(); ++i)
        QVERIFY2(near(b->node(i)->delta(), b->blockWidth(i) / points[i], 1e-5), qPrintable(QString::number(i)));
    QVERIFY(near(v.layout().nodes[node].energy, b->node(node)->energy()));
    QCOMPARE(moved.isEmpty(), !userBlocks);
}

QTEST_MAIN(tst_ScanLayout)
#include "tst_scanlayout.moc"
