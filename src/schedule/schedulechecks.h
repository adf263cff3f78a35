#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class ScheduleEdit;

// The checks of a schedule that no entry makes on its own: its block file, the
// reach of its crystal over the scan, and its data file (already in the data folder,
// or written by an entry above). The rehearsal makes them on its copies before its
// run; "Check" makes them on the window's entries, which they leave as they are.
class ScheduleChecks
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleChecks)

public:
    enum Severity { Error = 0, Warning = 1, Note = 2 };
    enum Kind {
        BlockFileMissing,
        BlockFileUnreadable, // there, but it cannot be opened
        BlockFileUnused, // opened, but none of its blocks is measured
        AngleOutOfReach, // a block position the entry's crystal cannot reach
        DataFileExists, // already in the data folder
        DataFileTwice, // also written by an entry above
        DataFolder, // how data files already on disk were looked for
        KindCount
    };
    struct Problem
    {
        int entry = -1; // 0-based; -1 for the schedule as a whole
        Kind kind = BlockFileMissing;
        Severity severity = Error;
        QString text;
    };
    // The data file an entry writes, with whether Start makes up its name.
    struct DataFile
    {
        QString name;
        bool generated = false;
        bool ticked = true;
    };

    // Configuration key of the folder the target writes its data files into, as seen from here.
    static constexpr const char *DataDirKey = "DATA_FILE_DIR";

    // The block file of entry e (index i), then the reach of its crystal. A usable file's
    // blocks are loaded into e first, as the engine does before it sends them, so the
    // reach is checked for the blocks that will be measured.
    static QList<Problem> checkEntry(ScheduleEdit &e, int i);
    // The same, leaving e as it is: a block file is loaded into a copy.
    static QList<Problem> checkEntryAsIs(const ScheduleEdit &e, int i);
    // Each ticked entry's data file against the entries above and the data folder
    // (names Start makes up are not looked for there); and a note on that folder.
    static QList<Problem> checkDataFiles(const QList<DataFile> &files);

private:
    static void checkBlockFile(ScheduleEdit &e, int i, QList<Problem> &found);
    static void checkAngles(const ScheduleEdit &e, int i, QList<Problem> &found);
};
