#include "targetevents.h"

#include "exec/exec.h"
#include "stars/amsg.h"

bool TargetEvents::apply(Exec &exec, const AMsg &msg)
{
    const bool one = underWay(msg.params.value(0));
    switch (msg.id) {
    case MsgId::Disconnected:
        exec.setTargetIsReady(false);
        return true;
    case MsgId::EvChangerMoving:
        exec.setSHolderIsMoving(one);
        return true;
    case MsgId::EvMovingCurTh:
        exec.setMainThIsMoving(one);
        return true;
    case MsgId::EvStartMeas:
    case MsgId::EvStartQMeas:
        exec.setInXafsMeas(true);
        return true;
    case MsgId::EvEndDarkMeas:
        exec.setInDarkMeas(false);
        return true;
    case MsgId::EvEndMeas:
    case MsgId::EvEndQMeas:
        exec.setInXafsMeas(false);
        return true;
    case MsgId::EvErrStartXAFSMeas:
        exec.setErrStartingXAFSMeas(true, msg.paramText);
        return true;
    case MsgId::EvErrRemote:
        exec.setErrRemote(true, msg.paramText);
        return true;
    case MsgId::EvErrChangerMove:
        exec.setErrSHolderMove(true, msg.paramText);
        return true;
    default:
        return false;
    }
}

bool TargetEvents::underWay(const QString &param)
{
    bool ok = false;
    return param.toInt(&ok, 10) == 1 && ok;
}
