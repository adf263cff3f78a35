/*
 * Checks the conversions between photon energy in eV and keV, wavelength and crystal angle, and
 * the constants they rest on. Energies in eV go out through toUnit() and come back through toKeV()
 * or toEV(), so several tests send a value both ways. Angles also depend on a lattice spacing that
 * Units holds for the whole process; init() puts it back to d0 before each test, because some
 * tests change it. A function ending in _data fills the table for the test of the same name, which
 * runs once per row.
 */
#include "physics/units.h"

#include <QTest>

#include <cmath>

class tst_Units : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void derivedConstants();
    void unitTable();
    void toUnit_data();
    void toUnit();
    void toKeV_data();
    void toKeV();
    void toEV_data();
    void toEV();
    void angleRoundTrip_data();
    void angleRoundTrip();
    void spacingChangesAnglesOnly();
    void explicitSpacing_data();
    void explicitSpacing();
};

// Qt Test calls this once, ahead of the first init(). Placed in an ordinary test, the check would
// see the d0 that init() has just set and could no longer tell what the spacing is at start-up.
void tst_Units::initTestCase()
{
    // The spacing before anything sets it.
    QCOMPARE(Units::d(), 3.13553);
}

void tst_Units::init()
{
    // spacingChangesAnglesOnly() leaves 1.6375 behind and explicitSpacing() leaves 2.0. Without
    // this line, angle tests that run after them would convert with the wrong crystal.
    Units::setLatticeSpacing(Units::d0);
}

void tst_Units::derivedConstants()
{
    // The error is taken relative to b, since h in SI units is so small that a fixed tolerance
    // would accept nearly anything. At 1e-13 it is also ten times stricter than QCOMPARE on
    // doubles.
    auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-13 * std::fabs(b); };
    QVERIFY(close(Units::h, 2 * Units::pi * Units::hbar));
    // h times c over e is in eV metres; the factor 1e10 turns metres into ångströms. For hb2mEv
    // below the length is squared, hence 1e20.
    QVERIFY(close(Units::hcEv, Units::h * Units::c / Units::e * 1e10));
    QVERIFY(close(Units::hcKev, Units::hcEv / 1000));
    QVERIFY(close(Units::hb2mEv, Units::hbar * Units::hbar / (2 * Units::me) / Units::e * 1e20));
    QVERIFY(close(Units::hb2mKev, Units::hb2mEv / 1000));
    // The relations above would still hold if a base constant and what derives from it changed
    // together. This number fixes the value itself, and the wavelength rows below use it too.
    QCOMPARE(Units::hcKev, 12.398424360742055);
}

void tst_Units::unitTable()
{
    const QList<UnitDef> &t = Units::unitTable();
    QCOMPARE(t.size(), 4);
    QStringList names;
    QStringList formats;
    for (const UnitDef &u : t) {
        names << u.name;
        formats << u.format;
    }
    QCOMPARE(names, (QStringList { "eV", "keV", "A", "deg" }));
    QCOMPARE(formats, (QStringList { "% 8.2f", "% 8.5f", "% 8.5f", "% 8.5f" }));
    QCOMPARE(Units::unitName(UnitDegree), QStringLiteral("deg"));
    // The four units are numbered 0 to 3, so 4 is the first number past the table and must give an
    // empty name.
    QCOMPARE(Units::unitName(4), QString());
}

void tst_Units::toUnit_data()
{
    QTest::addColumn<double>("ev");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("eV") << 8979.0 << 0 << 8979.0 << 0.0;
    QTest::newRow("keV") << 8979.0 << 1 << 8.979 << 0.0;
    QTest::newRow("wavelength") << 8979.0 << 2 << 12.398424360742055 / 8.979 << 0.0;
    // The sine of the angle is the wavelength over twice the spacing: 10 keV is about 1.2398 Å,
    // and 1.2398 / 6.271 is about 0.1977, which is 11.403 degrees.
    QTest::newRow("angle at 10 keV") << 10000.0 << 3 << 11.40299 << 5e-6;
    // Below hc / 2d, about 1977.09 eV for this crystal, the sine would exceed 1 and no angle
    // exists. The result is then -1, and the row at 1977.0 eV tests the limit from just below. An
    // unknown unit gives 0 instead.
    QTest::newRow("angle beyond the crystal's reach") << 1000.0 << 3 << -1.0 << 0.0;
    QTest::newRow("angle just below the reach") << 1977.0 << 3 << -1.0 << 0.0;
    QTest::newRow("unit -1") << 8979.0 << -1 << 0.0 << 0.0;
    QTest::newRow("unit 4") << 8979.0 << 4 << 0.0 << 0.0;
}

void tst_Units::toUnit()
{
    QFETCH(double, ev);
    QFETCH(int, unit);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double got = Units::toUnit(ev, unit);
    // A tolerance of 0 does not ask for equal bits: QCOMPARE still lets doubles differ by about
    // one part in 1e12.
    if (tolerance == 0)
        QCOMPARE(got, expected);
    else
        QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 12)));
}

// toKeV() takes the unit first and the value second, the reverse of toUnit(). Both arguments
// convert silently between int and double, so a swapped call would still compile.
void tst_Units::toKeV_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("kev");

    QTest::newRow("eV") << 0 << 8979.0 << 8.979;
    QTest::newRow("keV") << 1 << 8.979 << 8.979;
    QTest::newRow("wavelength") << 2 << 12.398424360742055 / 8.979 << 8.979;
    QTest::newRow("unit 4") << 4 << 12.0 << 0.0;
    QTest::newRow("unit -1") << -1 << 12.0 << 0.0;
}

void tst_Units::toKeV()
{
    QFETCH(int, unit);
    QFETCH(double, value);
    QFETCH(double, kev);
    QCOMPARE(Units::toKeV(unit, value), kev);
}

void tst_Units::toEV_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("ev");

    // Values that a trip through keV would change in their last bit.
    QTest::newRow("eV 8033 as it is") << 0 << 8033.0 << 8033.0;
    QTest::newRow("eV 8001 as it is") << 0 << 8001.0 << 8001.0;
    QTest::newRow("eV 8000.5 as it is") << 0 << 8000.5 << 8000.5;
    QTest::newRow("keV") << 1 << 8.5 << 8500.0;
    QTest::newRow("wavelength") << 2 << 12.398424360742055 / 8.5 << 8500.0;
    QTest::newRow("unit 4") << 4 << 12.0 << 0.0;
}

// Compared bit for bit: QCOMPARE would let the last bit pass.
void tst_Units::toEV()
{
    QFETCH(int, unit);
    QFETCH(double, value);
    QFETCH(double, ev);
    const double got = Units::toEV(unit, value);
    // Seventeen digits identify a double completely; with fewer, a failure in the last bit could
    // print the expected number.
    QVERIFY2(got == ev, qPrintable(QString::number(got, 'g', 17)));
    if (unit == UnitEV) {
        const double back = Units::toUnit(ev, UnitEV);
        QVERIFY2(back == value, qPrintable(QString::number(back, 'g', 17)));
    }
}

void tst_Units::angleRoundTrip_data()
{
    QTest::addColumn<double>("degrees");
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("11.40299") << 11.40299;
    QTest::newRow("45") << 45.0;
    // Close to 90 degrees the sine hardly changes, so a rounding error in the energy grows about
    // 570 times in the angle. This row is the hardest for the 1e-9 limit.
    QTest::newRow("89.9") << 89.9;
}

void tst_Units::angleRoundTrip()
{
    QFETCH(double, degrees);
    const double ev = Units::toKeV(UnitDegree, degrees) * 1000;
    QVERIFY(std::fabs(Units::toUnit(ev, UnitDegree) - degrees) < 1e-9);
}

void tst_Units::spacingChangesAnglesOnly()
{
    const double before = Units::toUnit(10000, UnitDegree);
    Units::instance()->setD(1.6375);
    QCOMPARE(Units::d(), 1.6375);
    const double after = Units::toUnit(10000, UnitDegree);
    // With 1.6375 Å the sine is 1.23984 / 3.275, about 0.3786, so the angle rises from about 11.4
    // to about 22.2 degrees.
    QVERIFY(std::fabs(after - std::asin(Units::hcKev / 10 / (2 * 1.6375)) * 180 / Units::pi) < 1e-12);
    QVERIFY(after > before);
    QCOMPARE(Units::toUnit(10000, UnitKeV), 10.0);
    QCOMPARE(Units::toUnit(10000, UnitAngstrom), Units::hcKev / 10);
}

void tst_Units::explicitSpacing_data()
{
    QTest::addColumn<double>("d"); // Å
    QTest::addColumn<double>("ev");
    QTest::addColumn<double>("degrees"); // -1: no angle

    const double si111 = 3.13551;
    const double si311 = 1.63747;
    // Works out the expected angle without calling toUnit(), so that the rows do not test the
    // conversion against itself.
    auto angle = [](double d, double ev) { return std::asin(Units::hcKev / (ev / 1000) / (2 * d)) * 180 / Units::pi; };
    QTest::newRow("Si(111) at the copper K edge") << si111 << 8979.0 << angle(si111, 8979);
    QTest::newRow("Si(311) at the copper K edge") << si311 << 8979.0 << angle(si311, 8979);
    // This crystal reaches down to 12.3984 / (2 * 1.63747), about 3.786 keV, so 3 keV has no angle
    // although the spacing is usable.
    QTest::newRow("Si(311) below its reach") << si311 << 3000.0 << -1.0;
    QTest::newRow("spacing 0 has no angle") << 0.0 << 8979.0 << -1.0;
    QTest::newRow("negative spacing has no angle") << -3.0 << 8979.0 << -1.0;
    QTest::newRow("spacing NaN has no angle") << std::nan("") << 8979.0 << -1.0;
}

// A conversion that names its spacing ignores the process-wide one, which stays.
void tst_Units::explicitSpacing()
{
    QFETCH(double, d);
    QFETCH(double, ev);
    QFETCH(double, degrees);

    // None of the rows uses 2.0, so a conversion that fell back on the shared spacing would give a
    // visibly different angle.
    Units::setLatticeSpacing(2.0);
    QCOMPARE(Units::toUnit(ev, UnitDegree, d), degrees);
    // Going back from an angle, an unusable spacing gives NaN, whereas toUnit() marks it with -1.
    // The row below the crystal's reach takes neither branch: its spacing is fine, and 12 degrees
    // would have an energy.
    if (degrees > 0)
        QVERIFY(std::fabs(Units::toKeV(UnitDegree, degrees, d) * 1000 - ev) < 1e-9);
    else if (!Units::isUsableSpacing(d))
        QVERIFY(std::isnan(Units::toKeV(UnitDegree, 12, d)));
    // The other units do not depend on the spacing.
    QCOMPARE(Units::toUnit(ev, UnitAngstrom, d), Units::toUnit(ev, UnitAngstrom));
    QCOMPARE(Units::toKeV(UnitKeV, 8.5, d), 8.5);
    QCOMPARE(Units::d(), 2.0);
    QCOMPARE(Units::toUnit(ev, UnitDegree), Units::toUnit(ev, UnitDegree, 2.0));
}

QTEST_GUILESS_MAIN(tst_Units)
#include "tst_units.moc"
