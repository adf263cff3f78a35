// Fuzzes the block-definition file reader, both layouts and the 9809 check, directly
// and into a schedule entry.

#include "fuzzbeamline.h"
#include "schedule/blockfile.h"
#include "schedule/scheduleedit.h"

#include <QCoreApplication>

#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "ui_scheduleedit.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace {

bool sameEnergy(double a, double b)
{
    return a == b || std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

// What a block file holds for one editor: the first count + 1 nodes (positions in eV, points).
void checkSameNodes(const OneBlocks *a, const OneBlocks *b, int count)
{
    for (int i = 0; i <= count && i < a->nodeCount(); ++i) {
        FUZZ_CHECK(sameEnergy(a->node(i)->energy(), b->node(i)->energy()));
        if (i < count)
            FUZZ_CHECK(a->node(i)->points() == b->node(i)->points());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBeamline::ensureLoaded();
    const QString path = FuzzSupport::scratchPath(QStringLiteral("blocks.prm"));
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));

    const int kind = BlockFile::isFile9809(path);
    FUZZ_CHECK(kind == 0 || kind == 1);

    BlockFile::Contents contents;
    FUZZ_CHECK(BlockFile::load(path, contents));
    FUZZ_CHECK(!contents.unit || (*contents.unit >= 0 && *contents.unit < 4));
    for (const BlockFile::ReadScan *scan : { &contents.quick, &contents.step }) {
        FUZZ_CHECK(!scan->count || (*scan->count >= 1 && *scan->count <= BlockFile::MaxBlocks));
        FUZZ_CHECK(scan->positions.size() == scan->points.size() && scan->points.size() == scan->times.size());
        scan->timesText(BlockFile::MaxBlocks);
    }

    // Loaded into an entry, saved, and loaded into a second one: both hold the same layout
    // (the display, relative or absolute, may differ).
    {
        ScheduleEdit entry;
        entry.loadBlockFile(path);
        entry.validate();
        const QString saved = FuzzSupport::scratchPath(QStringLiteral("saved.prm"));
        QFile::remove(saved);
        if (!entry.saveBlockFile(saved)) {
            // Refused only for a position without an angle in deg, and then nothing is written.
            FUZZ_CHECK(entry.ui->BlockUnit->currentIndex() == 3);
            FUZZ_CHECK(!QFile::exists(saved));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return 0;
        }
        ScheduleEdit second;
        second.loadBlockFile(saved);
        FUZZ_CHECK(second.ui->Blocks->value() == entry.ui->Blocks->value());
        FUZZ_CHECK(second.ui->BlockUnit->currentIndex() == entry.ui->BlockUnit->currentIndex());
        FUZZ_CHECK(second.savedQuickBlockCount() == entry.savedQuickBlockCount());
        FUZZ_CHECK(second.savedStepBlockCount() == entry.savedStepBlockCount());
        checkSameNodes(entry.quickBlocks(), second.quickBlocks(), entry.savedQuickBlockCount());
        checkSameNodes(entry.stepBlocks(), second.stepBlocks(), entry.savedStepBlockCount());
        for (int i = 0; i < entry.ui->Blocks->value(); ++i)
            FUZZ_CHECK(sameEnergy(entry.measTime(i), second.measTime(i)));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
