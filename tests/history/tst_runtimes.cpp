#include "history/runtimes.h"

#include "history/durationestimate.h"
#include "history/durationmodel.h"
#include "history/entryrecord.h"

#include <QTest>

namespace {

// Round numbers: a holder move 10 s, a monochromator move 5 s, 2 s besides each entry,
// a step scan measures its point-seconds.
DurationModel roundModel()
{
    DurationModel m;
    m.holderMove = 10;
    m.monoMove = 5;
    m.dark = 0;
    m.entryOverhead = 2;
    m.countFactor[1] = 1;
    m.perPoint[1] = 0;
    return m;
}

EntryRecord entry(int index, const QString &holder, bool exec = true)
{
    EntryRecord e;
    e.index = index;
    e.exec = exec;
    e.holder = holder;
    e.atomicNumber = 29;
    e.startValue = 8679;
    e.scanType = 1;
    e.blocks = { { 10, 1.0 } };
    return e;
}

// 22 s (both moves on the first entry), 12 s (nothing moves), an entry left out, 22 s (a holder move).
QList<EntryRecord> schedule()
{
    return { entry(0, "1"), entry(1, "1"), entry(2, "5", false), entry(3, "3") };
}

constexpr qint64 T0 = 1'700'000'000'000; // ms since the epoch

qint64 at(double seconds)
{
    return T0 + qint64(seconds * 1000);
}

} // namespace

class tst_RunTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runningEntry_data();
    void runningEntry();
    void beforeTheFirstEntryAndAfterTheEnd();
    void waitsAreLeftOutOfTheWork();
    void aResumedRunCountsFromItsFirstEntry();
    void aSeriesCountsItsPassesAndScans_data();
    void aSeriesCountsItsPassesAndScans();
};

void tst_RunTimes::runningEntry_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<double>("started"); // s after T0
    QTest::addColumn<double>("now");
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<double>("work");
    QTest::addColumn<double>("entryFraction");
    QTest::addColumn<double>("runFraction");
    QTest::addColumn<double>("remaining");

    // The run measures 22 + 12 + 22 = 56 s; the entry left out counts in neither.
    QTest::newRow("first entry, 5 s in") << 0 << 0.0 << 5.0 << 1 << 5.0 << 5.0 / 22 << 5.0 / 56 << 51.0;
    QTest::newRow("first entry past its estimate: held below the end")
        << 0 << 0.0 << 30.0 << 1 << 30.0 << RunTimes::MaxRunningFraction << 22.0 / 56 << 34.0;
    QTest::newRow("second entry counts the first as done")
        << 1 << 22.0 << 28.0 << 2 << 6.0 << 6.0 / 12 << 28.0 / 56 << 28.0;
    QTest::newRow("the last entry, after the one left out")
        << 3 << 40.0 << 51.0 << 3 << 11.0 << 11.0 / 22 << 45.0 / 56 << 11.0;
}

void tst_RunTimes::runningEntry()
{
    QFETCH(int, running);
    QFETCH(double, started);
    QFETCH(double, now);
    QFETCH(int, ordinal);
    QFETCH(double, work);
    QFETCH(double, entryFraction);
    QFETCH(double, runFraction);
    QFETCH(double, remaining);
    const DurationEstimate est(schedule(), roundModel());
    RunTimes times;
    times.begin(T0);
    for (int i = 0; i < running; ++i) {
        if (est.entries()[i].runs) {
            times.entryStarted(i, T0);
            times.entryMeasured(i, T0);
        }
    }
    times.entryStarted(running, at(started));
    const RunTimes::Progress p = times.progress(est, at(now));
    QCOMPARE(p.running, running);
    QCOMPARE(p.ordinal, ordinal);
    QCOMPARE(p.count, 3);
    QCOMPARE(p.entryWork, work);
    QCOMPARE(p.entryWait, 0.0);
    QCOMPARE(p.entryExpected, est.entries()[running].seconds());
    QCOMPARE(p.entryFraction, entryFraction);
    QCOMPARE(p.runFraction, runFraction);
    QCOMPARE(p.remaining, remaining);
    QCOMPARE(p.ends.toMSecsSinceEpoch(), at(now + remaining));
}

void tst_RunTimes::beforeTheFirstEntryAndAfterTheEnd()
{
    const DurationEstimate est(schedule(), roundModel());
    RunTimes times;
    // Started, no entry yet: the whole run is ahead.
    times.begin(T0);
    RunTimes::Progress p = times.progress(est, at(1));
    QCOMPARE(p.running, -1);
    QCOMPARE(p.ordinal, 0);
    QCOMPARE(p.remaining, 56.0);
    QCOMPARE(p.runFraction, 0.0);
    // Over: nothing is left and nothing runs.
    times.entryStarted(0, at(1));
    times.entryMeasured(0, at(20));
    QCOMPARE(times.measured(), QList<int> { 0 });
    times.end(at(21));
    QVERIFY(!times.isRunning());
    p = times.progress(est, at(22));
    QCOMPARE(p.running, -1);
    QCOMPARE(p.remaining, 0.0);
    QCOMPARE(p.ends.toMSecsSinceEpoch(), at(22));
}

void tst_RunTimes::waitsAreLeftOutOfTheWork()
{
    const DurationEstimate est(schedule(), roundModel());
    RunTimes times;
    times.begin(T0);
    times.entryStarted(0, T0);
    // Prompts open 1 s to 4 s and again from 6 s; a repeated "waiting" changes nothing.
    times.setWaiting(true, at(1));
    times.setWaiting(true, at(2));
    times.setWaiting(false, at(4));
    times.setWaiting(false, at(5));
    times.setWaiting(true, at(6));
    QVERIFY(times.isWaiting());
    const RunTimes::Progress p = times.progress(est, at(8));
    QCOMPARE(p.entryWait, 5.0);
    QCOMPARE(p.entryWork, 3.0);
    // The person's wait comes on top of the work left: it is not in the remaining time.
    QCOMPARE(p.remaining, 56.0 - 3);
    // The next entry starts with nothing waited.
    times.entryMeasured(0, at(10));
    QVERIFY(!times.isWaiting());
    times.entryStarted(1, at(10));
    QCOMPARE(times.waitSeconds(at(12)), 0.0);
    QCOMPARE(times.workSeconds(at(12)), 2.0);
}

void tst_RunTimes::aResumedRunCountsFromItsFirstEntry()
{
    // Resumed at the second entry: it moves both (22 s), the last moves the holder (22 s).
    const DurationEstimate est(schedule(), roundModel(), 1);
    RunTimes times;
    times.begin(T0);
    times.entryStarted(1, T0);
    const RunTimes::Progress p = times.progress(est, at(11));
    QCOMPARE(p.ordinal, 1);
    QCOMPARE(p.count, 2);
    QCOMPARE(p.entryExpected, 22.0);
    QCOMPARE(p.runFraction, 11.0 / 44);
    QCOMPARE(p.remaining, 33.0);
}

QTEST_GUILESS_MAIN(tst_RunTimes)
#include "tst_runtimes.moc"

void tst_RunTimes::aSeriesCountsItsPassesAndScans_data()
{
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("scans");
    QTest::addColumn<int>("running");
    QTest::addColumn<double>("work");
    QTest::addColumn<double>("entryExpected");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<double>("runFraction");

    // A pass of one scan is 56 s; a later scan moves nothing: 12 s for each entry, so a pass
    // of three scans is 22 + 24 + 12 + 24 + 22 + 24 = 128 s.
    QTest::newRow("pass 1 of 3, the first entry 5 s in: two whole passes follow")
        << 1 << 3 << 1 << 1 << 0 << 5.0 << 22.0 << 51.0 + 2 * 56 << 5.0 / 168;
    QTest::newRow("scan 2 of 3 of the first entry takes the entry's time without its moves")
        << 1 << 1 << 2 << 3 << 0 << 5.0 << 12.0 << 7.0 + 12 + 36 + 46 << 27.0 / 128;
    QTest::newRow("pass 2 of 3, scan 3 of 3 of the second entry")
        << 2 << 3 << 3 << 3 << 1 << 4.0 << 12.0 << 8.0 + 46 + 128 << 202.0 / 384;
    QTest::newRow("until stopped: what is left of the pass, the bar follows the pass")
        << 7 << 0 << 1 << 1 << 3 << 11.0 << 22.0 << 11.0 << 45.0 / 56;
}

void tst_RunTimes::aSeriesCountsItsPassesAndScans()
{
    QFETCH(int, pass);
    QFETCH(int, passes);
    QFETCH(int, scan);
    QFETCH(int, scans);
    QFETCH(int, running);
    QFETCH(double, work);
    QFETCH(double, entryExpected);
    QFETCH(double, remaining);
    QFETCH(double, runFraction);
    const DurationEstimate est(schedule(), roundModel());
    RunTimes times;
    times.begin(T0);
    times.entryStarted(running, T0);
    const RunTimes::Repeat repeat { pass, passes, scan, scans };
    const RunTimes::Progress p = times.progress(est, est, repeat, at(work));
    QCOMPARE(p.entryWork, work);
    QCOMPARE(p.entryExpected, entryExpected);
    QCOMPARE(p.remaining, remaining);
    QCOMPARE(p.runFraction, runFraction);
    QCOMPARE(p.ends.toMSecsSinceEpoch(), at(work + remaining));
    // One pass of one scan is the plain run's progress.
    const RunTimes::Progress plain = times.progress(est, est, RunTimes::Repeat(), at(work));
    QCOMPARE(plain.remaining, times.progress(est, at(work)).remaining);
    QCOMPARE(plain.runFraction, times.progress(est, at(work)).runFraction);
}
