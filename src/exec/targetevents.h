#pragma once

#include "stars/amsg.h"
#include "stars/msgtable.h"

#include <QString>

// What a link to the target does with the target's events: each sets or clears one of
// the engine's flags. The one mapping, for the main window's target link (whose signals
// of the same names reach the engine) and for links that drive an engine directly (the
// rehearsal, tests, benchmarks): a Sink has the engine's flag slots by name.
class TargetEvents
{
public:
    // Hands an event of the target's own node to the sink: the target's events and the
    // server's "Disconnected" about it. False for any other event; "Connected" is left to
    // the caller, which greets the target first.
    template<class Sink> static bool apply(Sink &sink, const AMsg &msg)
    {
        switch (msg.id) {
        case MsgId::Disconnected:
            sink.setTargetIsReady(false);
            return true;
        case MsgId::EvChangerMoving:
            sink.setSHolderIsMoving(underWay(msg.params.value(0)));
            return true;
        case MsgId::EvMovingCurTh:
            sink.setMainThIsMoving(underWay(msg.params.value(0)));
            return true;
        case MsgId::EvStartMeas:
        case MsgId::EvStartQMeas:
            sink.setInXafsMeas(true);
            return true;
        case MsgId::EvEndDarkMeas:
            sink.setInDarkMeas(false);
            return true;
        case MsgId::EvEndMeas:
        case MsgId::EvEndQMeas:
            sink.setInXafsMeas(false);
            return true;
        case MsgId::EvErrStartXAFSMeas:
            sink.setErrStartingXAFSMeas(true, msg.paramText);
            return true;
        case MsgId::EvErrRemote:
            sink.setErrRemote(true, msg.paramText);
            return true;
        case MsgId::EvErrChangerMove:
            sink.setErrSHolderMove(true, msg.paramText);
            return true;
        default:
            return false;
        }
    }

    // A move event's first parameter: the decimal 1 means the move goes on ("01" too);
    // anything else, or none, its end.
    static bool underWay(const QString &param);
};
