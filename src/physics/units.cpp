#include "units.h"

#include <cmath>
#include <limits>

double Units::m_d = Units::initialD;

Units::Units(QObject *parent)
    : QObject(parent)
{ }

Units *Units::instance()
{
    static Units units;
    return &units;
}

const QList<UnitDef> &Units::unitTable()
{
    static const QList<UnitDef> table = {
        { QStringLiteral("eV"), QStringLiteral("% 8.2f") },
        { QStringLiteral("keV"), QStringLiteral("% 8.5f") },
        { QStringLiteral("A"), QStringLiteral("% 8.5f") },
        { QStringLiteral("deg"), QStringLiteral("% 8.5f") },
    };
    return table;
}

QString Units::unitName(int unit)
{
    return unit >= 0 && unit < unitTable().size() ? unitTable()[unit].name : QString();
}

QString Units::unitFormat(int unit)
{
    return unit >= 0 && unit < unitTable().size() ? unitTable()[unit].format : QString();
}

double Units::d()
{
    return m_d;
}

void Units::setLatticeSpacing(double d)
{
    m_d = d;
}

void Units::setD(double d)
{
    setLatticeSpacing(d);
}

double Units::toUnit(double ev, int unit)
{
    return toUnit(ev, unit, m_d);
}

double Units::toKeV(int unit, double v)
{
    return toKeV(unit, v, m_d);
}

bool Units::isUsableSpacing(double d)
{
    return d > 0 && std::isfinite(d);
}

double Units::toUnit(double ev, int unit, double d)
{
    const double k = ev / 1000; // keV
    switch (unit) {
    case UnitEV:
        return k * 1000;
    case UnitKeV:
        return k;
    case UnitAngstrom:
        return hcKev / k;
    case UnitDegree: {
        if (!isUsableSpacing(d))
            return -1;
        const double x = hcKev / k / (2 * d);
        if (std::fabs(x) > 1)
            return -1;
        return std::asin(x) / pi * 180;
    }
    default:
        return 0;
    }
}

double Units::toKeV(int unit, double v, double d)
{
    switch (unit) {
    case UnitEV:
        return v / 1000;
    case UnitKeV:
        return v;
    case UnitAngstrom:
        return hcKev / v;
    case UnitDegree:
        if (!isUsableSpacing(d))
            return std::numeric_limits<double>::quiet_NaN();
        return hcKev / (2 * d * std::sin(v / 180 * pi));
    default:
        return 0;
    }
}
