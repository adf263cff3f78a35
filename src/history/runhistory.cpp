/*
 * Records the runs of a schedule in a SQLite file and reads them back, above all to tell after a
 * crash where the last run stood. open() checks or makes the file; then beginRun(), beginEntry(),
 * beginStage() and recordMessage() add rows under the ids of the open run, entry and stage, and
 * endEntry() and endRun() close them. Writes report through run(), fail() and recoveredNow(),
 * which note a stretch that could not be recorded, first in a small file beside the database and
 * later as a message. Reading checks ranges and skips bad rows; unfinishedRun() builds the resume
 * information from what is left.
 */
#include "runhistory.h"

#include "app/config.h"
#include "exec/exec.h"
#include "exec/targetprotocol.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"
#include "stars/starsprotocol.h"
#include "text/logexcerpt.h"
#include "text/repeatthrottle.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVariant>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

Q_LOGGING_CATEGORY(lcHistory, "zentrel.history")

static_assert(RunHistory::MaxPoints == ScheduleEdit::MaxPoints, "a block read back has no more points than an entry");

const QString RunHistory::FileKey = QStringLiteral("RUN_HISTORY_FILE");
const QString RunHistory::DefaultFileName = QStringLiteral("run-history.sqlite");

namespace {

const QString Driver = QStringLiteral("QSQLITE");
// A second program on the same file waits this long for a lock rather than fail at once.
const QString ConnectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"); // ms

// The page cache: 256 KiB (a negative size is in KiB, not pages). Writes touch only the
// last pages of each table; SQLite's own 2 MB would fill with pages a run never reads again.
constexpr int CacheSize = -256;

constexpr int FromInitMode = 1; // the engine's resume mode that starts from the first entry

// Appended to the path of the database: run-history.sqlite has its mark in run-history.sqlite.gap.
const QString GapMarkSuffix = QStringLiteral(".gap");
constexpr int GapMarkBytes = 64; // the mark's fixed size: written in place, it needs no room on the disk
const char GapMarkWord[] = "gap";
const QFile::Permissions OwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions OwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The first layout. A new file is made as this and brought up to date by the same
// steps as an old one, so the two cannot differ.
const char *const SchemaV1[] = {
    "CREATE TABLE schema_version (version INTEGER NOT NULL)",
    "CREATE TABLE runs (id INTEGER PRIMARY KEY, schedule_file TEXT NOT NULL DEFAULT '',"
    " started INTEGER NOT NULL, ended INTEGER, result TEXT)",
    "CREATE TABLE entries (id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL REFERENCES runs(id),"
    " idx INTEGER NOT NULL, holder TEXT NOT NULL DEFAULT '', element TEXT NOT NULL DEFAULT '',"
    " edge TEXT NOT NULL DEFAULT '', data_file TEXT NOT NULL DEFAULT '',"
    " started INTEGER NOT NULL, ended INTEGER, result TEXT)",
    "CREATE TABLE messages (id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL REFERENCES runs(id),"
    " time INTEGER NOT NULL, kind TEXT NOT NULL, peer TEXT NOT NULL DEFAULT '', text TEXT NOT NULL DEFAULT '')",
    "INSERT INTO schema_version (version) VALUES (1)",
};

// From the first layout to the second: the schedule's hash and rows, the recording
// program, what each entry measures, its stages, and messages tied to their entry.
const char *const UpgradeToV2[] = {
    "ALTER TABLE runs ADD COLUMN schedule_hash TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE runs ADD COLUMN entry_count INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE runs ADD COLUMN start_mode INTEGER NOT NULL DEFAULT 1",
    "ALTER TABLE runs ADD COLUMN pid INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE runs ADD COLUMN host TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE entries ADD COLUMN atomic_number INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN edge_index INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN edge_energy REAL NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN hocm_mode INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN mono_mode INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN start_value REAL NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN scan_type INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN block_kind INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN std_type INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE entries ADD COLUMN dark INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE messages ADD COLUMN entry_id INTEGER REFERENCES entries(id)",
    "CREATE TABLE entry_blocks (entry_id INTEGER NOT NULL REFERENCES entries(id), idx INTEGER NOT NULL,"
    " points INTEGER NOT NULL, seconds REAL NOT NULL, PRIMARY KEY (entry_id, idx))",
    "CREATE TABLE stages (id INTEGER PRIMARY KEY, entry_id INTEGER NOT NULL REFERENCES entries(id),"
    " stage INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '', started INTEGER NOT NULL, ended INTEGER)",
    "CREATE TABLE run_rows (run_id INTEGER NOT NULL REFERENCES runs(id), idx INTEGER NOT NULL,"
    " row TEXT NOT NULL, PRIMARY KEY (run_id, idx))",
    // A message of the first layout belongs to the entry of its run that was under way at its time.
    "UPDATE messages SET entry_id = (SELECT e.id FROM entries e WHERE e.run_id = messages.run_id"
    " AND e.started <= messages.time AND (e.ended IS NULL OR messages.time <= e.ended)"
    " ORDER BY e.started DESC, e.id DESC LIMIT 1)",
    "CREATE INDEX entries_by_run ON entries (run_id)",
    "CREATE INDEX messages_by_run ON messages (run_id, id)",
    "CREATE INDEX messages_by_entry ON messages (entry_id, id)",
    "CREATE INDEX stages_by_entry ON stages (entry_id)",
    "UPDATE schema_version SET version = 2",
};

// From the second layout to the third: the series of a run (passes over its list, scans of
// each entry in a row) and the pass and scan of each entry; what was recorded before is a
// plain run of one pass and one scan.
const char *const UpgradeToV3[] = {
    "ALTER TABLE runs ADD COLUMN passes INTEGER NOT NULL DEFAULT 1",
    "ALTER TABLE runs ADD COLUMN scans INTEGER NOT NULL DEFAULT 1",
    "ALTER TABLE entries ADD COLUMN pass INTEGER NOT NULL DEFAULT 1",
    "ALTER TABLE entries ADD COLUMN scan INTEGER NOT NULL DEFAULT 1",
    "UPDATE schema_version SET version = 3",
};

// entriesWhere() reads these columns by position, from 0 for id to 21 for scan. A column put in
// the middle shifts the numbers there.
const QString EntryColumns = QStringLiteral(
    "id, run_id, idx, holder, element, edge, data_file, started, ended, result, atomic_number, edge_index,"
    " edge_energy, hocm_mode, mono_mode, start_value, scan_type, block_kind, std_type, dark, pass, scan");

// These words are stored in the messages table. If one is changed, kindOf() no longer knows the
// rows written before and reads them as notes.
QString kindText(RunHistory::Kind k)
{
    switch (k) {
    case RunHistory::Kind::Command:
        return QStringLiteral("cmd");
    case RunHistory::Kind::Answer:
        return QStringLiteral("ans");
    case RunHistory::Kind::Event:
        return QStringLiteral("event");
    case RunHistory::Kind::Prompt:
        return QStringLiteral("prompt");
    case RunHistory::Kind::PromptAnswered:
        return QStringLiteral("prompt-ok");
    case RunHistory::Kind::Gap:
        return QStringLiteral("gap");
    case RunHistory::Kind::Hold:
        return QStringLiteral("hold");
    case RunHistory::Kind::HoldOver:
        return QStringLiteral("hold-over");
    case RunHistory::Kind::Repeat:
        return QStringLiteral("repeat");
    case RunHistory::Kind::Note:
        break;
    }
    return QStringLiteral("note");
}

// The inverse of kindText(), found by trying the kinds in the list, so a new kind must be added
// here too. An unknown word is read as a note rather than refused.
RunHistory::Kind kindOf(const QString &t)
{
    using K = RunHistory::Kind;
    for (K k : { K::Command, K::Answer, K::Event, K::Prompt, K::PromptAnswered, K::Note, K::Gap, K::Hold, K::HoldOver,
             K::Repeat }) {
        if (kindText(k) == t)
            return k;
    }
    return K::Note;
}

// NULL stands for a run or entry that has not ended. A word that is not known counts as Abandoned,
// not as Running, so that such a run is not taken for an unfinished one.
RunHistory::Result resultOf(const QVariant &v)
{
    using R = RunHistory::Result;
    if (v.isNull())
        return R::Running;
    for (R r : { R::Ok, R::Failed, R::Stopped, R::Abandoned }) {
        if (RunHistory::resultText(r) == v.toString())
            return r;
    }
    return R::Abandoned;
}

// Running is written as NULL, the same state a row has before its end is recorded; resultOf()
// turns it back.
QVariant resultValue(RunHistory::Result r)
{
    return r == RunHistory::Result::Running ? QVariant() : QVariant(RunHistory::resultText(r));
}

// Times are stored as milliseconds since the epoch in UTC. NULL gives an invalid QDateTime, which
// the readers take as "not ended".
QDateTime timeOf(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// Qt's SQLite driver writes a null QString as NULL; the text columns hold '' instead.
QVariant textValue(const QString &t)
{
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

// Id 0 means "no entry" in memory but must be NULL in the file: foreign keys are on, and 0 would
// point to an entry that does not exist, so the insert would be refused.
QVariant idValue(qint64 id)
{
    return id != 0 ? QVariant(id) : QVariant();
}

// Tells whether the program that recorded a run still exists. A pid has a meaning only on its own
// machine, so one from another host counts as not alive.
bool processAlive(qint64 pid, const QString &host)
{
    if (pid <= 0 || host != QSysInfo::machineHostName())
        return false;
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists but
    // belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return false;
#endif
}

// The first two white-space items of a recorded message text.
void splitWords(const QString &text, QString *word, QString *arg)
{
    // simplified() joins runs of white space and trims the ends, and value() gives an empty string
    // where an item is missing, so an empty text needs no special case.
    const QStringList items = text.simplified().split(QLatin1Char(' '));
    *word = items.value(0);
    *arg = items.value(1);
}

// A time read back: null, or ms since the epoch within the years the program can mean.
bool timeInRange(const QVariant &v)
{
    if (v.isNull())
        return true;
    // A text that is no number fails the conversion and is refused here, instead of being read as
    // time 0.
    bool ok = false;
    const qint64 t = v.toLongLong(&ok);
    return ok && t >= 0 && t <= RunHistory::MaxTimeMs;
}

// An end that is not before its start, and not more than MaxSeconds after it.
bool spanInRange(const QDateTime &started, const QDateTime &ended)
{
    // An entry or stage that is still open has no end to compare, so it passes.
    if (!started.isValid() || !ended.isValid())
        return true;
    const qint64 span = ended.toMSecsSinceEpoch() - started.toMSecsSinceEpoch();
    return span >= 0 && span <= qint64(RunHistory::MaxSeconds * 1000);
}

bool idInRange(qint64 id)
{
    return id >= 1 && id <= RunHistory::MaxId;
}

bool secondsInRange(double s)
{
    // The isfinite() test comes first to refuse NaN and infinity, which a column of type REAL or a
    // text in it could otherwise bring into later sums.
    return std::isfinite(s) && s >= 0 && s <= RunHistory::MaxSeconds;
}

// A damaged file may hold thousands of bad rows: the developer log names some of them.
void skipped(const QString &what)
{
    // Static, so that the histories of the whole program share one throttle. The clock gives it
    // elapsed milliseconds that do not jump when the system time is set.
    static RepeatThrottle throttle;
    static QElapsedTimer clock;
    static QMutex clockMutex;
    qint64 at = 0;
    {
        // The check and the start must be one step: two threads that both found the clock not
        // started would otherwise start it twice.
        QMutexLocker lock(&clockMutex);
        if (!clock.isValid())
            clock.start();
        at = clock.elapsed();
    }
    int before = 0;
    if (throttle.admit(at, &before))
        qCWarning(lcHistory).noquote() << RepeatThrottle::withSkipped(
            QStringLiteral("run history: %1 is out of range and skipped").arg(plainExcerpt(what, 200)), before);
}

} // namespace

RunHistory::RunHistory(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Qt finds a database connection by its name. A number for each instance keeps two histories
    // in one program from replacing each other's connection.
    static int instances = 0;
    m_connection = QStringLiteral("RunHistory-%1").arg(++instances);
}

RunHistory::~RunHistory()
{
    close();
}

// The configured path wins, and a relative one is resolved against the current folder. A value of
// blanks only is trimmed to nothing and counts as not set; the default then lies in the
// application's data folder.
QString RunHistory::defaultPath()
{
    const QString configured = Config::value(FileKey, QString()).trimmed();
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(DefaultFileName);
}

// Hashes the encoded rows with a newline after each, so that moving text across a row boundary
// changes the hash: rows "a" and "b" do not give the same input as one row "ab". unfinishedRun()
// links runs whose hashes are equal, so a change of the row encoding cuts the link to runs
// recorded before.
QString RunHistory::scheduleHash(const QList<QStringList> &rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QStringList &row : rows) {
        hash.addData(Csv::encodeRow(row).toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// These words are stored in the result columns of runs and entries, and resultOf() finds a result
// by comparing with them. A changed word would make older rows read as Abandoned.
QString RunHistory::resultText(Result r)
{
    switch (r) {
    case Result::Running:
        return QStringLiteral("running");
    case Result::Ok:
        return QStringLiteral("ok");
    case Result::Failed:
        return QStringLiteral("failed");
    case Result::Stopped:
        return QStringLiteral("stopped");
    case Result::Abandoned:
        break;
    }
    return QStringLiteral("abandoned");
}

// Closes what was open, makes the folder and the file if needed, then connects and checks the
// layout. On failure nothing stays open and m_error holds the reason; the recording methods then
// do nothing, because no run can begin while m_open is false.
bool RunHistory::open(const QString &path)
{
    close();
    m_path = path;
    m_error.clear();
    m_failing = false;
    if (!QSqlDatabase::isDriverAvailable(Driver)) {
        m_error = tr("Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite).");
        return false;
    }
    const QFileInfo info(path);
    // The history holds schedules and what the beamline did: for the user alone. SQLite
    // gives its journal files the permissions of the file.
    const bool newFolder = !QFileInfo::exists(info.absolutePath());
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = tr("Cannot make the folder %1.").arg(info.absolutePath());
        return false;
    }
    // Only a folder made here is restricted. One that was there before may be shared with other
    // files and keeps its permissions.
    if (newFolder)
        QFile::setPermissions(info.absolutePath(), OwnerOnlyFolder);
    if (!info.exists()) {
        QFile made(info.absoluteFilePath());
        // The file is made empty with its final permissions before SQLite sees it; SQLite takes an
        // empty file for a new database. NewOnly fails if another program made the file since the
        // check above, and exists() then lets the opening go on with that file.
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyFile) && !made.exists()) {
            m_error = tr("Cannot use the run history %1: %2").arg(info.absoluteFilePath(), made.errorString());
            return false;
        }
    }
    {
        // The handle lives in this inner block because close() below may remove the connection,
        // and Qt requires that no QSqlDatabase object still uses it by then.
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_connection);
        db.setDatabaseName(info.absoluteFilePath());
        db.setConnectOptions(ConnectOptions);
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
        else
            m_open = initialise();
    }
    if (!m_open) {
        // The plain reason is kept aside and then wrapped in a message that names the file.
        const QString why = m_error;
        close();
        m_error = tr("Cannot use the run history %1: %2").arg(info.absoluteFilePath(), why);
        return false;
    }
    // Prepared once and used again for each message by recordMessage(). It has to come after
    // initialise(), since SQLite cannot prepare a statement for a table that does not exist yet.
    m_insertMessage = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection, false));
    m_insertMessage->prepare(QStringLiteral(
        "INSERT INTO messages (id, run_id, entry_id, time, kind, peer, text) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // This keeps a mark of the right size as it is, so a mark left by an earlier program is still
    // there for foldGapMark() to read.
    prepareGapMark();
    foldGapMark();
    return true;
}

QString RunHistory::gapMarkPath() const
{
    return m_path + GapMarkSuffix;
}

// Makes sure the mark file exists at its full size while there is still room on the disk, so that
// writeGapMark() can later overwrite it in place.
void RunHistory::prepareGapMark()
{
    QFile f(gapMarkPath());
    // A file of the right size may hold a mark that has not been folded into the database yet;
    // truncating it would lose that.
    if (f.exists() && f.size() == GapMarkBytes)
        return;
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnlyFile))
        f.write(QByteArray(GapMarkBytes - 1, ' ') + '\n');
}

void RunHistory::writeGapMark(qint64 runId, qint64 fromMs)
{
    // In place, within the file's size: this needs no new room on a full disk.
    QFile f(gapMarkPath());
    // With a missing file or one of another size, writing might need new room, which may be just
    // what the disk lacks, so nothing is written.
    if (f.size() != GapMarkBytes || !f.open(QIODevice::ReadWrite))
        return;
    QByteArray mark = QByteArray(GapMarkWord) + ' ' + QByteArray::number(runId) + ' ' + QByteArray::number(fromMs);
    // Padded to 63 bytes plus the newline: "gap 7 1000" has 10 bytes and gets 53 blanks, which
    // also wipe what a longer earlier mark left behind.
    mark = mark.leftJustified(GapMarkBytes - 1, ' ', true) + '\n';
    f.write(mark);
    f.flush();
}

// Reads the mark back as the word, the run id and the start time. The outputs may have been
// changed even when this returns false, so callers must look at the result first.
bool RunHistory::readGapMark(qint64 *runId, qint64 *fromMs) const
{
    QFile f(gapMarkPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = f.read(GapMarkBytes).simplified().split(' ');
    // A blank mark, the normal state, gives one empty word after simplified() and split() and ends
    // here.
    if (words.size() != 3 || words[0] != GapMarkWord)
        return false;
    bool idOk = false, fromOk = false;
    *runId = words[1].toLongLong(&idOk);
    *fromMs = words[2].toLongLong(&fromOk);
    return idOk && fromOk && idInRange(*runId) && timeInRange(*fromMs);
}

// A mark left by a program that ended while recording failed goes into the file.
void RunHistory::foldGapMark()
{
    qint64 runId = 0, from = 0;
    if (!readGapMark(&runId, &from))
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT count(*) FROM messages WHERE run_id = ? AND kind = ?"));
    q.addBindValue(runId);
    q.addBindValue(kindText(Kind::Gap));
    if (!q.exec() || !q.next())
        return;
    // recoveredNow() writes its gap row before it blanks the mark. A program that ended between
    // the two leaves both, and the count keeps the same gap from being entered twice.
    if (q.value(0).toInt() == 0) {
        const qint64 id = newId("messages");
        QSqlQuery ins(QSqlDatabase::database(m_connection, false));
        ins.prepare(QStringLiteral(
            "INSERT INTO messages (id, run_id, entry_id, time, kind, peer, text) VALUES (?, ?, NULL, ?, ?, '', ?)"));
        ins.addBindValue(id);
        ins.addBindValue(runId);
        // The message carries the time when recording first failed, not the time of this start, so
        // unfinishedRun() finds the true beginning of the gap.
        ins.addBindValue(from);
        ins.addBindValue(kindText(Kind::Gap));
        ins.addBindValue(QStringLiteral("not recorded from %1 on: the program ended before the run history could be "
                                        "written again")
                             .arg(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).toString(Qt::ISODateWithMs)));
        if (!ins.exec())
            return;
    }
    prepareGapMark();
    QFile f(gapMarkPath());
    // Blanked only once the gap is in the database. The early returns above leave the mark in
    // place, and the next open() tries again.
    if (f.open(QIODevice::ReadWrite))
        f.write(QByteArray(GapMarkBytes - 1, ' ') + '\n');
}

// Gives the next free id of a table. Ids follow the clock in milliseconds but always move past the
// last one handed out: after 1000, a clock at 5000 gives 5000, and a second call in the same
// millisecond gives 5001. The readers sort by id to get the order of recording, also when the
// clock was set back in between.
qint64 RunHistory::newId(const char *table)
{
    const QByteArray name(table);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    auto last = m_lastIds.find(name);
    if (last == m_lastIds.end()) {
        // The largest id is read from the file once per table and then kept in m_lastIds until
        // fail() or close() clears it. The range leaves out damaged ids, which would otherwise
        // push new ones past MaxId.
        q.prepare(QStringLiteral("SELECT max(id) FROM %1 WHERE id BETWEEN 1 AND ?").arg(QLatin1String(table)));
        q.addBindValue(MaxId);
        last = m_lastIds.insert(name, q.exec() && q.next() ? q.value(0).toLongLong() : 0);
    }
    // The clamp keeps a clock before the epoch or beyond MaxId from giving an id that idInRange()
    // refuses on reading.
    qint64 id = std::max(*last + 1, std::clamp<qint64>(now(), 1, MaxId));
    if (id > MaxId)
        id = 1;
    // Another program may write the same file: an id taken is passed over.
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(QLatin1String(table)));
    for (;;) {
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            break;
        // The search wraps from MaxId to 1. A failing query also ends the loop, and the insert
        // that follows then reports the trouble.
        id = id < MaxId ? id + 1 : 1;
    }
    *last = id;
    return id;
}

// Ends the connection and forgets the open run without ending it in the file. Its result stays
// NULL there, which is how unfinishedRun() recognises a run that was cut off. It may be called
// when nothing is open.
void RunHistory::close()
{
    // The prepared statement belongs to the connection and must be gone before removeDatabase().
    m_insertMessage.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
    m_runId = m_entryId = m_stageId = 0;
    m_stage = -1;
    m_lastIds.clear();
    m_gapFrom = 0;
}

// The clock must give milliseconds since the epoch in UTC. It supplies both the recorded times and
// the starting point of new ids.
void RunHistory::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 RunHistory::now() const
{
    return m_clock();
}

// Looks at the file with plain reads, refuses what it cannot use, then sets up the connection and
// makes or upgrades the tables. A refusal leaves its reason in m_error for open() to wrap.
bool RunHistory::initialise()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Reads first: a file that is not a database, or not ours, is left untouched.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    // No tables at all means a new file, such as the empty one that open() has just made. A
    // database with tables but without schema_version belongs to something else and is refused
    // below.
    const bool fresh = q.value(0).toInt() == 0;
    int version = 0;
    if (!fresh) {
        if (!q.exec(QStringLiteral("SELECT version FROM schema_version")) || !q.next()) {
            m_error = tr("the file holds no run history");
            return false;
        }
        version = q.value(0).toInt();
        // A newer layout may have columns and rules this code does not know, so it is refused
        // rather than written to.
        if (version > SchemaVersion) {
            m_error = tr("it was written by a newer version of the program (layout %1)").arg(version);
            return false;
        }
        if (version < 1) {
            m_error = tr("its layout number %1 is unknown").arg(version);
            return false;
        }
    }
    // Ends the SELECT that is still active, because SQLite cannot change the journal mode while a
    // statement reads. The settings below also have to precede createSchema() and migrateFrom():
    // inside a transaction SQLite ignores a change of foreign_keys.
    q.finish();
    // WAL keeps the file whole through a crash; FULL makes each commit reach the disk.
    // Where WAL is not possible (some network file systems) the rollback journal does the same.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !exec(QStringLiteral("PRAGMA synchronous=FULL"))
        || !exec(QStringLiteral("PRAGMA foreign_keys=ON"))
        || !exec(QStringLiteral("PRAGMA cache_size=%1").arg(CacheSize)))
        return false;
    if (fresh)
        return createSchema();
    if (version < SchemaVersion)
        return migrateFrom(version);
    return true;
}

bool RunHistory::createSchema()
{
    // Tables and upgrades are made in one transaction, since SQLite can roll back changes of the
    // schema too. If a step fails the file has no tables and counts as fresh next time.
    return transaction([this] {
        for (const char *sql : SchemaV1) {
            if (!exec(QString::fromLatin1(sql)))
                return false;
        }
        return upgrade(1);
    });
}

bool RunHistory::migrateFrom(int version)
{
    // One transaction for the steps and the new version number: after a failure the file keeps its
    // old layout together with its old number, and the next start can try again.
    return transaction([this, version] { return upgrade(version); });
}

// Takes the layout up step by step: from 1 both lists run, from 2 just the second, from 3 none. It
// opens no transaction itself and relies on its callers for one.
bool RunHistory::upgrade(int from)
{
    // A generic lambda, because the two lists are arrays of different length and so of different
    // types.
    const auto steps = [this](const auto &sqls) {
        for (const char *sql : sqls) {
            if (!exec(QString::fromLatin1(sql)))
                return false;
        }
        return true;
    };
    if (from < 2 && !steps(UpgradeToV2))
        return false;
    return from >= 3 || steps(UpgradeToV3);
}

// For the statements of opening and upgrading: an error goes to m_error only, without the failed
// signal and the gap that run() brings about through fail().
bool RunHistory::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(sql)) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

// For statements that record: an error goes to fail(), which starts a gap when a run is open. The
// query must have its values bound already.
bool RunHistory::run(QSqlQuery &q)
{
    if (!q.exec()) {
        fail(q.lastError().text());
        return false;
    }
    return true;
}

// Runs the work as one unit: its rows are all written or none are. When the work returns false it
// has already noted its error, so this only rolls back. Calls must not be nested, as SQLite
// refuses a second BEGIN; that is why beginRun() ends an open run before it starts its own
// transaction.
bool RunHistory::transaction(const std::function<bool()> &work)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        fail(db.lastError().text());
        return false;
    }
    if (!work()) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        fail(db.lastError().text());
        db.rollback();
        return false;
    }
    // Called after the commit, so the row that describes a gap is a write of its own and cannot
    // undo the work just stored.
    recoveredNow();
    return true;
}

// Notes that a write failed. The first failure within a run fixes the start of the gap and marks
// it on the disk; later ones leave that start alone. The failed signal comes once until writing
// works again, while m_error follows the latest reason.
void RunHistory::fail(const QString &reason)
{
    m_error = reason;
    // Ids handed out for rows that were not written may be taken by another program.
    m_lastIds.clear();
    if (m_runId != 0 && m_gapFrom == 0) {
        m_gapFrom = now();
        writeGapMark(m_runId, m_gapFrom);
    }
    if (m_failing)
        return;
    m_failing = true;
    Q_EMIT failed(reason);
}

// Called after a write that succeeded. If a gap is open it is stored as a message of the run, the
// mark is blanked and recovered is emitted with both times. Without an open gap or an earlier
// failure it does nothing, so it costs little on the normal path.
void RunHistory::recoveredNow()
{
    const bool was = m_failing;
    m_failing = false;
    if (m_gapFrom != 0 && m_runId != 0) {
        const qint64 from = m_gapFrom, to = now();
        // Cleared before the insert and put back if that fails, so the next successful write tries
        // again with the same start.
        m_gapFrom = 0;
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral(
            "INSERT INTO messages (id, run_id, entry_id, time, kind, peer, text) VALUES (?, ?, ?, ?, ?, '', ?)"));
        q.addBindValue(newId("messages"));
        q.addBindValue(m_runId);
        q.addBindValue(idValue(m_entryId));
        q.addBindValue(from);
        q.addBindValue(kindText(Kind::Gap));
        q.addBindValue(QStringLiteral("not recorded from %1 to %2: the run history could not be written")
                           .arg(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).toString(Qt::ISODateWithMs),
                               QDateTime::fromMSecsSinceEpoch(to, Qt::UTC).toString(Qt::ISODateWithMs)));
        if (!q.exec()) {
            m_gapFrom = from;
            // Set directly instead of through fail(): the user was already told of this failure,
            // and the gap keeps its earlier start.
            m_failing = true;
            return;
        }
        QFile f(gapMarkPath());
        // The row is stored by now, so the mark is no longer needed. Writing over it keeps the
        // file at its fixed size for the next failure.
        if (f.size() == GapMarkBytes && f.open(QIODevice::ReadWrite))
            f.write(QByteArray(GapMarkBytes - 1, ' ') + '\n');
        Q_EMIT recovered(from, to);
    } else if (was) {
        // Writing failed and works again, but no run is open to hold a gap message. The two zeros
        // tell the receiver that there is no stretch of time to name.
        m_gapFrom = 0;
        Q_EMIT recovered(0, 0);
    }
}

// Stores the run with its rows and returns its id, or 0 when nothing is recorded. m_runId is set
// after the commit only, so after a failure the other recording methods return at once and no
// entry can point to a run that is not in the file.
qint64 RunHistory::beginRun(const RunStart &start)
{
    if (!m_open)
        return 0;
    // A run still open here was never ended by its caller; it is closed first, since there is room
    // for one open run.
    if (m_runId != 0)
        endRun(Result::Abandoned);
    // From here on a late entryMeasuredAfterStop() can no longer change an entry of the run
    // before.
    m_stoppedEntryId = 0;
    const qint64 t = now();
    qint64 id = 0;
    const bool ok = transaction([&] {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO runs (id, schedule_file, schedule_hash, entry_count, start_mode,"
                                 " started, pid, host, passes, scans) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        id = newId("runs");
        q.addBindValue(id);
        q.addBindValue(textValue(start.scheduleFile));
        q.addBindValue(scheduleHash(start.rows));
        q.addBindValue(int(start.rows.size()));
        q.addBindValue(start.startMode);
        q.addBindValue(t);
        // The pid and the host let unfinishedRun() tell a run cut off by a crash from one that
        // another program is still recording.
        q.addBindValue(QCoreApplication::applicationPid());
        q.addBindValue(textValue(QSysInfo::machineHostName()));
        q.addBindValue(start.passes);
        q.addBindValue(start.scans);
        if (!run(q))
            return false;
        QSqlQuery r(db);
        r.prepare(QStringLiteral("INSERT INTO run_rows (run_id, idx, row) VALUES (?, ?, ?)"));
        // The rows are kept next to their hash because the schedule file may change or vanish
        // later; rows() gives them back.
        for (qsizetype i = 0; i < start.rows.size(); ++i) {
            r.addBindValue(id);
            r.addBindValue(int(i));
            r.addBindValue(Csv::encodeRow(start.rows[i]));
            if (!run(r))
                return false;
        }
        return true;
    });
    if (!ok)
        return 0;
    m_runId = id;
    m_entryId = m_stageId = 0;
    m_stage = -1;
    return id;
}

// Ends the open stage, if there is one. It leaves m_stageId alone: the caller resets it after the
// commit, so that a rollback, which opens the row again, still finds the member pointing to it.
bool RunHistory::closeOpenStage(qint64 at)
{
    if (m_stageId == 0)
        return true;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE stages SET ended = ? WHERE id = ?"));
    q.addBindValue(at);
    q.addBindValue(m_stageId);
    return run(q);
}

// Ends the open entry with a result and, like closeOpenStage(), leaves the member to the caller.
// With no open entry it succeeds without writing.
bool RunHistory::closeOpenEntry(qint64 at, Result r)
{
    if (m_entryId == 0)
        return true;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE entries SET ended = ?, result = ? WHERE id = ?"));
    q.addBindValue(at);
    q.addBindValue(resultValue(r));
    q.addBindValue(m_entryId);
    return run(q);
}

// Starts an entry within the open run and stores its blocks in order. On failure the rollback also
// undoes the closing of the earlier entry, and m_entryId stays with that one.
void RunHistory::beginEntry(const EntryRecord &e, int pass, int scan)
{
    if (m_runId == 0)
        return;
    const qint64 t = now();
    qint64 id = 0;
    const bool ok = transaction([&] {
        // The stage and the entry still open end at the very time the new one starts. An entry
        // that was never ended explicitly is taken as stopped, not as done, so a resume does not
        // pass over it.
        if (!closeOpenStage(t) || !closeOpenEntry(t, Result::Stopped))
            return false;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO entries (id, run_id, idx, holder, element, edge, data_file, started, atomic_number,"
            " edge_index, edge_energy, hocm_mode, mono_mode, start_value, scan_type, block_kind, std_type, dark,"
            " pass, scan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        id = newId("entries");
        // Bound by position: the order of this list has to match the 20 columns named above.
        for (const QVariant &v : { QVariant(id), QVariant(m_runId), QVariant(e.index), textValue(e.holder),
                 textValue(e.element), textValue(e.edge), textValue(e.dataFile), QVariant(t), QVariant(e.atomicNumber),
                 QVariant(e.edgeIndex), QVariant(e.edgeEnergy), QVariant(e.hocmMode), QVariant(e.monoMode),
                 QVariant(e.startValue), QVariant(e.scanType), QVariant(e.blockKind), QVariant(e.stdType),
                 QVariant(e.dark), QVariant(pass), QVariant(scan) })
            q.addBindValue(v);
        if (!run(q))
            return false;
        QSqlQuery b(db);
        b.prepare(QStringLiteral("INSERT INTO entry_blocks (entry_id, idx, points, seconds) VALUES (?, ?, ?, ?)"));
        for (qsizetype i = 0; i < e.blocks.size(); ++i) {
            b.addBindValue(id);
            b.addBindValue(int(i));
            b.addBindValue(e.blocks[i].points);
            b.addBindValue(e.blocks[i].seconds);
            if (!run(b))
                return false;
        }
        return true;
    });
    if (!ok)
        return;
    m_entryId = id;
    m_stageId = 0;
    // -1 stands for "no stage yet", so the first stage of the new entry is recorded even if the
    // last entry ended in a stage of the same number.
    m_stage = -1;
}

// Records a change of stage. Reports of the stage already under way return at once, so it may be
// called again and again: stages 2, 2, 3 give two rows, and the first ends when the second starts.
void RunHistory::beginStage(int stage, const QString &name)
{
    if (m_entryId == 0 || stage == m_stage)
        return;
    const qint64 t = now();
    qint64 id = 0;
    const bool ok = transaction([&] {
        if (!closeOpenStage(t))
            return false;
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("INSERT INTO stages (id, entry_id, stage, name, started) VALUES (?, ?, ?, ?, ?)"));
        id = newId("stages");
        q.addBindValue(id);
        q.addBindValue(m_entryId);
        q.addBindValue(stage);
        q.addBindValue(textValue(name));
        q.addBindValue(t);
        return run(q);
    });
    if (!ok)
        return;
    // Remembered only when stored. After a failure m_stage keeps its old value, so the next report
    // of the same stage tries again.
    m_stageId = id;
    m_stage = stage;
}

// Adds one message to the open run, tied to the open entry or to none between entries. The peer
// and the text are limited to MaxPeerChars and MaxTextChars.
void RunHistory::recordMessage(Kind kind, const QString &peer, const QString &text)
{
    if (m_runId == 0)
        return;
    QSqlQuery &q = *m_insertMessage;
    q.addBindValue(newId("messages"));
    q.addBindValue(m_runId);
    q.addBindValue(idValue(m_entryId));
    q.addBindValue(now());
    q.addBindValue(kindText(kind));
    q.addBindValue(textValue(plainExcerpt(peer, MaxPeerChars)));
    q.addBindValue(textValue(plainExcerpt(text, MaxTextChars)));
    // A single insert commits by itself and does not go through transaction(), so the end of a gap
    // has to be noticed here.
    if (run(q))
        recoveredNow();
}

// Ends the open entry and its stage at the same time. If that cannot be written the ids stay set,
// and the next beginEntry() or endRun() closes them instead.
void RunHistory::endEntry(Result r)
{
    if (m_entryId == 0)
        return;
    const qint64 t = now();
    if (!transaction([&] { return closeOpenStage(t) && closeOpenEntry(t, r); }))
        return;
    m_entryId = m_stageId = 0;
    m_stage = -1;
}

// Ends the stage, the entry and the run in one transaction with one time; an entry still open
// takes the result of the run. If it fails the run keeps its NULL result in the file, yet the
// program stops writing to it.
void RunHistory::endRun(Result r)
{
    if (m_runId == 0)
        return;
    const qint64 t = now();
    const bool ok = transaction([&] {
        if (!closeOpenStage(t) || !closeOpenEntry(t, r))
            return false;
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("UPDATE runs SET ended = ?, result = ? WHERE id = ?"));
        q.addBindValue(t);
        q.addBindValue(resultValue(r));
        q.addBindValue(m_runId);
        return run(q);
    });
    // A run that cannot be closed is not written to further either.
    m_stoppedEntryId = ok && r == Result::Stopped ? m_entryId : 0;
    // Cleared only after m_stoppedEntryId has been taken from m_entryId; the other way round it
    // would be 0 each time.
    m_runId = m_entryId = m_stageId = 0;
    m_stage = -1;
}

// For an entry whose measurement turns out complete after its run was stopped: its result becomes
// Ok, so unfinishedRun() counts it among the entries done when a later run continues this one. Its
// end time stays. It works once, for the entry that endRun(Stopped) closed.
void RunHistory::entryMeasuredAfterStop()
{
    if (m_stoppedEntryId == 0)
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE entries SET result = ? WHERE id = ?"));
    q.addBindValue(resultValue(Result::Ok));
    q.addBindValue(m_stoppedEntryId);
    transaction([&] { return run(q); });
    m_stoppedEntryId = 0;
}

// Reads runs by a piece of SQL that follows the table name. The condition is put into the
// statement as text and must come from the code itself; values go through the bound list. A limit
// of 0 or less means no limit.
QList<RunHistory::Run> RunHistory::runsWhere(const QString &condition, const QVariantList &values, int limit) const
{
    QList<Run> list;
    if (!m_open)
        return list;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT id, schedule_file, schedule_hash, entry_count, start_mode, started, ended,"
                             " result, pid, host, passes, scans FROM runs %1")
                  .arg(condition));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return list;
    // The limit counts accepted rows and is not part of the SQL: with a limit of 1 and a damaged
    // newest run, the one before it is returned instead of nothing.
    while (q.next() && (limit <= 0 || list.size() < limit)) {
        Run r;
        r.id = q.value(0).toLongLong();
        r.scheduleFile = q.value(1).toString();
        r.scheduleHash = q.value(2).toString();
        bool countOk = false, modeOk = false, passesOk = false, scansOk = false;
        const qint64 count = q.value(3).toLongLong(&countOk);
        const qint64 mode = q.value(4).toLongLong(&modeOk);
        const qint64 passes = q.value(10).toLongLong(&passesOk);
        const qint64 scans = q.value(11).toLongLong(&scansOk);
        r.started = timeOf(q.value(5));
        r.ended = timeOf(q.value(6));
        r.result = resultOf(q.value(7));
        r.pid = q.value(8).toLongLong();
        r.host = q.value(9).toString();
        // The numbers are checked as 64-bit values before they are narrowed to int below, where a
        // huge one would turn into a plausible small one. A pass count of 0 is accepted, but each
        // entry has at least one scan.
        if (!idInRange(r.id) || !countOk || count < 0 || count > MaxEntryIndex || !modeOk || mode < 0 || mode > 2
            || q.value(5).isNull() || !timeInRange(q.value(5)) || !timeInRange(q.value(6))
            || (r.ended.isValid() && r.ended < r.started) || r.pid < 0 || !passesOk || passes < 0 || passes > MaxRepeat
            || !scansOk || scans < 1 || scans > MaxRepeat) {
            skipped(QStringLiteral("run %1").arg(q.value(0).toString()));
            continue;
        }
        r.entryCount = int(count);
        r.startMode = int(mode);
        r.passes = int(passes);
        r.scans = int(scans);
        list.append(r);
    }
    return list;
}

QList<RunHistory::Run> RunHistory::runs(int limit) const
{
    // Takes the newest runs and then turns them round, so the caller gets the oldest first. qMax()
    // keeps a limit of 0 from meaning "no limit" in runsWhere().
    QList<Run> list = runsWhere(QStringLiteral("ORDER BY id DESC"), {}, qMax(1, limit));
    std::reverse(list.begin(), list.end());
    return list;
}

// Reads entries with their blocks by a condition given like that of runsWhere(). An entry with a
// value out of range is left out as a whole, so callers need not check again.
QList<RunHistory::Entry> RunHistory::entriesWhere(const QString &condition, const QVariantList &values) const
{
    QList<Entry> list;
    if (!m_open)
        return list;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM entries %2").arg(EntryColumns, condition));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return list;
    QSqlQuery b(db);
    // Prepared once outside the loop and run for each entry with its id; the order by idx restores
    // the order in which beginEntry() stored the blocks.
    b.prepare(QStringLiteral("SELECT points, seconds FROM entry_blocks WHERE entry_id = ? ORDER BY idx"));
    while (q.next()) {
        Entry e;
        e.id = q.value(0).toLongLong();
        bool indexOk = false;
        const qint64 index = q.value(2).toLongLong(&indexOk);
        // Beyond NaN and infinity this also refuses magnitudes from 1e12 up, which are finite but
        // can only come from damage.
        const auto finite = [&q](int column) {
            bool ok = false;
            const double v = q.value(column).toDouble(&ok);
            return ok && std::isfinite(v) && std::abs(v) < 1e12;
        };
        // Counts of passes and scans start at the given least value, 1 for entries, and go up to
        // MaxRepeat.
        const auto repeatCount = [&q](int column, int least) {
            bool ok = false;
            const qint64 v = q.value(column).toLongLong(&ok);
            return ok && v >= least && v <= MaxRepeat;
        };
        // For the mode and type columns, where -1 is allowed as well as numbers up to 100000.
        const auto smallInt = [&q](int column) {
            bool ok = false;
            const qint64 v = q.value(column).toLongLong(&ok);
            return ok && v >= -1 && v <= 100000;
        };
        // An index must be below MaxEntryIndex while a run's count may equal it: with a count of n
        // the last index is n - 1.
        if (!idInRange(e.id) || !indexOk || index < 0 || index >= MaxEntryIndex || q.value(7).isNull()
            || !timeInRange(q.value(7)) || !timeInRange(q.value(8))
            || !spanInRange(timeOf(q.value(7)), timeOf(q.value(8))) || !finite(12) || !finite(15) || !smallInt(10)
            || !smallInt(11) || !smallInt(13) || !smallInt(14) || !smallInt(16) || !smallInt(17) || !smallInt(18)
            || !smallInt(19) || !repeatCount(20, 1) || !repeatCount(21, 1)) {
            skipped(QStringLiteral("entry %1").arg(q.value(0).toString()));
            continue;
        }
        e.runId = q.value(1).toLongLong();
        EntryRecord &r = e.record;
        r.index = q.value(2).toInt();
        r.holder = q.value(3).toString();
        r.element = q.value(4).toString();
        r.edge = q.value(5).toString();
        r.dataFile = q.value(6).toString();
        e.started = timeOf(q.value(7));
        e.ended = timeOf(q.value(8));
        e.result = resultOf(q.value(9));
        r.atomicNumber = q.value(10).toInt();
        r.edgeIndex = q.value(11).toInt();
        r.edgeEnergy = q.value(12).toDouble();
        r.hocmMode = q.value(13).toInt();
        r.monoMode = q.value(14).toInt();
        r.startValue = q.value(15).toDouble();
        r.scanType = q.value(16).toInt();
        r.blockKind = q.value(17).toInt();
        r.stdType = q.value(18).toInt();
        r.dark = q.value(19).toInt();
        e.pass = q.value(20).toInt();
        e.scan = q.value(21).toInt();
        b.addBindValue(e.id);
        bool blocksOk = true;
        if (b.exec()) {
            while (b.next()) {
                bool pointsOk = false, secondsOk = false;
                const qint64 points = b.value(0).toLongLong(&pointsOk);
                const double seconds = b.value(1).toDouble(&secondsOk);
                if (!pointsOk || points < 0 || points > MaxPoints || !secondsOk || !secondsInRange(seconds)
                    || r.blocks.size() >= Exec::MaxBlockCount) {
                    // One bad block drops the entry. A shorter list would look like a valid entry
                    // with fewer blocks and give wrong figures for its length.
                    blocksOk = false;
                    break;
                }
                r.blocks.append({ int(points), seconds });
            }
        }
        if (!blocksOk) {
            skipped(QStringLiteral("blocks of entry %1").arg(e.id));
            continue;
        }
        list.append(e);
    }
    return list;
}

QList<RunHistory::Entry> RunHistory::entries(qint64 runId) const
{
    return entriesWhere(QStringLiteral("WHERE run_id = ? ORDER BY id"), { runId });
}

// The stages of an entry in the order they were recorded. A bad stage is left out by itself and
// the others stay.
QList<RunHistory::Stage> RunHistory::stages(qint64 entryId) const
{
    QList<Stage> list;
    if (!m_open)
        return list;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT stage, name, started, ended FROM stages WHERE entry_id = ? ORDER BY id"));
    q.addBindValue(entryId);
    if (!q.exec())
        return list;
    while (q.next()) {
        if (q.value(2).isNull() || !timeInRange(q.value(2)) || !timeInRange(q.value(3))
            || !spanInRange(timeOf(q.value(2)), timeOf(q.value(3)))) {
            skipped(QStringLiteral("a stage of entry %1").arg(entryId));
            continue;
        }
        list.append({ q.value(0).toInt(), q.value(1).toString(), timeOf(q.value(2)), timeOf(q.value(3)) });
    }
    return list;
}

// The messages of a run in the order they were recorded, including those outside an entry, whose
// NULL entry id is read as 0, the reverse of idValue().
QList<RunHistory::Message> RunHistory::messages(qint64 runId) const
{
    QList<Message> list;
    if (!m_open)
        return list;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT id, entry_id, time, kind, peer, text FROM messages WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return list;
    while (q.next()) {
        if (!idInRange(q.value(0).toLongLong()) || q.value(2).isNull() || !timeInRange(q.value(2))) {
            skipped(QStringLiteral("message %1").arg(q.value(0).toString()));
            continue;
        }
        list.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), timeOf(q.value(2)),
            kindOf(q.value(3).toString()), q.value(4).toString(), q.value(5).toString() });
    }
    return list;
}

// The schedule rows that beginRun() stored, decoded again. A run recorded before the second layout
// has none and gives an empty list.
QList<QStringList> RunHistory::rows(qint64 runId) const
{
    QList<QStringList> list;
    if (!m_open)
        return list;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT row FROM run_rows WHERE run_id = ? ORDER BY idx"));
    q.addBindValue(runId);
    if (!q.exec())
        return list;
    while (q.next())
        list.append(Csv::decodeRow(q.value(0).toString()));
    return list;
}

// Looks at the newest run only: if it has a result, or is still being recorded, there is nothing
// to resume. Otherwise it gathers the rows, the entry under way, the last sign of activity, the
// first gap and the entries done, here and in the runs it continued.
std::optional<RunHistory::Unfinished> RunHistory::unfinishedRun() const
{
    const QList<Run> last = runs(1);
    if (last.isEmpty() || last.first().result != Result::Running)
        return std::nullopt;
    Unfinished u;
    u.run = last.first();
    // Still being recorded: this program's own run, or one of another program alive on this machine.
    if (u.run.id == m_runId || processAlive(u.run.pid, u.run.host))
        return std::nullopt;
    u.rows = rows(u.run.id);
    // Starts from the run's own start and only moves forward, so the value is valid even when the
    // run recorded nothing else.
    u.lastActivity = u.run.started;
    const auto later = [&u](const QDateTime &t) {
        if (t.isValid() && t > u.lastActivity)
            u.lastActivity = t;
    };
    const QList<Entry> runEntries = entries(u.run.id);
    for (const Entry &e : runEntries) {
        later(e.started);
        later(e.ended);
    }
    // The larger of the stored rows and the recorded count bounds the index: with 5 rows, index 5
    // is not offered. When both are 0 nothing is known about the length and the index is accepted
    // as it is.
    const int entryLimit = qMax(int(u.rows.size()), u.run.entryCount);
    if (!runEntries.isEmpty() && runEntries.last().result == Result::Running
        && (entryLimit == 0 || runEntries.last().record.index < entryLimit)) {
        const Entry &e = runEntries.last();
        u.runningIndex = e.record.index;
        u.runningPass = e.pass;
        u.runningScan = e.scan;
        u.runningSince = e.started;
        const QList<Stage> st = stages(e.id);
        if (!st.isEmpty()) {
            u.runningStage = st.last().name;
            later(st.last().started);
        }
        // The end of its measurement may be the last thing recorded: the next tick would
        // have ended the entry.
        QSqlQuery m(QSqlDatabase::database(m_connection, false));
        m.prepare(QStringLiteral("SELECT kind, text FROM messages WHERE entry_id = ? ORDER BY id"));
        m.addBindValue(e.id);
        if (m.exec()) {
            // The messages are walked in order and the last relevant one decides: start then end
            // leaves measurementEnded true, but start, end, start leaves it false, since a new
            // measurement had begun.
            while (m.next()) {
                QString word, arg;
                splitWords(m.value(1).toString(), &word, &arg);
                const Kind kind = kindOf(m.value(0).toString());
                if (kind == Kind::Command && word == QLatin1String(TargetProtocol::Start))
                    u.measurementEnded = false;
                else if (kind == Kind::Event
                    && (word == QLatin1String(StarsProtocol::EvEndMeas)
                        || word == QLatin1String(StarsProtocol::EvEndQMeas)))
                    u.measurementEnded = true;
            }
        }
    }
    // Messages also count as activity, including those outside an entry. The range leaves out
    // damaged times, which could move the last activity far into the future.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT max(time) FROM messages WHERE run_id = ? AND time BETWEEN 0 AND ?"));
    q.addBindValue(u.run.id);
    q.addBindValue(MaxTimeMs);
    if (q.exec() && q.next() && !q.value(0).isNull())
        later(timeOf(q.value(0)));
    // The first gap in the record, written or only marked.
    q.prepare(QStringLiteral("SELECT min(time) FROM messages WHERE run_id = ? AND kind = ? AND time BETWEEN 0 AND ?"));
    q.addBindValue(u.run.id);
    q.addBindValue(kindText(Kind::Gap));
    q.addBindValue(MaxTimeMs);
    if (q.exec() && q.next() && !q.value(0).isNull())
        u.gapFrom = timeOf(q.value(0));
    qint64 markedRun = 0, markedFrom = 0;
    // The mark counts only for this run. It covers a gap that never reached the database, and the
    // earlier of the two starts is kept.
    if (readGapMark(&markedRun, &markedFrom) && markedRun == u.run.id) {
        const QDateTime marked = QDateTime::fromMSecsSinceEpoch(markedFrom, Qt::UTC);
        if (!u.gapFrom.isValid() || marked < u.gapFrom)
            u.gapFrom = marked;
    }

    // The entries done: this run's, and those of the runs it resumed on the same schedule.
    QList<int> done;
    std::optional<Run> cur = u.run;
    QList<Entry> curEntries = runEntries;
    // Walks back from the unfinished run through the runs it continued. With runs A (from the
    // start), B and C (both resumed) on the same schedule, the entries done in C, B and A are
    // gathered, and the walk ends at A.
    while (cur) {
        for (const Entry &e : std::as_const(curEntries)) {
            if (e.result == Result::Ok)
                done.append(e.record.index);
        }
        // The latest run of the chain that measured something tells which scan was measured last.
        for (auto it = curEntries.crbegin(); u.lastDoneIndex < 0 && it != curEntries.crend(); ++it) {
            // Searched from the newest entry back and filled once, so an older run of the chain
            // cannot replace what a newer one measured.
            if (it->result == Result::Ok) {
                u.lastDoneIndex = it->record.index;
                u.lastDonePass = it->pass;
                u.lastDoneScan = it->scan;
            }
        }
        // A run that began at the first entry owes nothing to earlier ones. An empty hash, as in
        // runs of the first layout, cannot show that two schedules are the same.
        if (cur->startMode == FromInitMode || cur->scheduleHash.isEmpty())
            break;
        const QList<Run> before = runsWhere(QStringLiteral("WHERE id < ? ORDER BY id DESC"), { cur->id }, 1);
        // A different schedule in between breaks the chain: its indices would mean other entries.
        if (before.isEmpty() || before.first().scheduleHash != cur->scheduleHash)
            break;
        cur = before.first();
        curEntries = entries(cur->id);
    }
    std::sort(done.begin(), done.end());
    // unique() removes neighbours only, so the list is sorted first. An entry done in several
    // passes or runs appears once: 2, 0, 1, 0 becomes 0, 1, 2.
    done.erase(std::unique(done.begin(), done.end()), done.end());
    u.doneIndices = done;
    return u;
}

// Closes a run that was cut off, as Abandoned, once it is no longer needed for resuming.
// unfinishedRun() is asked again, so a run that is still being recorded, or an id that is not the
// latest unfinished one, is left alone.
void RunHistory::closeUnfinished(qint64 runId)
{
    const std::optional<Unfinished> u = unfinishedRun();
    if (!m_open || !u || u->run.id != runId)
        return;
    // The last recorded activity serves as the end, not the present time. Hours or days between
    // the crash and this call would otherwise count as measuring time, and a span beyond
    // MaxSeconds would make the readers skip the entry.
    const qint64 at = u->lastActivity.toMSecsSinceEpoch();
    const QVariant abandoned = resultValue(Result::Abandoned);
    transaction([&] {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery s(db);
        s.prepare(QStringLiteral("UPDATE stages SET ended = ? WHERE ended IS NULL AND entry_id IN"
                                 " (SELECT id FROM entries WHERE run_id = ?)"));
        s.addBindValue(at);
        s.addBindValue(runId);
        QSqlQuery e(db);
        // Only rows without an end are touched, so entries that finished before the crash keep
        // their times and results.
        e.prepare(QStringLiteral("UPDATE entries SET ended = ?, result = ? WHERE run_id = ? AND ended IS NULL"));
        e.addBindValue(at);
        e.addBindValue(abandoned);
        e.addBindValue(runId);
        QSqlQuery r(db);
        r.prepare(QStringLiteral("UPDATE runs SET ended = ?, result = ? WHERE id = ?"));
        r.addBindValue(at);
        r.addBindValue(abandoned);
        r.addBindValue(runId);
        // Run in one transaction: if one update fails the run stays unfinished as a whole and can
        // be closed later.
        return run(s) && run(e) && run(r);
    });
}

// Returns the latest entries of the file, across runs, with their messages and the oldest first.
// Fewer than the limit may come back, because damaged entries and those with an incomplete record
// are left out after the SQL limit was applied.
QList<RunHistory::Recorded> RunHistory::recentEntries(int limit) const
{
    QList<Recorded> list;
    if (!m_open)
        return list;
    const QList<Entry> recent = entriesWhere(QStringLiteral("ORDER BY id DESC LIMIT ?"), { limit });
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id, time, kind, peer, text FROM messages WHERE entry_id = ? ORDER BY id"));
    // The query gives the newest first; walking it backwards restores the order of recording.
    for (auto it = recent.crbegin(); it != recent.crend(); ++it) {
        Recorded r { *it, {} };
        bool whole = true; // no gap in the entry's record, and every time in range
        q.addBindValue(it->id);
        if (q.exec()) {
            while (q.next()) {
                const Kind kind = kindOf(q.value(2).toString());
                // One gap or bad time is enough to reject the entry: time missing from the record
                // would make a step look longer or shorter than it was.
                if (kind == Kind::Gap || q.value(1).isNull() || !timeInRange(q.value(1))) {
                    whole = false;
                    break;
                }
                r.messages.append({ q.value(0).toLongLong(), it->id, timeOf(q.value(1)), kind, q.value(3).toString(),
                    q.value(4).toString() });
            }
        }
        // Durations are learnt from whole records only.
        if (whole)
            list.append(r);
    }
    return list;
}
