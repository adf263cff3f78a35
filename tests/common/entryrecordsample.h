#pragma once

// A recorded step-scan entry of copper's K edge with two user blocks and a dark
// measurement, for tests and harnesses of the run history.

#include "history/entryrecord.h"

#include <QString>

inline EntryRecord sampleEntryRecord(int index, const QString &holder = QStringLiteral("1"))
{
    EntryRecord e;
    e.index = index;
    e.holder = holder;
    e.element = QStringLiteral("Cu");
    e.atomicNumber = 29;
    e.edge = QStringLiteral("K");
    e.edgeEnergy = 8979;
    e.startValue = 8679;
    e.dataFile = QStringLiteral("cu-%1.dat").arg(index);
    e.scanType = 1;
    e.blockKind = 2;
    e.dark = 1;
    e.blocks = { { 40, 1.0 }, { 300, 2.0 } };
    return e;
}
