/*
 * Splits the time of the running entry into work and waits, and sets the work against the
 * estimates to tell how far the run is and when it ends. The event methods only move time marks;
 * the durations are worked out when asked for, from the now passed in. The plain progress() covers
 * one pass of single scans, and the one for repeats starts from its result and replaces what
 * further scans and passes change.
 */
#include "runtimes.h"

#include "history/durationestimate.h"

#include <algorithm>
#include <cmath>

void RunTimes::begin(qint64 now)
{
    m_running = true;
    m_entry = -1;
    m_entrySince = now;
    m_waitSince = -1;
    m_waited = 0;
    m_measured.clear();
    m_measuredSet.clear();
}

void RunTimes::entryStarted(int index, qint64 now)
{
    m_entry = index;
    m_entrySince = now;
    // The waits of the entry before do not count here. With a prompt open since 5000 and the entry
    // started at 8000, the wait at 10000 is 2 s, not 5 s, and the work 0.
    m_waited = 0;
    // A prompt still open carries its wait over into the entry that opened it.
    if (m_waitSince >= 0)
        m_waitSince = now;
}

void RunTimes::setWaiting(bool waiting, qint64 now)
{
    // Without this a repeated true would move the wait's start forward and lose the time already
    // waited.
    if (waiting == isWaiting())
        return;
    if (waiting) {
        m_waitSince = now;
    } else {
        m_waited += now - m_waitSince;
        m_waitSince = -1;
    }
}

void RunTimes::entryMeasured(int index, qint64 now)
{
    setWaiting(false, now);
    if (!m_measuredSet.contains(index)) {
        m_measuredSet.insert(index);
        m_measured.append(index);
    }
    // Measuring some other entry leaves the running one under way, though it ends the wait all the
    // same.
    if (m_entry == index)
        m_entry = -1;
}

void RunTimes::end(qint64 now)
{
    setWaiting(false, now);
    m_running = false;
    m_entry = -1;
}

double RunTimes::waitSeconds(qint64 now) const
{
    return (m_waited + (m_waitSince >= 0 ? now - m_waitSince : 0)) / 1000.0;
}

double RunTimes::workSeconds(qint64 now) const
{
    if (m_entry < 0)
        return 0;
    // Started at 10000 with 20 s of waits, an entry has worked 40 s at 70000.
    return std::max(0.0, (now - m_entrySince) / 1000.0 - waitSeconds(now));
}

RunTimes::Progress RunTimes::progress(const DurationEstimate &estimate, qint64 now) const
{
    Progress p;
    p.running = m_running ? m_entry : -1;
    double before = 0; // estimates of the run's entries above the running one
    double total = 0;
    for (const DurationEstimate::Entry &e : estimate.entries()) {
        if (!e.runs)
            continue;
        ++p.count;
        total += e.seconds();
        if (p.running < 0)
            continue;
        if (e.index < p.running)
            before += e.seconds();
        // Overwritten until the running entry is reached, which counts on entries in ascending
        // index order: with 2, 4 and 7 to run and 4 running, the ordinal ends as 2 and the count
        // as 3.
        if (e.index <= p.running)
            p.ordinal = p.count;
        if (e.index == p.running)
            p.entryExpected = e.seconds();
    }
    if (p.running >= 0) {
        p.entryWork = workSeconds(now);
        p.entryWait = waitSeconds(now);
        p.entryFraction
            = p.entryExpected > 0 ? std::min(MaxRunningFraction, p.entryWork / p.entryExpected) : MaxRunningFraction;
        p.remaining = estimate.remainingSeconds(p.running, p.entryWork);
        // Work past the estimate earns nothing more: with 60 s before, 40 s expected, 50 s worked
        // and 200 s in total, 100 s are done and the fraction is 0.5.
        const double done = before + std::min(p.entryWork, p.entryExpected);
        p.runFraction = total > 0 ? std::min(MaxRunningFraction, done / total) : 0;
    } else {
        p.remaining = m_running ? estimate.totalSeconds() : 0;
    }
    p.ends = QDateTime::fromMSecsSinceEpoch(now + std::llround(p.remaining * 1000));
    return p;
}

double RunTimes::laterScanSeconds(const DurationEstimate::Entry &e)
{
    return e.seconds() - e.moveSeconds;
}

double RunTimes::passSeconds(const DurationEstimate &wholePass, int scans)
{
    double sum = 0;
    for (const DurationEstimate::Entry &e : wholePass.entries()) {
        // An entry of 100 s with 20 s of moves takes 100 + 2 × 80 = 260 s for three scans; a scan
        // count below 1 counts as one.
        if (e.runs)
            sum += e.seconds() + std::max(0, scans - 1) * laterScanSeconds(e);
    }
    return sum;
}

RunTimes::Progress RunTimes::progress(
    const DurationEstimate &estimate, const DurationEstimate &wholePass, const Repeat &repeat, qint64 now) const
{
    Progress p = progress(estimate, now);
    if (repeat.isSingle())
        return p;
    const int scans = std::max(1, repeat.scans);
    // What is left of this pass: the running scan, the entry's scans after it, and every
    // later entry with all its scans.
    double rest = 0;
    for (const DurationEstimate::Entry &e : estimate.entries()) {
        if (!e.runs)
            continue;
        const double later = laterScanSeconds(e);
        if (p.running < 0 || e.index > p.running) {
            rest += e.seconds() + (scans - 1) * later;
        } else if (e.index == p.running) {
            // Only the first scan includes the moves. In scan 2 of 3 of that 100 s entry, with 30
            // s worked, 80 − 30 = 50 s of this scan and 80 s of the last are left.
            const double scanExpected = repeat.scan > 1 ? later : e.seconds();
            if (repeat.scan > 1) {
                p.entryExpected = scanExpected;
                p.entryFraction
                    = scanExpected > 0 ? std::min(MaxRunningFraction, p.entryWork / scanExpected) : MaxRunningFraction;
            }
            rest += std::max(0.0, scanExpected - p.entryWork) + (scans - repeat.scan) * later;
        }
    }
    const double pass = passSeconds(wholePass, scans);
    const int passesAfter = repeat.passes > 0 ? std::max(0, repeat.passes - repeat.pass) : 0;
    p.remaining = m_running ? rest + passesAfter * pass : 0;
    // Until stopped, the bar follows the pass; else the whole run, passes before this one done.
    const double total = repeat.passes > 0 ? repeat.passes * pass : pass;
    // In pass 2 of 3, with passes of 1000 s and 400 s left of this one, 1400 of 3000 s remain and
    // the bar stands at about 0.53; until stopped it would be 0.6. A run begun partway down the
    // list starts above 0, as the total counts whole passes.
    const double left = repeat.passes > 0 ? p.remaining : rest;
    p.runFraction = total > 0 ? std::clamp(1 - left / total, 0.0, MaxRunningFraction) : 0;
    p.ends = QDateTime::fromMSecsSinceEpoch(now + std::llround(p.remaining * 1000));
    return p;
}
