#pragma once

#include "series/seriessetting.h"

#include <QString>

// The side file that keeps a schedule's series next to it: "plan.csv" has "plan.csv.series",
// a text of "KEY VALUE" lines that no reader of the schedule rows ever opens. A plain run
// (one pass of one scan) has no side file.
//
//   # Zentrel series of plan.csv
//   PASSES 3            (or PASSES UNTIL_STOPPED)
//   SCANS 2
//
// Keys are read without regard to case; lines that are empty, begin with "#", or hold an
// unknown key or a value out of bounds are passed over, leaving that value at 1.
class SeriesFile
{
public:
    static constexpr const char *Suffix = ".series";

    static QString pathFor(const QString &scheduleFile);
    // The setting kept beside scheduleFile; one pass of one scan when there is none or it
    // cannot be read.
    static SeriesSetting read(const QString &scheduleFile);
    // Writes the setting beside scheduleFile, or, for a plain run, removes the side file.
    // False when the file could not be written or removed.
    static bool write(const QString &scheduleFile, const SeriesSetting &setting);
};
