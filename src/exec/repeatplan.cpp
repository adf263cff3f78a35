#include "repeatplan.h"

#include <QStringList>

QString RepeatPlan::progressText(int pass, int passes, int scan, int scans)
{
    QStringList parts;
    if (passes == 0)
        parts << tr("pass %1 (until stopped)").arg(pass);
    else if (passes > 1)
        parts << tr("pass %1 of %2").arg(pass).arg(passes);
    if (scans > 1)
        parts << tr("scan %1 of %2").arg(scan).arg(scans);
    return parts.join(tr(", "));
}
