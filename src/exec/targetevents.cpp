#include "targetevents.h"

bool TargetEvents::underWay(const QString &param)
{
    bool ok = false;
    return param.toInt(&ok, 10) == 1 && ok;
}
