/*
 * Checks that the set-up tables are built correctly from configuration text and that lookups in
 * them pick the right row. Before each test, and before each data row, Qt Test calls init(), which
 * has Config read the beamline text from a temporary file and then rebuilds the one shared
 * SetupTables instance. The tests read the built lists directly or run lookups with rows from the
 * matching _data slot. Expected indexes count the lines of one key in the beamline text from 0, so
 * moving a line there shifts them.
 */
#include "app/setuptables.h"

#include "app/config.h"

#include <QComboBox>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The Crystal fields are name, d, lowest energy, highest energy and then any further names. Lines
// of one key become rows in the order written, and the text covers missing fields, bare keys,
// overlapping ranges, reversed limits and a code that is no number.
const char *const BeamlineConfig = R"(
Crystal "Si 111" 3.1355316 4000 20000 Si111 S1   # main crystal
Crystal Si311 1.6375 3000 40000 "Si 311"
Crystal OnlyName

DARK Yes y ON
DARK No n   # the comment leaves a trailing blank
DARK
TUNE "   "
TUNE
SCAN_TYPE QXAFS Quick
SCAN_TYPE "Step Scan" STEP

Q_MEAS_MODE T 11
Q_MEAS_MODE fluo 12
Q_MEAS_MODE Fluo 13
Q_MEAS_MODE F 14
S_MEAS_MODE 1 21
S_MEAS_MODE trans 22
S_MEAS_MODE Trans x

HOCMode 1 0 10000
HOCMode 2 15000 8000
HOCMode 3 9000 20000
DefaultHOCMode 2
DefaultHOCMode 1
MonoMode 7 4000 5000
DefaultMonoMode 5
)";

// Replaces the configuration by text and rebuilds the tables from it.
void buildFrom(const QByteArray &text)
{
    // The file vanishes with this object, so it has to be read before the function returns. A
    // failing QVERIFY leaves only this helper, not the test that called it.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(text);
    file.close();
    // Config is shared by the whole process, so lines of an earlier text have to go before the
    // next is read.
    Config::clear();
    QVERIFY(Config::readFile(file.fileName()));
    SetupTables::instance().build();
}

} // namespace

class tst_SetupTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void crystals();
    void crystalIndexFor_data();
    void crystalIndexFor();
    void noCrystal();
    void crystalIndexByAlias_data();
    void crystalIndexByAlias();
    void optionLists();
    void optionIndexOf_data();
    void optionIndexOf();
    void measModes();
    void measModeCodeFor_data();
    void measModeCodeFor();
    void energyModes();
    void modeIndexFor_data();
    void modeIndexFor();
    void rebuildReplaces();
};

void tst_SetupTables::init()
{
    buildFrom(BeamlineConfig);
}

void tst_SetupTables::crystals()
{
    const SetupTables &t = SetupTables::instance();
    QCOMPARE(t.crystals.size(), 3);
    const Crystal &si111 = t.crystals[0];
    QCOMPARE(si111.name, QStringLiteral("Si 111"));
    QCOMPARE(si111.d, 3.1355316);
    QCOMPARE(si111.minEnergy, 4000.0);
    QCOMPARE(si111.maxEnergy, 20000.0);
    // No empty alias from the blanks before the comment.
    QCOMPARE(si111.aliases, (QStringList { "Si111", "S1", "Si 111" }));
    // A crystal's own name goes in after its further names: "Si 311" from the end of the line,
    // then Si311.
    QCOMPARE(t.crystals[1].aliases, (QStringList { "Si 311", "Si311" }));

    const Crystal &bare = t.crystals[2];
    QCOMPARE(bare.aliases, QStringList { "OnlyName" });
    QCOMPARE(bare.d, 0.0);
    QCOMPARE(bare.minEnergy, 0.0);
    QCOMPARE(bare.maxEnergy, 0.0);

    // The overall range spans all rows, the bare one included: the lowest of 4000, 3000 and 0, and
    // the highest of 20000, 40000 and 0.
    QCOMPARE(t.crystalMinEnergy, 0.0);
    QCOMPARE(t.crystalMaxEnergy, 40000.0);
}

void tst_SetupTables::crystalIndexFor_data()
{
    QTest::addColumn<double>("ev");
    QTest::addColumn<int>("index");

    QTest::newRow("overlap: first crystal wins") << 9000.0 << 0;
    // 4000 is not above the first crystal's lower end, so the search goes on to the second, whose
    // 3000 to 40000 holds it.
    QTest::newRow("lower end excluded") << 4000.0 << 1;
    QTest::newRow("upper end included") << 20000.0 << 0;
    QTest::newRow("just above the first") << 20000.5 << 1;
    QTest::newRow("only the second") << 3500.0 << 1;
    QTest::newRow("beyond all: 0") << 50000.0 << 0;
    // 3000 is the excluded lower end of the second crystal, so nothing fits. The 0 returned here
    // looks the same as a hit on the first crystal.
    QTest::newRow("below all: 0") << 3000.0 << 0;
}

void tst_SetupTables::crystalIndexFor()
{
    QFETCH(double, ev);
    QFETCH(int, index);
    QCOMPARE(SetupTables::instance().crystalIndexFor(ev), index);
}

void tst_SetupTables::noCrystal()
{
    buildFrom("DARK Yes\n");
    const SetupTables &t = SetupTables::instance();
    QVERIFY(t.crystals.isEmpty());
    QCOMPARE(t.crystalMinEnergy, 100000.0);
    QCOMPARE(t.crystalMaxEnergy, 0.0);
    // -1 tells the caller that there is no crystal whose d could be taken.
    QCOMPARE(t.crystalIndexFor(9000), -1);
    QCOMPARE(t.crystalIndexByAlias(QStringLiteral("Si111")), -1);
}

void tst_SetupTables::crystalIndexByAlias_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    QTest::newRow("further name") << "S1" << 0;
    QTest::newRow("own name with blank") << "Si 111" << 0;
    QTest::newRow("quoted further name") << "Si 311" << 1;
    QTest::newRow("name only") << "OnlyName" << 2;
    QTest::newRow("case matters") << "si111" << -1;
    QTest::newRow("empty text matches none") << "" << -1;
}

void tst_SetupTables::crystalIndexByAlias()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(SetupTables::instance().crystalIndexByAlias(text), index);
}

void tst_SetupTables::optionLists()
{
    const SetupTables &t = SetupTables::instance();
    QCOMPARE(t.darkOptions.names, (QStringList { "Yes", "No", "" }));
    // Items are stored in upper case with the display name first, so DARK Yes y ON gives YES, Y,
    // ON.
    QCOMPARE(t.darkOptions.aliases, (QList<QStringList> { { "YES", "Y", "ON" }, { "NO", "N" }, {} }));
    // A quoted value of blanks is one item; a bare key is an option without items.
    QCOMPARE(t.tuneOptions.names, (QStringList { "   ", "" }));
    QCOMPARE(t.tuneOptions.aliases, (QList<QStringList> { { "   " }, {} }));
    QCOMPARE(t.scanTypeOptions.names, (QStringList { "QXAFS", "Step Scan" }));
    QVERIFY(t.measModeOptions.names.isEmpty());

    QComboBox box;
    t.scanTypeOptions.fillComboBox(&box);
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.itemText(1), QStringLiteral("Step Scan"));
}

void tst_SetupTables::optionIndexOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");

    QTest::newRow("display name") << "No" << 1 << true;
    QTest::newRow("further name, other case") << "on" << 0 << true;
    QTest::newRow("short name") << "N" << 1 << true;
    QTest::newRow("unknown gives 0, not found") << "maybe" << 0 << false;
    QTest::newRow("empty text, no empty alias") << "" << 0 << false;
}

void tst_SetupTables::optionIndexOf()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(bool, found);
    // Starts as the opposite of the expected value, so a lookup that leaves the flag untouched
    // fails.
    bool f = !found;
    QCOMPARE(SetupTables::instance().darkOptions.indexOf(text, &f), index);
    QCOMPARE(f, found);
}

void tst_SetupTables::measModes()
{
    const SetupTables &t = SetupTables::instance();
    QList<int> modes;
    QList<int> codes;
    for (const MeasModeCode &m : t.quickMeasModes) {
        modes << m.mode;
        codes << m.code;
    }
    // Mode words are case-sensitive: "fluo" is not fluorescence.
    QCOMPARE(modes, (QList<int> { 0, 0, 1, 1 }));
    QCOMPARE(codes, (QList<int> { 11, 12, 13, 14 }));
    QCOMPARE(t.stepMeasModes.size(), 3);
    // The number 1 is accepted as a mode like the words; the code x of the third row is no number
    // and is stored as 0.
    QCOMPARE(t.stepMeasModes[0].mode, 1);
    QCOMPARE(t.stepMeasModes[1].mode, 0);
    QCOMPARE(t.stepMeasModes[2].code, 0);
}

void tst_SetupTables::measModeCodeFor_data()
{
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");

    QTest::newRow("quick transmission") << 0 << 0 << 11;
    // Fluo 13 and F 14 both stand for mode 1, and the earlier row gives the code.
    QTest::newRow("quick fluorescence, first row") << 0 << 1 << 13;
    QTest::newRow("step transmission") << 1 << 0 << 22;
    QTest::newRow("step fluorescence") << 1 << 1 << 21;
    QTest::newRow("unknown scan type") << 2 << 0 << 0;
    QTest::newRow("unknown mode") << 0 << 5 << 0;
}

void tst_SetupTables::measModeCodeFor()
{
    QFETCH(int, scan);
    QFETCH(int, mode);
    QFETCH(int, code);
    QCOMPARE(SetupTables::instance().measModeCodeFor(scan, mode), code);
}

void tst_SetupTables::energyModes()
{
    const SetupTables &t = SetupTables::instance();
    QCOMPARE(t.hocModes.size(), 3);
    // Written with the higher limit first, stored low to high.
    QCOMPARE(t.hocModes[1].number, 2);
    QCOMPARE(t.hocModes[1].lowEnergy, 8000.0);
    QCOMPARE(t.hocModes[1].highEnergy, 15000.0);
    QCOMPARE(t.defaultHocMode, 1); // the last line counts
    QCOMPARE(t.monoModes.size(), 1);
    QCOMPARE(t.defaultMonoMode, 5);
}

void tst_SetupTables::modeIndexFor_data()
{
    QTest::addColumn<bool>("mono");
    QTest::addColumn<int>("def");
    QTest::addColumn<double>("ev");
    QTest::addColumn<int>("index");

    // 9500 lies in 0 to 10000 and in 9000 to 20000; the search stops at the first.
    QTest::newRow("overlap: first row wins") << false << 1 << 9500.0 << 0;
    QTest::newRow("lower end included") << false << 1 << 0.0 << 0;
    QTest::newRow("upper end included") << false << 1 << 15000.0 << 1;
    QTest::newRow("reversed row found") << false << 1 << 12000.0 << 1;
    // The default is an index into the list, not a mode number: 1 means the second row, whose
    // number is 2.
    QTest::newRow("no row: default") << false << 1 << 25000.0 << 1;
    QTest::newRow("no row: default past the end is no mode") << true << 5 << 100.0 << -1;
    QTest::newRow("no row: negative default is no mode") << false << -1 << 25000.0 << -1;
    QTest::newRow("a fitting row ignores the default") << true << 5 << 4500.0 << 0;
}

void tst_SetupTables::modeIndexFor()
{
    QFETCH(bool, mono);
    QFETCH(int, def);
    QFETCH(double, ev);
    QFETCH(int, index);
    const SetupTables &t = SetupTables::instance();
    QCOMPARE(SetupTables::modeIndexFor(mono ? t.monoModes : t.hocModes, def, ev), index);
}

void tst_SetupTables::rebuildReplaces()
{
    // init() has already built the tables once; appending instead of replacing would give 6
    // crystals and 8 mode codes.
    SetupTables::instance().build();
    QCOMPARE(SetupTables::instance().crystals.size(), 3);
    QCOMPARE(SetupTables::instance().quickMeasModes.size(), 4);
    // An empty list has no row even for default 0.
    QCOMPARE(SetupTables::modeIndexFor({}, 0, 9000), -1);
}

QTEST_MAIN(tst_SetupTables)
#include "tst_setuptables.moc"
