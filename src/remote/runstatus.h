#pragma once

#include "monitor/timelinemodel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The run as seen from elsewhere, at one moment: a copyable value that the Stars answers,
// the events and the status page are all made from, so that they agree.
struct RunStatus
{
    // Idle: no run since start-up. Prompt, LostLink and Held are a running engine that
    // waits; Stopped (by Stop, to be resumed), Failed and Finished tell how the last run ended.
    enum class State { Idle, Running, Prompt, LostLink, Held, Stopped, Failed, Finished };

    struct Entry
    {
        int position = 0; // 1-based in the schedule (or the run's copy of it)
        QString holder;
        QString sample;
        QString element;
        QString edge;
        QString dataFile;
        TimelineModel::State state = TimelineModel::State::ToCome;
        double seconds = 0; // its estimate
    };

    struct Alert
    {
        QString cause; // "prompt", "target", "stars", "silence"
        QString text;
    };

    State state = State::Idle;
    QString reason; // why it failed, what it is held by, what the lost link keeps it from
    Entry current; // the running entry, or the last one; position 0 when none
    int count = 0; // entries of the schedule the status speaks of
    int stage = -1; // Exec::Stage of the running entry; -1 when none runs
    QString stageName; // as the window names it, in the interface language
    QString step; // of a series, "pass 2 of 5, scan 1 of 3"; empty for a plain run
    QStringList waits; // what the engine waits for: "holder", "mono", "prompt", ...
    double runFraction = 0; // 0 to 1
    double entryFraction = 0;
    QDateTime ends; // the estimate's end; invalid when it has none
    QDateTime taken; // when the snapshot was made
    QList<Alert> alerts;
    QList<Entry> entries;
    QStringList log; // the last lines of the log, oldest first

    bool running() const
    {
        return state == State::Running || state == State::Prompt || state == State::LostLink || state == State::Held;
    }
    // The words of the wire and the JSON document ("running", "lostlink", "tocome").
    static QString word(State s);
    static QString word(TimelineModel::State s);
};
