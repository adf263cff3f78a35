#pragma once

#include "history/runhistory.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// After a crash: what the last, unfinished run was doing, where it can go on,
// and whether the schedule at hand is the one it ran.
class ResumeOffer
{
    Q_DECLARE_TR_FUNCTIONS(ResumeOffer)

public:
    enum class Match {
        Same, // the rows are the ones recorded (blank data file names may stand for those the run gave)
        Changed,
        Unreadable, // the schedule file cannot be read
        NotRecorded, // the run kept no rows to compare with
    };

    // The field of a schedule row that holds the data file name.
    static constexpr int DataFileField = 4;

    explicit ResumeOffer(const RunHistory::Unfinished &run);

    const RunHistory::Unfinished &run() const { return m_run; }
    // The entry to go on with: the one that was running, else the one after the last
    // one done, else the first. -1 when the last entry was done: nothing is left.
    int thatEntry() const { return m_that; }
    // Its pass and scan, for a run of several (a plain run's are 1).
    int thatPass() const { return m_thatPass; }
    int thatScan() const { return m_thatScan; }
    // The entry after it, at scan 1 of the same pass (after the last entry of a series' pass, the
    // first of the next pass); -1 when there is none.
    int nextEntry() const;
    // The run went over its list more than once or measured each entry several times.
    bool isSeries() const;
    // "pass 2 of 5, scan 1 of 3" of the entry to go on with, and of the one after it; empty for a plain run.
    QString thatStep() const;
    QString nextStep() const;

    // Compares the rows of a loaded schedule with the run's: equal row by row, where
    // a blank DataFile may stand for the name the run filled in before it started.
    Match compare(const QList<QStringList> &rows) const;

    // What the user reads: what was running and since when, what was done, and the match.
    QString text(Match match) const;
    // Entry numbers as the list shows them (from 1), runs of three or more joined: "1–3, 5".
    static QString numberList(const QList<int> &indices);

private:
    int entryCount() const;
    bool nextGoesToNextPass() const;

    RunHistory::Unfinished m_run;
    int m_that = 0;
    int m_thatPass = 1;
    int m_thatScan = 1;
};
