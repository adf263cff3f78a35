#include "history/durationmodel.h"
#include "history/entryrecord.h"
#include "history/runhistory.h"
#include "history/runrecorder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

EntryRecord stepEntry(int index)
{
    EntryRecord e;
    e.index = index;
    e.holder = QString::number(index + 1);
    e.element = QStringLiteral("Cu");
    e.edge = QStringLiteral("K");
    e.scanType = 1;
    e.blocks = { { 40, 1.0 }, { 300, 1.0 }, { 180, 1.0 }, { 100, 1.0 } };
    return e;
}

// One entry's traffic as the engine and the target exchange it.
const QStringList EntryTraffic { "SelectAtom 29", "SelectEdge 0", "SetCurrentEnergy 8.679", "MoveSHolderTo 3",
    "EvMovingCurTh 1", "EvChangerMoving 1", "EvMovingCurTh 0", "EvChangerMoving 0", "SetXafsMode 0",
    "SelectXafsMeasMode 0", "SetXafsFileName cu.dat", "SetXafsMeasComment Cu foil", "SelectXafsMeasType 0",
    "GetBlockNum", "SetMeasTime 0 1", "SetMeasTime 1 1", "SetMeasTime 2 1", "SetMeasTime 3 1", "Start", "EvStartMeas",
    "EvEndMeas" };

// A history of `runs` runs of `entries` entries, each with its traffic.
void fill(RunHistory &h, int runs, int entries)
{
    for (int r = 0; r < runs; ++r) {
        h.beginRun({ QStringLiteral("plan.csv"), {}, 1 });
        for (int i = 0; i < entries; ++i) {
            h.beginEntry(stepEntry(i));
            for (const QString &t : EntryTraffic)
                h.recordMessage(t.startsWith(QLatin1String("Ev")) ? RunHistory::Kind::Event : RunHistory::Kind::Command,
                    QStringLiteral("Dravik"), t);
            h.endEntry(RunHistory::Result::Ok);
        }
        h.endRun(RunHistory::Result::Ok);
    }
}

} // namespace

// What recording costs on this machine's disk: every call is one transaction that
// reaches the disk before it returns (WAL, synchronous FULL).
class bench_History : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eventsPerSecond();
    void eventsThroughTheWriterThread();
    void stagePerCall();
    void learnFromAFullHistory();
    void unfinishedRunAtStartUp();

private:
    QTemporaryDir m_dir;
    RunHistory m_full; // 50 runs of 10 entries, each with its traffic
};

void bench_History::initTestCase()
{
    QVERIFY(m_full.open(m_dir.filePath(QStringLiteral("full.sqlite"))));
    QElapsedTimer t;
    t.start();
    fill(m_full, 50, 10);
    qInfo("a history of 50 runs of 10 entries (%lld calls) written in %lld ms",
        50 * (2 + 10 * (2 + EntryTraffic.size())), t.elapsed());
}

void bench_History::eventsPerSecond()
{
    RunHistory h;
    QVERIFY(h.open(m_dir.filePath(QStringLiteral("events.sqlite"))));
    h.beginRun({ QStringLiteral("plan.csv"), {}, 1 });
    h.beginEntry(stepEntry(0));
    constexpr int Events = 2000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Events; ++i)
        h.recordMessage(RunHistory::Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvChangerMoving 0"));
    const qint64 ns = t.nsecsElapsed();
    QCOMPARE(h.messages(h.currentRunId()).size(), Events);
    qInfo("%d events recorded in %.1f ms: %.0f events/s, %.3f ms each", Events, ns / 1e6, Events / (ns / 1e9),
        ns / 1e6 / Events);
}

// As the window records: the engine's thread only queues each call; the writer thread
// commits them one by one.
void bench_History::eventsThroughTheWriterThread()
{
    RunRecorder rec;
    QVERIFY(rec.open(m_dir.filePath(QStringLiteral("thread.sqlite"))));
    rec.beginRun({ QStringLiteral("plan.csv"), {}, 1 });
    rec.beginEntry(stepEntry(0));
    rec.flush();
    constexpr int Events = 2000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Events; ++i)
        rec.recordMessage(RunHistory::Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvChangerMoving 0"));
    const qint64 queuedNs = t.nsecsElapsed();
    rec.flush();
    const qint64 writtenNs = t.nsecsElapsed();
    qInfo("%d events: %.4f ms each on the calling thread; all written after %.1f ms: %.0f events/s", Events,
        queuedNs / 1e6 / Events, writtenNs / 1e6, Events / (writtenNs / 1e9));
}

void bench_History::stagePerCall()
{
    RunHistory h;
    QVERIFY(h.open(m_dir.filePath(QStringLiteral("stages.sqlite"))));
    h.beginRun({ QStringLiteral("plan.csv"), {}, 1 });
    h.beginEntry(stepEntry(0));
    int stage = 0;
    QBENCHMARK
    {
        h.beginStage(stage, QStringLiteral("stage"));
        stage = (stage + 1) % 10;
    }
}

// Reading the newest entries back and fitting the model, as the window does before a run.
void bench_History::learnFromAFullHistory()
{
    DurationModel model;
    QBENCHMARK
    {
        model = DurationModel::learn(DurationModel::samplesFrom(m_full));
    }
    QCOMPARE(model.learntMeasurements, DurationModel::LearnFromEntries);
}

// The look at the last run that start-up makes.
void bench_History::unfinishedRunAtStartUp()
{
    QBENCHMARK
    {
        m_full.unfinishedRun();
    }
}

QTEST_GUILESS_MAIN(bench_History)
#include "bench_history.moc"
