#pragma once

#include <QList>
#include <QString>

class ScheduleEdit;

// What the run history and the estimates need of one schedule entry, taken from its
// widgets at one moment: a copyable value that outlives the entry and can be made by hand.
struct EntryRecord
{
    struct Block
    {
        int points = 0;
        double seconds = 0; // counting time per point
    };

    int index = -1; // position in the schedule, 0-based
    bool exec = true; // the Exec box: the entry takes part in a run
    QString holder; // HolderNo text, compared exactly as the engine does
    QString element; // symbol; empty when no element matches
    int atomicNumber = 0;
    QString edge; // name of the edge used
    int edgeIndex = 0;
    double edgeEnergy = 0; // eV
    int hocmMode = 0; // rows of the mirror and monochromator mode tables for the edge, -1 for none
    int monoMode = 0;
    double startValue = 0; // first node in its display unit: the engine moves the monochromator when it changes
    QString dataFile;
    int scanType = 0; // ScanType index: 0 quick, 1 step
    int blockKind = 0; // BlockDefType index: 0 standard set, 1 definition file, 2 user blocks
    int stdType = 0; // StdBlockType index
    int dark = 0; // MeasDark index: 1 dark measurement, 2 dark mode only, others nothing
    QList<Block> blocks; // the blocks shown, each with its time

    static EntryRecord fromEntry(const ScheduleEdit &e, int index);

    int points() const;
    // Sum of the counting times of the blocks (s).
    double timeSum() const;
    // Sum over the blocks of points × time (s).
    double pointSeconds() const;
    bool isStepScan() const { return scanType == 1; }
};
