#pragma once

#include "history/durationestimate.h"

#include <QDateTime>
#include <QList>
#include <QSet>

// The clock of one run as the window follows it: when the run and its running entry
// began, how long that entry has waited for a person (set-up prompts open), and which
// entries were measured to their end. With the run's estimate it gives what the
// progress display shows. Times are milliseconds since the epoch, passed in, so the
// arithmetic can be checked without waiting.
class RunTimes
{
public:
    struct Progress
    {
        int running = -1; // schedule index of the running entry; -1 when none runs
        int ordinal = 0; // its place among the entries the run measures, from 1
        int count = 0; // entries the run measures
        double entryWork = 0; // s the running entry has worked: its elapsed time less its waits
        double entryWait = 0; // s it has waited for a person so far
        double entryExpected = 0; // s its estimate
        double entryFraction = 0; // 0 to 1; held below 1 until it is measured
        double runFraction = 0; // 0 to 1, by the estimates of the entries done and the running one's work
        double remaining = 0; // s of work left in the run
        QDateTime ends; // now + remaining; a wait under way comes on top
    };

    // Where a run of several passes over its list, or several scans of each entry in a row,
    // stands; passes 0: until stopped. One pass of one scan is a plain run.
    struct Repeat
    {
        int pass = 1;
        int passes = 1;
        int scan = 1;
        int scans = 1;
        bool isSingle() const { return passes == 1 && scans == 1; }
    };

    // Below 1 while an entry runs, however far past its estimate it is.
    static constexpr double MaxRunningFraction = 0.99;

    void begin(qint64 now);
    void entryStarted(int index, qint64 now);
    // A person is waited for (true) or no longer (false); repeated values change nothing.
    void setWaiting(bool waiting, qint64 now);
    void entryMeasured(int index, qint64 now);
    void end(qint64 now);

    bool isRunning() const { return m_running; }
    int runningEntry() const { return m_entry; }
    bool isWaiting() const { return m_waitSince >= 0; }
    // In the order they were measured; an entry measured again in the run is listed once.
    const QList<int> &measured() const { return m_measured; }
    bool isMeasured(int index) const { return m_measuredSet.contains(index); }
    qint64 entrySince() const { return m_entrySince; }
    double workSeconds(qint64 now) const;
    double waitSeconds(qint64 now) const;

    Progress progress(const DurationEstimate &estimate, qint64 now) const;
    // The same for a run of passes and scans: estimate is the rest of the current pass from where
    // the run began, wholePass one pass from the first entry. A later scan of an entry moves
    // nothing, so it takes the entry's time without its moves. Until stopped, what is left is
    // what is left of the current pass.
    Progress progress(
        const DurationEstimate &estimate, const DurationEstimate &wholePass, const Repeat &repeat, qint64 now) const;
    // What one pass of the series takes: each entry once with its moves, and its further scans without.
    static double passSeconds(const DurationEstimate &wholePass, int scans);
    // The seconds of one scan of an entry that follows a scan of the same entry.
    static double laterScanSeconds(const DurationEstimate::Entry &e);

private:
    bool m_running = false;
    int m_entry = -1;
    qint64 m_entrySince = 0;
    qint64 m_waitSince = -1; // -1: no wait under way
    qint64 m_waited = 0; // ms of the running entry's earlier waits
    QList<int> m_measured;
    QSet<int> m_measuredSet; // the same, to look up
};
