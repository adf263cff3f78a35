#pragma once

#include "history/runhistory.h"

#include <QList>

struct EntryRecord;

// The time costs of the parts of one entry, learnt from recorded runs or, until
// there are any, the defaults below. All times in seconds.
//
// A measurement lasts countFactor × base + perPoint × points, where base is the
// sum of points × time per point for a step scan and the sum of the block times
// for a quick scan (a quick scan's time is the length of its sweep). The two
// scan types are learnt apart.
struct DurationModel
{
    // One recorded entry, as the history measured it; -1 for a part that was not seen.
    struct Sample
    {
        int scanType = 0;
        int points = 0;
        double timeSum = 0; // s
        double pointSeconds = 0; // s
        double holderMove = -1; // "MoveSHolderTo" to the end of the move
        double monoMove = -1; // "SetCurrentEnergy" to the end of the move
        double dark = -1; // "MeasDark" to its end
        double meas = -1; // "Start" to the end of the measurement
        double overhead = -1; // the rest of an entry that ended well, waits for a person left out
    };

    static constexpr double DefaultCountFactor = 1.0;
    static constexpr double DefaultStepPerPoint = 0.3; // monochromator step and settling per point
    static constexpr double DefaultQuickPerPoint = 0.0;
    static constexpr double DefaultHolderMove = 15.0;
    static constexpr double DefaultMonoMove = 10.0;
    static constexpr double DefaultDark = 12.0; // the engine asks for 10 s, plus read-out
    static constexpr double DefaultEntryOverhead = 2.0; // commands and answers of one entry
    // The most recent recorded entries that learning looks at.
    static constexpr int LearnFromEntries = 100;

    double countFactor[2] = { DefaultCountFactor, DefaultCountFactor }; // quick, step
    double perPoint[2] = { DefaultQuickPerPoint, DefaultStepPerPoint };
    double holderMove = DefaultHolderMove;
    double monoMove = DefaultMonoMove;
    double dark = DefaultDark;
    double entryOverhead = DefaultEntryOverhead;
    int learntMeasurements = 0; // samples the measurement coefficients came from

    // Starts from the defaults and replaces each cost the samples tell about: the
    // median of the moves, darks and overheads seen, and for each scan type a
    // least-squares fit of the measurements (non-negative; with too few or too
    // alike samples, the default coefficients scaled to fit their total).
    static DurationModel learn(const QList<Sample> &samples);
    // What a recorded entry measured, read from the target's command and event words
    // and the prompts among its messages.
    static Sample sampleOf(const RunHistory::Entry &e, const QList<RunHistory::Message> &msgs);
    // The samples of the history's newest limit entries, oldest first.
    static QList<Sample> samplesFrom(const RunHistory &h, int limit = LearnFromEntries);

    double measurement(const EntryRecord &e) const;
    // The sum that countFactor multiplies, for a scan type (0 quick, other step).
    static double measurementBase(int scanType, double timeSum, double pointSeconds);
};
