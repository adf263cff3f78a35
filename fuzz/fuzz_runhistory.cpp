// Fuzzes the run history's reader. The first byte chooses what the rest is: even, the bytes
// of a history file; odd, changes to a valid file (two runs of two entries, the second
// cut off during its last entry), each a column, the rows it hits and a value. The file
// is opened as start-up opens it, read as the resume offer, the window and the duration
// model read it, and a new run is recorded into it.
//
// Checks: nothing read back is out of range (ids, entry numbers, times, points, seconds);
// no NaN or infinity reaches the model; the resume offer names no negative entry and no
// blank stage; a valid file with changed values still takes a new run, which is then the
// newest.

#include "fuzzsupport.h"
#include "tests/common/entryrecordsample.h"
#include "history/durationmodel.h"
#include "history/resumeoffer.h"
#include "history/runhistory.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <cstring>

namespace {

const QList<QStringList> Rows { { "1", "S1", "", "", "a.dat", "Cu", "K" }, { "2", "S2", "", "", "b.dat", "Fe", "K" } };
constexpr qint64 T0 = Q_INT64_C(1740862800000); // 2025-03-01 21:00 UTC
constexpr int MaxChanges = 16;
constexpr int MaxTextBytes = 64;

// The columns a change may hit, with the rows: all of them, the first or the last.
struct Column
{
    const char *table;
    const char *column;
};
const Column Columns[] = {
    { "runs", "id" },
    { "runs", "entry_count" },
    { "runs", "start_mode" },
    { "runs", "started" },
    { "runs", "ended" },
    { "runs", "result" },
    { "runs", "pid" },
    { "runs", "schedule_file" },
    { "entries", "id" },
    { "entries", "run_id" },
    { "entries", "idx" },
    { "entries", "started" },
    { "entries", "ended" },
    { "entries", "result" },
    { "entries", "scan_type" },
    { "entries", "block_kind" },
    { "entries", "dark" },
    { "entries", "edge_energy" },
    { "entry_blocks", "entry_id" },
    { "entry_blocks", "idx" },
    { "entry_blocks", "points" },
    { "entry_blocks", "seconds" },
    { "stages", "entry_id" },
    { "stages", "stage" },
    { "stages", "name" },
    { "stages", "started" },
    { "stages", "ended" },
    { "messages", "run_id" },
    { "messages", "entry_id" },
    { "messages", "time" },
    { "messages", "kind" },
    { "messages", "peer" },
    { "messages", "text" },
    { "run_rows", "run_id" },
    { "run_rows", "idx" },
    { "run_rows", "row" },
    { "schema_version", "version" },
};

EntryRecord record(int index)
{
    return sampleEntryRecord(index);
}

// The bytes of the valid file, recorded once per process.
const QByteArray &validFile()
{
    static const QByteArray bytes = [] {
        const QString path = FuzzSupport::scratchPath(QStringLiteral("valid.sqlite"));
        qint64 clock = T0;
        {
            RunHistory h;
            h.setClock([&clock] { return clock; });
            FUZZ_CHECK(h.open(path));
            for (int r = 0; r < 2; ++r) {
                h.beginRun({ "plan.csv", Rows, 1 });
                for (int i = 0; i < 2; ++i) {
                    h.beginEntry(record(i));
                    h.beginStage(2, "Move Mono. and S. Holder");
                    h.recordMessage(RunHistory::Kind::Command, "Dravik.remote", "MoveSHolderTo 1");
                    clock += 2000;
                    h.recordMessage(RunHistory::Kind::Event, "Dravik", "EvChangerMoving 0");
                    h.beginStage(8, "In Meas.");
                    h.recordMessage(RunHistory::Kind::Command, "Dravik.remote", "Start");
                    clock += 5000;
                    h.recordMessage(RunHistory::Kind::Event, "Dravik", "EvEndMeas");
                    if (r == 1 && i == 1)
                        break; // cut off before the entry ended
                    h.endEntry(RunHistory::Result::Ok);
                }
                if (r == 0)
                    h.endRun(RunHistory::Result::Ok);
            }
        }
        // As if the program that recorded it were gone (no process has this id).
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-valid"));
            db.setDatabaseName(path);
            FUZZ_CHECK(db.open());
            QSqlQuery q(db);
            FUZZ_CHECK(q.exec(QStringLiteral("UPDATE runs SET pid = 2147483000")));
            FUZZ_CHECK(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fuzz-valid"));
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    return bytes;
}

// Reads the next n bytes of the input; fewer when it ends.
QByteArray take(const uint8_t *&data, size_t &size, size_t n)
{
    n = std::min(n, size);
    const QByteArray out = FuzzSupport::bytes(data, n);
    data += n;
    size -= n;
    return out;
}

// Applies the changes the input describes to the file at path.
void damage(const QString &path, const uint8_t *data, size_t size)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-damage"));
        db.setDatabaseName(path);
        FUZZ_CHECK(db.open());
        QSqlQuery q(db);
        for (int n = 0; n < MaxChanges && size >= 3; ++n) {
            const Column &c = Columns[data[0] % std::size(Columns)];
            const int rows = data[1] % 3; // all, the first, the last
            const int kind = data[2] % 4; // integer, real, text, null
            data += 3;
            size -= 3;
            QVariant value;
            if (kind == 0 || kind == 1) {
                const QByteArray b = take(data, size, 8).leftJustified(8, '\0');
                if (kind == 0) {
                    qint64 v = 0;
                    std::memcpy(&v, b.constData(), 8);
                    value = v;
                } else {
                    double v = 0;
                    std::memcpy(&v, b.constData(), 8);
                    value = v;
                }
            } else if (kind == 2) {
                const int len = size > 0 ? data[0] % MaxTextBytes : 0;
                take(data, size, 1);
                value = QString::fromUtf8(take(data, size, size_t(len)));
            } else {
                value = QVariant(QMetaType::fromType<qint64>());
            }
            QString where;
            if (rows == 1)
                where = QStringLiteral(" WHERE rowid = (SELECT min(rowid) FROM %1)").arg(QLatin1String(c.table));
            else if (rows == 2)
                where = QStringLiteral(" WHERE rowid = (SELECT max(rowid) FROM %1)").arg(QLatin1String(c.table));
            // A change the file's constraints refuse is no change.
            q.prepare(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.column)) + where);
            q.addBindValue(value);
            q.exec();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzz-damage"));
}

bool timeOk(const QDateTime &t)
{
    return !t.isValid() || (t.toMSecsSinceEpoch() >= 0 && t.toMSecsSinceEpoch() <= RunHistory::MaxTimeMs);
}

bool finiteIn(double v, double lo, double hi)
{
    return std::isfinite(v) && v >= lo && v <= hi;
}

void checkRead(const RunHistory &h)
{
    const QList<RunHistory::Run> runs = h.runs();
    for (const RunHistory::Run &r : runs) {
        FUZZ_CHECK(r.id >= 1 && r.id <= RunHistory::MaxId);
        FUZZ_CHECK(r.entryCount >= 0 && r.entryCount <= RunHistory::MaxEntryIndex);
        FUZZ_CHECK(timeOk(r.started) && timeOk(r.ended));
        for (const RunHistory::Entry &e : h.entries(r.id)) {
            FUZZ_CHECK(e.record.index >= 0 && e.record.index < RunHistory::MaxEntryIndex);
            FUZZ_CHECK(timeOk(e.started) && timeOk(e.ended));
            for (const EntryRecord::Block &b : e.record.blocks) {
                FUZZ_CHECK(b.points >= 0 && b.points <= RunHistory::MaxPoints);
                FUZZ_CHECK(finiteIn(b.seconds, 0, RunHistory::MaxSeconds));
            }
            for (const RunHistory::Stage &s : h.stages(e.id))
                FUZZ_CHECK(timeOk(s.started) && timeOk(s.ended));
        }
        for (const RunHistory::Message &m : h.messages(r.id)) {
            FUZZ_CHECK(timeOk(m.time));
            FUZZ_CHECK(m.text.size() <= RunHistory::MaxTextChars + 64);
        }
    }

    const QList<DurationModel::Sample> samples = DurationModel::samplesFrom(h);
    for (const DurationModel::Sample &x : samples) {
        FUZZ_CHECK(x.points >= 0);
        for (const double v : { x.timeSum, x.pointSeconds, x.holderMove, x.monoMove, x.dark, x.meas, x.overhead })
            FUZZ_CHECK(finiteIn(v, -1, RunHistory::MaxSeconds * RunHistory::MaxPoints * 10));
    }
    const DurationModel model = DurationModel::learn(samples);
    for (const double v : { model.countFactor[0], model.countFactor[1], model.perPoint[0], model.perPoint[1],
             model.holderMove, model.monoMove, model.dark, model.entryOverhead })
        FUZZ_CHECK(std::isfinite(v) && v >= 0);
    FUZZ_CHECK(std::isfinite(model.measurement(record(0))));

    if (const std::optional<RunHistory::Unfinished> u = h.unfinishedRun()) {
        FUZZ_CHECK(u->runningIndex >= -1 && u->runningIndex < RunHistory::MaxEntryIndex);
        for (const int i : u->doneIndices)
            FUZZ_CHECK(i >= 0 && i < RunHistory::MaxEntryIndex);
        FUZZ_CHECK(timeOk(u->runningSince) && timeOk(u->lastActivity) && timeOk(u->gapFrom));
        const ResumeOffer offer(*u);
        FUZZ_CHECK(offer.thatEntry() >= -1 && offer.thatEntry() < RunHistory::MaxEntryIndex);
        for (const ResumeOffer::Match match : { ResumeOffer::Match::Same, ResumeOffer::Match::NotRecorded }) {
            const QString text = offer.text(match);
            FUZZ_CHECK(!text.contains(QLatin1String("Entry -")));
            FUZZ_CHECK(!text.contains(QLatin1String("\"\"")));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::application();
    if (size == 0)
        return 0;
    const bool changes = data[0] & 1;
    const QString path = FuzzSupport::scratchPath(QStringLiteral("history.sqlite"));
    for (const QString &suffix : { "", "-wal", "-shm", ".gap" })
        QFile::remove(path + suffix);
    if (changes) {
        FuzzSupport::writeFile(path, validFile());
        damage(path, data + 1, size - 1);
    } else {
        FuzzSupport::writeFile(path, FuzzSupport::bytes(data + 1, size - 1));
    }

    RunHistory h;
    qint64 clock = T0 + 3600000;
    h.setClock([&clock] { return clock; });
    if (!h.open(path)) {
        FUZZ_CHECK(!h.errorString().isEmpty());
        return 0;
    }
    checkRead(h);

    const qint64 id = h.beginRun({ "next.csv", Rows, 1 });
    if (changes) {
        // Whatever the values, a new run is recorded and is the newest.
        FUZZ_CHECK(id >= 1 && id <= RunHistory::MaxId);
        h.beginEntry(record(0));
        h.endRun(RunHistory::Result::Ok);
        const QList<RunHistory::Run> runs = h.runs();
        FUZZ_CHECK(!runs.isEmpty() && runs.last().id == id);
        FUZZ_CHECK(h.entries(id).size() == 1);
    } else if (id != 0) {
        h.endRun(RunHistory::Result::Ok);
    }
    checkRead(h);
    return 0;
}
