// The main window: start-up until it is shown and idle, against a bare Qt program
// showing one window of the same size; and schedules of growing length loaded into it.
#include "app/mainwindow.h"
#include "beamlinesetup.h"
#include "benchschedule.h"
#include "common/residentmemory.h"
#include "monitor/runmonitor.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleloader.h"
#include "startupchildren.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

class bench_Body : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startupRatio_data();
    void startupRatio();
    void loadSchedule_data();
    void loadSchedule();

private:
    QTemporaryDir m_dir;
};

void bench_Body::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(loadBenchBeamline(m_dir.filePath(QStringLiteral("bench.cfg"))));
    QFile f(m_dir.filePath(QStringLiteral("bench.cfg")));
    QVERIFY(f.open(QIODevice::Append));
    f.write("CONNECT_TO_STARS 0\n");
}

// Process start to the window shown and idle, each program run a number of times.
void bench_Body::startupRatio_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("English") << QStringList { "-e" };
    QTest::newRow("Japanese") << QStringList {};
}

void bench_Body::startupRatio()
{
    QFETCH(QStringList, options);
    constexpr int Runs = 15;
    const QStringList args = QStringList { QStringLiteral("-c"), QStringLiteral("bench.cfg") } + options;
    const auto [zentrel, bare] = StartupChildren::timeBoth(args, Runs, m_dir.path());
    QVERIFY(zentrel > 0 && bare > 0);
    qInfo("start-up to the window shown and idle, median of %d runs: Zentrel %.1f ms, a bare window with one text %.1f "
          "ms, "
          "ratio %.2f",
        Runs, zentrel, bare, zentrel / bare);
}

void bench_Body::loadSchedule_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("10 entries") << 10;
    QTest::newRow("100 entries") << 100;
    QTest::newRow("500 entries") << 500;
    QTest::newRow("2000 entries") << 2000;
}

// Load through the window as the user does: time until the first entries are in the
// list, until the last one is built, and heap per entry with the window showing them.
void bench_Body::loadSchedule()
{
    QFETCH(int, n);
    const QString path = m_dir.filePath(QStringLiteral("load-%1.csv").arg(n));
    QVERIFY(writeBenchSchedule(path, n));

    MainWindow body;
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QCoreApplication::processEvents();
    malloc_trim(0);
    const size_t heapBefore = mallinfo2().uordblks;
    const long rssBefore = residentKiB();

    qint64 firstNs = -1;
    int firstCount = 0;
    int groups = 0;
    QElapsedTimer t;
    connect(body.loader(), &ScheduleLoader::built, this, [&](const QList<ScheduleEdit *> &built) {
        ++groups;
        if (firstNs < 0) {
            firstNs = t.nsecsElapsed();
            firstCount = int(built.size());
        }
    });
    // The longest time the event loop was kept from input and painting.
    QElapsedTimer sinceTick;
    qint64 longestStallNs = 0;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestStallNs = qMax(longestStallNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    QSignalSpy loaded(&body, &Body::scheduleLoaded);
    sinceTick.start();
    ticker.start();
    t.start();
    QVERIFY(body.openSchedule(path, true));
    QVERIFY(loaded.wait(600000));
    const qint64 allNs = t.nsecsElapsed();
    ticker.stop();
    QCoreApplication::processEvents(); // the last entries shown and laid out
    const qint64 shownNs = t.nsecsElapsed();
    QCOMPARE(body.entries().size(), n);

    const double heapKiB = double(mallinfo2().uordblks - heapBefore) / 1024.0;
    qInfo("%d entries: first %d usable after %.1f ms, all built after %.1f ms (%.2f ms per entry, handed to the "
          "list in %d groups), shown after %.1f ms; event loop held up %.1f ms at most; heap %.1f KiB per "
          "entry, resident %+ld KiB",
        n, firstCount, firstNs / 1e6, allNs / 1e6, allNs / 1e6 / n, groups, shownNs / 1e6, longestStallNs / 1e6,
        heapKiB / n, residentKiB() - rssBefore);

    // What the window does once a second while idle, and as each entry of a run starts:
    // read every entry, estimate, lay out the timeline.
    constexpr int Refreshes = 20;
    QElapsedTimer r;
    r.start();
    for (int i = 0; i < Refreshes; ++i)
        body.runMonitor()->refresh();
    qInfo("%d entries: the estimates, progress and timeline brought up to date in %.2f ms", n,
        r.nsecsElapsed() / 1e6 / Refreshes);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench_Body bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_body.moc"
