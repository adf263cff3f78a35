#include "history/runrecorder.h"

#include "common/scratchfiles.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using Kind = RunHistory::Kind;
using Result = RunHistory::Result;

// Long past: a call stamped with the time it was written would show today's date.
const qint64 T0 = QDateTime(QDate(2025, 3, 1), QTime(21, 0), Qt::UTC).toMSecsSinceEpoch();

struct ManualClock
{
    qint64 ms = T0;
    std::function<qint64()> fn()
    {
        return [this] { return ms; };
    }
};

EntryRecord stepEntry(int index, int points)
{
    EntryRecord e;
    e.index = index;
    e.holder = QString::number(index + 1);
    e.scanType = 1;
    e.blocks = { { points, 1.0 } };
    return e;
}

QStringList texts(const QList<RunHistory::Message> &msgs)
{
    QStringList t;
    for (const RunHistory::Message &m : msgs)
        t << m.text;
    return t;
}

// What another program reading the file would find.
QString integrity(const QString &path)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
            result = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

} // namespace

class tst_RunRecorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void callsCarryTheTimeTheyWereMade();
    void nothingIsRecordedWithoutAFileOrARun();
    void theEndWritesWhatIsQueued();
    void learnsOnTheWriterThread();
    void anUnfinishedRunOfAProgramGone();
    void aKilledRecorderLeavesAWholePrefix();

private:
    QString dbPath() const { return m_dir->filePath(QStringLiteral("history.sqlite")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_RunRecorder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_RunRecorder::callsCarryTheTimeTheyWereMade()
{
    ManualClock clock;
    RunRecorder rec;
    rec.setClock(clock.fn());
    QVERIFY2(rec.open(dbPath()), qPrintable(rec.errorString()));
    rec.beginRun({ QStringLiteral("night.csv"), { { "1", "S1" }, { "2", "S2" } }, 1 });
    QVERIFY(rec.runOpen());
    clock.ms += 1000;
    rec.beginEntry(stepEntry(0, 10));
    rec.beginStage(0, QStringLiteral("Initialize"));
    clock.ms += 500;
    rec.recordMessage(Kind::Command, QStringLiteral("Dravik.remote"), QStringLiteral("MoveSHolderTo 1"));
    clock.ms += 500;
    rec.beginStage(2, QStringLiteral("Move Mono. and S. Holder"));
    clock.ms += 2000;
    rec.recordMessage(Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvChangerMoving 0"));
    rec.endEntry(Result::Ok);
    clock.ms += 100;
    rec.endRun(Result::Ok);
    QVERIFY(!rec.runOpen());
    rec.flush();

    RunHistory h;
    QVERIFY(h.open(dbPath()));
    const QList<RunHistory::Run> runs = h.runs();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].started.toMSecsSinceEpoch(), T0);
    QCOMPARE(runs[0].ended.toMSecsSinceEpoch(), T0 + 4100);
    QCOMPARE(runs[0].result, Result::Ok);
    QCOMPARE(h.rows(runs[0].id), (QList<QStringList> { { "1", "S1" }, { "2", "S2" } }));
    const QList<RunHistory::Entry> entries = h.entries(runs[0].id);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].started.toMSecsSinceEpoch(), T0 + 1000);
    QCOMPARE(entries[0].ended.toMSecsSinceEpoch(), T0 + 4000);
    const QList<RunHistory::Stage> stages = h.stages(entries[0].id);
    QCOMPARE(stages.size(), 2);
    QCOMPARE(stages[0].started.toMSecsSinceEpoch(), T0 + 1000);
    QCOMPARE(stages[0].ended.toMSecsSinceEpoch(), T0 + 2000);
    QCOMPARE(stages[1].name, QStringLiteral("Move Mono. and S. Holder"));
    QCOMPARE(stages[1].ended.toMSecsSinceEpoch(), T0 + 4000);
    const QList<RunHistory::Message> msgs = h.messages(runs[0].id);
    QCOMPARE(texts(msgs), (QStringList { "MoveSHolderTo 1", "EvChangerMoving 0" }));
    QCOMPARE(msgs[0].time.toMSecsSinceEpoch(), T0 + 1500);
    QCOMPARE(msgs[1].time.toMSecsSinceEpoch(), T0 + 4000);
    QCOMPARE(msgs[1].entryId, entries[0].id);
}

void tst_RunRecorder::nothingIsRecordedWithoutAFileOrARun()
{
    // Never opened: every call returns and does nothing.
    {
        RunRecorder rec;
        rec.beginRun({ QStringLiteral("x.csv"), {}, 1 });
        rec.recordMessage(Kind::Event, QString(), QStringLiteral("EvEndMeas"));
        rec.flush();
        QVERIFY(!rec.runOpen());
        QVERIFY(!rec.unfinishedRun());
    }
    // A file that is no run history is left as it is.
    const QString text = m_dir->filePath(QStringLiteral("notes.txt"));
    QVERIFY(ScratchFiles::writeFile(text, "not a database, just notes\n"));
    RunRecorder rec;
    QVERIFY(!rec.open(text));
    QVERIFY(!rec.isOpen());
    QVERIFY(rec.errorString().contains(text));
    rec.beginRun({ QStringLiteral("x.csv"), {}, 1 });
    QVERIFY(!rec.runOpen());
    rec.flush();
    QFile f(text);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("not a database, just notes\n"));

    // Open, messages outside a run are not recorded.
    RunRecorder open;
    QVERIFY(open.open(dbPath()));
    open.recordMessage(Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvEndMeas"));
    open.beginRun({ QStringLiteral("x.csv"), {}, 1 });
    open.recordMessage(Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvStartMeas"));
    open.endRun(Result::Stopped);
    open.recordMessage(Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvEndMeas"));
    open.flush();
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    QCOMPARE(texts(h.messages(h.runs().first().id)), QStringList { "EvStartMeas" });
}

void tst_RunRecorder::theEndWritesWhatIsQueued()
{
    constexpr int Events = 300;
    {
        RunRecorder rec;
        QVERIFY(rec.open(dbPath()));
        rec.beginRun({ QStringLiteral("x.csv"), {}, 1 });
        rec.beginEntry(stepEntry(0, 10));
        for (int i = 0; i < Events; ++i)
            rec.recordMessage(Kind::Event, QStringLiteral("Dravik"), QString::number(i));
        // Gone at once, with the calls still queued: the run stays open, everything is written.
    }
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    const QStringList got = texts(h.messages(h.runs().first().id));
    QCOMPARE(got.size(), Events);
    QCOMPARE(got.last(), QString::number(Events - 1));
    QCOMPARE(h.runs().first().result, Result::Running);
    QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
}

void tst_RunRecorder::learnsOnTheWriterThread()
{
    ManualClock clock;
    RunRecorder rec;
    rec.setClock(clock.fn());
    QVERIFY(rec.open(dbPath()));
    QCOMPARE(rec.model().learntMeasurements, 0);
    // Two step scans of 100 and 300 point-seconds that measured 50 s and 150 s.
    rec.beginRun({ QStringLiteral("x.csv"), {}, 1 });
    for (const auto &[points, seconds] : { std::pair { 100, 50 }, std::pair { 300, 150 } }) {
        rec.beginEntry(stepEntry(points, points));
        rec.recordMessage(Kind::Command, QStringLiteral("Dravik.remote"), QStringLiteral("Start"));
        clock.ms += seconds * 1000;
        rec.recordMessage(Kind::Event, QStringLiteral("Dravik"), QStringLiteral("EvEndMeas"));
        rec.endEntry(Result::Ok);
    }
    rec.endRun(Result::Ok);
    QSignalSpy learnt(&rec, &RunRecorder::modelLearnt);
    rec.learn();
    QVERIFY(learnt.wait(5000));
    QCOMPARE(rec.model().learntMeasurements, 2);
    const EntryRecord probe = stepEntry(0, 200);
    QVERIFY(qAbs(rec.model().measurement(probe) - 100) < 1e-6);
}

void tst_RunRecorder::anUnfinishedRunOfAProgramGone()
{
    {
        RunRecorder rec;
        QVERIFY(rec.open(dbPath()));
        rec.beginRun({ QStringLiteral("night.csv"), { { "1" }, { "2" } }, 1 });
        rec.beginEntry(stepEntry(1, 10));
        rec.beginStage(8, QStringLiteral("In Meas."));
        // This program is alive: its own run is not offered.
        QVERIFY(!rec.unfinishedRun());
    }
    {
        // As if another program, now gone, had recorded it (no process has this id on Linux).
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(dbPath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("UPDATE runs SET pid = 2147483000")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    RunRecorder rec;
    QVERIFY(rec.open(dbPath()));
    const std::optional<RunHistory::Unfinished> u = rec.unfinishedRun();
    QVERIFY(u);
    QCOMPARE(u->runningIndex, 1);
    QCOMPARE(u->runningStage, QStringLiteral("In Meas."));
    rec.closeUnfinished(u->run.id);
    QVERIFY(!rec.unfinishedRun());
}

// A kill loses what was still queued and nothing else: the file is whole and holds
// the events in order up to some point at or after the last one reported written.
void tst_RunRecorder::aKilledRecorderLeavesAWholePrefix()
{
    QProcess writer;
    writer.start(QStringLiteral(HISTORYWRITER_PATH), { dbPath(), QStringLiteral("--thread") });
    QVERIFY(writer.waitForStarted(5000));
    long written = 0;
    long queued = 0;
    QByteArray out;
    const auto readReports = [&] {
        out += writer.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("w "))
                written = line.mid(2).toLong();
            else if (line.startsWith("q "))
                queued = std::max(queued, line.mid(2).toLong());
        }
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
            readReports();
            return written >= 300 || writer.state() == QProcess::NotRunning;
        },
        20000));
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(5000));
    readReports();
    QVERIFY(written >= 300);

    QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
    RunHistory h;
    QVERIFY2(h.open(dbPath()), qPrintable(h.errorString()));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    QVERIFY(u);
    QCOMPARE(u->runningStage, QStringLiteral("In Meas."));
    const QStringList got = texts(h.messages(u->run.id));
    QVERIFY(got.size() >= written);
    // At most what was queued, and what was queued after the last report is one more at most.
    QVERIFY(got.size() <= queued + 1);
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], QStringLiteral("Tick %1").arg(i + 1));
}

QTEST_GUILESS_MAIN(tst_RunRecorder)
#include "tst_runrecorder.moc"
