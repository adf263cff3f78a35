#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"

#include "common/residentmemory.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

// What the block editors add to building and editing one schedule entry: each
// entry builds two editors of 11 nodes and loads the standard tables into them.
class bench_Blocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void buildEditor();
    void applyStandardTables();
    void switchUnit();
    void longCascade();
    void memoryPerEditor();
};

namespace {

std::unique_ptr<OneBlocks> entryEditor()
{
    auto blocks = std::make_unique<OneBlocks>();
    blocks->setupNodes(10);
    blocks->setEdgeEnergy(8984.36029);
    return blocks;
}

} // namespace

void bench_Blocks::initTestCase()
{
    XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
}

// One editor as an entry builds it.
void bench_Blocks::buildEditor()
{
    QBENCHMARK
    {
        auto blocks = entryEditor();
        blocks->applyStandardTable(0, true);
    }
}

// Quick and step XAFS tables, as on every new entry and every standard entry read back.
void bench_Blocks::applyStandardTables()
{
    auto quick = entryEditor();
    auto step = entryEditor();
    int type = 0;
    QBENCHMARK
    {
        quick->applyStandardTable(type, false);
        step->applyStandardTable(type, true);
        type = (type + 1) % 3;
    }
}

// Every node shown again and every delta recomputed.
void bench_Blocks::switchUnit()
{
    auto blocks = entryEditor();
    blocks->applyStandardTable(0, true);
    blocks->setBlockCount(10);
    int unit = 0;
    QBENCHMARK
    {
        unit = (unit + 1) % 4;
        blocks->setUnit(unit);
    }
}

// A delta that settles only after more than a thousand rounds.
void bench_Blocks::longCascade()
{
    auto blocks = entryEditor();
    blocks->setBlocks(1, { QStringLiteral("0"), QStringLiteral("805.82") }, {}, {});
    OneBlock *node = blocks->node(0);
    QBENCHMARK
    {
        node->setPointsText(QString());
        node->setDeltaText(QStringLiteral("0.000897644"));
    }
    QCOMPARE(node->points(), 897038);
}

// Resident memory of 200 editors (the two editors of 100 entries).
void bench_Blocks::memoryPerEditor()
{
    const int count = 200;
    std::vector<std::unique_ptr<OneBlocks>> editors;
    editors.reserve(count);
    const long before = residentKiB();
    for (int i = 0; i < count; ++i) {
        editors.push_back(entryEditor());
        editors.back()->applyStandardTable(0, i % 2 == 1);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const long after = residentKiB();
    qInfo("resident: %+ld KiB for %d editors, %.1f KiB per editor", after - before, count,
        double(after - before) / count);
}

QTEST_MAIN(bench_Blocks)
#include "bench_blocks.moc"
