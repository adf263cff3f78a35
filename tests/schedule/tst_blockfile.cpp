/*
 * Checks how block files are named, written and read back, and what a failed load or save leaves
 * behind. Most tests write a small file into a temporary directory of their own, through
 * BlockFile::save or as literal text, then compare the bytes or the loaded Contents with expected
 * values. Save takes positions in the layout's unit, while load gives them back as eV texts, so
 * the two sides are not compared directly. Expected debug messages are registered before the call
 * that prints them, since QtTest fails a test whose registered message never arrives.
 */
#include "schedule/blockfile.h"

#include "common/scratchfiles.h"
#include "physics/units.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using namespace ScratchFiles;

// A scan of N blocks has N + 1 nodes, the last one only closing the range. The points and times
// lists may therefore be shorter than positions: value(i) gives 0 past their end, so four points
// for five positions leave the fifth node with 0 points and time 0. The count is stored as given,
// not derived from the positions.
BlockFile::Scan scanOf(int count, const QList<double> &positions, const QList<int> &points, const QList<double> &times)
{
    BlockFile::Scan s;
    s.count = count;
    for (int i = 0; i < positions.size(); ++i)
        s.nodes.append({ positions[i], points.value(i), times.value(i) });
    return s;
}

// A step-scan entry with four blocks around the copper K edge, in eV.
BlockFile::Layout stepLayout()
{
    BlockFile::Layout l;
    l.blocks = 4;
    l.unit = 0;
    l.step = scanOf(4, { 8679, 8939, 9029, 9479, 10079 }, { 40, 300, 180, 100 }, { 1, 1, 5, 10 });
    // The shown scan equals the step scan here, so savedLayout expects the same numbers in the B
    // and the SB lines.
    l.shown = l.step;
    l.quick = scanOf(1, { 8679, 10079 }, { 4665 }, { 300 });
    return l;
}

} // namespace

// QtTest runs each slot ending in _data first and then calls the slot of the same name once per
// row. Column names and types in the two must agree, because QFETCH looks them up by name at run
// time.
class tst_BlockFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filePath_data();
    void filePath();
    void savedLayout();
    void saveLoadRoundTrip_data();
    void saveLoadRoundTrip();
    void handWrittenLayout();
    void lineLayouts_data();
    void lineLayouts();
    void anglesWithoutEnergy_data();
    void anglesWithoutEnergy();
    void countAndUnitLines_data();
    void countAndUnitLines();
    void isFile9809_data();
    void isFile9809();
    void unreadableFileChangesNothing();
    void unopenableSaveTarget();
    void failedSaveKeepsOldFile();
};

void tst_BlockFile::filePath_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix gets prm") << "/d/MyBlock"
                                        << "/d/MyBlock.prm";
    QTest::newRow("own suffix kept") << "/d/MyBlock.txt"
                                     << "/d/MyBlock.txt";
    // The expected path is built from the working directory, as the test can be started from
    // anywhere.
    QTest::newRow("relative made absolute") << "MyBlock" << QDir::current().absoluteFilePath("MyBlock.prm");
}

void tst_BlockFile::filePath()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    QCOMPARE(BlockFile::filePath(given), written);
}

void tst_BlockFile::savedLayout()
{
    QTemporaryDir dir;
    // Saved without a suffix but read below as MyBlock.prm, so this also covers save applying the
    // naming rule of filePath.
    QVERIFY(BlockFile::save(dir.filePath("MyBlock"), stepLayout()));
    // A node line is tag, node index, position, points, time. The B, QB and SB groups hold the
    // shown, quick and step scans, each with one node line more than its count. The comparison is
    // byte for byte, so number formatting counts too: 8679 must not become 8679.0.
    const QByteArray expected = "N 4\n"
                                "U 0\n"
                                "B 0 8679 40 1\n"
                                "B 1 8939 300 1\n"
                                "B 2 9029 180 5\n"
                                "B 3 9479 100 10\n"
                                "B 4 10079 0 0\n"
                                "QN 1\n"
                                "QB 0 8679 4665 300\n"
                                "QB 1 10079 0 0\n"
                                "SN 4\n"
                                "SB 0 8679 40 1\n"
                                "SB 1 8939 300 1\n"
                                "SB 2 9029 180 5\n"
                                "SB 3 9479 100 10\n"
                                "SB 4 10079 0 0\n";
    QCOMPARE(readAll(dir.filePath("MyBlock.prm")), expected);
}

void tst_BlockFile::saveLoadRoundTrip_data()
{
    QTest::addColumn<int>("unit");
    // The cast makes the value match the int column; QtTest checks the type of each value streamed
    // into a row.
    QTest::newRow("eV") << int(UnitEV);
    QTest::newRow("keV") << int(UnitKeV);
    QTest::newRow("A") << int(UnitAngstrom);
    QTest::newRow("deg") << int(UnitDegree);
}

void tst_BlockFile::saveLoadRoundTrip()
{
    QFETCH(int, unit);
    // This sets state shared by the whole process, and it must come before inUnit is called,
    // because the degree row needs the spacing to turn energies into angles.
    Units::setLatticeSpacing(3.13553);
    // Energies (eV) that do not print exactly in any unit.
    const QList<double> quickEv { 8678.123456789, 10079.98765 };
    const QList<double> stepEv { 8679.3, 8939.01, 9029.7777, 11000.5 };
    auto inUnit = [unit](const QList<double> &evs) {
        QList<double> v;
        for (double e : evs)
            v.append(Units::toUnit(e, unit));
        return v;
    };
    BlockFile::Layout l;
    l.blocks = 3;
    l.unit = unit;
    l.quick = scanOf(1, inUnit(quickEv), { 4665 }, { 0.123456789 });
    l.step = scanOf(3, inUnit(stepEv), { 40, 7, 1000 }, { 1.5, 2, 30 });
    l.shown = l.step;

    QTemporaryDir dir;
    QVERIFY(BlockFile::save(dir.filePath("b.prm"), l));
    BlockFile::Contents c;
    QVERIFY(BlockFile::load(dir.filePath("b.prm"), c));

    QCOMPARE(c.unit, std::optional<int>(unit));
    QCOMPARE(c.quick.count, std::optional<int>(1));
    QCOMPARE(c.step.count, std::optional<int>(3));
    // A failing check inside the lambda returns from the lambda only; the test is recorded as
    // failed but continues with the next statement. The size is compared first so that texts[i]
    // stays within range.
    auto checkEnergies = [](const QStringList &texts, const QList<double> &evs) {
        QCOMPARE(texts.size(), evs.size());
        for (int i = 0; i < evs.size(); ++i) {
            bool ok = false;
            const double e = texts[i].toDouble(&ok);
            QVERIFY2(ok, qPrintable(texts[i]));
            // Positions pass through a unit conversion and decimal text, so they are compared
            // within 1e-6 eV rather than exactly. The message prints 17 digits, enough to tell any
            // two doubles apart.
            QVERIFY2(std::abs(e - evs[i]) < 1e-6,
                qPrintable(QString("%1 read as %2").arg(evs[i], 0, 'g', 17).arg(texts[i])));
        }
    };
    checkEnergies(c.quick.positions, quickEv);
    checkEnergies(c.step.positions, stepEv);
    QCOMPARE(c.quick.points, QList<int>({ 4665, 0 }));
    QCOMPARE(c.step.points, QList<int>({ 40, 7, 1000, 0 }));
    // The argument is the number of blocks to list, which leaves out the closing node's time of 0.
    QCOMPARE(c.quick.timesText(1), QString("0.123456789"));
    QCOMPARE(c.step.timesText(3), QString("1.5, 2, 30"));
}

void tst_BlockFile::handWrittenLayout()
{
    // Tag, position as an eV text, points, time; the unit line does not apply
    // to these positions. Lines of another tag and extra blanks are ignored.
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.prm");
    // The token after each QB or SB tag here is not the node's index, so it is read as the
    // position. "QB R1100" has nothing after the position and gets 0 points.
    QVERIFY(writeFile(path,
        "U 1\n"
        "N 2\n"
        "  QN   2  \n"
        "QB R-300 40 1\n"
        "QB   R+50\t100  2.5\n"
        "QB R1100\n"
        "\n"
        "SB 8900 abc\n"
        "XX 1 2 3\n"));
    BlockFile::Contents c;
    QVERIFY(BlockFile::load(path, c));
    QCOMPARE(c.unit, std::optional<int>(1));
    QCOMPARE(c.quick.count, std::optional<int>(2));
    QCOMPARE(c.quick.positions, QStringList({ "R-300", "R+50", "R1100" }));
    QCOMPARE(c.quick.points, QList<int>({ 40, 100, 0 }));
    QCOMPARE(c.quick.timesText(2), QString("1, 2.5"));
    // The step scan has no count line; a points token that is no number reads as 0.
    QCOMPARE(c.step.count, std::optional<int>());
    // The position stays 8900 although "U 1" was read as the file's unit.
    QCOMPARE(c.step.positions, QStringList({ "8900" }));
    QCOMPARE(c.step.points, QList<int>({ 0 }));
    QCOMPARE(c.step.timesText(4), QString());
}

void tst_BlockFile::lineLayouts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<QString>("times");

    QTest::newRow("hand-written with a token more") << QByteArray("QN 1\nQB R-200 100 2 s\nQB R200 0 0\n")
                                                    << QStringList { "R-200", "R200" } << QList<int> { 100, 0 } << "2";
    QTest::newRow("written: the node's own index after the tag")
        << QByteArray("QN 1\nQB 0 8800 100 2\nQB 1 9200 0 0\n") << QStringList { "8800", "9200" }
        << QList<int> { 100, 0 } << "2";
    QTest::newRow("written eV positions come back as written")
        << QByteArray("QN 1\nQB 0 8033 100 2\nQB 1 8001 0 0\n") << QStringList { "8033", "8001" }
        << QList<int> { 100, 0 } << "2";
    QTest::newRow("written with tokens more") << QByteArray("QN 1\nQB 0 8800 100 2 x\nQB 1 9200 0 0 y z\n")
                                              << QStringList { "8800", "9200" } << QList<int> { 100, 0 } << "2";
    // The first node has index 0, so the leading 1 is taken as its position and the rest shifts by
    // one: 8800 becomes the points and 100 the time. The second line shifts likewise, as its index
    // would have to be 1, not 2.
    QTest::newRow("another index than the node's is hand-written")
        << QByteArray("QN 1\nQB 1 8800 100 2\nQB 2 9200 0 0\n") << QStringList { "1", "2" } << QList<int> { 8800, 9200 }
        << "100";
    // "0.0" equals 0 as a number but still does not count as the index.
    QTest::newRow("an index in another form is hand-written")
        << QByteArray("QN 1\nQB 0.0 8800 100 2\nQB R1 9200 0 0\n") << QStringList { "0.0", "R1" }
        << QList<int> { 8800, 9200 } << "100";
}

// A line is the written layout only when the token after the tag is the node's
// index; otherwise the tokens after the time are ignored.
void tst_BlockFile::lineLayouts()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, positions);
    QFETCH(QList<int>, points);
    QFETCH(QString, times);

    QTemporaryDir dir;
    const QString path = dir.filePath("layout.prm");
    QVERIFY(writeFile(path, text));
    BlockFile::Contents c;
    QVERIFY(BlockFile::load(path, c, 3.13553));
    QCOMPARE(c.quick.positions, positions);
    QCOMPARE(c.quick.points, points);
    QCOMPARE(c.quick.timesText(1), times);
}

void tst_BlockFile::anglesWithoutEnergy_data()
{
    QTest::addColumn<QByteArray>("angle"); // of the first node, in deg
    QTest::addColumn<double>("d"); // Å
    QTest::addColumn<bool>("read");

    // By Bragg's law 12 degrees at this spacing is a wavelength of about 1.304 Å, or roughly 9509
    // eV. The readable range includes 90 degrees but not 0.
    QTest::newRow("12 degrees") << QByteArray("12") << 3.13553 << true;
    QTest::newRow("90 degrees") << QByteArray("90") << 3.13553 << true;
    QTest::newRow("-1, an angle shown as unreachable") << QByteArray("-1") << 3.13553 << false;
    QTest::newRow("0 degrees") << QByteArray("0") << 3.13553 << false;
    QTest::newRow("95 degrees") << QByteArray("95") << 3.13553 << false;
    QTest::newRow("no number") << QByteArray("abc") << 3.13553 << false;
    QTest::newRow("12 degrees without spacing") << QByteArray("12") << 0.0 << false;
}

// An angle with no energy is refused with a debug line: the node keeps its
// position (an empty text); the other nodes are read.
void tst_BlockFile::anglesWithoutEnergy()
{
    QFETCH(QByteArray, angle);
    QFETCH(double, d);
    QFETCH(bool, read);

    QTemporaryDir dir;
    const QString path = dir.filePath("angles.prm");
    // The index after the tag is needed here: without it the line would be hand-written, the unit
    // line would not apply, and 12 would be taken as an eV text. The second node, 11.5 degrees,
    // shows that one refused angle does not stop the reading.
    QVERIFY(writeFile(path, "U 3\nQN 1\nQB 0 " + angle + " 100 2\nQB 1 11.5 0 0\n"));
    if (!read)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Block-file angle \"" + QString::fromLatin1(angle)));
    // Without a spacing no angle has an energy, so the second node is refused as well and prints
    // its own message.
    if (d == 0)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Block-file angle \"11.5\""));
    BlockFile::Contents c;
    QVERIFY(BlockFile::load(path, c, d));
    QCOMPARE(c.quick.positions.size(), 2);
    QCOMPARE(c.quick.positions[0].isEmpty(), !read);
    // toKeV gives keV while the loaded text is in eV, hence the factor 1000.
    if (read)
        QVERIFY(
            std::abs(c.quick.positions[0].toDouble() - Units::toKeV(UnitDegree, angle.toDouble(), d) * 1000) < 1e-6);
    QCOMPARE(c.quick.positions[1].isEmpty(), d == 0);
    // A refused angle empties only the position; the node's 100 points are kept.
    QCOMPARE(c.quick.points, QList<int>({ 100, 0 }));
}

void tst_BlockFile::countAndUnitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("quickCount"); // -1: not in the file
    QTest::addColumn<int>("unit"); // -1: not in the file
    // The %1 is filled with the file path in the test, since the temporary directory differs from
    // run to run. An empty text means that no message is required.
    QTest::addColumn<QString>("debug");
    QTest::newRow("QN without number is 1") << QByteArray("QN\n") << 1 << -1 << QString();
    QTest::newRow("U without number is eV") << QByteArray("U\n") << -1 << 0 << QString();
    QTest::newRow("U beyond the unit table is eV") << QByteArray("U 7\n") << -1 << 0 << QString();
    QTest::newRow("no count or unit line") << QByteArray("N 3\n") << -1 << -1 << QString();
    // A number above the limit is printed bare, while a token read as 1 is printed in quotes; the
    // expected texts depend on this difference.
    QTest::newRow("count above 10 limited")
        << QByteArray("QN 25\n") << 10 << -1 << "Block count 25 in \"%1\" limited to 10";
    QTest::newRow("count 0 read as 1") << QByteArray("QN 0\n") << 1 << -1 << "Block count \"0\" in \"%1\" read as 1";
    QTest::newRow("count no number read as 1")
        << QByteArray("QN x\n") << 1 << -1 << "Block count \"x\" in \"%1\" read as 1";
    QTest::newRow("last line wins") << QByteArray("QN 3\nU 2\nQN 5\nU 3\n") << 5 << 3 << QString();
}

void tst_BlockFile::countAndUnitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(int, quickCount);
    QFETCH(int, unit);
    QFETCH(QString, debug);
    QTemporaryDir dir;
    const QString path = dir.filePath("c.prm");
    QVERIFY(writeFile(path, text));
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debug.arg(path)));
    BlockFile::Contents c;
    QVERIFY(BlockFile::load(path, c));
    // value_or(-1) turns a missing line into the -1 used in the table, so an absent count is told
    // apart from one that was read as 1.
    QCOMPARE(c.quick.count.value_or(-1), quickCount);
    QCOMPARE(c.unit.value_or(-1), unit);
}

void tst_BlockFile::isFile9809_data()
{
    // The marker separates a missing file from an empty one, which give different results: 2 when
    // the file cannot be read, 0 when it can but its first line lacks 9809.
    QTest::addColumn<QByteArray>("text"); // "<none>": no file
    QTest::addColumn<int>("kind");
    QTest::newRow("9809 anywhere in the first line") << QByteArray("  XAFS 9809  KEK-PF\n1 2 3\n") << 1;
    QTest::newRow("9809 only on a later line") << QByteArray("N 4\n9809\n") << 0;
    QTest::newRow("block file") << QByteArray("N 4\nU 0\n") << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("missing file") << QByteArray("<none>") << 2;
}

void tst_BlockFile::isFile9809()
{
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dat");
    if (text != "<none>")
        QVERIFY(writeFile(path, text));
    QCOMPARE(BlockFile::isFile9809(path), kind);
}

void tst_BlockFile::unreadableFileChangesNothing()
{
    QTemporaryDir dir;
    BlockFile::Contents c;
    // Contents is filled beforehand so that a load which cleared or partly overwrote it before
    // failing would show up below.
    c.unit = 2;
    c.quick.positions = QStringList { "R-300" };
    QVERIFY(!BlockFile::load(dir.filePath("missing.prm"), c));
    // A directory exists but cannot be read as a file, a different failure from the missing path
    // above.
    QVERIFY(!BlockFile::load(dir.path(), c));
    QCOMPARE(c.unit, std::optional<int>(2));
    QCOMPARE(c.quick.positions, QStringList { "R-300" });
    QCOMPARE(BlockFile::isFile9809(dir.path()), 2);
}

void tst_BlockFile::unopenableSaveTarget()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("file"), "x"));
    // "file" is a regular file, so no path below it can be opened, whatever rights the user has.
    // The message is expected to name the path with the added .prm.
    const QString below = dir.filePath("file/MyBlock.prm");
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open block-file \"%1\"").arg(below)));
    QVERIFY(!BlockFile::save(dir.filePath("file/MyBlock"), stepLayout()));
    QCOMPARE(readAll(dir.filePath("file")), QByteArray("x"));
}

void tst_BlockFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MyBlock.prm");
    const QByteArray old = "N 1\nU 0\nQN 1\nQB R-300 0 300\nQB R1100 0 0\n";
    QVERIFY(writeFile(path, old));
    BlockFile::Layout big = stepLayout();
    // The plain layout takes 205 bytes and would fit under the 256-byte limit. Forty more copies
    // of the five step nodes bring the shown scan to 205 nodes, at 14 bytes or more per line, so
    // the write runs into the limit.
    for (int i = 0; i < 40; ++i)
        big.shown.nodes.append(big.step.nodes);
    // The path is escaped because its dots would otherwise match any character; only the start of
    // the message is fixed.
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("^Can't write block-file \"" + QRegularExpression::escape(path)));
    // Starts as true so that the check for failure below can pass only through the result of save.
    bool ok = true;
    {
        // The inner block ends the life of the limit before the checks and the reading of the file
        // begin.
        const FileSizeLimit limit(256);
        ok = BlockFile::save(path, big);
    }
    QVERIFY(!ok);
    QCOMPARE(readAll(path), old);
    // The old file must be the only one listed, so a partly written file left beside it would fail
    // the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "MyBlock.prm" });
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_BlockFile)
#include "tst_blockfile.moc"
