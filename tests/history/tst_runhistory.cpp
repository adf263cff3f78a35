/*
 * Tests the run history against real SQLite files: recording, reading back, migration, refused
 * files, runs cut short, full disks, damaged values and the duration samples learnt from the
 * record. init() gives each test a fresh folder and dbPath() names the database in it. The usual
 * path is to record with one RunHistory, let it go out of scope, change the file through RawDb or
 * recorderGone(), and compare what a second RunHistory reads. Recording follows a fixed order:
 * open, begin a run, begin an entry, then its stages and messages. Where exact times matter, a
 * ManualClock is set before opening, and the expected values are sums of its steps.
 */
#include "history/runhistory.h"

#include "history/resumeoffer.h"

#include "app/config.h"
#include "common/entryrecordsample.h"
#include "common/scratchfiles.h"
#include "history/durationmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <functional>

namespace {

using Kind = RunHistory::Kind;
using Result = RunHistory::Result;

// No process has this id on Linux (ids stop below 2^22).
constexpr qint64 DeadPid = 2147483000;

// Fixed in UTC so that the milliseconds do not depend on the time zone of the machine.
const qint64 T0 = QDateTime(QDate(2025, 3, 1), QTime(21, 0), Qt::UTC).toMSecsSinceEpoch();

// A clock the test moves by hand; every reading is the time last set.
struct ManualClock
{
    qint64 ms = T0;
    std::function<qint64()> fn()
    {
        // The function keeps a pointer to this clock, so the clock must outlive the history that
        // uses it and must not be moved. The tests declare it before the RunHistory, which is
        // therefore destroyed first.
        return [this] { return ms; };
    }
    void advance(qint64 by) { ms += by; }
};

// The number in the first column is the entry index plus 1. Tests pass the whole list or just the
// first two rows, and the schedule hash is computed from these same rows.
const QList<QStringList> Rows { { "1", "S1", "", "", "a.dat", "Cu", "K" }, { "2", "S2", "", "", "b.dat", "Fe", "K" },
    { "3", "S3", "", "", "c.dat", "Cu", "K" }, { "4", "S4", "", "", "d.dat", "Cu", "K" } };

EntryRecord record(int index, const QString &holder = QStringLiteral("1"))
{
    return sampleEntryRecord(index, holder);
}

// Runs SQL on a file through a connection of its own, for fixtures and for looking
// into a file the way another program would.
class RawDb
{
public:
    explicit RawDb(const QString &path)
    {
        // The connection name is fixed, so only one RawDb may exist at a time; a second one would
        // replace the connection of the first. That is why the tests keep their RawDb objects in
        // small blocks.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.open();
    }
    ~RawDb()
    {
        // The second argument stops Qt from reopening the connection just to close it. Both
        // handles here are temporaries, gone by the time removeDatabase() runs, which needs the
        // connection to be out of use.
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        if (!q.exec(sql)) {
            qWarning() << sql << q.lastError().text();
            return false;
        }
        return true;
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        // A failing query and one without rows both give an invalid QVariant, which toInt() turns
        // into 0 and toString() into an empty string.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    static QString name() { return QStringLiteral("raw"); }
};

// A file of the first layout, with one run of two entries and their messages, as it
// would be left by a program that wrote that layout.
bool writeFirstLayout(const QString &path)
{
    RawDb db(path);
    // The statements run in list order: tables before their rows, and the run before the entries
    // and messages that refer to it. Entry 1 lasts from 1000 to 5000 ms and entry 2 from 5000 to
    // 9000 ms, which decides where the messages belong after migration.
    const QStringList sql {
        "CREATE TABLE schema_version (version INTEGER NOT NULL)",
        "INSERT INTO schema_version VALUES (1)",
        "CREATE TABLE runs (id INTEGER PRIMARY KEY, schedule_file TEXT NOT NULL DEFAULT '',"
        " started INTEGER NOT NULL, ended INTEGER, result TEXT)",
        "CREATE TABLE entries (id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL REFERENCES runs(id),"
        " idx INTEGER NOT NULL, holder TEXT NOT NULL DEFAULT '', element TEXT NOT NULL DEFAULT '',"
        " edge TEXT NOT NULL DEFAULT '', data_file TEXT NOT NULL DEFAULT '',"
        " started INTEGER NOT NULL, ended INTEGER, result TEXT)",
        "CREATE TABLE messages (id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL REFERENCES runs(id),"
        " time INTEGER NOT NULL, kind TEXT NOT NULL, peer TEXT NOT NULL DEFAULT '', text TEXT NOT NULL DEFAULT '')",
        "INSERT INTO runs VALUES (1, 'old.csv', 1000, 9000, 'ok')",
        "INSERT INTO entries VALUES (1, 1, 0, '3', 'Cu', 'K', 'old-1.dat', 1000, 5000, 'ok')",
        "INSERT INTO entries VALUES (2, 1, 1, '4', 'Fe', 'K', 'old-2.dat', 5000, 9000, 'ok')",
        "INSERT INTO messages VALUES (1, 1, 900, 'cmd', 'Dravik.remote', 'SetZentrel 1')",
        "INSERT INTO messages VALUES (2, 1, 1100, 'cmd', 'Dravik.remote', 'MoveSHolderTo 3')",
        "INSERT INTO messages VALUES (3, 1, 2100, 'event', 'Dravik', 'EvChangerMoving 0')",
        "INSERT INTO messages VALUES (4, 1, 2200, 'cmd', 'Dravik.remote', 'Start')",
        "INSERT INTO messages VALUES (5, 1, 4700, 'event', 'Dravik', 'EvEndMeas')",
        "INSERT INTO messages VALUES (6, 1, 5100, 'cmd', 'Dravik.remote', 'Start')",
        "INSERT INTO messages VALUES (7, 1, 8100, 'event', 'Dravik', 'EvEndMeas')",
    };
    for (const QString &s : sql) {
        // Stops at the first statement that fails; RawDb::exec() has already logged it.
        if (!db.exec(s))
            return false;
    }
    return true;
}

// As if every run in the file had been recorded by a program that is gone.
bool recorderGone(const QString &path)
{
    RawDb raw(path);
    // Without this the rows would hold the id of the test process itself, which is alive, and
    // unfinishedRun() would offer nothing. Close the recording history first, as the callers do.
    return raw.exec(QStringLiteral("UPDATE runs SET pid = %1").arg(DeadPid));
}

QStringList texts(const QList<RunHistory::Message> &msgs)
{
    QStringList t;
    for (const RunHistory::Message &m : msgs)
        t << m.text;
    return t;
}

} // namespace

class tst_RunHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void recordsARunInOrder();
    void anEndAfterTheStopMakesTheEntryMeasured_data();
    void anEndAfterTheStopMakesTheEntryMeasured();
    void keepsWhatWasWrittenAcrossOpenings();
    void migratesTheFirstLayout();
    void refusesFilesItCannotUse_data();
    void refusesFilesItCannotUse();
    void unfinishedRunOfAProgramThatIsGone();
    void aSeriesRecordsPassAndScan();
    void doneEntriesFollowResumedRuns_data();
    void doneEntriesFollowResumedRuns();
    void samplesMeasureBetweenCommandsAndEvents();
    void samplesLeaveHoldsAndSpoiledAttemptsOut_data();
    void samplesLeaveHoldsAndSpoiledAttemptsOut();
    void aFullDiskIsReportedOnceAndLosesNothingWritten();
    void aKilledWriterLosesNoReportedEvent();
    void aFullDiskLeavesAGapInTheRecord_data();
    void aFullDiskLeavesAGapInTheRecord();
    void damagedValuesAreSkipped_data();
    void damagedValuesAreSkipped();
    void storedLinesAreCapped();
    void madeForTheUserAlone();
    void stageAfterTheEndOfAMeasurement_data();
    void stageAfterTheEndOfAMeasurement();
    void defaultPath();
    void scheduleHash_data();
    void scheduleHash();

private:
    QString dbPath() const { return m_dir->filePath(QStringLiteral("history.sqlite")); }
    // Made anew for each test and each data row. Dropping it deletes the folder with the database
    // and the files beside it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_RunHistory::initTestCase()
{
    // Sends the standard paths to test locations, so that defaultPath() does not point into the
    // user's own data.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_RunHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_RunHistory::cleanup()
{
    // The configuration is shared by the whole process. Clearing it here keeps a file name set by
    // one test out of the next, even when that test failed halfway.
    Config::clear();
    m_dir.reset();
}

void tst_RunHistory::recordsARunInOrder()
{
    ManualClock clock;
    RunHistory h;
    // Set before opening, so every time stored for the run comes from the manual clock.
    h.setClock(clock.fn());
    QVERIFY2(h.open(dbPath()), qPrintable(h.errorString()));

    const qint64 runId = h.beginRun({ "plan.csv", Rows.mid(0, 2), 1 });
    QVERIFY(runId > 0);
    // Recorded before any entry has begun; it must come back with entry id 0.
    h.recordMessage(Kind::Command, "Dravik.remote", "SetZentrel 1");
    clock.advance(10);
    h.beginEntry(record(0, "3"));
    h.beginStage(0, "Initialize");
    h.recordMessage(Kind::Prompt, QString(), "ICGases Changing.");
    clock.advance(20);
    h.recordMessage(Kind::PromptAnswered, QString(), "ICGases Changing.");
    h.beginStage(2, "Move Mono. and S. Holder");
    h.beginStage(2, "Move Mono. and S. Holder"); // published again while held: no new stage
    h.recordMessage(Kind::Command, "Dravik.remote", "MoveSHolderTo 3");
    clock.advance(30);
    h.recordMessage(Kind::Event, "Dravik", "EvChangerMoving 0");
    h.beginStage(8, "In Meas.");
    clock.advance(40);
    h.endEntry(Result::Ok);
    h.beginEntry(record(1, "4"));
    h.beginStage(0, "Initialize");
    clock.advance(50);
    // Ends the run with entry 1 still open, to see that the history closes the entry as well.
    h.endRun(Result::Stopped);
    h.recordMessage(Kind::Event, "Dravik", "EvEndMeas"); // after the run: not recorded
    QVERIFY(!h.runOpen());

    const QList<RunHistory::Run> runs = h.runs();
    QCOMPARE(runs.size(), 1);
    const RunHistory::Run &run = runs.first();
    QCOMPARE(run.id, runId);
    QCOMPARE(run.scheduleFile, QStringLiteral("plan.csv"));
    QCOMPARE(run.scheduleHash, RunHistory::scheduleHash(Rows.mid(0, 2)));
    QCOMPARE(run.entryCount, 2);
    QCOMPARE(run.startMode, 1);
    QCOMPARE(run.result, Result::Stopped);
    QCOMPARE(run.started.toMSecsSinceEpoch(), T0);
    // The sum of all clock steps: 10 + 20 + 30 + 40 + 50 = 150 ms.
    QCOMPARE(run.ended.toMSecsSinceEpoch(), T0 + 150);
    // The recorder's process id is what later tells a run still being recorded from one left
    // behind.
    QCOMPARE(run.pid, QCoreApplication::applicationPid());
    QCOMPARE(h.rows(runId), Rows.mid(0, 2));

    const QList<RunHistory::Entry> entries = h.entries(runId);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].record.index, 0);
    QCOMPARE(entries[0].record.holder, QStringLiteral("3"));
    QCOMPARE(entries[0].record.dataFile, QStringLiteral("cu-0.dat"));
    // From here to the blocks, the values are those of the shared sample record; they show that
    // the whole record survives storage, not only the fields a schedule row holds.
    QCOMPARE(entries[0].record.edgeEnergy, 8979.0);
    QCOMPARE(entries[0].record.scanType, 1);
    QCOMPARE(entries[0].record.blockKind, 2);
    QCOMPARE(entries[0].record.dark, 1);
    QCOMPARE(entries[0].record.blocks.size(), 2);
    QCOMPARE(entries[0].record.blocks[1].points, 300);
    QCOMPARE(entries[0].record.blocks[1].seconds, 2.0);
    QCOMPARE(entries[0].result, Result::Ok);
    QCOMPARE(entries[0].started.toMSecsSinceEpoch(), T0 + 10);
    // The entry began after the first 10 ms and ended after 20 + 30 + 40 ms more.
    QCOMPARE(entries[0].ended.toMSecsSinceEpoch(), T0 + 100);
    // The entry under way when the run stopped ends with the run's result.
    QCOMPARE(entries[1].result, Result::Stopped);
    QCOMPARE(entries[1].ended, run.ended);

    const QList<RunHistory::Stage> stages = h.stages(entries[0].id);
    // Four beginStage() calls were made for this entry, but the repeated one adds no row.
    QCOMPARE(stages.size(), 3);
    QCOMPARE(stages[0].name, QStringLiteral("Initialize"));
    QCOMPARE(stages[1].stage, 2);
    QCOMPARE(stages[2].name, QStringLiteral("In Meas."));
    // A stage has no end call of its own: the next stage ends it, and the last one ends with the
    // entry. The stages therefore leave no time between them.
    for (int i = 0; i + 1 < stages.size(); ++i)
        QCOMPARE(stages[i].ended, stages[i + 1].started);
    QCOMPARE(stages[2].ended, entries[0].ended);

    const QList<RunHistory::Message> msgs = h.messages(runId);
    // Messages come back in the order of recording. The prompt text is there twice, once as asked
    // and once as answered, and the event sent after the end of the run is absent.
    QCOMPARE(texts(msgs),
        QStringList(
            { "SetZentrel 1", "ICGases Changing.", "ICGases Changing.", "MoveSHolderTo 3", "EvChangerMoving 0" }));
    QCOMPARE(msgs[0].entryId, 0);
    QCOMPARE(msgs[1].kind, Kind::Prompt);
    QCOMPARE(msgs[2].kind, Kind::PromptAnswered);
    QCOMPARE(msgs[3].kind, Kind::Command);
    QCOMPARE(msgs[3].peer, QStringLiteral("Dravik.remote"));
    QCOMPARE(msgs[4].kind, Kind::Event);
    // Starts at 1 because message 0 came before the entry and belongs to none.
    for (int i = 1; i < msgs.size(); ++i) {
        QCOMPARE(msgs[i].entryId, entries[0].id);
        QVERIFY(msgs[i].time >= msgs[i - 1].time);
    }
}

void tst_RunHistory::anEndAfterTheStopMakesTheEntryMeasured_data()
{
    QTest::addColumn<Result>("runResult");
    QTest::addColumn<bool>("newRunFirst");
    QTest::addColumn<Result>("expected"); // of the entry the run ended in
    QTest::newRow("stopped") << Result::Stopped << false << Result::Ok;
    // Only a stopped run lets a late end change the entry, so this one keeps the result of its
    // failure.
    QTest::newRow("failed: no Stop cut into it") << Result::Failed << false << Result::Failed;
    // Beginning another run closes the chance: the late end could no longer be told to belong to
    // the old run.
    QTest::newRow("stopped, and a new run begun since") << Result::Stopped << true << Result::Stopped;
}

// A Stop may leave before the target's end of the measurement arrives; that end still
// makes the entry measured, in the run the Stop closed.
void tst_RunHistory::anEndAfterTheStopMakesTheEntryMeasured()
{
    QFETCH(Result, runResult);
    QFETCH(bool, newRunFirst);
    QFETCH(Result, expected);
    RunHistory h;
    QVERIFY2(h.open(dbPath()), qPrintable(h.errorString()));
    const qint64 runId = h.beginRun({ "plan.csv", Rows.mid(0, 2), 1 });
    h.beginEntry(record(0, "3"));
    // A finished entry in front of the interrupted one shows that the late end changes only the
    // last.
    h.endEntry(Result::Ok);
    h.beginEntry(record(1, "4"));
    h.beginStage(8, "In Meas.");
    // The second entry is still open here and takes the run's result, which the late end may then
    // replace by Ok.
    h.endRun(runResult);
    if (newRunFirst)
        h.beginRun({ "plan.csv", Rows.mid(0, 2), 1 });
    h.entryMeasuredAfterStop();
    h.entryMeasuredAfterStop(); // once only

    const QList<RunHistory::Entry> entries = h.entries(runId);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].result, Result::Ok);
    QCOMPARE(entries[1].result, expected);
    // The late end changes the entry alone; the run itself stays stopped or failed.
    QCOMPARE(h.runs().first().result, runResult);
}

void tst_RunHistory::keepsWhatWasWrittenAcrossOpenings()
{
    {
        RunHistory h;
        QVERIFY(h.open(dbPath()));
        h.beginRun({ "a.csv", Rows, 1 });
        h.beginEntry(record(0));
        h.recordMessage(Kind::Command, "Dravik.remote", "Start");
        h.endRun(Result::Ok);
        // A new run while one is open ends that one as abandoned.
        h.beginRun({ "b.csv", Rows, 1 });
        // Begun without ending the run of b.csv, which must therefore read back as abandoned, not
        // as still open.
        h.beginRun({ "c.csv", Rows, 2 });
        h.endRun(Result::Failed);
    }
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    const QList<RunHistory::Run> runs = h.runs();
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].result, Result::Ok);
    QCOMPARE(runs[1].result, Result::Abandoned);
    QCOMPARE(runs[2].result, Result::Failed);
    QCOMPARE(runs[2].startMode, 2);
    QCOMPARE(h.entries(runs[0].id).size(), 1);
    QCOMPARE(texts(h.messages(runs[0].id)), QStringList { "Start" });
    // The argument limits the list to the newest runs, still oldest first. Of a, b and c, the last
    // two are b and c, so the first is b.csv.
    QCOMPARE(h.runs(2).first().scheduleFile, QStringLiteral("b.csv"));
    RawDb raw(dbPath());
    QCOMPARE(raw.value("SELECT version FROM schema_version").toInt(), RunHistory::SchemaVersion);
    // The journal mode is kept in the file, so a separate connection sees the one the history
    // chose.
    QCOMPARE(raw.value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
}

void tst_RunHistory::migratesTheFirstLayout()
{
    QVERIFY(writeFirstLayout(dbPath()));
    RunHistory h;
    QVERIFY2(h.open(dbPath()), qPrintable(h.errorString()));
    {
        // In a block of its own so that this connection is closed before the history goes on
        // reading and writing.
        RawDb raw(dbPath());
        QCOMPARE(raw.value("SELECT version FROM schema_version").toInt(), RunHistory::SchemaVersion);
        // Migration has to change the version row in place; a second row would leave the version
        // ambiguous.
        QCOMPARE(raw.value("SELECT count(*) FROM schema_version").toInt(), 1);
    }

    const QList<RunHistory::Run> runs = h.runs();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].scheduleFile, QStringLiteral("old.csv"));
    QCOMPARE(runs[0].result, Result::Ok);
    // Recorded before series: a plain run.
    QCOMPARE(runs[0].passes, 1);
    QCOMPARE(runs[0].scans, 1);
    // The first layout has no hash column, and a run without a hash must read as empty rather than
    // as some made-up value.
    QVERIFY(runs[0].scheduleHash.isEmpty());
    const QList<RunHistory::Entry> entries = h.entries(1);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].record.holder, QStringLiteral("4"));
    QCOMPARE(entries[1].record.dataFile, QStringLiteral("old-2.dat"));
    QCOMPARE(entries[1].pass, 1);
    QCOMPARE(entries[1].scan, 1);
    QVERIFY(entries[1].record.blocks.isEmpty());

    // Old messages belong to the entry under way at their time; the one before any entry to none.
    const QList<RunHistory::Message> msgs = h.messages(1);
    QCOMPARE(msgs.size(), 7);
    // Its time is 900 ms and the first entry starts at 1000 ms.
    QCOMPARE(msgs[0].entryId, 0);
    // Times 1100 to 4700 ms lie within the first entry, which ends at 5000 ms.
    for (int i : { 1, 2, 3, 4 })
        QCOMPARE(msgs[i].entryId, entries[0].id);
    // Times 5100 and 8100 ms lie within the second entry.
    for (int i : { 5, 6 })
        QCOMPARE(msgs[i].entryId, entries[1].id);

    // What the old runs measured is learnt from.
    const QList<DurationModel::Sample> samples = DurationModel::samplesFrom(h);
    QCOMPARE(samples.size(), 2);
    // From MoveSHolderTo at 1100 ms to EvChangerMoving 0 at 2100 ms.
    QCOMPARE(samples[0].holderMove, 1.0);
    // Start at 2200 ms to EvEndMeas at 4700 ms gives 2.5 s; for the second entry, 5100 to 8100 ms
    // gives 3 s.
    QCOMPARE(samples[0].meas, 2.5);
    QCOMPARE(samples[1].meas, 3.0);

    // And the file takes new runs.
    h.beginRun({ "new.csv", Rows, 1 });
    h.beginEntry(record(0));
    h.beginStage(0, "Initialize");
    h.endRun(Result::Ok);
    QCOMPARE(h.runs().size(), 2);
    // The first layout had no table of stages, so this proves that the migration added one that
    // can be used.
    QCOMPARE(h.stages(h.entries(h.runs().last().id).first().id).size(), 1);
}

void tst_RunHistory::refusesFilesItCannotUse_data()
{
    // A row gives either statements that build the file or, when there are none, the raw bytes to
    // write.
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QByteArray>("bytes");
    // The number has to stay above RunHistory::SchemaVersion. When the schema reaches 4, this row
    // needs a higher one, or it no longer describes a newer file.
    QTest::newRow("written by a newer version")
        << QStringList { "CREATE TABLE schema_version (version INTEGER NOT NULL)",
               "INSERT INTO schema_version VALUES (4)", "CREATE TABLE runs (id INTEGER PRIMARY KEY)" }
        << QByteArray();
    QTest::newRow("another program's database") << QStringList {
        "CREATE TABLE samples (id INTEGER PRIMARY KEY, name TEXT)", "INSERT INTO samples VALUES (1, 'x')"
    } << QByteArray();
    // Plain text of 19 bytes repeated 300 times, 5700 bytes in all. An empty file would not do,
    // since SQLite takes that as a new database.
    QTest::newRow("not a database") << QStringList() << QByteArray("Holder,Sample\n1,S1\n").repeated(300);
}

void tst_RunHistory::refusesFilesItCannotUse()
{
    QFETCH(QStringList, sql);
    QFETCH(QByteArray, bytes);
    if (!sql.isEmpty()) {
        // Closed at the end of the block, so the bytes read below are those of a finished file.
        RawDb raw(dbPath());
        for (const QString &s : sql)
            QVERIFY(raw.exec(s));
    } else {
        QVERIFY(ScratchFiles::writeFile(dbPath(), bytes));
    }
    // Kept to show that a refusal leaves the file exactly as it was, byte for byte.
    const QByteArray before = ScratchFiles::readAll(dbPath());

    RunHistory h;
    QVERIFY(!h.open(dbPath()));
    QVERIFY(!h.isOpen());
    // The message has to name the full path, so the user can tell which file was refused.
    QVERIFY(h.errorString().contains(QFileInfo(dbPath()).absoluteFilePath()));
    // Recording into a history that is not open does nothing and does not fail.
    QSignalSpy failed(&h, &RunHistory::failed);
    // 0 means that no run was begun; ids of recorded runs are above 0.
    QCOMPARE(h.beginRun({ "a.csv", Rows, 1 }), 0);
    h.recordMessage(Kind::Command, "Dravik.remote", "Start");
    QCOMPARE(failed.count(), 0);
    QVERIFY(!h.unfinishedRun());

    QCOMPARE(ScratchFiles::readAll(dbPath()), before);
    // Even a leftover journal would be a trace in a folder that may belong to another program.
    QVERIFY(!QFileInfo::exists(dbPath() + "-wal"));
}

void tst_RunHistory::unfinishedRunOfAProgramThatIsGone()
{
    ManualClock clock;
    {
        RunHistory h;
        h.setClock(clock.fn());
        QVERIFY(h.open(dbPath()));
        h.beginRun({ "plan.csv", Rows, 1 });
        h.beginEntry(record(0));
        clock.advance(1000);
        h.endEntry(Result::Ok);
        h.beginEntry(record(1));
        h.beginStage(2, "Move Mono. and S. Holder");
        clock.advance(500);
        h.beginStage(8, "In Meas.");
        clock.advance(700);
        // The last thing recorded, at 1000 + 500 + 700 = 2200 ms. It becomes the run's last
        // activity, later than the start of the last stage.
        h.recordMessage(Kind::Command, "Dravik.remote", "Start");
        // While this program records it, the run is its own and not offered.
        QVERIFY(!h.unfinishedRun());
        // The program goes without ending the run.
    }
    {
        // Recorded by a program still alive on this machine (this one): not offered either.
        RunHistory h;
        QVERIFY(h.open(dbPath()));
        // The file still holds the id of this test process, which is alive, so the run might still
        // be under way.
        QVERIFY(!h.unfinishedRun());
    }
    QVERIFY(recorderGone(dbPath()));
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    QVERIFY(u);
    QCOMPARE(u->run.scheduleFile, QStringLiteral("plan.csv"));
    QCOMPARE(u->rows, Rows);
    QCOMPARE(u->runningIndex, 1);
    // The second entry began when the first ended, 1000 ms after the start.
    QCOMPARE(u->runningSince.toMSecsSinceEpoch(), T0 + 1000);
    QCOMPARE(u->runningStage, QStringLiteral("In Meas."));
    QCOMPARE(u->doneIndices, QList<int> { 0 });
    QCOMPARE(u->lastActivity.toMSecsSinceEpoch(), T0 + 2200);

    // Closing turns the offer down for good: the run and its open entry become abandoned, while
    // the finished entry keeps its result.
    h.closeUnfinished(u->run.id);
    QVERIFY(!h.unfinishedRun());
    const RunHistory::Run run = h.runs().last();
    QCOMPARE(run.result, Result::Abandoned);
    // The run ends at its last recorded activity, not at the time of closing, which could be days
    // later.
    QCOMPARE(run.ended, u->lastActivity);
    QCOMPARE(h.entries(run.id).last().result, Result::Abandoned);
    QCOMPARE(h.entries(run.id).first().result, Result::Ok);
}

// A series: the run keeps its passes and scans, each entry its pass and scan; the unfinished
// run tells the scan that was running, or else the one measured last.
void tst_RunHistory::aSeriesRecordsPassAndScan()
{
    {
        RunHistory h;
        QVERIFY(h.open(dbPath()));
        RunHistory::RunStart start { "plan.csv", Rows, 1 };
        // Three passes of two scans each. The entries below cover only part of that, and are told
        // apart by the pass and scan given to beginEntry().
        start.passes = 3;
        start.scans = 2;
        h.beginRun(start);
        h.beginEntry(record(0), 1, 1);
        h.endEntry(Result::Ok);
        // The same entry index again, now as scan 2: an index alone does not identify a step of a
        // series.
        h.beginEntry(record(0), 1, 2);
        h.endEntry(Result::Ok);
        h.beginEntry(record(1), 2, 1);
        h.endEntry(Result::Ok);
        // Left open on purpose, so that the running step is entry index 1, pass 2, scan 2, and the
        // last one done is scan 1 of the same pass.
        h.beginEntry(record(1), 2, 2);
    }
    QVERIFY(recorderGone(dbPath()));
    {
        RunHistory h;
        QVERIFY(h.open(dbPath()));
        const RunHistory::Run run = h.runs().last();
        QCOMPARE(run.passes, 3);
        QCOMPARE(run.scans, 2);
        QList<QList<int>> steps;
        for (const RunHistory::Entry &e : h.entries(run.id))
            steps << QList<int> { e.record.index, e.pass, e.scan };
        // Each item is the entry index, pass and scan, in the order of recording; the unfinished
        // step is included.
        QCOMPARE(steps, (QList<QList<int>> { { 0, 1, 1 }, { 0, 1, 2 }, { 1, 2, 1 }, { 1, 2, 2 } }));
        const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
        QVERIFY(u);
        QCOMPARE(u->runningIndex, 1);
        QCOMPARE(u->runningPass, 2);
        QCOMPARE(u->runningScan, 2);
        QCOMPARE(u->lastDoneIndex, 1);
        QCOMPARE(u->lastDonePass, 2);
        QCOMPARE(u->lastDoneScan, 1);
    }
    // Out of bounds in the file (a scan 0): the entry is passed over, not trusted.
    {
        RawDb raw(dbPath());
        // Damages only the newest of the four entries, so three are left to read.
        QVERIFY(raw.exec("UPDATE entries SET scan = 0 WHERE id = (SELECT max(id) FROM entries)"));
    }
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    QCOMPARE(h.entries(h.runs().last().id).size(), 3);
}

void tst_RunHistory::doneEntriesFollowResumedRuns_data()
{
    QTest::addColumn<bool>("sameSchedule"); // the resumed run has the stopped run's rows
    QTest::addColumn<QList<int>>("done");
    QTest::newRow("same schedule: the stopped run's entries count") << true << QList<int> { 0, 1, 2 };
    QTest::newRow("changed schedule: only the resumed run's") << false << QList<int> { 2 };
}

void tst_RunHistory::doneEntriesFollowResumedRuns()
{
    QFETCH(bool, sameSchedule);
    QFETCH(QList<int>, done);
    // Only the fourth row differs. Entries 0 to 2 look the same in both schedules, yet the earlier
    // run must not count, because the schedule is compared as a whole.
    const QList<QStringList> changed = { Rows[0], Rows[1], Rows[2], { "9", "S9" } };
    {
        RunHistory h;
        QVERIFY(h.open(dbPath()));
        h.beginRun({ "plan.csv", Rows, 1 });
        for (int i : { 0, 1 }) {
            h.beginEntry(record(i));
            h.endEntry(Result::Ok);
        }
        // Begun but never finished in the first run, so index 2 counts as done only through the
        // second run.
        h.beginEntry(record(2));
        h.endRun(Result::Stopped); // the user stopped in entry 2 ...
        h.beginRun({ "plan.csv", sameSchedule ? Rows : changed, 0 }); // ... and resumed it there
        h.beginEntry(record(2));
        h.endEntry(Result::Ok);
        // Left open to make the second run unfinished. Its own done entry is 2; with an equal
        // schedule, 0 and 1 of the stopped run are added.
        h.beginEntry(record(3));
    }
    QVERIFY(recorderGone(dbPath()));
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    QVERIFY(u);
    QCOMPARE(u->runningIndex, 3);
    QCOMPARE(u->doneIndices, done);
}

void tst_RunHistory::samplesMeasureBetweenCommandsAndEvents()
{
    ManualClock clock;
    RunHistory h;
    h.setClock(clock.fn());
    QVERIFY(h.open(dbPath()));
    h.beginRun({ "plan.csv", Rows, 1 });
    // Sets the clock to an absolute offset from T0 instead of stepping it, so the calls must be
    // written in order of time.
    const auto at = [&](qint64 ms, Kind k, const QString &text) {
        clock.ms = T0 + ms;
        h.recordMessage(k, QString(), text);
    };
    clock.ms = T0;
    h.beginEntry(record(0));
    at(0, Kind::Prompt, "ICGases Changing.");
    // The two prompts overlap, from 0 to 4 s and from 0.01 to 9 s. The waiting time is the span
    // they cover together, 9 s, not the sum of both.
    at(10, Kind::Prompt, "Monochromator Mode Should Change");
    at(4000, Kind::PromptAnswered, "ICGases Changing.");
    at(9000, Kind::PromptAnswered, "Monochromator Mode Should Change"); // 9 s waiting for a person
    at(9000, Kind::Command, "SetCurrentEnergy 8.679");
    // Both moves start at 9 s and run side by side, for 1.5 s and 3 s. Each is measured on its
    // own, but the overhead below takes off only the 3 s they cover together.
    at(9000, Kind::Command, "MoveSHolderTo 3");
    at(9100, Kind::Event, "EvMovingCurTh 1");
    at(9200, Kind::Event, "EvChangerMoving 1");
    at(9300, Kind::Event, "EvChangerMoving 01"); // still moving, as the engine reads it
    at(10500, Kind::Event, "EvMovingCurTh 0"); // 1.5 s
    at(12000, Kind::Event, "EvChangerMoving 0"); // 3 s
    at(12100, Kind::Command, "MeasDark");
    at(22100, Kind::Event, "EvEndDarkMeas"); // 10 s
    at(22200, Kind::Command, "Start");
    at(22300, Kind::Event, "EvStartMeas");
    at(82200, Kind::Event, "EvEndMeas"); // 60 s
    clock.ms = T0 + 82500;
    h.endEntry(Result::Ok);

    // A failed holder move and a failed start measure nothing; an entry not ended well has no overhead.
    clock.ms = T0 + 90000;
    h.beginEntry(record(1, "7"));
    at(90000, Kind::Command, "MoveSHolderTo 7");
    // The error spoils the move, although an ordinary end of movement follows; otherwise these 2 s
    // would be learnt as a real move.
    at(91000, Kind::Event, "EvErrChangerMove Cannot move the sample holder to [7].");
    at(92000, Kind::Event, "EvChangerMoving 0");
    at(93000, Kind::Command, "Start");
    // Likewise the EvEndMeas that follows must not count as the end of a measurement that never
    // started.
    at(94000, Kind::Event, "EvErrStartXAFSMeas Cannot open the data file [x].");
    at(95000, Kind::Event, "EvEndMeas");
    h.endRun(Result::Failed);

    const QList<DurationModel::Sample> s = DurationModel::samplesFrom(h);
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0].scanType, 1);
    // The record has two blocks, the second of 300 points at 2 s. The first supplies the other 40
    // points at 1 s, so the point time is 40 × 1 + 300 × 2 = 640 s.
    QCOMPARE(s[0].points, 340);
    QCOMPARE(s[0].timeSum, 3.0);
    QCOMPARE(s[0].pointSeconds, 640.0);
    QCOMPARE(s[0].monoMove, 1.5);
    QCOMPARE(s[0].holderMove, 3.0);
    QCOMPARE(s[0].dark, 10.0);
    QCOMPARE(s[0].meas, 60.0);
    // 82.5 s in all: 9 s of waiting, 3 s of moves, 10 s of dark, 60 s of measurement.
    QCOMPARE(s[0].overhead, 0.5);
    // -1 stands for a duration that was not measured, so 0 stays free as a real value.
    QCOMPARE(s[1].holderMove, -1.0);
    QCOMPARE(s[1].meas, -1.0);
    QCOMPARE(s[1].overhead, -1.0);
    // The limit keeps the newest entries: with 1, only the failed entry is left, as its -1 shows.
    QCOMPARE(DurationModel::samplesFrom(h, 1).size(), 1);
    QCOMPARE(DurationModel::samplesFrom(h, 1).first().holderMove, -1.0);
}

void tst_RunHistory::samplesLeaveHoldsAndSpoiledAttemptsOut_data()
{
    QTest::addColumn<bool>("finishFirst"); // the spoiled measurement ran to its end
    QTest::addColumn<bool>("heldAtTheEnd"); // the hold's end came after the entry's

    QTest::newRow("stopped, measured again") << false << false;
    QTest::newRow("finished first, measured again") << true << false;
    QTest::newRow("a hold still open as the entry ends") << false << true;
}

// An entry held by a watch for 100 s, measured again after a dump: what it teaches is its
// last attempt, without the hold.
void tst_RunHistory::samplesLeaveHoldsAndSpoiledAttemptsOut()
{
    QFETCH(bool, finishFirst);
    QFETCH(bool, heldAtTheEnd);
    ManualClock clock;
    RunHistory h;
    h.setClock(clock.fn());
    QVERIFY(h.open(dbPath()));
    h.beginRun({ "plan.csv", Rows, 1 });
    const auto at = [&](qint64 ms, Kind k, const QString &text) {
        clock.ms = T0 + ms;
        h.recordMessage(k, QString(), text);
    };
    clock.ms = T0;
    h.beginEntry(record(0));
    // This hold is over at 100 s, before the repeat, so it does not enter the overhead computed
    // below.
    at(0, Kind::Hold, "ring current: ring current 12 mA, waits for ≥ 300 mA for 60 s"); // held before it began
    at(100000, Kind::HoldOver, "ring current: ring current 400 mA");
    at(100000, Kind::Command, "MoveSHolderTo 3");
    // The first attempt's move takes 2 s and the second one's 3 s. The difference shows which of
    // them the sample was taken from.
    at(102000, Kind::Event, "EvChangerMoving 0"); // 2 s
    at(102100, Kind::Command, "Start");
    if (finishFirst) {
        // The hold starts during the measurement, which still runs to its end. The repeat comes
        // only then, so of this hold just the part from 162.1 s to 200 s falls into the last
        // attempt.
        at(110000, Kind::Hold, "ring current: ring current 0 mA, waits for ≥ 300 mA for 60 s");
        at(162100, Kind::Event, "EvEndMeas"); // spoiled, 60 s
        at(162100, Kind::Repeat, "1 a_r1.dat");
    } else {
        at(110000, Kind::Hold, "ring current: ring current 0 mA, waits for ≥ 300 mA for 60 s");
        // The spoiled attempt is cut off at once: the repeat comes at the very moment the hold
        // begins.
        at(110000, Kind::Repeat, "1 a_r1.dat");
    }
    at(200000, Kind::HoldOver, "ring current: ring current 400 mA");
    at(200000, Kind::Command, "MoveSHolderTo 3");
    at(203000, Kind::Event, "EvChangerMoving 0"); // 3 s
    at(203000, Kind::Command, "Start");
    at(263000, Kind::Event, "EvEndMeas"); // 60 s
    // No HoldOver follows, so this hold lasts until the entry ends at 264 s and counts for 0.5 s.
    if (heldAtTheEnd)
        at(263500, Kind::Hold, "shutter: shutter 0, waits for ≥ 0.5 for 2 s");
    clock.ms = T0 + 264000;
    h.endEntry(Result::Ok);
    h.endRun(Result::Ok);

    const QList<DurationModel::Sample> s = DurationModel::samplesFrom(h);
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].holderMove, 3.0);
    QCOMPARE(s[0].meas, 60.0);
    // From the repeat on: 154 s (102 s from a stopped attempt) less the hold, the move and the measurement.
    const double since = finishFirst ? 264000 - 162100 : 264000 - 110000;
    const double held = (finishFirst ? 200000 - 162100 : 200000 - 110000) + (heldAtTheEnd ? 500 : 0);
    // For the first row this is 154 - 90 - 3 - 60 = 1 s. The second gives 101.9 - 37.9 - 3 - 60,
    // again 1 s, and the third 0.5 s because of the open hold.
    QCOMPARE(s[0].overhead, (since - held) / 1000 - 3 - 60);
}

void tst_RunHistory::aFullDiskIsReportedOnceAndLosesNothingWritten()
{
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    QSignalSpy failed(&h, &RunHistory::failed);
    h.beginRun({ "plan.csv", Rows, 1 });
    h.beginEntry(record(0));
    const QString text = QString(200, QLatin1Char('x'));
    int written = 0;
    {
        // Each event writes a few pages to the log: room for some dozens of them.
        ScratchFiles::FileSizeLimit limit(QFileInfo(dbPath() + "-wal").size() + 512 * 1024);
        // Ends at the first reported failure; the upper bound only keeps the test finite if none
        // is ever reported.
        for (int i = 0; i < 2000 && failed.isEmpty(); ++i) {
            h.recordMessage(Kind::Event, "Dravik", QStringLiteral("%1 %2").arg(i).arg(text));
            // Counts a message only when no failure was reported for it, so written is the number
            // that must be found in the file afterwards.
            if (failed.isEmpty())
                written = i + 1;
        }
        QCOMPARE(failed.count(), 1);
        QVERIFY2(written > 10,
            qPrintable(
                QStringLiteral("%1 %2 %3").arg(written).arg(h.errorString()).arg(QFileInfo(dbPath() + "-wal").size())));
        // All of these run into the same full disk, and so does the stage below. The number of
        // reports must not grow with them.
        for (int i = 0; i < 20; ++i)
            h.recordMessage(Kind::Event, "Dravik", text);
        h.beginStage(8, "In Meas.");
        QCOMPARE(failed.count(), 1); // once per trouble, however many calls fail
        QVERIFY(!h.errorString().isEmpty());
    }
    // With room again, recording goes on; a new trouble is reported again.
    h.recordMessage(Kind::Event, "Dravik", "after");
    h.endRun(Result::Ok);
    {
        // Leaves no room to grow at all. Writes that still fit into the present size may succeed,
        // hence the loop until the second report.
        ScratchFiles::FileSizeLimit limit(QFileInfo(dbPath() + "-wal").size());
        h.beginRun({ "plan.csv", Rows, 1 });
        for (int i = 0; i < 200 && failed.count() < 2; ++i)
            h.recordMessage(Kind::Event, "Dravik", text);
    }
    QCOMPARE(failed.count(), 2);
    h.close();

    RunHistory again;
    QVERIFY(again.open(dbPath()));
    RawDb raw(dbPath());
    // Failed writes must leave neither a broken page nor a half-written record behind.
    QCOMPARE(raw.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const QStringList got = texts(again.messages(again.runs().first().id));
    // At least the numbered messages and "after". It is a lower bound because the history may add
    // a message of its own about the gap.
    QVERIFY(got.size() >= written + 1);
    // The numbered messages come first and in order, with none left out before the failure.
    for (int i = 0; i < written; ++i)
        QVERIFY(got[i].startsWith(QString::number(i) + QLatin1Char(' ')));
    QVERIFY(got.contains("after"));
    QCOMPARE(again.runs().first().result, Result::Ok);
}

void tst_RunHistory::aKilledWriterLosesNoReportedEvent()
{
    QProcess writer;
    // A separate process, because only a real kill shows what survives without any destructor or
    // close running. It prints a number for each event it has recorded.
    writer.start(QStringLiteral(HISTORYWRITER_PATH), { dbPath() });
    QVERIFY(writer.waitForStarted(5000));
    long reported = 0;
    QByteArray out;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Output is collected over many calls, since a read can end in the middle of a line.
            out += writer.readAllStandardOutput();
            const QList<QByteArray> lines = out.split('\n');
            // The last piece may be a number cut in two.
            reported = lines.size() >= 2 ? lines[lines.size() - 2].toLong() : 0;
            // Also stops waiting when the writer has ended by itself; the check of the count below
            // then fails at once instead of after 20 s.
            return reported >= 300 || writer.state() == QProcess::NotRunning;
        },
        20000));
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(5000));
    QVERIFY(reported >= 300);
    // The writer went on between the last read and the kill. What it printed in that time is
    // fetched too, or the upper bound below would be wrong.
    out += writer.readAllStandardOutput();
    reported = out.trimmed().split('\n').last().toLong();

    RunHistory h;
    QVERIFY2(h.open(dbPath()), qPrintable(h.errorString()));
    // The writer has been waited for, so its process id is no longer in use. The run is offered
    // without recorderGone().
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    QVERIFY(u);
    QCOMPARE(u->runningIndex, 0);
    QCOMPARE(u->runningStage, QStringLiteral("In Meas."));
    const QStringList got = texts(h.messages(u->run.id));
    // Every event the writer saw recorded is there, and at most the one under way besides.
    QVERIFY(got.size() >= reported);
    // An event can be stored and the writer killed before printing its number, which allows one
    // more than was reported.
    QVERIFY(got.size() <= reported + 1);
    // The writer counts from 1 and the list from 0, so event number n is at n - 1.
    QCOMPARE(got.at(reported - 1), QStringLiteral("Tick %1").arg(reported));
    RawDb raw(dbPath());
    QCOMPARE(raw.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

// A finished run of two entries and an unfinished one of the same schedule, with every
// part a model learns from; the tests below damage it.
static void recordTwoRuns(RunHistory &h, ManualClock &clock)
{
    // Each entry has a holder move of 2 s and a measurement of 5 s. All four entries yield a
    // sample, even the open one, because its measurement end was recorded.
    for (int r = 0; r < 2; ++r) {
        h.beginRun({ "plan.csv", Rows, 1 });
        for (int i = 0; i < 2; ++i) {
            h.beginEntry(record(i));
            h.beginStage(2, "Move Mono. and S. Holder");
            h.recordMessage(Kind::Command, "Dravik.remote", "MoveSHolderTo 1");
            clock.advance(2000);
            h.recordMessage(Kind::Event, "Dravik", "EvChangerMoving 0");
            h.beginStage(8, "In Meas.");
            h.recordMessage(Kind::Command, "Dravik.remote", "Start");
            clock.advance(5000);
            h.recordMessage(Kind::Event, "Dravik", "EvEndMeas");
            // Returns with the second run and its second entry open, which gives the file an
            // unfinished run at index 1.
            if (r == 1 && i == 1)
                return; // killed before the entry ended
            h.endEntry(Result::Ok);
        }
        h.endRun(Result::Ok);
    }
}

void tst_RunHistory::aFullDiskLeavesAGapInTheRecord_data()
{
    // Where the lost span has to be picked up: by the same history, by the next one opened, or
    // only from the mark beside the file.
    QTest::addColumn<QString>("room"); // when there is room again
    QTest::newRow("room back during the run") << "run";
    QTest::newRow("room back at the next start") << "start";
    QTest::newRow("still full at the next start") << "never";
}

// The record of a run that lost writes says from when it cannot be trusted: in the file
// once there is room, and until then in the gap mark beside it.
void tst_RunHistory::aFullDiskLeavesAGapInTheRecord()
{
    QFETCH(QString, room);
    ManualClock clock;
    qint64 failedAt = 0;
    {
        RunHistory h;
        h.setClock(clock.fn());
        QVERIFY(h.open(dbPath()));
        QSignalSpy failed(&h, &RunHistory::failed);
        QSignalSpy recovered(&h, &RunHistory::recovered);
        h.beginRun({ "plan.csv", Rows, 1 });
        // Entries 0 and 1 are complete before the disk fills up, so they must stay in the list of
        // done entries in all three cases.
        for (int i = 0; i < 2; ++i) {
            h.beginEntry(record(i));
            h.beginStage(8, "In Meas.");
            clock.advance(1000);
            h.endEntry(Result::Ok);
        }
        {
            // No room to grow the journal: the next write fails.
            ScratchFiles::FileSizeLimit limit(QFileInfo(dbPath() + "-wal").size());
            clock.advance(10);
            // The moment of the first lost write. It is where the gap has to begin in each case,
            // however late the gap is noted in the file.
            failedAt = clock.ms;
            h.beginEntry(record(2));
            QCOMPARE(failed.count(), 1);
            // What the run does meanwhile is lost: entry 3 is measured and entry 4 begins.
            clock.advance(1000);
            h.recordMessage(Kind::Event, "Dravik", "EvEndMeas");
            h.endEntry(Result::Ok);
            h.beginEntry(record(3));
            QCOMPARE(failed.count(), 1);
            // Closed while the limit still holds, so the gap cannot be written to the database and
            // has to be found through the mark.
            if (room != QLatin1String("run"))
                h.close(); // killed with the disk full
        }
        if (room == QLatin1String("run")) {
            clock.advance(500);
            // The first write with room again. It has to trigger recovered(), with the time of the
            // first failure and the present time as its arguments.
            h.recordMessage(Kind::Event, "Dravik", "EvEndMeas");
            QCOMPARE(recovered.count(), 1);
            QCOMPARE(recovered.at(0).at(0).toLongLong(), failedAt);
            QCOMPARE(recovered.at(0).at(1).toLongLong(), clock.ms);
            const QList<RunHistory::Message> msgs = h.messages(h.currentRunId());
            // One gap is noted for the whole span, not one for each call that failed in it.
            QCOMPARE(std::count_if(msgs.cbegin(), msgs.cend(), [](const auto &m) { return m.kind == Kind::Gap; }), 1);
            h.close();
        }
    }
    QVERIFY(recorderGone(dbPath()));
    // Held by pointer so that the limit can start before the history is opened and be lifted
    // before the end of the scope.
    std::unique_ptr<ScratchFiles::FileSizeLimit> full;
    if (room == QLatin1String("never"))
        full = std::make_unique<ScratchFiles::FileSizeLimit>(QFileInfo(dbPath()).size());
    RunHistory h;
    QVERIFY2(h.open(dbPath()), qPrintable(h.errorString()));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    // The unfinished run is held by value, so the limit can be lifted before the results are
    // checked.
    full.reset();
    QVERIFY(u);
    QCOMPARE(u->gapFrom.toMSecsSinceEpoch(), failedAt);
    // Index 2 was measured while writes were failing. The record knows nothing of it, so it is not
    // listed as done.
    QCOMPARE(u->doneIndices, (QList<int> { 0, 1 }));
    const QString offer = ResumeOffer(*u).text(ResumeOffer::Match::Same);
    QVERIFY2(offer.contains(QStringLiteral("The record of this run has a gap from ")), qPrintable(offer));
    qInfo().noquote() << offer;
    if (room == QLatin1String("start")) {
        // Folded into the file: the mark is blank again, and the gap stays.
        RunHistory again;
        QVERIFY(again.open(dbPath()));
        // Read by a second history, which shows that the gap now comes from the database and not
        // from what the first one holds in memory.
        QCOMPARE(again.unfinishedRun()->gapFrom.toMSecsSinceEpoch(), failedAt);
        QFile mark(dbPath() + ".gap");
        QVERIFY(mark.open(QIODevice::ReadOnly));
        QCOMPARE(mark.readAll().trimmed(), QByteArray());
    }
}

void tst_RunHistory::damagedValuesAreSkipped_data()
{
    QTest::addColumn<QString>("sql"); // the damage
    QTest::addColumn<int>("runs"); // read back
    QTest::addColumn<int>("samples");
    // Three expected values per row. Damage to the newest entry hits the unfinished run, damage to
    // the oldest only the finished one.
    QTest::addColumn<int>("runningIndex"); // of the unfinished run; -1 for none

    QTest::newRow("nothing damaged") << "" << 2 << 4 << 1;
    // The damaged entry is the running one. It is passed over, which costs one sample of four and
    // leaves no index to resume from.
    QTest::newRow("an entry index near INT_MAX")
        << "UPDATE entries SET idx = 2147483647 WHERE id = (SELECT max(id) FROM entries)" << 2 << 3 << -1;
    QTest::newRow("a negative entry index")
        << "UPDATE entries SET idx = -2147483648 WHERE id = (SELECT max(id) FROM entries)" << 2 << 3 << -1;
    // The oldest entry is in the finished run: its sample is lost, but the unfinished run still
    // offers index 1.
    QTest::newRow("an entry of -1.2e308 seconds")
        << "UPDATE entry_blocks SET seconds = -1.2e308 WHERE entry_id = (SELECT min(id) FROM entries)" << 2 << 3 << 1;
    // SQLite reads 9e999 as infinity, which would spread through every sum it entered.
    QTest::newRow("an entry of infinite seconds")
        << "UPDATE entry_blocks SET seconds = 9e999 WHERE entry_id = (SELECT min(id) FROM entries)" << 2 << 3 << 1;
    QTest::newRow("points past any block")
        << "UPDATE entry_blocks SET points = 2000000000 WHERE entry_id = (SELECT min(id) FROM entries)" << 2 << 3 << 1;
    // The added 10^15 ms are more than 31,000 years, far beyond any real measurement.
    QTest::newRow("timestamps far apart")
        << "UPDATE entries SET ended = started + 1000000000000000 WHERE id = (SELECT min(id) FROM entries)" << 2 << 3
        << 1;
    // Only the end message is moved, so the entry's own times look right and the check has to be
    // on the span between the messages.
    QTest::newRow("messages far apart")
        << "UPDATE messages SET time = time + 100000000000000 WHERE text = 'EvEndMeas' AND entry_id = (SELECT min(id) "
           "FROM entries)"
        << 2 << 3 << 1;
    QTest::newRow("a time before 1970") << "UPDATE entries SET started = -5 WHERE id = (SELECT min(id) FROM entries)"
                                        << 2 << 3 << 1;
    // The run drops out of the list, but its entries can still be read, so the number of samples
    // stays at 4.
    QTest::newRow("a run id of INT64_MAX")
        << "UPDATE runs SET id = 9223372036854775807 WHERE id = (SELECT min(id) FROM runs)" << 1 << 4 << 1;
    // The newest run is the unfinished one. With an id out of range it is not listed, and there is
    // nothing to resume.
    QTest::newRow("a run id of -1") << "UPDATE runs SET id = -1 WHERE id = (SELECT max(id) FROM runs)" << 1 << 4 << -1;
    QTest::newRow("an entry count of -3")
        << "UPDATE runs SET entry_count = -3 WHERE id = (SELECT max(id) FROM runs)" << 1 << 4 << -1;
}

// A damaged file gives no entry numbers beyond the schedule, no garbage or NaN to the
// model, and takes new runs whatever ids it holds.
void tst_RunHistory::damagedValuesAreSkipped()
{
    QFETCH(QString, sql);
    QFETCH(int, runs);
    QFETCH(int, samples);
    QFETCH(int, runningIndex);
    ManualClock clock;
    {
        RunHistory h;
        h.setClock(clock.fn());
        QVERIFY(h.open(dbPath()));
        recordTwoRuns(h, clock);
    }
    QVERIFY(recorderGone(dbPath()));
    if (!sql.isEmpty()) {
        RawDb raw(dbPath());
        QVERIFY(raw.exec(sql));
    }

    RunHistory h;
    // The same clock goes on, so the new run below is later than everything in the file.
    h.setClock(clock.fn());
    QVERIFY(h.open(dbPath()));
    QCOMPARE(h.runs().size(), runs);
    const QList<DurationModel::Sample> learnt = DurationModel::samplesFrom(h);
    QCOMPARE(learnt.size(), samples);
    for (const DurationModel::Sample &x : learnt) {
        for (const double v : { x.timeSum, x.pointSeconds, x.holderMove, x.monoMove, x.dark, x.meas, x.overhead })
            QVERIFY2(std::isfinite(v) && v >= -1 && v <= RunHistory::MaxSeconds * RunHistory::MaxPoints * 10,
                qPrintable(QString::number(v)));
    }
    const DurationModel model = DurationModel::learn(learnt);
    QVERIFY(std::isfinite(model.holderMove) && std::isfinite(model.entryOverhead));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    // No unfinished run is mapped to -1, the value the table uses for that case.
    QCOMPARE(u ? u->runningIndex : -1, runningIndex);
    if (u)
        QVERIFY(!ResumeOffer(*u).text(ResumeOffer::Match::Same).contains(QStringLiteral("Entry -")));

    // A new run is recorded and is the newest, whatever ids the file holds.
    clock.advance(60000);
    const qint64 id = h.beginRun({ "next.csv", Rows, 1 });
    // The id must be in range even when the file holds one of INT64_MAX, after which no next id
    // exists.
    QVERIFY(id >= 1 && id <= RunHistory::MaxId);
    QVERIFY(h.runOpen());
    h.beginEntry(record(0));
    h.endRun(Result::Ok);
    // Runs are listed oldest first, so the new one has to be the last whatever damaged ids are
    // beside it.
    QCOMPARE(h.runs().last().id, id);
    QCOMPARE(h.runs().last().scheduleFile, QStringLiteral("next.csv"));
    QCOMPARE(h.entries(id).size(), 1);
}

void tst_RunHistory::storedLinesAreCapped()
{
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    h.beginRun({ "plan.csv", Rows, 1 });
    // An odd length, so that the count in the cut note can only come from this text.
    const QString huge(1000043, QLatin1Char('e'));
    // Both the peer and the text are too long, since each of them is capped.
    h.recordMessage(Kind::Event, QString(5000, QLatin1Char('n')), huge);
    // Exactly at the limit, to catch a cut that starts one character too early.
    h.recordMessage(Kind::Event, "Dravik", QString(RunHistory::MaxTextChars, QLatin1Char('k')));
    const QList<RunHistory::Message> msgs = h.messages(h.currentRunId());
    QCOMPARE(msgs.size(), 2);
    QVERIFY(msgs[0].text.startsWith(QString(RunHistory::MaxTextChars, QLatin1Char('e')) + QStringLiteral("…")));
    QVERIFY(msgs[0].text.endsWith(QStringLiteral("(cut: 1000043 characters in all)")));
    // The note comes on top of the limit; 64 characters leave room for it and the ellipsis.
    QVERIFY(msgs[0].text.size() < RunHistory::MaxTextChars + 64);
    QVERIFY(msgs[0].peer.endsWith(QStringLiteral("(cut: 5000 characters in all)")));
    QCOMPARE(msgs[1].text.size(), RunHistory::MaxTextChars); // the longest kept whole
}

void tst_RunHistory::madeForTheUserAlone()
{
    // Neither of the two folder levels exists yet, so the history has to make them and decides
    // their permissions.
    const QString folder = m_dir->filePath("new/history");
    const QString file = folder + "/h.sqlite";
    {
        RunHistory h;
        QVERIFY(h.open(file));
        h.beginRun({ "plan.csv", Rows, 1 });
        h.recordMessage(Kind::Command, "Dravik.remote", "Start");
        const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
        const QFile::Permissions other = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(folder).permissions() & (group | other), QFile::Permissions());
        QVERIFY(QFileInfo(folder).permissions() & QFile::ExeOwner);
        // Checked while the history is open, because SQLite normally removes the -wal and -shm
        // files when the last connection closes. They hold the same data as the database and need
        // the same permissions.
        for (const QString &f : { file, file + "-wal", file + "-shm", file + ".gap" }) {
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
            QCOMPARE(QFileInfo(f).permissions() & (own | group | other), own);
        }
    }
    // A folder that is there already keeps its permissions.
    QVERIFY(QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    RunHistory h;
    QVERIFY(h.open(folder + "/second.sqlite"));
    // Group reading was granted above and must survive; the history restricts only folders it
    // makes itself.
    QVERIFY(QFileInfo(folder).permissions() & QFile::ReadGroup);
}

void tst_RunHistory::stageAfterTheEndOfAMeasurement_data()
{
    QTest::addColumn<QStringList>("last"); // recorded after the entry began: "stage N", "cmd X", "event X"
    QTest::addColumn<QString>("says");

    QTest::newRow("killed just after the end event")
        << QStringList { "stage 8", "cmd Start", "event EvEndMeas" } << "after the end of its measurement";
    QTest::newRow("after the end of a quick scan")
        << QStringList { "stage 8", "cmd Start", "event EvEndQMeas" } << "after the end of its measurement";
    QTest::newRow("measuring") << QStringList { "stage 8", "cmd Start" } << "at the stage \"In Meas.\"";
    // The order matters: this end came before the latest Start, so the measurement counts as still
    // running.
    QTest::newRow("an end event of an earlier start")
        << QStringList { "stage 8", "event EvEndMeas", "cmd Start" } << "at the stage \"In Meas.\"";
    // Nothing was recorded after the entry began, so there is no stage name to quote.
    QTest::newRow("before its first stage") << QStringList() << "before its first stage";
}

void tst_RunHistory::stageAfterTheEndOfAMeasurement()
{
    QFETCH(QStringList, last);
    QFETCH(QString, says);
    {
        RunHistory h;
        QVERIFY(h.open(dbPath()));
        h.beginRun({ "plan.csv", Rows, 1 });
        // A finished entry goes first, so the running one has index 1 and appears as "Entry 2" in
        // the offer.
        h.beginEntry(record(0));
        h.endEntry(Result::Ok);
        h.beginEntry(record(1));
        for (const QString &l : last) {
            // Everything after the first space: "8" from "stage 8", "EvEndMeas" from "event
            // EvEndMeas".
            const QString word = l.section(QLatin1Char(' '), 1);
            if (l.startsWith(QLatin1String("stage")))
                h.beginStage(word.toInt(), QStringLiteral("In Meas."));
            else
                h.recordMessage(l.startsWith(QLatin1String("cmd")) ? Kind::Command : Kind::Event, "Dravik", word);
        }
    }
    QVERIFY(recorderGone(dbPath()));
    RunHistory h;
    QVERIFY(h.open(dbPath()));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    QVERIFY(u);
    QCOMPARE(u->runningIndex, 1);
    const QString text = ResumeOffer(*u).text(ResumeOffer::Match::Same);
    QVERIFY2(text.contains(QStringLiteral("Entry 2 was running since ")) && text.contains(says), qPrintable(text));
    // An empty pair of quotes would mean that a stage without a name was put into the sentence.
    QVERIFY(!text.contains(QStringLiteral("\"\"")));
}

void tst_RunHistory::defaultPath()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(RunHistory::defaultPath(), QDir(appData).filePath(RunHistory::DefaultFileName));
    const QString cfg = m_dir->filePath("history.cfg");
    QVERIFY(ScratchFiles::writeFile(cfg, "RUN_HISTORY_FILE logs/h.sqlite\n"));
    QVERIFY(Config::readFile(cfg));
    // A relative name is resolved against the current directory, not against the folder of the
    // configuration file.
    QCOMPARE(RunHistory::defaultPath(), QDir::current().absoluteFilePath("logs/h.sqlite"));
    Config::clear();
    // The key is in lower case this time, so its case must not matter. An absolute name is taken
    // as it is; only the path is computed here, and nothing is opened.
    QVERIFY(ScratchFiles::writeFile(cfg, "run_history_file /data/beamline/history.sqlite\n"));
    QVERIFY(Config::readFile(cfg));
    QCOMPARE(RunHistory::defaultPath(), QStringLiteral("/data/beamline/history.sqlite"));

    // A folder that is not there yet is made.
    RunHistory h;
    // Two levels of folders have to be made before SQLite can create the file.
    const QString nested = m_dir->filePath("a/b/history.sqlite");
    QVERIFY(h.open(nested));
    QVERIFY(QFileInfo::exists(nested));
}

void tst_RunHistory::scheduleHash_data()
{
    QTest::addColumn<QList<QStringList>>("a");
    QTest::addColumn<QList<QStringList>>("b");
    QTest::addColumn<bool>("same");
    const QList<QStringList> base { { "1", "S1", "Cu" }, { "2", "S2", "Fe" } };
    QTest::newRow("equal rows") << base << QList<QStringList>(base) << true;
    QTest::newRow("one field differs") << base << QList<QStringList> { { "1", "S1", "Cu" }, { "2", "S2", "Ni" } }
                                       << false;
    // The order of the rows is part of the schedule, because entries are identified by their
    // index.
    QTest::newRow("rows swapped") << base << QList<QStringList> { base[1], base[0] } << false;
    // Simply joining the fields with commas would make both sides "1,a,b" and hide the difference.
    QTest::newRow("a comma inside a field is not a field boundary")
        << QList<QStringList> { { "1", "a,b" } } << QList<QStringList> { { "1", "a", "b" } } << false;
    // Both sides hold the fields 1 and 2 in the same order, so the hash must also cover where a
    // row ends.
    QTest::newRow("a row boundary is not a field boundary")
        << QList<QStringList> { { "1", "2" } } << QList<QStringList> { { "1" }, { "2" } } << false;
    QTest::newRow("one more row") << base << QList<QStringList> { base[0], base[1], { "3" } } << false;
}

void tst_RunHistory::scheduleHash()
{
    QFETCH(QList<QStringList>, a);
    QFETCH(QList<QStringList>, b);
    QFETCH(bool, same);
    QCOMPARE(RunHistory::scheduleHash(a) == RunHistory::scheduleHash(b), same);
    // The length stays the same whatever the number and content of the rows.
    QCOMPARE(RunHistory::scheduleHash(a).size(), 64);
}

// No widgets are used, so a core application is enough and the tests run without a display.
QTEST_GUILESS_MAIN(tst_RunHistory)
#include "tst_runhistory.moc"
