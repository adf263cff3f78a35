/*
 * Times schedule files at three sizes, once as QBENCHMARK results for whole files and once as
 * hand-timed microseconds per entry, so the sizes can be compared directly. Two builders supply
 * the data: scheduleRows() makes plain string rows, and makeEntries() makes real entry widgets
 * that the caller must delete. initTestCase() loads the beamline tables before any entry is built.
 * The entry cases share one file in m_dir, but each rewrites it before reading, so they do not
 * depend on each other's order.
 */
#include "schedule/csv.h"

#include "beamlinesetup.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

// Writing and reading schedule files of growing length: at the row level (rows
// shaped like entry rows, 18 fields and 3 per block, 4 blocks, quoted comments)
// and through real entries (writeCsv, and readCsv building one entry per row).
// Time per entry should stay flat as the count grows.
class bench_Csv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QTest runs a slot named X_data before X and repeats X for each row it adds, so these four
    // cases run once per size. perEntry() and entriesPerEntry() have no such partner and loop over
    // the sizes themselves.
    void writeSchedule_data() { counts(); }
    void writeSchedule();
    void readSchedule_data() { counts(); }
    void readSchedule();
    void perEntry();
    void writeEntries_data() { counts(); }
    void writeEntries();
    void readEntries_data() { counts(); }
    void readEntries();
    void entriesPerEntry();

private:
    static void counts();
    QTemporaryDir m_dir;
};

namespace {

// Alternating user-defined step scans and standard quick scans.
QList<ScheduleEdit *> makeEntries(int count)
{
    QList<ScheduleEdit *> entries;
    for (int i = 0; i < count; ++i) {
        // No parent is given, so nothing but the caller's qDeleteAll() frees these entries.
        auto *e = new ScheduleEdit();
        e->ui->HolderNo->setText(QString::number(i + 1));
        e->ui->Comment->setText(QStringLiteral("Cu foil, \"reference\" %1").arg(i));
        // Odd i becomes a user-defined step scan: in the bench configuration's order, index 1 is
        // Step and index 2 is "Def. User". Even i keeps the choices the entry was constructed
        // with.
        if (i % 2) {
            e->ui->ScanType->setCurrentIndex(1);
            e->ui->BlockDefType->setCurrentIndex(2);
            e->toRel();
        }
        entries.append(e);
    }
    // Construction posts events that the list window's event loop would deliver.
    QCoreApplication::sendPostedEvents();
    return entries;
}

// Builds no widgets, so the row cases measure the file format alone. A row has 18 fixed fields
// plus 4 blocks of 3, which is 30 in all.
QList<QStringList> scheduleRows(int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i) {
        QStringList row { QString::number(i + 1), QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')),
            QStringLiteral("Cu foil, \"reference\" %1").arg(i), QString(), QStringLiteral("Cu-%1.dat").arg(i),
            QStringLiteral("Cu"), QStringLiteral("K"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
            QStringLiteral("Step"), QStringLiteral("Trans"), QStringLiteral("User"), QStringLiteral("XAFS"),
            QStringLiteral("MyBlock.prm"), QStringLiteral("1, 1, 5, 10"), QStringLiteral("4"), QStringLiteral("eV") };
        // Four triples, to agree with the "4" in the 17th field; change both together.
        const char *const nodes[][3]
            = { { "R-300", "40", "6.5" }, { "R-40", "300", "0.3" }, { "R50", "180", "2.5" }, { "R500", "100", "6" } };
        for (const auto &n : nodes)
            row << QLatin1String(n[0]) << QLatin1String(n[1]) << QLatin1String(n[2]);
        rows.append(row);
    }
    return rows;
}

} // namespace

// A failure here makes QTest skip the benchmarks, so none runs against missing tables.
void bench_Csv::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(loadBenchBeamline(m_dir.filePath(QStringLiteral("bench.cfg"))));
}

// The column name has to match the variable in each QFETCH(int, count), as QTest looks it up by
// that name at run time.
void bench_Csv::counts()
{
    QTest::addColumn<int>("count");
    for (int n : { 10, 100, 500 })
        QTest::addRow("%d entries", n) << n;
}

// The rows are built before the measured loop, so only the writing is timed.
void bench_Csv::writeSchedule()
{
    QFETCH(int, count);
    const QList<QStringList> rows = scheduleRows(count);
    QTemporaryDir dir;
    Csv csv;
    QBENCHMARK
    {
        csv.writeRows(dir.filePath("plan.csv"), rows);
    }
}

// The list is declared inside the loop, so each pass starts from an empty one. A wrong row count
// aborts the program instead of yielding a figure for an incomplete read.
void bench_Csv::readSchedule()
{
    QFETCH(int, count);
    QTemporaryDir dir;
    Csv csv;
    csv.writeRows(dir.filePath("plan.csv"), scheduleRows(count));
    QBENCHMARK
    {
        QList<QStringList> rows;
        csv.readRows(dir.filePath("plan.csv"), rows);
        if (rows.size() != count)
            qFatal("read %d rows of %d", int(rows.size()), count);
    }
}

// The same as microseconds per entry, side by side.
void bench_Csv::perEntry()
{
    QTemporaryDir dir;
    Csv csv;
    const int rounds = 20;
    for (int n : { 10, 100, 500 }) {
        const QList<QStringList> rows = scheduleRows(n);
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < rounds; ++r)
            csv.writeRows(dir.filePath("plan.csv"), rows);
        // Nanoseconds to microseconds, then per round and per entry: 10 ms in total for 20 rounds
        // of 100 entries is 10000 / 20 / 100 = 5 us.
        const double writeUs = t.nsecsElapsed() / 1000.0 / rounds / n;
        t.restart();
        for (int r = 0; r < rounds; ++r) {
            QList<QStringList> back;
            csv.readRows(dir.filePath("plan.csv"), back);
        }
        const double readUs = t.nsecsElapsed() / 1000.0 / rounds / n;
        qInfo("%3d entries: write %.2f us/entry, read %.2f us/entry", n, writeUs, readUs);
    }
}

void bench_Csv::writeEntries()
{
    QFETCH(int, count);
    const QList<ScheduleEdit *> entries = makeEntries(count);
    Csv csv;
    QBENCHMARK
    {
        csv.writeCsv(m_dir.filePath("entries.csv"), entries);
    }
    qDeleteAll(entries);
    // Clears what is still queued, so that it is not delivered inside the next size's measured
    // loop.
    QCoreApplication::sendPostedEvents();
}

// The measured pass includes deleting the entries, which entriesPerEntry() leaves out, so the two
// read figures are not directly comparable.
void bench_Csv::readEntries()
{
    QFETCH(int, count);
    Csv csv;
    const QList<ScheduleEdit *> source = makeEntries(count);
    QVERIFY(csv.writeCsv(m_dir.filePath("entries.csv"), source));
    qDeleteAll(source);
    QBENCHMARK
    {
        QList<ScheduleEdit *> read;
        csv.readCsv(m_dir.filePath("entries.csv"), read);
        if (read.size() != count)
            qFatal("read %d entries of %d", int(read.size()), count);
        // What the list window's event loop does once the file is in.
        QCoreApplication::sendPostedEvents();
        qDeleteAll(read);
        QCoreApplication::sendPostedEvents();
    }
}

void bench_Csv::entriesPerEntry()
{
    Csv csv;
    const QString path = m_dir.filePath("entries.csv");
    for (int n : { 10, 100, 500 }) {
        const QList<ScheduleEdit *> entries = makeEntries(n);
        const int rounds = 5;
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < rounds; ++r)
            csv.writeCsv(path, entries);
        const double writeUs = t.nsecsElapsed() / 1000.0 / rounds / n;
        qDeleteAll(entries);
        QCoreApplication::sendPostedEvents();

        // Summed over the rounds because the clock must exclude the deletion between them. It
        // covers reading and the delivery of posted events: 50 ms over 5 rounds of 10 entries
        // gives 1000 us per entry.
        qint64 readNs = 0;
        for (int r = 0; r < rounds; ++r) {
            QList<ScheduleEdit *> read;
            t.restart();
            csv.readCsv(path, read);
            QCoreApplication::sendPostedEvents();
            readNs += t.nsecsElapsed();
            qDeleteAll(read);
            QCoreApplication::sendPostedEvents();
        }
        qInfo("%3d entries: write %.1f us/entry, read into new entries %.1f us/entry", n, writeUs,
            readNs / 1000.0 / rounds / n);
    }
}

QTEST_MAIN(bench_Csv)
#include "bench_csv.moc"
