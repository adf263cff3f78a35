// The execution engine against a stand-in target that answers at once: the timer
// ticks an entry takes, and the engine's own time per tick, held back and working.
#include "beamlinesetup.h"

#include "common/entrybuilder.h"
#include "common/faketarget.h"
#include "exec/exec.h"
#include "exec/prompter.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// QList<EntryPlan> is used as a test data column, and Qt derives the list's metatype from that of
// its element.
Q_DECLARE_METATYPE(EntryPlan)

namespace {

const QString Target = QStringLiteral("Dravik.remote");

// The signature is looked up at run time in normalised form, such as "ticExec()", so the compiler
// does not notice when a slot is renamed.
QMetaMethod slotOf(const QObject &o, const char *signature)
{
    return o.metaObject()->method(o.metaObject()->indexOfSlot(signature));
}

// Mean nanoseconds of one call of a slot without arguments, through the meta-object
// system as the timer calls it.
double nsPerCall(QObject &o, const char *signature, int calls)
{
    // Looked up once, before the clock starts. The mean still contains the loop and the cost of
    // invoke(), which is why heldTick() subtracts an empty slot measured the same way.
    const QMetaMethod m = slotOf(o, signature);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i)
        m.invoke(&o, Qt::DirectConnection);
    return double(t.nsecsElapsed()) / calls;
}

} // namespace

// Two ways of driving the engine: ticksPerEntry() lets its own timer run and counts the timeouts,
// while the other two cases call the tick slot by hand to time the engine without the waiting
// between ticks.
class bench_Exec : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ticksPerEntry_data();
    void ticksPerEntry();
    void heldTick();
    void workingTick_data();
    void workingTick();

private:
    QList<EntryPlan> mixed(int n) const;

    QTemporaryDir m_dir;
    // Set in initTestCase(), which QTest runs before the data slots that put this path into their
    // plans.
    QString m_blockFile;
};

void bench_Exec::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false")); // a line per entry
    QVERIFY(m_dir.isValid());
    QVERIFY(loadBenchBeamline(m_dir.filePath(QStringLiteral("bench.cfg"))));
    m_blockFile = m_dir.filePath(QStringLiteral("blocks.prm"));
    // Four nodes enclose three blocks, so the second list has one value fewer than the first.
    QVERIFY(makeEntry(EntryPlan().blocks(0, { "8679", "8929", "9029", "9979" }, { "50", "200", "190" }))
                ->saveBlockFile(m_blockFile));
}

// Entries of every kind in turn, the element changing every third entry.
QList<EntryPlan> bench_Exec::mixed(int n) const
{
    QList<EntryPlan> plans;
    for (int i = 0; i < n; ++i) {
        EntryPlan s = EntryPlan().at(QString::number(1 + i % 5)).named(QStringLiteral("e%1.dat").arg(i));
        if (i % 3 == 2)
            s.target(QStringLiteral("Ni"));
        // Kind, element and holder repeat every 4, 3 and 5 entries, so no combination recurs
        // within 60. Entry 8, for example, is standard set 2 on Ni at holder 4. The default case
        // leaves the plan as it is.
        switch (i % 4) {
        case 0:
            s.standard(i % 3);
            break;
        case 1:
            s.fromFile(m_blockFile);
            break;
        case 2:
            s.withDark(1);
            break;
        default:
            break;
        }
        plans << s;
    }
    return plans;
}

void bench_Exec::ticksPerEntry_data()
{
    QTest::addColumn<QList<EntryPlan>>("entries");
    const int n = 20;
    QTest::newRow("user blocks") << QList<EntryPlan>(n, EntryPlan());
    QTest::newRow("standard set") << QList<EntryPlan>(n, EntryPlan().standard(0));
    QTest::newRow("block file") << QList<EntryPlan>(n, EntryPlan().fromFile(m_blockFile));
    QTest::newRow("dark measured") << QList<EntryPlan>(n, EntryPlan().withDark(1));
    QList<EntryPlan> alternating;
    // Even entries take Cu and odd ones Fe, at holders 0 to 19, so each entry differs from the one
    // before in both element and holder.
    for (int i = 0; i < n; ++i)
        alternating << EntryPlan().target(i % 2 ? QStringLiteral("Fe") : QStringLiteral("Cu")).at(QString::number(i));
    QTest::newRow("new element, holder and start every entry") << alternating;
    QTest::newRow("mixed") << mixed(n);
}

void bench_Exec::ticksPerEntry()
{
    QFETCH(QList<EntryPlan>, entries);
    Schedule schedule(entries);
    Exec exec;
    exec.setup(nullptr, Target);
    FakeTarget fake(exec);
    // Attached before start() so that the first tick is counted too. It relies on the first QTimer
    // found under the engine being the one that drives it.
    QSignalSpy ticks(exec.findChild<QTimer *>(), &QTimer::timeout);
    QSignalSpy finished(&exec, &Exec::finished);
    QElapsedTimer t;
    t.start();
    exec.start(Exec::FromInit, schedule.list);
    QVERIFY(finished.wait(60000));
    const qint64 ns = t.nsecsElapsed();
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    const double perEntry = double(ticks.count()) / entries.size();
    // The result is a count of ticks, which does not depend on the machine's speed; the elapsed
    // time goes only into the log line.
    QTest::setBenchmarkResult(perEntry, QTest::Events);
    qInfo("%d entries: %d ticks, %.2f ticks per entry (at %d ms a tick, %.0f ms per entry)", int(entries.size()),
        int(ticks.count()), perEntry, Exec::TickInterval, ns / 1e6 / entries.size());
}

// A tick while a wait flag is set, against an empty slot called the same way.
void bench_Exec::heldTick()
{
    Schedule schedule({ EntryPlan() });
    Exec exec;
    exec.setup(nullptr, Target);
    FakeTarget fake(exec);
    fake.held << QStringLiteral("MoveSHolderTo");
    exec.start(Exec::FromInit, schedule.list);
    QTRY_COMPARE(fake.heldCount(), 1);
    // Compared again after the measurement: if the count of commands has not grown, the timed
    // ticks sent nothing and were held back.
    const int sent = int(fake.commands.size());

    const int calls = 2000000;
    Prompter prompter;
    nsPerCall(prompter, "activate()", calls / 10); // warm-up
    const double empty = nsPerCall(prompter, "activate()", calls);
    // No event loop runs during these calls, so the engine's own timer cannot add ticks.
    const double held = nsPerCall(exec, "ticExec()", calls);
    QCOMPARE(fake.commands.size(), sent);
    QTest::setBenchmarkResult(held, QTest::WalltimeNanoseconds);
    qInfo("held tick %.1f ns, empty slot %.1f ns: %.1f ns in the engine", held, empty, held - empty);
    exec.stop(true);
}

void bench_Exec::workingTick_data()
{
    ticksPerEntry_data();
}

// Ticks that run stages, driven by hand with the replies delivered between them.
void bench_Exec::workingTick()
{
    QFETCH(QList<EntryPlan>, entries);
    const int n = int(entries.size());
    Schedule schedule(entries);
    Exec exec;
    exec.setup(nullptr, Target);
    FakeTarget fake(exec);
    QSignalSpy finished(&exec, &Exec::finished);
    int working = 0;
    connect(&exec, &Exec::currentStage, this, [&working] { ++working; });
    exec.start(Exec::FromInit, schedule.list);

    const QMetaMethod tick = slotOf(exec, "ticExec()");
    qint64 ns = 0;
    int ticks = 0;
    QElapsedTimer t;
    // The limit, 2000 ticks for 20 entries, ends the loop when a run gets stuck; the check on
    // finished then fails instead of the benchmark hanging.
    while (exec.running() && ticks < 100 * n) {
        // Restarted for each tick, so delivering the replies below is not counted.
        t.start();
        tick.invoke(&exec, Qt::DirectConnection);
        ns += t.nsecsElapsed();
        ++ticks;
        // Delivers posted events without running timers, so the only ticks are those invoked here.
        QCoreApplication::sendPostedEvents(); // the target's replies
    }
    QCOMPARE(finished.count(), 1);
    working -= 1; // the name published by the stop
    // One stage name per tick shows that no tick was spent waiting: 131 signals less the final one
    // match 130 ticks.
    QCOMPARE(working, ticks);
    QTest::setBenchmarkResult(double(ns) / ticks, QTest::WalltimeNanoseconds);
    // Both figures divide the same total: 2.6 ms over 130 ticks and 20 entries is 20 us per tick
    // and 130 us per entry.
    qInfo("%d entries: %d working ticks, %.1f us per tick, %.1f us per entry (commands recorded by the stand-in)", n,
        ticks, ns / 1e3 / ticks, ns / 1e3 / n);
}

QTEST_MAIN(bench_Exec)
#include "bench_exec.moc"
