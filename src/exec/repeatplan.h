#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ScheduleEdit;

// What the engine asks of a run that goes over its list more than once (passes) or
// measures each entry several times in a row (scans). The engine counts passes and
// scans from 1; the first scan of the first pass is always measured under the entry's
// own data file name, and the plan names every other one. Without a plan a run is
// one pass of one scan.
class RepeatPlan : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Passes over the list; 0 goes on until the run is stopped.
    virtual int passes() const = 0;
    // Scans of each entry in a row; at least 1.
    virtual int scans() const = 0;
    // A run starts (fromTheBeginning) or is resumed over entries, the engine's run list, at
    // entry `entry` (an index in it) of pass `pass`, scan `scan`.
    virtual void runStarts(const QList<ScheduleEdit *> &entries, bool fromTheBeginning, int entry, int pass, int scan)
        = 0;
    // The data file name of scan `scan` of pass `pass` of entry e, whose own name is `own`;
    // asked once each time the scan's stages run, so a scan measured again keeps its name.
    virtual QString dataFileName(const ScheduleEdit *e, const QString &own, int pass, int scan) = 0;

    // Where a run of passes (0: until stopped) and scans stands, as the user reads it: "pass 2
    // of 5, scan 1 of 3"; a count of 1 is left out, so a plain run gives an empty text.
    static QString progressText(int pass, int passes, int scan, int scans);
};
