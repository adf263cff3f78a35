// A rehearsal of the demo schedule repeated to 50 entries against the stand-ins as child
// processes: its wall time, split into the copies and checks, the helpers starting and
// the run, and the longest the event loop was held up meanwhile (a 5 ms timer notes its
// longest gap), which is what the window's user would feel.
#include "common/linkrig.h"
#include "schedule/csv.h"
#include "rehearsal/rehearsal.h"
#include "schedule/scheduleedit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int Entries = 50;
constexpr int Runs = 3;
constexpr int TickMs = 5;

// Takes its argument by value because sorting reorders it, so the callers' vectors stay in run
// order. With three runs it returns the element at index 1; an even count would give the upper of
// the middle two, and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

class bench_Rehearsal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void demoSchedule();

private:
    LinkRig rig;
    QList<ScheduleEdit *> m_entries;
};

void bench_Rehearsal::initTestCase()
{
    LinkRig::loadElements();
    QVERIFY(rig.start());
    QList<QStringList> demo, rows;
    QVERIFY(Csv().readRows(rig.dir.filePath(QStringLiteral("demo.csv")), demo));
    // Wraps round the demo rows, so entry i is a copy of row i modulo their number.
    for (int i = 0; i < Entries; ++i)
        rows << demo.at(i % demo.size());
    const QString path = rig.dir.filePath(QStringLiteral("fifty.csv"));
    QVERIFY(Csv().writeRows(path, rows));
    // The entries are built once from the written file and shared by all the rehearsals, so
    // reading them is in none of the timings.
    QVERIFY(Csv().readCsv(path, m_entries));
    QCOMPARE(m_entries.size(), Entries);
}

void bench_Rehearsal::demoSchedule()
{
    std::vector<double> wall, before, helpers, run, holdUp;
    for (int i = 0; i < Runs; ++i) {
        Rehearsal r;
        r.setTools({ QStringLiteral(STARSRELAY_PATH), QStringLiteral(SIMTARGET_PATH) });
        QElapsedTimer clock;
        double helpersAt = 0, runAt = 0;
        // A time of 0 means the stage has not been seen yet, so only the first signal in each
        // stage counts and later progress within it changes nothing.
        connect(&r, &Rehearsal::progress, this, [&] {
            if (r.stage() == Rehearsal::StartingRelay && helpersAt == 0)
                helpersAt = clock.nsecsElapsed() / 1e6;
            if (r.stage() == Rehearsal::Running && runAt == 0)
                runAt = clock.nsecsElapsed() / 1e6;
        });
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        // The gap includes the timer's own interval: an undisturbed loop reads about 5 ms, and a
        // 30 ms block shows as 30 ms or a little more.
        connect(&ticker, &QTimer::timeout, this, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.start();
        });
        QSignalSpy finished(&r, &Rehearsal::finished);
        clock.start();
        sinceTick.start();
        ticker.start(TickMs);
        r.start(m_entries);
        // Waiting here runs the event loop, which the ticker needs to fire.
        QVERIFY(finished.wait(120000));
        const double end = clock.nsecsElapsed() / 1e6;
        ticker.stop();
        QCOMPARE(r.report().state, RehearsalReport::Complete);
        int rehearsed = 0;
        for (const RehearsalReport::Entry &e : r.report().entries)
            rehearsed += e.outcome == RehearsalReport::Measured;
        QCOMPARE(rehearsed, Entries);
        wall.push_back(end);
        before.push_back(helpersAt);
        // The three parts add up to the wall time of a run: marks at 40, 340 and 2340 ms give 40,
        // 300 and 2000. Their medians are taken separately, so the printed parts need not add up
        // exactly.
        helpers.push_back(runAt - helpersAt);
        run.push_back(end - runAt);
        holdUp.push_back(longest);
    }
    QTest::setBenchmarkResult(median(wall), QTest::WalltimeMilliseconds);
    qInfo("%d entries, median of %d rehearsals: %.0f ms in all (%.1f ms per entry): copies and checks %.0f ms, "
          "helpers started and logged in %.0f ms, the run %.0f ms; longest hold-up of the event loop %.1f ms "
          "(worst run %.1f ms)",
        Entries, Runs, median(wall), median(wall) / Entries, median(before), median(helpers), median(run),
        median(holdUp), *std::max_element(holdUp.begin(), holdUp.end()));
}

QTEST_MAIN(bench_Rehearsal)
#include "bench_rehearsal.moc"
