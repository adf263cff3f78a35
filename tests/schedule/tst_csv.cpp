/*
 * Exercises the CSV codec and its file access at three levels: single rows as text, whole files
 * compared byte for byte, and ScheduleEdit forms turned into rows and back. Tables of input and
 * expected output drive the codec checks, while the file checks work in temporary directories or
 * on prepared test data. Where a call is meant to fail, the expected debug message is announced
 * before the call, and the old file or list is then checked to be unchanged. The form tests come
 * after a set-up step that loads configuration and element data.
 */
#include "schedule/csv.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "common/scratchfiles.h"
#include "common/testdata.h"
#include "physics/xraydatabase.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <unistd.h>

namespace {

// Stands in for a schedule entry: its row is whatever it was given.
struct RowEntry
{
    QStringList row;
    // Together with fromStringList this is all that Csv::rowsOf and Csv::appendEntries can ask of
    // an entry. RowEntry is local to this file, so both must be templates, and they can be tested
    // here without any form.
    QStringList toStringList() const { return row; }
    // Accepts a list of any length unchanged, so a test sees exactly the fields the reader passed
    // on, with no defaults filled in.
    bool fromStringList(const QStringList &list)
    {
        row = list;
        return true;
    }
};

using namespace ScratchFiles;

// Makes enough output to run into a file size limit: the fixed text alone is 39 characters a row,
// so 200 rows exceed 7800 bytes. The comma in the text also makes each second field a quoted one.
QList<QStringList> bigRows(int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({ QString::number(i), QStringLiteral("sample with a long description, number %1").arg(i) });
    return rows;
}

} // namespace

// QtTest calls the private slots in the order declared and pairs a slot with the one of the same
// name plus _data. The class has no fields, so tests share only what initTestCase sets up
// globally.
class tst_Csv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void csvFilePath_data();
    void csvFilePath();
    void encodeRow_data();
    void encodeRow();
    void decodeRow_data();
    void decodeRow();
    void writeHeaderAndLine();
    void readRowsSkipsCommentsAndEmptyRows();
    void byteOrderMark_data();
    void byteOrderMark();
    void readIntoEntriesKeepsExistingOnes();
    void randomRowsRoundTrip();
    void writeUsesCsvSuffix();
    void appendKeepsNameAndOldRows();
    void unopenableFiles();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void unwritableDirectoryKeepsOldFile();
    void entriesThroughFile();
    void shortRowIntoEntry();
    void unreadableFileLeavesEntries();
};

void tst_Csv::initTestCase()
{
    Config::clear();
    // A failed QVERIFY returns at once, so the tables are not built after a config that could not
    // be read. QtTest then skips the remaining tests as well.
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("entry.cfg"))));
    SetupTables::instance().build();
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
}

void tst_Csv::csvFilePath_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("txt suffix replaced") << "/data/plan.txt"
                                         << "/data/plan.csv";
    QTest::newRow("no suffix gets csv") << "/data/plan"
                                        << "/data/plan.csv";
    QTest::newRow("only the last suffix") << "/data/a.b.txt"
                                          << "/data/a.b.csv";
    QTest::newRow("csv stays") << "/data/plan.csv"
                               << "/data/plan.csv";
    // The expected path is worked out at run time because it depends on the directory the test is
    // started in.
    QTest::newRow("relative made absolute") << "plan.txt" << QDir::current().absoluteFilePath("plan.csv");
}

void tst_Csv::csvFilePath()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    QCOMPARE(Csv::csvFilePath(given), written);
}

void tst_Csv::encodeRow_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain fields") << QStringList { "1", "S001", "Cu" } << "1,S001,Cu";
    QTest::newRow("empty fields written as nothing") << QStringList { "1", "", "", "x" } << "1,,,x";
    QTest::newRow("comma quoted") << QStringList { "1", "Fe foil, thin" } << "1,\"Fe foil, thin\"";
    QTest::newRow("quote doubled") << QStringList { "say \"hi\"" } << "\"say \"\"hi\"\"\"";
    // The single quote is doubled and then wrapped in a pair, which makes four quotes in the line.
    QTest::newRow("lone quote") << QStringList { "\"" } << "\"\"\"\"";
    QTest::newRow("comma and quote wrapped once") << QStringList { "a,\"b\"" } << "\"a,\"\"b\"\"\"";
    // A line that starts with # is read as a comment, so an unquoted "#3" would lose the whole
    // row. With the quote in front, the line no longer starts with #.
    QTest::newRow("leading # of the first field quoted") << QStringList { "#3", "S" } << "\"#3\",S";
    QTest::newRow("# in a later field unchanged") << QStringList { "3", "#S" } << "3,#S";
    // A record must stay on one line, so this conversion is one-way: reading gives back the blank,
    // not the break. CR LF counts as one break, hence "c d" with a single blank.
    QTest::newRow("line breaks become blanks") << QStringList { "a\nb", "c\r\nd" } << "a b,c d";
    // At the start of a file this character has the same UTF-8 bytes as a byte-order mark and
    // would be dropped on reading. Quoting puts the quote character first instead.
    QTest::newRow("leading U+FEFF of the first field quoted")
        << QStringList { QString(QChar(0xFEFF)) + "#1", "S" } << QString(QChar('"')) + QChar(0xFEFF) + "#1\",S";
    QTest::newRow("U+FEFF in a later field unchanged")
        << QStringList { "1", QString(QChar(0xFEFF)) + "S" } << QString("1,") + QChar(0xFEFF) + "S";
}

void tst_Csv::encodeRow()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    QCOMPARE(Csv::encodeRow(fields), line);
}

void tst_Csv::decodeRow_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // An empty line gives a list of size zero, not a list holding one empty string.
    QTest::newRow("empty line has no field") << "" << QStringList {};
    QTest::newRow("double comma gives empty field") << "a,,b" << QStringList { "a", "", "b" };
    // This makes the format lossy at the end of a row: { "a", "b", "" } and { "a", "b" } read back
    // alike. Code that needs a fixed field count has to cope with shorter rows.
    QTest::newRow("trailing comma adds no field") << "a,b," << QStringList { "a", "b" };
    QTest::newRow("quoted comma") << "1,\"x, y\",z" << QStringList { "1", "x, y", "z" };
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",2" << QStringList { "say \"hi\"", "2" };
    QTest::newRow("blanks kept") << " a , b" << QStringList { " a ", " b" };
}

void tst_Csv::decodeRow()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    Csv csv;
    QCOMPARE(csv.readCsvLine(line), fields);
}

void tst_Csv::writeHeaderAndLine()
{
    QString text;
    QTextStream out(&text);
    Csv csv;
    csv.writeHeader(out);
    csv.writeCsvLine(out, { "1", "a,b" });
    csv.writeCsvLine(out, { "2" });
    // The text begins with the first row, so writeHeader contributes nothing to it. The stream
    // appends straight to the string, so no flush is needed before comparing.
    QCOMPARE(text, QString("1,\"a,b\"\n2\n"));
}

void tst_Csv::readRowsSkipsCommentsAndEmptyRows()
{
    // CR LF line ends, a comment line, an empty and a blank row, a "#2" row,
    // a short row, quotes, UTF-8 text and a row of commas only.
    const QString path = TestData::path("csv-mixed.csv");
    Csv csv;
    QList<QStringList> rows;
    QVERIFY(csv.readRows(path, rows));
    // Rows keep their own lengths, here 5, 7 and 3 fields, and are not padded to match. The last
    // one shows that a row of commas is data, unlike a blank row; as a trailing comma adds no
    // field, three commas yield three empty fields.
    const QList<QStringList> expected {
        { "1", "S001", "Fe foil, thin", "", "Fe-0001.dat" },
        { "2", "say \"hi\"", QString::fromUtf8("\xe8\xa9\xa6\xe6\x96\x99 A"), "", "", "Fe", "K" },
        { "", "", "" },
    };
    QCOMPARE(rows, expected);
}

void tst_Csv::byteOrderMark_data()
{
    QTest::addColumn<QList<QStringList>>("rows"); // written first; empty: none
    QTest::addColumn<QByteArray>("bytes"); // the file's bytes
    QTest::addColumn<QList<QStringList>>("read");

    const QString feff(QChar(0xFEFF));
    const QList<QStringList> none;
    // U+FEFF becomes the bytes EF BB BF, but the field is quoted, so the file starts with a quote
    // character. The reader therefore keeps the character as part of the field.
    QTest::newRow("a holder pasted with U+FEFF before #1")
        << QList<QStringList> { { feff + "#1", "S001" }, { "2", "S002" } }
        << QByteArray("\"\xef\xbb\xbf#1\",S001\n2,S002\n")
        << QList<QStringList> { { feff + "#1", "S001" }, { "2", "S002" } };
    // The byte literal is split after \xbf because a hex escape takes in all hex digits that
    // follow it; written in one piece, the 1 would become part of the escape.
    QTest::newRow("a holder pasted with U+FEFF before 1") << QList<QStringList> { { feff + "1", "S001" } }
                                                          << QByteArray("\"\xef\xbb\xbf"
                                                                        "1\",S001\n")
                                                          << QList<QStringList> { { feff + "1", "S001" } };
    QTest::newRow("a spreadsheet's byte-order mark is skipped")
        << none
        << QByteArray("\xef\xbb\xbf"
                      "1,S001\n2,S002\n")
        << QList<QStringList> { { "1", "S001" }, { "2", "S002" } };
    // The mark has to go before the test for comments. Left in place, it would hide the # and turn
    // "# plan" into a data row.
    QTest::newRow("a byte-order mark before a comment row")
        << none << QByteArray("\xef\xbb\xbf# plan\n3,S003\n") << QList<QStringList> { { "3", "S003" } };
}

// No written file starts with bytes that read as a byte-order mark; one that a
// spreadsheet put there is skipped.
void tst_Csv::byteOrderMark()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, read);

    QTemporaryDir dir;
    const QString path = dir.filePath("plan.csv");
    Csv csv;
    // An empty list selects the raw bytes, standing for a file made elsewhere; otherwise the
    // writer under test makes the file. The byte comparison below then checks the writer in the
    // second case.
    if (rows.isEmpty())
        QVERIFY(writeFile(path, bytes));
    else
        QVERIFY(csv.writeRows(path, rows));
    QCOMPARE(readAll(path), bytes);
    QList<QStringList> back;
    QVERIFY(csv.readRows(path, back));
    QCOMPARE(back, read);
}

void tst_Csv::readIntoEntriesKeepsExistingOnes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.csv");
    QVERIFY(writeFile(path, "# header comment\n1,a\n\n2,b,c\n"));

    Csv csv;
    // This entry lives on the stack and must not be deleted. appendEntries allocates the ones it
    // adds and leaves them to the caller, which is why only entries 1 and 2 are deleted at the
    // end.
    RowEntry first { { "0", "kept" } };
    QList<RowEntry *> entries { &first };
    QList<QStringList> rows;
    QVERIFY(csv.readRows(path, rows));
    Csv::appendEntries(rows, entries);

    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0], &first);
    QCOMPARE(entries[0]->row, QStringList({ "0", "kept" }));
    QCOMPARE(entries[1]->row, QStringList({ "1", "a" }));
    QCOMPARE(entries[2]->row, QStringList({ "2", "b", "c" }));
    delete entries[1];
    delete entries[2];
}

void tst_Csv::randomRowsRoundTrip()
{
    // Fields drawn from characters the codec treats specially; the last field
    // of a row is never empty, as a trailing empty field is not kept by the format.
    const QString alphabet = QString::fromUtf8("a,\"# R-1.5\xe8\xa9\xa6");
    // The fixed seed gives the same 200 rows on every run, so a failure can be repeated.
    QRandomGenerator rng(20261231);
    QList<QStringList> rows;
    for (int r = 0; r < 200; ++r) {
        QStringList row;
        const int n = 1 + rng.bounded(40);
        for (int f = 0; f < n; ++f) {
            QString field;
            // bounded(6) yields 0 to 5, so the last field has 1 to 6 characters and the others 0
            // to 5. A row has 1 to 40 fields.
            const int len = (f == n - 1 ? 1 : 0) + rng.bounded(6);
            for (int c = 0; c < len; ++c)
                field.append(alphabet[rng.bounded(alphabet.size())]);
            row.append(field);
        }
        // Rows that are blank are dropped on reading.
        if (row.join(QString()).trimmed().isEmpty())
            row.last() = QStringLiteral("x");
        rows.append(row);
    }

    QTemporaryDir dir;
    Csv csv;
    QList<RowEntry *> source;
    for (const QStringList &row : rows)
        source.append(new RowEntry { row });
    QVERIFY(csv.writeRows(dir.filePath("plan.csv"), Csv::rowsOf(source)));

    QList<QStringList> back;
    QVERIFY(csv.readRows(dir.filePath("plan.csv"), back));
    QCOMPARE(back, rows);
    qDeleteAll(source);
}

void tst_Csv::writeUsesCsvSuffix()
{
    QTemporaryDir dir;
    Csv csv;
    QVERIFY(csv.writeRows(dir.filePath("plan.txt"), { { "1", "a" } }));
    // writeRows swaps the suffix before it opens anything, so nothing appears under the name
    // given.
    QVERIFY(!QFile::exists(dir.filePath("plan.txt")));
    QCOMPARE(readAll(dir.filePath("plan.csv")), QByteArray("1,a\n"));

    // Writing again replaces the file.
    QVERIFY(csv.writeRows(dir.filePath("plan"), { { "2", "b" } }));
    QCOMPARE(readAll(dir.filePath("plan.csv")), QByteArray("2,b\n"));
}

void tst_Csv::appendKeepsNameAndOldRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.txt");
    Csv csv;
    // Appending also creates a missing file. Unlike writeRows it keeps the given name, so the rows
    // land in plan.txt.
    QVERIFY(csv.appendRows(path, { { "1", "a" } }));
    QCOMPARE(readAll(path), QByteArray("1,a\n"));

    // The old bytes stay as they are, line ends included.
    QVERIFY(writeFile(path, "1,a\r\n2,no line end"));
    QVERIFY(csv.appendRows(path, { { "3", "c,d" } }));
    // The old text has no final line end, so one is added before the new row; otherwise the two
    // would merge into "2,no line end3". Added line ends are \n even where older lines use CR LF.
    QCOMPARE(readAll(path), QByteArray("1,a\r\n2,no line end\n3,\"c,d\"\n"));
    QVERIFY(!QFile::exists(dir.filePath("plan.csv")));
}

void tst_Csv::unopenableFiles()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("file"), "x"));
    Csv csv;

    // A path below a regular file cannot be created, even by root.
    const QString csvBelowFile = dir.filePath("file/plan.csv");
    // The message names the path ending in .csv although the call passes plan.txt, because the
    // suffix is replaced first. ignoreMessage must precede the call, and the test fails if the
    // message does not appear.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open \"%1\" to write").arg(csvBelowFile)));
    QVERIFY(!csv.writeRows(dir.filePath("file/plan.txt"), { { "1" } }));

    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open \"%1\" to append").arg(csvBelowFile)));
    QVERIFY(!csv.appendRows(csvBelowFile, { { "1" } }));

    const QString missing = dir.filePath("missing.csv");
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open \"%1\" to read").arg(missing)));
    // The list starts with a row so that the check can tell an untouched list from one that was
    // cleared.
    QList<QStringList> rows { { "kept" } };
    QVERIFY(!csv.readRows(missing, rows));
    QCOMPARE(rows, QList<QStringList>({ { "kept" } }));
}

void tst_Csv::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("append");
    QTest::newRow("write") << false;
    QTest::newRow("append") << true;
}

void tst_Csv::failedWriteKeepsOldFile()
{
    QFETCH(bool, append);
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.csv");
    // Mixed line ends and a quoted field would reveal a rewrite that passed the old rows through
    // the codec or normalised the breaks.
    const QByteArray old = "1,old entry\r\n2,\"kept, byte for byte\"\n";
    QVERIFY(writeFile(path, old));

    Csv csv;
    // Starts as true so that the later check can succeed only through the value the call returns.
    bool ok = true;
    // Only the start of the message is matched. The path is escaped because characters such as the
    // dot in plan.csv have a meaning in a regular expression.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Can't write \"" + QRegularExpression::escape(path)));
    {
        // The limit object lives only in this block, so it is gone before the checks below run.
        // The 200 rows are far larger than the 1024 given here, so the write breaks off partway.
        const FileSizeLimit limit(1024);
        ok = append ? csv.appendRows(path, bigRows(200)) : csv.writeRows(path, bigRows(200));
    }
    QVERIFY(!ok);
    QCOMPARE(readAll(path), old);
    // No other file, such as a partly written one, may be listed beside the old one after the
    // failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "plan.csv" });
}

void tst_Csv::unwritableDirectoryKeepsOldFile()
{
    // Permission bits do not hold root back, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        QSKIP("root writes into read-only directories");
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.csv");
    QVERIFY(writeFile(path, "1,old\n"));
    // Without write permission no file can be created in the directory, yet existing ones can
    // still be read for the final check. The old file's own permissions are not changed.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    Csv csv;
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open \"%1\" to write").arg(path)));
    const bool ok = csv.writeRows(path, { { "2", "new" } });
    // Restored before any check, since a failed QVERIFY returns at once and QTemporaryDir could
    // then not remove the file inside.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!ok);
    QCOMPARE(readAll(path), QByteArray("1,old\n"));
}

void tst_Csv::entriesThroughFile()
{
    // A holder text that looks like a comment, quotes and commas, iron typed by
    // number with a blank edge.
    ScheduleEdit a;
    a.ui->HolderNo->setText("#5");
    a.ui->Comment->setText("Fe foil, \"thin\"");
    a.ui->TargetElm->setText("26");
    a.ui->TargetCore->setText("");
    // A user-defined step scan in keV with relative nodes.
    ScheduleEdit b;
    b.ui->HolderNo->setText("2");
    b.ui->ScanType->setCurrentIndex(1);
    b.ui->BlockDefType->setCurrentIndex(2);
    b.ui->BlockUnit->setCurrentIndex(1);
    b.ui->MeasTimes->setText("1, 2,5");
    b.toRel();
    // A quick scan from a block-definition file.
    ScheduleEdit c;
    c.ui->HolderNo->setText("3");
    c.ui->BlockDefType->setCurrentIndex(1);
    c.ui->BlockDefFile->setText("my blocks, v2.prm");
    // Taken before writing, these rows are the reference for the file, the stream and the appended
    // entry below.
    const QList<QStringList> rows { a.toStringList(), b.toStringList(), c.toStringList() };

    QTemporaryDir dir;
    Csv csv;
    QVERIFY(csv.writeCsv(dir.filePath("plan.txt"), { &a, &b, &c }));

    const QList<QByteArray> lines = readAll(dir.filePath("plan.csv")).split('\n');
    // Three rows that each end in \n split into four parts, the last one empty. A line break left
    // inside a field would raise the count.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("\"#5\",S001,\"Fe foil, \"\"thin\"\"\","));
    // The sixth and seventh fields hold the element and its edge: the typed 26 is written as Fe
    // and the blank edge as K.
    QCOMPARE(Csv::decodeRow(QString::fromUtf8(lines[0])).mid(5, 2), QStringList({ "Fe", "K" }));
    QCOMPARE(Csv::decodeRow(QString::fromUtf8(lines[1])).size(), 30);

    ScheduleEdit kept;
    QList<ScheduleEdit *> entries { &kept };
    QVERIFY(csv.readCsv(dir.filePath("plan.csv"), entries));
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0], &kept);
    // The entries read are added after the one already in the list, so row i belongs to entry i +
    // 1.
    for (int i = 0; i < 3; ++i) {
        // Without a parent no other object deletes these entries, so the caller must. The list
        // passed to qDeleteAll starts at index 1 because kept is on the stack.
        QCOMPARE(entries[i + 1]->parent(), nullptr);
        QCOMPARE(entries[i + 1]->toStringList(), rows[i]);
    }
    qDeleteAll(entries.mid(1));

    // The stream operations write and read the same rows.
    QString text;
    QTextStream out(&text);
    csv.writeBody(out, { &a, &b, &c });
    QCOMPARE(text.toUtf8(), readAll(dir.filePath("plan.csv")));
    QTextStream in(&text);
    QList<ScheduleEdit *> fromStream;
    csv.readBody(in, fromStream);
    QCOMPARE(fromStream.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fromStream[i]->toStringList(), rows[i]);
    qDeleteAll(fromStream);

    // Appending adds the rows after the old ones, under the name given.
    QVERIFY(csv.appendCsv(dir.filePath("plan.csv"), { &c }));
    QList<ScheduleEdit *> again;
    QVERIFY(csv.readCsv(dir.filePath("plan.csv"), again));
    QCOMPARE(again.size(), 4);
    // The file already held three rows, so the appended copy of c is the fourth and must equal the
    // row c gave at first.
    QCOMPARE(again[3]->toStringList(), rows[2]);
    qDeleteAll(again);
}

void tst_Csv::shortRowIntoEntry()
{
    const QString path = TestData::path("csv-mixed.csv");
    Csv csv;
    QList<ScheduleEdit *> entries;
    QVERIFY(csv.readCsv(path, entries));
    QCOMPARE(entries.size(), 3);
    // The 5-field row sets those texts; the rest is a new entry's.
    ScheduleEdit fresh;
    const QStringList row = entries[0]->toStringList();
    QCOMPARE(row.mid(0, 5), QStringList({ "1", "S001", "Fe foil, thin", "", "Fe-0001.dat" }));
    QCOMPARE(row.mid(5), fresh.toStringList().mid(5));
    QCOMPARE(entries[1]->ui->SampleId->text(), QString("say \"hi\""));
    QCOMPARE(entries[1]->ui->TargetElm->text(), QString("Fe"));
    qDeleteAll(entries);
}

void tst_Csv::unreadableFileLeavesEntries()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.csv");
    Csv csv;
    ScheduleEdit kept;
    QList<ScheduleEdit *> entries { &kept };
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("Can't open \"%1\" to read").arg(missing)));
    QVERIFY(!csv.readCsv(missing, entries));
    // Compares pointers: the list must still hold just the same object, with nothing added for the
    // failed read.
    QCOMPARE(entries, QList<ScheduleEdit *> { &kept });
}

// The generated main() creates the application object that must exist before a form is built. The
// moc output is included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(tst_Csv)
#include "tst_csv.moc"
