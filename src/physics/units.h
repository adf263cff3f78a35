#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A display unit of scan positions; the values are indices everywhere
// (unit selector, block unit, file field).
enum UnitKind { UnitEV = 0, UnitKeV = 1, UnitAngstrom = 2, UnitDegree = 3 };

struct UnitDef
{
    QString name; // shown in the unit selector
    QString format; // printf style
};

// Physical constants, the unit table, the monochromator lattice spacing and the
// conversions between energy, wavelength and Bragg angle. One process-wide
// state: the lattice spacing set last applies to every conversion in degrees
// that does not name its own spacing.
class Units : public QObject
{
    Q_OBJECT

public:
    static constexpr double d0 = 3.1355316; // Å, fixed constant, not the current d
    static constexpr double pi = 3.141592653589793;
    static constexpr double c = 299792458; // m/s
    static constexpr double hbar = 1.05457266e-34; // J s
    static constexpr double h = 6.6260754426652935e-34; // 2 pi hbar, J s
    static constexpr double e = 1.60217733e-19; // C
    static constexpr double me = 9.10938356e-31; // kg
    static constexpr double eps0 = 8.85418782e-12; // F/m
    static constexpr double hcEv = 12398.424360742056; // eV Å
    static constexpr double hcKev = 12.398424360742055; // keV Å
    static constexpr double hb2mEv = 3.809986606798852; // eV Å²
    static constexpr double hb2mKev = 0.003809986606798852; // keV Å²
    static constexpr double initialD = 3.13553; // Å

    static Units *instance();

    static const QList<UnitDef> &unitTable();
    static QString unitName(int unit);
    static QString unitFormat(int unit);

    // Current lattice spacing in Å.
    static double d();
    static void setLatticeSpacing(double d);

    // Energy in eV as a value in the display unit; -1 for an angle the crystal cannot reach.
    static double toUnit(double ev, int unit);
    // A value in a display unit as an energy in keV.
    static double toKeV(int unit, double v);
    // A value in a display unit as an energy in eV; a value in eV is returned unchanged.
    static double toEV(int unit, double v);

    // The same conversions with the lattice spacing d (Å) given. A spacing that
    // is not positive has no angles: toUnit gives -1 and toKeV NaN in degrees.
    static double toUnit(double ev, int unit, double d);
    static double toKeV(int unit, double v, double d);
    static double toEV(int unit, double v, double d);
    // Whether d can convert angles: positive and finite.
    static bool isUsableSpacing(double d);

public Q_SLOTS:
    void setD(double d);

private:
    explicit Units(QObject *parent = nullptr);
    static double m_d;
};
