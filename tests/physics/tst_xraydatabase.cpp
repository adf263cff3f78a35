/*
 * Loads element tables into XrayDataBase and checks the records that come out, by symbol and by
 * number. The database is shared by the whole process, so tests clear it and load the table they
 * need, either the built-in one or a small one with odd rows. Each row is read in two ways: header
 * rows name the columns for edges, yields and lines, while edgeEnergy, edgeC, edgeD and emission
 * come from fixed positions. Two tests start child processes, one for reference values and one
 * because a table that cannot be opened ends the process.
 */
#include "physics/xraydatabase.h"

#include "common/testdata.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString dataFile(const char *name)
{
    return TestData::path(QLatin1String(name));
}

// The leading colon names a resource built into the program, so no file on disk is needed.
// Clearing first makes the result independent of the table an earlier test has loaded.
void loadShipped()
{
    XrayDataBase::clear();
    XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
}

// Values the shipped table keeps from the table it replaces instead of xraylib's (keV).
double keptValue(int z, int edge)
{
    // Edge 0 is the K edge, as in edgeNames(). agreesWithXraylib() asks here first and loosens its
    // comparison for the two edges listed, iron and copper.
    if (edge == 0 && z == 26)
        return 7.11326288;
    if (edge == 0 && z == 29)
        return 8.98436029;
    // No edge has the energy 0, so it can stand for "not kept".
    return 0;
}

} // namespace

class tst_XrayDataBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void atom_data();
    void atom();
    void shippedRows();
    void headerRowsAsRecords();
    void lightElementsHaveNoEdges();
    void copperLines();
    void agreesWithXraylib();
    void columnDefinitions();
    void shortAndOddRows();
    void whiteSpace_data();
    void whiteSpace();
    void missingTableEndsProcess();
};

void tst_XrayDataBase::atom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("z");

    QTest::newRow("symbol") << "Cu"
                            << "Cu" << 29;
    QTest::newRow("number") << "29"
                            << "Cu" << 29;
    QTest::newRow("symbol is case-sensitive") << "cu"
                                              << "" << 0;
    // The two kinds of miss differ: a number past the table gives z -1, while an unknown symbol or
    // a negative number gives 0. Both leave the symbol empty.
    QTest::newRow("number beyond the table") << "200"
                                             << "" << -1;
    QTest::newRow("empty text") << ""
                                << "" << 0;
    // The text is found as a symbol here, because the table's first row starts with the field "0"
    // and is stored like an element. atomByNumber(0) gives another record.
    QTest::newRow("zero is the column-number row") << "0"
                                                   << "0" << 1;
    QTest::newRow("negative number") << "-3"
                                     << "" << 0;
    QTest::newRow("last element") << "98"
                                  << "Cf" << 98;
    // The column-number row also carries the number 1. Hydrogen comes later in the table and takes
    // that place in the lookup by number.
    QTest::newRow("hydrogen by number") << "1"
                                        << "H" << 1;
}

void tst_XrayDataBase::atom()
{
    QFETCH(QString, text);
    QFETCH(QString, symbol);
    QFETCH(int, z);
    loadShipped();
    const aAtom a = XrayDataBase::atom(text);
    QCOMPARE(a.symbol, symbol);
    QCOMPARE(a.z, z);
}

void tst_XrayDataBase::shippedRows()
{
    loadShipped();
    QCOMPARE(XrayDataBase::edgeNames(), (QStringList { "K", "L1", "L2", "L3" }));
    for (int z = 1; z <= 98; ++z)
        QCOMPARE(XrayDataBase::atomByNumber(z, aAtom()).z, z);

    const aAtom cu = XrayDataBase::atom(QStringLiteral("Cu"));
    QCOMPARE(cu.weight, 63.546);
    QCOMPARE(cu.edges[0].energy, 8.98436029);
    QCOMPARE(cu.edges[0].name, QStringLiteral("K"));
    QCOMPARE(cu.edges[0].label, QStringLiteral("Cu K"));
    // The same edge read from its fixed position has to agree with the value found through the
    // column definition above.
    QCOMPARE(cu.edgeEnergy[0], 8.98436029);
    QCOMPARE(cu.emission[1], 8.0478); // Ka1 from the fixed emission column

    const aAtom fe = XrayDataBase::atom(QStringLiteral("26"));
    QCOMPARE(fe.symbol, QStringLiteral("Fe"));
    QCOMPARE(fe.weight, 55.847);
    QCOMPARE(fe.edges[0].energy, 7.11326288);

    // The fifth slot and the M lines are never filled; C and D coefficients are absent.
    for (const aAtom &a : XrayDataBase::byNumber()) {
        // There are five slots although edgeNames() lists four edges, so code that walks the slots
        // meets -1 in the last one.
        QCOMPARE(a.edges.size(), 5);
        QCOMPARE(a.edges[4].energy, -1.0);
        QVERIFY(a.lines[4].isEmpty());
        QCOMPARE(a.edgeC[0], -1.0);
        QCOMPARE(a.edgeD[3], -1.0);
    }
}

void tst_XrayDataBase::headerRowsAsRecords()
{
    loadShipped();
    const aAtom numbers = XrayDataBase::bySymbol().value(QStringLiteral("0"));
    QCOMPARE(numbers.z, 1);
    // In the first row each field holds its own column number: the symbol is "0", z is 1 and the
    // weight is 2. A 3 here therefore shows that slot 0 is read from column 3.
    QCOMPARE(numbers.edgeEnergy[0], 3.0); // read by fixed position
    for (const AbsEdge &e : numbers.edges)
        QCOMPARE(e.energy, -1.0); // defined only by the row after it

    const aAtom blank = XrayDataBase::atomByNumber(0, aAtom());
    QCOMPARE(blank.z, 0);
    QCOMPARE(blank.weight, 0.0);
    QVERIFY(blank.symbol.isEmpty());
    QCOMPARE(blank.emission[0], -1.0);
    QCOMPARE(XrayDataBase::bySymbol().value(QString()).z, 0);
}

void tst_XrayDataBase::lightElementsHaveNoEdges()
{
    // Both ways of reading must report the missing edges as -1, not as 0, which would pass for an
    // energy.
    loadShipped();
    for (const char *symbol : { "H", "He" }) {
        const aAtom a = XrayDataBase::atom(QLatin1String(symbol));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(a.edges[i].energy, -1.0);
            QCOMPARE(a.edgeEnergy[i], -1.0);
        }
    }
}

void tst_XrayDataBase::copperLines()
{
    loadShipped();
    const aAtom cu = XrayDataBase::atom(QStringLiteral("Cu"));
    const FluoLine *ka1 = nullptr;
    // The line is looked up by name, so the test does not depend on the order of the columns. The
    // pointer stays valid because cu is a local copy that is not changed.
    for (const FluoLine &l : cu.lines[0]) {
        if (l.line == QLatin1String("Ka1"))
            ka1 = &l;
    }
    QVERIFY(ka1);
    QCOMPARE(ka1->name, QStringLiteral("K"));
    // This comes from the defined line column. The fixed emission column checked in shippedRows()
    // holds 8.0478 for the same line, so the two must not be expected to match.
    QCOMPARE(ka1->energy, 8.0463);
    QCOMPARE(ka1->rate, 0.577108);
    QCOMPARE(cu.yields[0].name, QStringLiteral("K"));
    QVERIFY(cu.yields[0].yield > 0.4 && cu.yields[0].yield < 0.5);
}

void tst_XrayDataBase::agreesWithXraylib()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ZENTREL_SOURCE_DIR "/tools/xraytable/gen_xraydatabase.py"), QStringLiteral("--reference") });
    // The wait also returns false when the interpreter cannot be started, so a missing Python
    // fails here and not in the parsing below.
    QVERIFY2(python.waitForFinished(60000), "Debian's python3 with xraylib is needed (scripts/install-deps)");
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    loadShipped();
    const QStringList rows
        = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Elements 3 to 98 make 96 rows; hydrogen and helium have no edges to compare.
    QCOMPARE(rows.size(), 96); // Li to Cf
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char(' '));
        // The fields are the element number, then four edge energies, four yields and four line
        // counts, one for each of K, L1, L2 and L3: 1 + 3 * 4 = 13.
        QCOMPARE(f.size(), 13);
        const int z = f[0].toInt();
        const aAtom a = XrayDataBase::atomByNumber(z, aAtom());
        const QByteArray where = a.symbol.toLatin1();
        for (int i = 0; i < 4; ++i) {
            // The reference marks a missing value with "=", which becomes the -1 that the database
            // uses for the same case.
            const double ref = f[1 + i] == QLatin1String("=") ? -1 : f[1 + i].toDouble();
            // A kept value has to equal its own number and still lie within 0.01 keV, that is 10
            // eV, of the reference. Other edges must match the reference exactly, with no rounding
            // allowed.
            if (keptValue(z, i) != 0) {
                QCOMPARE(a.edges[i].energy, keptValue(z, i));
                QVERIFY2(qAbs(a.edges[i].energy - ref) < 0.01, where.constData());
            } else {
                QVERIFY2(a.edges[i].energy == ref, where.constData());
            }
            const double yieldRef = f[5 + i] == QLatin1String("=") ? -1 : f[5 + i].toDouble();
            QVERIFY2(a.yields[i].yield == yieldRef, where.constData());
            QVERIFY2(a.lines[i].size() == f[9 + i].toInt(), where.constData());
            // A line of an edge lies below the edge: catches energy and rate columns mixed up.
            for (const FluoLine &l : a.lines[i]) {
                QVERIFY2(l.energy > 0 && (a.edges[i].energy < 0 || l.energy < a.edges[i].energy), where.constData());
                QVERIFY2(l.rate > 0 && l.rate <= 1, where.constData());
            }
        }
        QVERIFY2(a.edges[0].energy > 0, where.constData());
    }
}

void tst_XrayDataBase::columnDefinitions()
{
    XrayDataBase::clear();
    // Expected messages have to be announced before load() prints them. Qt Test fails the test if
    // an announced message does not appear, so these lines also check that the problems are
    // reported.
    QTest::ignoreMessage(QtDebugMsg, "Duplicate AE-def \"K\" 3 4");
    QTest::ignoreMessage(QtDebugMsg, "unknow type of f-line definition \"bogus\"");
    QTest::ignoreMessage(QtDebugMsg, "Duplicate w-def \"K\" 5 14");
    QTest::ignoreMessage(QtDebugMsg, "Duplicate line-def \"K\" \"Ka1\" 7 15");
    XrayDataBase::load(dataFile("columns.txt"));

    const aAtom x = XrayDataBase::atom(QStringLiteral("Xx"));
    QCOMPARE(x.z, 5);
    QCOMPARE(x.weight, 10.5);
    // The first AE-K definition stays; L1 is "=", L3 present; an unknown edge is not stored.
    QCOMPARE(x.edges[0].energy, 1.5);
    QCOMPARE(x.edges[0].label, QStringLiteral("Xx K"));
    QCOMPARE(x.edges[1].energy, -1.0);
    QVERIFY(x.edges[1].name.isEmpty());
    QCOMPARE(x.edges[2].energy, -1.0);
    QCOMPARE(x.edges[3].energy, 0.5);
    QCOMPARE(x.edges[3].label, QStringLiteral("Xx L3"));
    QCOMPARE(x.yields[0].yield, 0.25);
    QCOMPARE(x.yields[3].yield, -1.0); // not a number
    // Rate before energy still pairs; a line without rate or energy, and M lines, are not stored.
    QCOMPARE(x.lines[0].size(), 1);
    QCOMPARE(x.lines[0][0].line, QStringLiteral("Ka1"));
    QCOMPARE(x.lines[0][0].energy, 1.4);
    QCOMPARE(x.lines[0][0].rate, 0.6);
    for (int i = 1; i < 5; ++i)
        QVERIFY(x.lines[i].isEmpty());

    // Fixed positions read whatever the row holds there; "=" and text become -1.
    QCOMPARE(x.edgeEnergy[0], 1.5);
    QCOMPARE(x.edgeC[0], 0.25);
    QCOMPARE(x.edgeD[0], 0.6);
    QCOMPARE(x.edgeEnergy[1], 1400.0);
    QCOMPARE(x.edgeD[1], -1.0);
    QCOMPARE(x.edgeD[3], -1.0);
    QCOMPARE(x.edgeEnergy[4], -1.0); // row too short for slot 4
    QCOMPARE(x.emission[0], -1.0);
}

void tst_XrayDataBase::shortAndOddRows()
{
    XrayDataBase::clear();
    // Each call accounts for one message, and this table prints the four that columnDefinitions()
    // spells out, hence four equal lines.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Duplicate|^unknow")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Duplicate|^unknow")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Duplicate|^unknow")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Duplicate|^unknow")));
    XrayDataBase::load(dataFile("columns.txt"));

    // Blanks around commas are separators; a three-field row is an element without edges.
    const aAtom y = XrayDataBase::atom(QStringLiteral("Yy"));
    QCOMPARE(y.z, 6);
    QCOMPARE(y.weight, 1.0);
    QCOMPARE(y.edges[0].energy, -1.0);
    QCOMPARE(XrayDataBase::atom(QStringLiteral("Zz")).z, 0); // two fields: ignored
    QVERIFY(!XrayDataBase::bySymbol().contains(QStringLiteral("#")));
    QCOMPARE(XrayDataBase::bySymbol().value(QStringLiteral("#remark")).z, 0);

    // A later row with the same number replaces the record by number only.
    QCOMPARE(XrayDataBase::atom(QStringLiteral("5")).symbol, QStringLiteral("Xx2"));
    // The lookup by symbol still finds the earlier row, so the two lookups can return different
    // records for number 5.
    QCOMPARE(XrayDataBase::atom(QStringLiteral("Xx")).edges[0].energy, 1.5);
    QCOMPARE(XrayDataBase::atomByNumber(0, aAtom()).z, 0);
    QCOMPARE(XrayDataBase::atomByNumber(42, aAtom()).z, -1);
}

void tst_XrayDataBase::whiteSpace_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("z");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("kEdge");

    QTest::newRow("blanks and tabs around fields") << QByteArray(" Aa ,\t3 , 1.5\t, 2.0  ") << "Aa" << 3 << 1.5 << 2.0;
    QTest::newRow("carriage return ends the row") << QByteArray("Aa,3,1.5,2.0\r") << "Aa" << 3 << 1.5 << 2.0;
    // Latin-1 no-break space and next-line are white space too.
    QTest::newRow("Latin-1 spaces") << QByteArray("\xa0") + "Aa\x85,3,1.5\xa0,2.0"
                                    << "Aa" << 3 << 1.5 << 2.0;
    QTest::newRow("spaces inside a symbol become one") << QByteArray("A \t a,3,1.5,2.0") << "A a" << 3 << 1.5 << 2.0;
    // A field that is not wholly a number gives 0 as a weight but -1 as an edge energy. The row "a
    // number and more" expects the same of trailing letters and of hexadecimal.
    QTest::newRow("a blank inside a number is no number") << QByteArray("Aa,3,1 5,2 0") << "Aa" << 3 << 0.0 << -1.0;
    // A negative energy such as -2 is not kept as it stands: it becomes the usual -1.
    QTest::newRow("signs and exponents") << QByteArray("Aa,+3,1e1,-2") << "Aa" << 3 << 10.0 << -1.0;
    QTest::newRow("a sign before the number") << QByteArray("Aa,3,+1.5,2.5e-1") << "Aa" << 3 << 1.5 << 0.25;
    QTest::newRow("a point at either end") << QByteArray("Aa,3,1.,.5") << "Aa" << 3 << 1.0 << 0.5;
    QTest::newRow("a number and more") << QByteArray("Aa,3,1.5x,0x10") << "Aa" << 3 << 0.0 << -1.0;
}

void tst_XrayDataBase::whiteSpace()
{
    QFETCH(QByteArray, row);
    QTemporaryDir dir;
    QFile table(dir.filePath(QStringLiteral("table.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    // The first row numbers the columns and the second defines column 3 as the K edge, so the
    // fourth field of the tested row is the edge energy.
    table.write("0,1,2,3\n#,IDLINE,#,AE-K\n" + row + "\n");
    // Closing writes out what is still buffered; load() opens the file again by name and would
    // otherwise find it incomplete.
    table.close();
    XrayDataBase::clear();
    XrayDataBase::load(table.fileName());

    QFETCH(QString, symbol);
    // Checked first, because atom() also returns a record for a symbol it does not know, and a
    // wrongly split symbol would then show up as a wrong number.
    QVERIFY(XrayDataBase::bySymbol().contains(symbol));
    const aAtom a = XrayDataBase::atom(symbol);
    QTEST(a.z, "z");
    QTEST(a.weight, "weight");
    QTEST(a.edges[0].energy, "kEdge");
}

void tst_XrayDataBase::missingTableEndsProcess()
{
    // A failed load would take the test program down with it, so it happens in a helper. The
    // helper itself returns 2 for wrong arguments and 0 after loading, so status 1 can come only
    // from the load.
    QProcess loader;
    loader.start(QStringLiteral(XRAYDB_LOADER), { QStringLiteral("/nonexistent/XrayDataBase2.txt") });
    QVERIFY(loader.waitForFinished(30000));
    QCOMPARE(loader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(loader.exitCode(), 1);
    QVERIFY(loader.readAllStandardError().contains("Cannot open [/nonexistent/XrayDataBase2.txt]"));

    // The same helper succeeds on a table it can open.
    loader.start(QStringLiteral(XRAYDB_LOADER), { dataFile("columns.txt") });
    QVERIFY(loader.waitForFinished(30000));
    QCOMPARE(loader.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_XrayDataBase)
#include "tst_xraydatabase.moc"
