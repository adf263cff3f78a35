#include "targetprotocol.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace TargetProtocol {

QString number(double v)
{
    // Beyond 1e15 a double no longer holds every integer, and 'g' is the honest form.
    constexpr double IntegerLimit = 1e15;
    if (std::isfinite(v) && std::fabs(v) < IntegerLimit && v == std::trunc(v))
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString command(const char *word, const QStringList &args)
{
    QString line = QLatin1String(word);
    for (const QString &a : args)
        line += QLatin1Char(' ') + a;
    return line;
}

QStringList stopCommands()
{
    return { command(Stop), command(SetZentrel, { number(ZentrelOff) }) };
}

} // namespace TargetProtocol
