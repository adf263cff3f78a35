#include "entryrecord.h"

#include "exec/exec.h"
#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

EntryRecord EntryRecord::fromEntry(const ScheduleEdit &e, int index)
{
    EntryRecord r;
    r.index = index;
    r.exec = e.ui->Exec->isChecked();
    r.holder = e.ui->HolderNo->text();
    r.element = e.targetElementName();
    r.atomicNumber = e.targetAtomicNumber();
    r.edgeIndex = e.edgeIndex();
    r.edge = XrayDataBase::edgeNames().value(r.edgeIndex);
    r.edgeEnergy = e.edgeEnergy();
    // The engine's own lookup, so the estimate expects the prompts the engine raises.
    r.hocmMode = Exec::hocmModeOf(&e);
    r.monoMode = Exec::monoModeOf(&e);
    r.dataFile = e.ui->DataFile->text();
    r.scanType = e.ui->ScanType->currentIndex();
    r.blockKind = e.ui->BlockDefType->currentIndex();
    r.stdType = e.ui->StdBlockType->currentIndex();
    r.dark = e.ui->MeasDark->currentIndex();

    const OneBlocks *blocks = e.activeBlocks();
    if (blocks->nodeCount() > 0)
        r.startValue = blocks->node(0)->valueInUnit();
    const int n = qMin(e.ui->Blocks->value(), blocks->nodeCount() - 1);
    for (int i = 0; i < n; ++i)
        r.blocks.append({ blocks->node(i)->points(), e.measTime(i) });
    return r;
}

int EntryRecord::points() const
{
    int sum = 0;
    for (const Block &b : blocks)
        sum += b.points;
    return sum;
}

double EntryRecord::timeSum() const
{
    double sum = 0;
    for (const Block &b : blocks)
        sum += b.seconds;
    return sum;
}

double EntryRecord::pointSeconds() const
{
    double sum = 0;
    for (const Block &b : blocks)
        sum += b.points * b.seconds;
    return sum;
}
