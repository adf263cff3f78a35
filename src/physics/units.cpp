/*
 * Converts scan positions between eV, keV, wavelength in Å and Bragg angle, going through keV. The
 * short forms hand the shared spacing m_d to the forms that take d, where the arithmetic is, so a
 * new spacing changes every later conversion in degrees that names none. Unit numbers are
 * positions in unitTable(), and the switches rely on the same order.
 */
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

double Units::toEV(int unit, double v)
{
    return toEV(unit, v, m_d);
}

bool Units::isUsableSpacing(double d)
{
    return d > 0 && std::isfinite(d);
}

double Units::toUnit(double ev, int unit, double d)
{
    // eV as it is: going through keV and back would change the last bit of one value
    // in a hundred (8033 would come back as 8032.999999999999).
    if (unit == UnitEV)
        return ev;
    const double k = ev / 1000; // keV
    switch (unit) {
    case UnitKeV:
        return k;
    case UnitAngstrom:
        return hcKev / k;
    case UnitDegree: {
        if (!isUsableSpacing(d))
            return -1;
        // Bragg's law: the sine is the wavelength over 2d. At 8 keV and d = 3.13553 it is 1.5498 /
        // 6.27106 = 0.2471, or 14.31 degrees; at 1.9 keV it is 1.04, which no angle has.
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
        // The inverse of the Bragg step in toUnit(). An angle of 0 has sine 0, and the division
        // then gives infinity.
        return hcKev / (2 * d * std::sin(v / 180 * pi));
    default:
        return 0;
    }
}

double Units::toEV(int unit, double v, double d)
{
    return unit == UnitEV ? v : toKeV(unit, v, d) * 1000;
}
