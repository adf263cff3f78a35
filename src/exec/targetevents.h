#pragma once

#include <QString>

class Exec;
struct AMsg;

// What a link to the target does with the target's events: each sets or clears one of
// the engine's flags, as the main window's target link does through its signals. For
// links of their own that drive an engine directly (the rehearsal, tests, benchmarks).
class TargetEvents
{
public:
    // Hands an event of the target's own node to the engine: the target's events and the
    // server's "Disconnected" about it. False for any other event; "Connected" is left to
    // the caller, which greets the target first.
    static bool apply(Exec &exec, const AMsg &msg);

    // A move event's first parameter: the decimal 1 means the move goes on ("01" too);
    // anything else, or none, its end.
    static bool underWay(const QString &param);
};
