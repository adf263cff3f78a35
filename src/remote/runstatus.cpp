/*
 * Gives the fixed words by which run states and entry states appear in the status lines. Other
 * programs read these words, so changing one changes what they receive.
 */
#include "runstatus.h"

QString RunStatus::word(State s)
{
    switch (s) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::Running:
        return QStringLiteral("running");
    case State::Prompt:
        return QStringLiteral("prompt");
    case State::LostLink:
        return QStringLiteral("lostlink");
    case State::Held:
        return QStringLiteral("held");
    case State::Stopped:
        return QStringLiteral("stopped");
    case State::Failed:
        return QStringLiteral("failed");
    case State::Finished:
        break;
    }
    return QStringLiteral("finished");
}

// "running" and "failed" occur in both sets, so a reader has to know whether the line describes
// the run or an entry. Skipped leaves the switch for the last return.
QString RunStatus::word(TimelineModel::State s)
{
    using T = TimelineModel::State;
    switch (s) {
    case T::ToCome:
        return QStringLiteral("tocome");
    case T::Running:
        return QStringLiteral("running");
    case T::Waiting:
        return QStringLiteral("waiting");
    case T::Done:
        return QStringLiteral("done");
    case T::Failed:
        return QStringLiteral("failed");
    case T::Skipped:
        break;
    }
    return QStringLiteral("skipped");
}
