#pragma once

#include "history/durationmodel.h"
#include "history/entryrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

// The expected length of each entry of a schedule and of the whole run, from the
// entries' blocks and a DurationModel. It follows what the engine sends: an entry
// is compared with the nearest entry above it whose Exec box is ticked; it moves the
// sample holder when its holder text differs from that one's, the monochromator when
// its first node does, and the first entry of a run (after a start or a resume)
// moves both; set-up prompts open where the element, edge or a mode changes and for
// the first ticked entry of the list. Prompts are waits for a person and count no
// time. Entries without the Exec box, and those above where the run begins, take no time.
class DurationEstimate
{
    Q_DECLARE_TR_FUNCTIONS(DurationEstimate)

public:
    // Set-up prompts an entry opens.
    enum Prompt { NoPrompt = 0, IcGasesPrompt = 1, HocmPrompt = 2, MonoPrompt = 4 };

    struct Entry
    {
        int index = -1;
        bool runs = false;
        bool holderMove = false;
        bool monoMove = false;
        int prompts = NoPrompt; // Prompt bits
        double moveSeconds = 0; // holder and monochromator move together
        double darkSeconds = 0;
        double measSeconds = 0;
        double overheadSeconds = 0;

        double seconds() const { return moveSeconds + darkSeconds + measSeconds + overheadSeconds; }
        bool waitsForPerson() const { return prompts != NoPrompt; }
    };

    DurationEstimate() = default;
    // runFrom: the entry the run begins with (a resume begins further down).
    DurationEstimate(const QList<EntryRecord> &schedule, const DurationModel &model, int runFrom = 0);

    const QList<Entry> &entries() const { return m_entries; }
    const DurationModel &model() const { return m_model; }
    double totalSeconds() const;
    // From the running entry on: what is left of it after elapsed seconds of work
    // (never below 0), and every entry after it. running -1: nothing runs, all of it.
    double remainingSeconds(int running, double elapsed) const;
    // now + remainingSeconds(); waits for a person come on top.
    QDateTime endTime(const QDateTime &now, int running, double elapsed) const;

    // "2 h 05 min", "12 min", "45 s": what a user reads at a glance.
    static QString formatDuration(double seconds);

private:
    DurationModel m_model;
    QList<Entry> m_entries;
};
