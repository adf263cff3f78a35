/*
 * Checks the editor that lines up nodes into blocks: node i starts block i and node i + 1 ends it,
 * so n blocks need n + 1 nodes. Most tests load a standard table or a single block, change one
 * thing, and compare start texts, points and deltas. The width of a block ties its points to its
 * delta, and an edit of one recomputes the other until the shown values settle. Changes of
 * position, unit, edge or spacing keep the points and derive the deltas anew. The element table is
 * loaded before the first test, and the process-wide lattice spacing is set again before each row.
 */
#include "physics/units.h"
#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using IntList = QList<int>;

namespace {

constexpr double CuK = 8984.36029; // eV, copper's K edge in the element table

// A node's form is built when a layout first asks for its size; these tests
// reach into nodes that are never laid out.
QLineEdit *field(OneBlock *node, const char *name)
{
    // Without the form findChild() would find no input and return null.
    node->ensureForm();
    return node->findChild<QLineEdit *>(QLatin1String(name));
}

QLabel *label(OneBlock *node, const char *name)
{
    node->ensureForm();
    return node->findChild<QLabel *>(QLatin1String(name));
}

// Types into a node's field and presses Return, as a user would.
void type(OneBlock *node, const char *name, const QString &text)
{
    QLineEdit *edit = field(node, name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// An editor as an entry builds it: 10 blocks, under an edge (eV).
std::unique_ptr<OneBlocks> editor(double edge = CuK)
{
    // Ten blocks make eleven nodes, the last one only as an end. The edge is set before a test
    // loads positions, because texts such as R-300 are read against it.
    auto blocks = std::make_unique<OneBlocks>();
    blocks->setupNodes(10);
    blocks->setEdgeEnergy(edge);
    return blocks;
}

// One block from 0 eV to width eV.
std::unique_ptr<OneBlocks> oneBlock(double width)
{
    auto blocks = editor();
    // Seventeen digits keep a width such as 805.82 the same double. Points and deltas are left
    // out, so the value a test types next is what starts the cascade.
    blocks->setBlocks(1, { QStringLiteral("0"), QString::number(width, 'g', 17) }, {}, {});
    return blocks;
}

// Stops before the end node, which starts no block and so has no points that count.
IntList pointsOf(const OneBlocks &b)
{
    IntList p;
    for (int i = 0; i < b.blockCount(); ++i)
        p << b.node(i)->points();
    return p;
}

// The caller chooses the count because the end node has a start text worth reading but no points
// or delta: four blocks have five starts and four deltas.
QStringList texts(const OneBlocks &b, QString (OneBlock::*text)() const, int count)
{
    QStringList t;
    for (int i = 0; i < count; ++i)
        t << (b.node(i)->*text)();
    return t;
}

} // namespace

class tst_OneBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Loaded once, before an editor is made: setupNodes() expects copper's edge without having set
    // one.
    void initTestCase() { XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt")); }
    // degreesBelowTheCrystalsReach() sets the spacing to 1.0, which must not leak into later
    // tests.
    void init() { Units::setLatticeSpacing(3.13553); }

    void setupNodes();
    void quickStandardTables_data();
    void quickStandardTables();
    void stepStandardTables_data();
    void stepStandardTables();
    void unknownStandardTypeLoadsNothing();
    void cascadeSettles_data();
    void cascadeSettles();
    void noPointsOrNoDeltaStopsTheCascade_data();
    void noPointsOrNoDeltaStopsTheCascade();
    void movedNodeKeepsPointsOfBothBlocks();
    void setBlockCount_data();
    void setBlockCount();
    void unitChangeKeepsPoints();
    void degreesBelowTheCrystalsReach();
    void latticeSpacingOfTheEditor();
    void nodeEditedAfterTheCascade();
    void typedKeVShownInEvThenRelative();
    void edgeChangeMovesEveryNode();
    void setBlocksKeepsNodesBeyondItsLists();
    void restoreGivesBackRowTexts_data();
    void restoreGivesBackRowTexts();
    void restoreDerivesMissingDeltasFromPoints();
    void formShowsWhatTheNodeHeld();
    void nodesShownLaterTakeTheirPlace();
    void destroyedWhileEditing();
};

void tst_OneBlocks::setupNodes()
{
    OneBlocks blocks;
    QCOMPARE(blocks.nodeCount(), 1);
    // The guarded pointer becomes null when the node is destroyed, so it can tell later whether
    // the old node is really gone.
    QPointer<OneBlock> first = blocks.node(0);

    blocks.setupNodes(10);
    QCOMPARE(blocks.maxBlocks(), 10);
    QCOMPARE(blocks.nodeCount(), 11);
    QCOMPARE(blocks.edgeEnergy(), CuK);
    // No event loop runs here, so a node handed to deleteLater() would stay alive unless its
    // deferred delete is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    auto *grid = blocks.findChild<QGridLayout *>();
    for (int i = 0; i < blocks.nodeCount(); ++i) {
        OneBlock *node = blocks.node(i);
        QVERIFY(grid->indexOf(node) >= 0);
        int row = -1, column = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(node), &row, &column, &rs, &cs);
        QCOMPARE(row, 0);
        QCOMPARE(column, i);
        // The nodes stand side by side and share one set of captions, shown by node 0.
        // isVisibleTo() gives the answer without a window on screen.
        QCOMPARE(label(node, "Rem01")->isVisibleTo(node), i == 0);
        QVERIFY(field(node, "Points")->isEnabled());
        QCOMPARE(node->unit(), 0);
        QVERIFY(!node->isRelative());
    }
}

void tst_OneBlocks::quickStandardTables_data()
{
    QTest::addColumn<int>("stdType");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("delta");

    // The width is 1400 eV, from R-300 to R1100. 1400 / 0.3 is cut to 4666 points, which gives a
    // delta of 0.300043 in six digits. Dividing by that gives 4665.998, cut to 4665, and so
    // 0.300107. That delta leads to 4665 again, and the values have settled.
    QTest::newRow("XAFS: 1400 eV at 0.3 settles at 4665 points") << 0 << "R1100" << 4665 << "0.300107";
    // 800 / 0.3 is cut to 2666, which gives 0.300075. Dividing by that gives 2666 once more, so a
    // single round is enough.
    QTest::newRow("XANES: 800 eV at 0.3") << 1 << "R500" << 2666 << "0.300075";
    QTest::newRow("EXAFS") << 2 << "R1100" << 4665 << "0.300107";
}

void tst_OneBlocks::quickStandardTables()
{
    QFETCH(int, stdType);
    QFETCH(QString, end);
    QFETCH(int, points);
    QFETCH(QString, delta);

    auto blocks = editor();
    // False loads the quick scan table, which is one block from the first position to the last;
    // true loads the one with several steps.
    QVERIFY(blocks->applyStandardTable(stdType, false));
    QCOMPARE(blocks->blockCount(), 1);
    QCOMPARE(blocks->node(0)->startText(), QStringLiteral("R-300"));
    QCOMPARE(blocks->node(1)->startText(), end);
    QCOMPARE(blocks->node(0)->points(), points);
    QCOMPARE(blocks->node(0)->deltaText(), delta);
    QCOMPARE(blocks->node(0)->energy(), CuK - 300);
    // Node 1 only ends the block, so it must not accept points of its own.
    QVERIFY(!field(blocks->node(1), "Points")->isEnabled());
}

void tst_OneBlocks::stepStandardTables_data()
{
    QTest::addColumn<int>("stdType");
    QTest::addColumn<double>("edge");
    QTest::addColumn<IntList>("points");
    QTest::addColumn<QStringList>("deltas");

    // Each width is points times delta: 40 x 6.5 = 260 from R-300 to R-40, 300 x 0.3 = 90 to R50,
    // 180 x 2.5 = 450 to R500 and 100 x 6 = 600 to R1100.
    QTest::newRow("XAFS on copper") << 0 << CuK << IntList { 40, 300, 180, 100 }
                                    << QStringList { "6.5", "0.3", "2.5", "6" };
    QTest::newRow("XANES on copper") << 1 << CuK << IntList { 40, 300, 45 } << QStringList { "6.5", "0.3", "10" };
    QTest::newRow("EXAFS on copper") << 2 << CuK << IntList { 40, 90, 180, 100 }
                                     << QStringList { "6.5", "1", "2.5", "6" };
    // (7282.47511 + 1100) - (7282.47511 + 500) is 599.9999999999991 in doubles.
    QTest::newRow("XAFS where the widths carry rounding noise")
        << 0 << 7282.47511 << IntList { 40, 300, 180, 100 } << QStringList { "6.5", "0.3", "2.5", "6" };
}

void tst_OneBlocks::stepStandardTables()
{
    QFETCH(int, stdType);
    QFETCH(double, edge);
    QFETCH(IntList, points);
    QFETCH(QStringList, deltas);

    auto blocks = editor(edge);
    QVERIFY(blocks->applyStandardTable(stdType, true));
    QCOMPARE(blocks->blockCount(), int(points.size()));
    // Simply cutting 599.9999999999991 / 6 would give 99 points and send the cascade off. A
    // quotient this close to a whole number has to count as that number.
    QCOMPARE(pointsOf(*blocks), points);
    QCOMPARE(texts(*blocks, &OneBlock::deltaText, blocks->blockCount()), deltas);
    QCOMPARE(blocks->node(1)->startText(), QStringLiteral("R-40"));
    QCOMPARE(blocks->node(2)->startText(), QStringLiteral("R50"));
}

// The call reports false and leaves the loaded layout as it was. The table itself marks an unknown
// type by having 0 blocks.
void tst_OneBlocks::unknownStandardTypeLoadsNothing()
{
    auto blocks = editor();
    blocks->applyStandardTable(0, true);
    QVERIFY(!blocks->applyStandardTable(3, true));
    QVERIFY(!blocks->applyStandardTable(-1, false));
    QCOMPARE(blocks->blockCount(), 4);
    QCOMPARE(pointsOf(*blocks), (IntList { 40, 300, 180, 100 }));
    QCOMPARE(OneBlocks::standardTable(3, false).blocks, 0);
}

void tst_OneBlocks::cascadeSettles_data()
{
    QTest::addColumn<double>("width"); // eV
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("delta");

    QTest::newRow("delta 0.3 on 1400 eV") << 1400.0 << "Delta"
                                          << "0.3" << 4665 << "0.300107";
    // Typed points win. The delta follows from them, but is not used to count the points again:
    // 1400 / 0.300043 would cut them to 4665.
    QTest::newRow("typed points stay") << 1400.0 << "Points"
                                       << "4666" << 4666 << "0.300043";
    // 260 / 6.5 is exactly 40, so nothing has to be adjusted and the typed delta stays.
    QTest::newRow("delta that divides the width") << 260.0 << "Delta"
                                                  << "6.5" << 40 << "6.5";
    QTest::newRow("points that divide the width") << 450.0 << "Points"
                                                  << "180" << 180 << "2.5";
    // Falls by one point per round for more than a thousand rounds.
    QTest::newRow("long cascade") << 805.82 << "Delta"
                                  << "0.000897644" << 897038 << "0.000898312";
    // 1400 / 1e-7 is 14,000,000,000, beyond the 2,147,483,647 a 32-bit int can hold. The points
    // become 0 instead of a wrapped number, and the cascade ends with the delta as typed.
    QTest::newRow("more points than an int holds") << 1400.0 << "Delta"
                                                   << "1e-7" << 0 << "1e-7";
}

void tst_OneBlocks::cascadeSettles()
{
    QFETCH(double, width);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(int, points);
    QFETCH(QString, delta);

    auto blocks = oneBlock(width);
    // The name made by qPrintable() lives until the end of this statement, which is long enough
    // because type() does not keep it.
    type(blocks->node(0), qPrintable(input), typed);
    QCOMPARE(blocks->node(0)->points(), points);
    QCOMPARE(blocks->node(0)->deltaText(), delta);
}

void tst_OneBlocks::noPointsOrNoDeltaStopsTheCascade_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");

    QTest::newRow("points 0") << "Points"
                              << "0";
    QTest::newRow("points not a number") << "Points"
                                         << "abc";
    QTest::newRow("points empty") << "Points"
                                  << "";
    QTest::newRow("delta 0") << "Delta"
                             << "0";
    QTest::newRow("delta not a number") << "Delta"
                                        << "x";
}

// A value of 0, or one that cannot be read, gives nothing to divide by. The typed text stays in
// its field and the other field keeps what the table had put there: 300 points, or a delta of 0.3.
void tst_OneBlocks::noPointsOrNoDeltaStopsTheCascade()
{
    QFETCH(QString, input);
    QFETCH(QString, typed);

    auto blocks = editor();
    blocks->applyStandardTable(0, true);
    type(blocks->node(1), qPrintable(input), typed);
    const bool pointsTyped = input == QLatin1String("Points");
    QCOMPARE(blocks->node(1)->deltaText(), pointsTyped ? QStringLiteral("0.3") : typed);
    QCOMPARE(blocks->node(1)->pointsText(), pointsTyped ? typed : QStringLiteral("300"));
}

void tst_OneBlocks::movedNodeKeepsPointsOfBothBlocks()
{
    auto blocks = editor();
    blocks->applyStandardTable(0, true); // R-300, R-40, R50, R500, R1100

    // Node 1 ends block 0 and starts block 1, so the move widens the first to 250 eV and the
    // second to 100 eV. Block 2 does not touch it.
    type(blocks->node(1), "StartPos", QStringLiteral("R-50"));
    QCOMPARE(blocks->node(1)->energy(), CuK - 50);
    QCOMPARE(pointsOf(*blocks), (IntList { 40, 300, 180, 100 }));
    QCOMPARE(blocks->node(0)->deltaText(), QStringLiteral("6.25")); // 250 / 40
    QCOMPARE(blocks->node(1)->deltaText(), QStringLiteral("0.333333")); // 100 / 300
    QCOMPARE(blocks->node(2)->deltaText(), QStringLiteral("2.5"));

    type(blocks->node(0), "StartPos", QStringLiteral("R-410"));
    // Block 0 now runs from R-410 to R-50: 360 / 40 = 9.
    QCOMPARE(blocks->node(0)->deltaText(), QStringLiteral("9"));

    // The end node moves the last block's end.
    type(blocks->node(4), "StartPos", QStringLiteral("R1200"));
    QCOMPARE(blocks->node(3)->points(), 100);
    // From R500 to R1200 is 700 eV, and 700 / 100 = 7.
    QCOMPARE(blocks->node(3)->deltaText(), QStringLiteral("7"));
}

void tst_OneBlocks::setBlockCount_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("shown");

    QTest::newRow("3 shows nodes 0 to 3") << 3 << 3;
    QTest::newRow("10, the maximum") << 10 << 10;
    QTest::newRow("above the maximum is limited") << 12 << 10;
    QTest::newRow("0 leaves only node 0") << 0 << 0;
    QTest::newRow("negative is 0") << -1 << 0;
}

void tst_OneBlocks::setBlockCount()
{
    QFETCH(int, requested);
    QFETCH(int, shown);

    auto blocks = editor();
    blocks->setBlockCount(requested);
    QCOMPARE(blocks->blockCount(), shown);
    for (int i = 0; i < blocks->nodeCount(); ++i) {
        OneBlock *node = blocks->node(i);
        // Nodes 0 to shown are visible, one more than there are blocks. The extra one is the end,
        // whose points and delta are disabled.
        QCOMPARE(node->isVisibleTo(blocks.get()), i <= shown);
        QCOMPARE(field(node, "Points")->isEnabled(), i < shown);
        QCOMPARE(field(node, "Delta")->isEnabled(), i < shown);
        QCOMPARE(label(node, "Rem02")->isVisibleTo(node), i == 0);
    }
    // Going back to one block has to undo both cases: node 0 is enabled again after a count of 0,
    // and node 1 is disabled again after a larger one.
    blocks->setBlockCount(1);
    QVERIFY(field(blocks->node(0), "Points")->isEnabled());
    QVERIFY(!field(blocks->node(1), "Points")->isEnabled());
}

void tst_OneBlocks::unitChangeKeepsPoints()
{
    auto blocks = editor();
    blocks->applyStandardTable(0, true);

    blocks->setUnit(1);
    QCOMPARE(blocks->unit(), 1);
    QCOMPARE(texts(*blocks, &OneBlock::startText, 5), (QStringList { "R-0.3", "R-0.04", "R0.05", "R0.5", "R1.1" }));
    QCOMPARE(pointsOf(*blocks), (IntList { 40, 300, 180, 100 }));
    // 260 eV is 0.26 keV, and 0.26 / 40 = 0.0065. The deltas change by the same factor as the
    // widths, while the points stay.
    QCOMPARE(texts(*blocks, &OneBlock::deltaText, 4), (QStringList { "0.0065", "0.0003", "0.0025", "0.006" }));

    blocks->setUnit(2);
    QCOMPARE(pointsOf(*blocks), (IntList { 40, 300, 180, 100 }));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(blocks->blockWidth(i) < 0); // wavelength falls as the energy rises
        // The node's delta is the value of its six-digit text, so the expected quotient has to
        // pass through the same rounding.
        QCOMPARE(blocks->node(i)->delta(),
            QString::number(blocks->blockWidth(i) / blocks->node(i)->points(), 'g', 6).toDouble());
    }

    blocks->setUnit(3);
    QCOMPARE(pointsOf(*blocks), (IntList { 40, 300, 180, 100 }));

    // A unit that does not exist is ignored: the editor and its nodes stay in degrees.
    blocks->setUnit(7); // no such unit
    QCOMPARE(blocks->unit(), 3);
    QCOMPARE(blocks->node(0)->unit(), 3);

    blocks->setUnit(0);
    // Deltas were rounded in keV, Å and degrees on the way. They come back exactly because each is
    // derived anew from the width and the kept points, not converted from the one before.
    QCOMPARE(texts(*blocks, &OneBlock::deltaText, 4), (QStringList { "6.5", "0.3", "2.5", "6" }));
    QCOMPARE(blocks->node(1)->startText(), QStringLiteral("R-40"));
}

void tst_OneBlocks::degreesBelowTheCrystalsReach()
{
    auto blocks = editor();
    // The start at 1000 eV is too low for an angle, while the end on the edge has one.
    blocks->setBlocks(1, { QStringLiteral("1000"), QStringLiteral("R0") }, { 100 }, {});
    blocks->setUnit(3);
    const double edgeAngle = Units::toUnit(CuK, 3);
    QCOMPARE(blocks->node(0)->startText(), QStringLiteral("-1"));
    QCOMPARE(blocks->node(1)->startText(), QStringLiteral("R0"));
    blocks->setNodesRelative(true);
    // In relative form the -1 is treated like an angle and the edge's is subtracted. That angle is
    // about 12.71 degrees here, so the text is about R-13.71.
    QCOMPARE(blocks->node(0)->startText(), QStringLiteral("R") + QString::number(-1 - edgeAngle, 'g', 6));

    // A smaller lattice spacing reaches fewer energies; positions stay.
    Units::setLatticeSpacing(1.0);
    // These nodes have no spacing of their own and follow the process-wide one. showNodes() writes
    // their texts anew; the energy, being kept in eV, is not touched.
    blocks->showNodes();
    QCOMPARE(blocks->node(0)->energy(), 1000.0);
    QCOMPARE(blocks->node(0)->startText(), QStringLiteral("R") + QString::number(-1 - Units::toUnit(CuK, 3), 'g', 6));
}

// The editor's own spacing reaches every node, those made later too, and the
// process-wide spacing no longer moves its angles.
void tst_OneBlocks::latticeSpacingOfTheEditor()
{
    auto blocks = editor();
    QVERIFY(blocks->applyStandardTable(0, true));
    blocks->setUnit(UnitDegree);
    // Taken in degrees, before the spacing changes, to show below that the change leaves them
    // alone.
    const IntList points = pointsOf(*blocks);
    const double si311 = 1.63747;
    blocks->setLatticeSpacing(si311);
    // Set after the editor's own spacing and different from it, so a node that still looked at
    // this one would show other angles.
    Units::setLatticeSpacing(3.13553);
    blocks->showNodes();
    QCOMPARE(blocks->latticeSpacing(), si311);
    // Goes one past the last block, because the end node needs the spacing as well.
    for (int i = 0; i <= blocks->blockCount(); ++i) {
        const OneBlock *node = blocks->node(i);
        QCOMPARE(node->latticeSpacing(), si311);
        const double edgeAngle = Units::toUnit(CuK, UnitDegree, si311);
        QCOMPARE(node->startText(),
            QStringLiteral("R")
                + QString::number(Units::toUnit(node->energy(), UnitDegree, si311) - edgeAngle, 'g', 6));
    }
    // In deg the widths change with the spacing: the points stay, the deltas follow.
    QCOMPARE(pointsOf(*blocks), points);
    for (int i = 0; i < blocks->blockCount(); ++i)
        QCOMPARE(blocks->node(i)->deltaText(), QString::number(blocks->blockWidth(i) / points[i], 'g', 6));

    // Setting up replaces the nodes, so the editor has to hand its spacing to the new ones. Node 7
    // stands for those beyond the blocks in use.
    blocks->setupNodes(10);
    QCOMPARE(blocks->node(7)->latticeSpacing(), si311);
}

// nodeEdited comes once per finished field, after points and delta settled.
void tst_OneBlocks::nodeEditedAfterTheCascade()
{
    auto blocks = oneBlock(1400);
    QStringList deltasSeen;
    connect(blocks.get(), &OneBlocks::nodeEdited, this, [&] { deltasSeen << blocks->node(0)->deltaText(); });
    type(blocks->node(0), "Delta", QStringLiteral("0.3"));
    // The listener runs once and already sees the settled delta. A signal sent from inside the
    // cascade would have shown 0.300043 on the way.
    QCOMPARE(deltasSeen, QStringList { "0.300107" });
    type(blocks->node(1), "StartPos", QStringLiteral("1500"));
    QCOMPARE(deltasSeen.size(), 2);
    // Moving the end keeps the 4665 points from the first edit, so the delta becomes 1500 / 4665.
    QCOMPARE(deltasSeen.last(), QString::number(1500.0 / 4665, 'g', 6));
    blocks->setBlocks(1, { QStringLiteral("0"), QStringLiteral("700") }, { 7 }, {});
    QCOMPARE(deltasSeen.size(), 2); // loading a layout is no edit
}

void tst_OneBlocks::typedKeVShownInEvThenRelative()
{
    auto blocks = editor(8979);
    blocks->applyStandardTable(0, true);
    blocks->setUnit(1);
    // A text without R makes this one node absolute, whatever the nodes around it are.
    type(blocks->node(1), "StartPos", QStringLiteral("8.9"));
    QCOMPARE(blocks->node(1)->energy(), 8900.0);
    QVERIFY(!blocks->node(1)->isRelative());

    blocks->setUnit(0);
    QCOMPARE(blocks->node(1)->startText(), QStringLiteral("8900"));
    blocks->setNodesRelative(true);
    // Switching the form only rewrites the text: 8900 - 8979 = -79, while the energy stays at
    // 8900.
    QCOMPARE(blocks->node(1)->startText(), QStringLiteral("R-79"));
    QCOMPARE(blocks->node(1)->energy(), 8900.0);
    blocks->setNodesRelative(false);
    // Node 0 came from R-300, and 8979 - 300 = 8679.
    QCOMPARE(blocks->node(0)->startText(), QStringLiteral("8679"));
    QCOMPARE(blocks->node(1)->startText(), QStringLiteral("8900"));
}

void tst_OneBlocks::edgeChangeMovesEveryNode()
{
    auto blocks = editor(8979);
    blocks->applyStandardTable(0, true);
    // One absolute node among relative ones, to show that both kinds move with the edge.
    type(blocks->node(2), "StartPos", QStringLiteral("9000"));

    blocks->setEdgeEnergy(9000);
    QCOMPARE(blocks->edgeEnergy(), 9000.0);
    // The edge rises by 21 eV, and so does this node, from 9000 to 9021. Its distance from the
    // edge is kept, not the typed number.
    QCOMPARE(blocks->node(2)->energy(), 9021.0);
    QCOMPARE(blocks->node(2)->startText(), QStringLiteral("9021"));
    QCOMPARE(blocks->node(0)->energy(), 8700.0);
    QCOMPARE(blocks->node(0)->startText(), QStringLiteral("R-300"));
    for (OneBlock *node : blocks->nodes())
        QCOMPARE(node->edgeEnergy(), 9000.0);

    // In A the widths change with the edge; the deltas follow from the kept points.
    blocks->setUnit(2);
    // The distances in eV stay the same, but not those in Å: block 3 shrinks from about -0.0775 Å
    // at an edge of 9000 eV to about -0.0172 Å at 20000 eV.
    blocks->setEdgeEnergy(20000);
    QCOMPARE(blocks->node(3)->points(), 100);
    const double width = blocks->blockWidth(3);
    QCOMPARE(blocks->node(3)->deltaText(), QString::number(width / 100, 'g', 6));
}

void tst_OneBlocks::setBlocksKeepsNodesBeyondItsLists()
{
    auto blocks = editor();
    blocks->applyStandardTable(0, true);
    // Kept to compare with after a shorter layout has been loaded.
    const double third = blocks->node(3)->energy();

    blocks->applyStandardTable(1, false); // one block, two nodes
    QCOMPARE(blocks->blockCount(), 1);
    // The quick table fills nodes 0 and 1 only. Node 3 is hidden but still holds the last step
    // block, with its energy, 100 points and a delta of 6.
    QCOMPARE(blocks->node(3)->energy(), third);
    QCOMPARE(blocks->node(3)->points(), 100);
    QCOMPARE(blocks->node(3)->deltaText(), QStringLiteral("6"));

    // Recomputing a hidden block leaves it as it was.
    blocks->pointsUpdated(3);
    // Block 3 lies beyond the block count of 1. Recomputing it would work on nodes that are not
    // part of the layout, so these calls have to leave it alone.
    blocks->deltaUpdated(3);
    blocks->startPosUpdated(3);
    QCOMPARE(blocks->node(3)->deltaText(), QStringLiteral("6"));
    QCOMPARE(blocks->node(3)->points(), 100);
}

void tst_OneBlocks::restoreGivesBackRowTexts_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("stepScan");
    QTest::addColumn<bool>("relative");

    const char *units[] = { "eV", "keV", "A", "deg" };
    // Four units, two scan kinds and two forms of position give sixteen rows.
    for (int u = 0; u < 4; ++u) {
        for (bool step : { false, true }) {
            for (bool rel : { false, true })
                QTest::addRow("%s %s %s", units[u], step ? "step" : "quick", rel ? "relative" : "absolute")
                    << u << step << rel;
        }
    }
}

void tst_OneBlocks::restoreGivesBackRowTexts()
{
    QFETCH(int, unit);
    QFETCH(bool, stepScan);
    QFETCH(bool, relative);

    auto saved = editor();
    saved->applyStandardTable(0, stepScan);
    saved->setUnit(unit);
    saved->setNodesRelative(relative);
    const int n = saved->blockCount();
    if (n > 1) {
        // A user-defined block whose points and delta a cascade would change.
        const QSignalBlocker quiet(saved->node(0));
        // With the node's signals blocked the editor does not hear of these changes. Points and
        // delta can then disagree with the width of the block, as they must for this check.
        saved->node(0)->setPointsText(QStringLiteral("4666"));
        saved->node(0)->setDeltaText(QStringLiteral("0.3"));
    }
    const QStringList starts = texts(*saved, &OneBlock::startText, n);
    const QStringList points = texts(*saved, &OneBlock::pointsText, n);
    const QStringList deltas = texts(*saved, &OneBlock::deltaText, n);

    auto read = editor();
    // The unit has to be set before the texts are restored, since they are read in it: R-0.3 means
    // -300 eV only in keV.
    read->setUnit(unit);
    // Only n starts are passed for n blocks, without the end, so the editor has to work out the
    // last node itself.
    read->restoreBlocks(n, starts, points, deltas);
    QCOMPARE(read->blockCount(), n);
    QCOMPARE(texts(*read, &OneBlock::startText, n), starts);
    QCOMPARE(texts(*read, &OneBlock::pointsText, n), points);
    QCOMPARE(texts(*read, &OneBlock::deltaText, n), deltas);
    for (int i = 0; i < n; ++i) {
        QCOMPARE(read->node(i)->isRelative(), relative);
        // The start texts carry six digits, so an energy comes back only to within their rounding.
        QVERIFY(qAbs(read->node(i)->energy() - saved->node(i)->energy()) < 0.05);
    }
    // The end follows from the last block's start, points and delta.
    OneBlock *last = read->node(n - 1);
    QCOMPARE(read->node(n)->isRelative(), relative);
    // The step table in eV has its last block at R500 with 100 points of 6, which puts the end at
    // R1100.
    QVERIFY(qAbs(read->node(n)->valueInUnit() - (last->valueInUnit() + last->points() * last->delta())) < 1e-9);
    QVERIFY(qAbs(read->node(n)->energy() - saved->node(n)->energy()) < 0.05);
}

void tst_OneBlocks::restoreDerivesMissingDeltasFromPoints()
{
    auto read = editor();
    read->setUnit(1);
    // Absolute keV positions with the end, and points: no deltas.
    read->restoreBlocks(2, { "8.7", "8.9", "10.3" }, { "40", "4666" }, {});
    QCOMPARE(read->blockCount(), 2);
    QCOMPARE(read->node(2)->energy(), 10300.0);
    QCOMPARE(pointsOf(*read), (IntList { 40, 4666 }));
    // From 8.7 to 8.9 keV is 0.2, and 0.2 / 40 = 0.005.
    QCOMPARE(read->node(0)->deltaText(), QStringLiteral("0.005"));
    QCOMPARE(read->node(1)->deltaText(), QString::number(1.4 / 4666, 'g', 6));

    // After a restore, edits recompute as before.
    type(read->node(1), "Delta", QStringLiteral("0.0003"));
    // The same cascade as for 1400 eV at 0.3, now in keV: 1.4 / 0.0003 is cut to 4666 and the next
    // round settles at 4665. Restoring must not leave the recomputing switched off.
    QCOMPARE(read->node(1)->points(), 4665);
}

// Nodes build their form late; it must show what the node held until then.
void tst_OneBlocks::formShowsWhatTheNodeHeld()
{
    auto blocks = editor();
    blocks->applyStandardTable(0, true);
    blocks->setUnit(1);
    blocks->node(7)->setPointsText(QStringLiteral("12")); // a hidden node keeps its values too
    // The values are read from the nodes first, because field() in the loop below builds the
    // forms.
    QList<QStringList> held;
    for (const OneBlock *node : blocks->nodes())
        held << QStringList { node->startText(), node->pointsText(), node->deltaText() };

    for (int i = 0; i < blocks->nodeCount(); ++i) {
        OneBlock *node = blocks->node(i);
        const QStringList shown { field(node, "StartPos")->text(), field(node, "Points")->text(),
            field(node, "Delta")->text() };
        // A form that started empty, or with defaults, would differ here from what the node had
        // held.
        QCOMPARE(shown, held[i]);
        // Whether an input is enabled is also decided before the form exists: the step table has
        // four blocks, so nodes 0 to 3 take a delta.
        QCOMPARE(field(node, "Delta")->isEnabled(), i < 4);
        QCOMPARE(label(node, "Rem03")->isVisibleTo(node), i == 0);
    }
    // Building the form must not write its own empty fields back into the node.
    QCOMPARE(blocks->node(7)->pointsText(), QStringLiteral("12"));
}

// A window with a line edit and an editor below it that shows one block.
struct Column
{
    // The window comes first, as the two widgets below are created as its children. It deletes
    // them when it goes, so the raw pointers need no cleanup.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    OneBlocks *blocks = new OneBlocks(&window);

    explicit Column(bool formsFirst)
    {
        blocks->setupNodes(10);
        blocks->setBlockCount(1);
        // Builds the forms of hidden nodes too. A column made this way is the reference for one
        // whose nodes build them on demand.
        if (formsFirst) {
            for (OneBlock *node : blocks->nodes())
                node->ensureForm();
        }
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(blocks);
        window.show();
    }
};

// Geometry of nodes 0 to last and of their inputs.
QList<QRect> nodeGeometry(OneBlocks *blocks, int last)
{
    QList<QRect> g;
    for (int i = 0; i <= last; ++i) {
        OneBlock *node = blocks->node(i);
        g << node->geometry();
        // An input that is not visible counts as an empty rectangle, so hidden and shown inputs
        // cannot pass for each other.
        for (const char *name : { "StartPos", "Points", "Delta" })
            g << (field(node, name)->isVisible() ? field(node, name)->geometry() : QRect());
    }
    return g;
}

// Nodes shown in a window, at once or when the block count grows, are laid out
// from the first layout pass as if their forms had been built up front, and Tab
// reaches their inputs in node order.
void tst_OneBlocks::nodesShownLaterTakeTheirPlace()
{
    Column late(false);
    Column early(true);
    // Compared right after show(), before waiting for the window. A form that arrived only after
    // the first layout pass would give other sizes here.
    QCOMPARE(nodeGeometry(late.blocks, 1), nodeGeometry(early.blocks, 1));
    late.blocks->setBlockCount(3);
    early.blocks->setBlockCount(3);
    QCOMPARE(nodeGeometry(late.blocks, 3), nodeGeometry(early.blocks, 3));
    QVERIFY(QTest::qWaitForWindowExposed(&late.window));
    QVERIFY(QTest::qWaitForWindowExposed(&early.window));
    // Compared once more after exposure, in case a later layout pass moves one of the columns.
    QCOMPARE(nodeGeometry(late.blocks, 3), nodeGeometry(early.blocks, 3));

    // The line edit above, then three inputs for each of the four visible nodes, then the line
    // edit again: fourteen stops.
    QList<QWidget *> expected { late.before };
    for (int i = 0; i <= 3; ++i) {
        for (const char *name : { "StartPos", "Points", "Delta" })
            expected << field(late.blocks->node(i), name);
    }
    expected << late.before; // and round again
    QList<QWidget *> order;
    QWidget *w = late.before;
    // The step limit ends the walk even if the chain never comes back to the start. Captions and
    // containers are links in the chain too, so those that take no focus are passed over.
    for (int steps = 0; steps < 1000 && order.size() < expected.size(); ++steps, w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            order << w;
    }
    QCOMPARE(order, expected);
}

// Destroying a shown editor takes the focus from the node field being edited;
// the finished edit must reach the editor while it is still a OneBlocks.
void tst_OneBlocks::destroyedWhileEditing()
{
    auto blocks = editor();
    blocks->applyStandardTable(0, true);
    blocks->show();
    QVERIFY(QTest::qWaitForWindowExposed(blocks.get()));
    blocks->activateWindow();
    QLineEdit *edit = field(blocks->node(1), "StartPos");
    edit->setFocus();
    // The rest only means something if the field has the focus, because the edit is finished by
    // losing it.
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("R-50"));

    // The listener needs the plain pointer: reset() empties the unique_ptr before it deletes the
    // editor.
    OneBlocks *raw = blocks.get();
    QList<bool> intact; // per finished edit: was the editor still whole
    // Listens to the node but asks about the editor. Once the OneBlocks destructor has ended, the
    // cast gives null, even while the child nodes still exist.
    connect(
        blocks->node(1), &OneBlock::newStartPos, this, [&] { intact << (qobject_cast<OneBlocks *>(raw) != nullptr); });
    blocks.reset();
    // One finished edit, delivered while the editor was whole. An empty list would mean that the
    // typed text never arrived.
    QCOMPARE(intact, QList<bool> { true });
}

QTEST_MAIN(tst_OneBlocks)
#include "tst_oneblocks.moc"
