#pragma once

#include "schedule/schedulechecks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What a rehearsal found: for each entry of the schedule what the engine sent the
// simulated target, the estimated duration, the set-up prompts a person would have
// to answer, and every problem; and problems of the schedule or of the rehearsal as
// a whole. Plain data, shown as HTML and saved as HTML or text.
class RehearsalReport
{
    Q_DECLARE_TR_FUNCTIONS(RehearsalReport)

public:
    using Severity = ScheduleChecks::Severity;
    static constexpr Severity Error = ScheduleChecks::Error;
    static constexpr Severity Warning = ScheduleChecks::Warning;
    static constexpr Severity Note = ScheduleChecks::Note;
    // What ScheduleChecks finds keeps its value; the rehearsal's own kinds follow.
    enum Kind {
        BlockFileMissing = ScheduleChecks::BlockFileMissing,
        BlockFileUnreadable = ScheduleChecks::BlockFileUnreadable,
        BlockFileUnused = ScheduleChecks::BlockFileUnused,
        AngleOutOfReach = ScheduleChecks::AngleOutOfReach,
        DataFileExists = ScheduleChecks::DataFileExists,
        DataFileTwice = ScheduleChecks::DataFileTwice,
        DataFolder = ScheduleChecks::DataFolder,
        InvalidEntry = ScheduleChecks::KindCount, // an error or warning of the entry's own checks
        RunStopped, // the engine stopped the run at this entry
        CommandRefused, // the target answered a command with "Er:"
        NoProgress, // the entry did not move on in the time allowed
        StartRefused, // Start would refuse the schedule
        ToolMissing, // no stand-in program to rehearse with
        ToolFailed, // a stand-in program did not start or ended early
        RehearsalCancelled,
        WatchNode, // a watch of the configuration over another node, and whether that node answers
        SeriesRehearsed, // the passes and scans the rehearsal runs
    };
    struct Problem
    {
        Kind kind = InvalidEntry;
        Severity severity = Error;
        QString text;
    };

    enum Outcome {
        NotReached, // the rehearsal ended before the entry's turn
        NotTicked, // its Exec box is not ticked
        LeftOut, // it has errors, so the run leaves it out
        Measured,
        Stopped, // the run stopped at it
    };
    struct Entry
    {
        int no = 0; // 1-based place in the schedule
        QString title; // element, edge, holder, scan
        QString dataFile;
        bool generatedName = false; // the name Start would make for an empty field
        QStringList seriesFiles; // of a series: the data file of every pass and scan, in order
        Outcome outcome = NotReached;
        bool estimated = false; // the estimate counts it
        double estimateSeconds = 0;
        QStringList waits; // set-up prompts answered by the rehearsal: a person's work in a real run
        QStringList commands; // as the engine sent them, in order
        QList<Problem> problems;
    };

    enum State { Running, Complete, Cancelled, Failed };

    State state = Running;
    QString scheduleFile; // as the window shows it; may be empty
    QDateTime started;
    qint64 wallMs = 0; // the rehearsal's own duration
    QList<Entry> entries;
    QList<Problem> general;
    QStringList openingCommands; // before the first entry
    QStringList closingCommands; // after the last
    double estimateSeconds = 0; // the whole run
    int waitCount = 0;

    // Problems of the schedule and of every entry.
    int count(Severity s) const;
    bool hasEntryProblems() const;
    // The 1-based numbers of the entries with a problem of kind k (0 for a general one), once per problem.
    QList<int> whereFound(Kind k) const;

    QString toPlainText() const;
    QString toHtml() const;
    // HTML for a name ending in .html or .htm, else plain text; UTF-8. False, with the
    // reason in error, when the file cannot be written (an old file stays as it was).
    bool save(const QString &fname, QString *error = nullptr) const;

    static QString severityName(Severity s);
    static QString outcomeText(Outcome o);
    QString stateText() const;
    QString summary() const;
};
