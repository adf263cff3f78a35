#include "beamlinesetup.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

// A beamline configuration of the usual size.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A schedule of n entries, step and quick scans alternating.
bool writeReadFixture(const QString &path, int n)
{
    ScheduleEdit step;
    step.ui->HolderNo->setText(QStringLiteral("1"));
    step.ui->ScanType->setCurrentIndex(1);
    step.ui->BlockDefType->setCurrentIndex(2);
    ScheduleEdit quick;
    quick.ui->HolderNo->setText(QStringLiteral("2"));
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows << (i % 2 ? quick.toStringList() : step.toStringList());
    return Csv().writeRows(path, rows);
}

} // namespace

class bench_Entry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void build_data();
    void build();
    void buildAndShow_data();
    void buildAndShow();
    void openInScrollArea_data();
    void openInScrollArea();
    void memoryPerEntry_data();
    void memoryPerEntry();
    void writeSchedule_data();
    void writeSchedule();
    void readSchedule_data();
    void readSchedule();
    void readScheduleSettling_data();
    void readScheduleSettling();

private:
    QTemporaryDir m_dir;
};

void bench_Entry::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(loadBenchBeamline(m_dir.filePath(QStringLiteral("bench.cfg"))));
}

void bench_Entry::build_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("1 entry") << 1;
    QTest::newRow("10 entries") << 10;
    QTest::newRow("100 entries") << 100;
}

// Construction only: what reading a schedule file costs before the window lays it out.
void bench_Entry::build()
{
    QFETCH(int, n);
    QWidget parent;
    QBENCHMARK
    {
        std::vector<std::unique_ptr<ScheduleEdit>> entries;
        entries.reserve(n);
        for (int i = 0; i < n; ++i)
            entries.push_back(std::make_unique<ScheduleEdit>(&parent));
        // The event loop of the list window delivers what construction posted.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void bench_Entry::buildAndShow_data()
{
    build_data();
}

// Construction, layout and first paint of a column of entries, as the list window shows them.
void bench_Entry::buildAndShow()
{
    QFETCH(int, n);
    QBENCHMARK
    {
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        for (int i = 0; i < n; ++i)
            layout->addWidget(new ScheduleEdit(&column));
        column.show();
        QCoreApplication::processEvents();
    }
}

void bench_Entry::openInScrollArea_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("100 entries") << 100;
    QTest::newRow("300 entries") << 300;
}

// A schedule of a few hundred entries opened in a scroll area, as the list window
// holds it: all entries built and laid out, those in view painted. Measured once,
// so that closing the schedule is not counted.
void bench_Entry::openInScrollArea()
{
    QFETCH(int, n);
    QScrollArea area;
    QBENCHMARK_ONCE
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        for (int i = 0; i < n; ++i)
            layout->addWidget(new ScheduleEdit(column));
        area.setWidget(column);
        area.resize(1600, 900);
        area.show();
        QCoreApplication::processEvents();
    }
}

void bench_Entry::memoryPerEntry_data()
{
    build_data();
}

void bench_Entry::memoryPerEntry()
{
    QFETCH(int, n);
    QWidget parent;
    // One entry first, so one-off caches (styles, fonts, translations) are not counted.
    {
        ScheduleEdit warmUp(&parent);
    }
    malloc_trim(0);
    const size_t before = heapInUse();
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<ScheduleEdit>> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back(std::make_unique<ScheduleEdit>(&parent));
    const qint64 ns = timer.nsecsElapsed();
    QCoreApplication::sendPostedEvents();
    const double perEntryKiB = double(heapInUse() - before) / n / 1024.0;
    qInfo("%d entries: %.1f KiB heap and %.2f ms per entry", n, perEntryKiB, ns / 1e6 / n);
}

void bench_Entry::writeSchedule_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("10 entries") << 10;
    QTest::newRow("100 entries") << 100;
    QTest::newRow("500 entries") << 500;
}

// The entries' rows into a schedule file, as "Save" does.
void bench_Entry::writeSchedule()
{
    QFETCH(int, n);
    std::vector<std::unique_ptr<ScheduleEdit>> entries;
    QList<ScheduleEdit *> list;
    for (int i = 0; i < n; ++i) {
        entries.push_back(std::make_unique<ScheduleEdit>());
        entries.back()->ui->HolderNo->setText(QString::number(i + 1));
        entries.back()->ui->ScanType->setCurrentIndex(i % 2);
        list << entries.back().get();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Csv csv;
    const QString path = m_dir.filePath(QStringLiteral("write.csv"));
    QBENCHMARK
    {
        csv.writeRows(path, Csv::rowsOf(list));
    }
}

void bench_Entry::readSchedule_data()
{
    writeSchedule_data();
}

// A schedule file into new entries, as "Load" does.
void bench_Entry::readSchedule()
{
    QFETCH(int, n);
    const QString path = m_dir.filePath(QStringLiteral("read.csv"));
    QVERIFY(writeReadFixture(path, n));
    Csv csv;
    // Each run also deletes its entries, after the event loop's share of the work.
    QBENCHMARK
    {
        QList<QStringList> rows;
        csv.readRows(path, rows);
        QList<ScheduleEdit *> entries;
        Csv::appendEntries(rows, entries);
        QCOMPARE(entries.size(), n);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(entries);
    }
}

void bench_Entry::readScheduleSettling_data()
{
    writeSchedule_data();
}

// As readSchedule, but the events each new entry posts are delivered before the
// next one is built. Qt compares every compressible event posted to a widget
// with the whole queue, so a queue that grows with the schedule costs more per entry.
void bench_Entry::readScheduleSettling()
{
    QFETCH(int, n);
    const QString path = m_dir.filePath(QStringLiteral("read.csv"));
    QVERIFY(writeReadFixture(path, n));
    Csv csv;
    QBENCHMARK
    {
        QList<QStringList> rows;
        csv.readRows(path, rows);
        QList<ScheduleEdit *> entries;
        for (const QStringList &row : std::as_const(rows)) {
            entries << new ScheduleEdit;
            entries.last()->fromStringList(row);
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(entries.size(), n);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(entries);
    }
}

QTEST_MAIN(bench_Entry)
#include "bench_entry.moc"
