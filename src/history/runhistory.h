#pragma once

#include "history/entryrecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

// The run history: every run, each entry of it with its stages, and every command
// sent and event received, in one SQLite file. It is written as the run goes, one
// small transaction per call, in WAL mode with full synchronisation, so that a
// crash or a power cut loses at most the call under way and never the file.
//
// Recording never stops a run: when the file cannot be opened or written, the
// calls do nothing, errorString() says why, and failed() is emitted once per
// trouble (again only after a write has succeeded in between).
//
// Times are milliseconds since the epoch (UTC) in the file, QDateTime here.
class RunHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int SchemaVersion = 3;
    // Configuration key naming the file; without it, defaultPath().
    static const QString FileKey;
    static const QString DefaultFileName;

    // Gap: from its time on, something was not recorded (the file could not be written).
    // Hold and HoldOver: a watch held the run ("WATCH: why") and let it go on ("WATCH: its
    // state then"); Repeat: the entry is measured again from its first stage ("N FILE").
    enum class Kind { Command, Answer, Event, Prompt, PromptAnswered, Note, Gap, Hold, HoldOver, Repeat };

    // What one stored message may hold: a longer text is cut, with its length noted.
    static constexpr int MaxTextChars = 4096;
    static constexpr int MaxPeerChars = 256;
    // What is read back is checked against these; a run, entry, stage or message outside
    // them is skipped (with a line in the developer log), and no duration learnt from it.
    static constexpr qint64 MaxId = Q_INT64_C(1) << 53;
    static constexpr int MaxEntryIndex = 100000; // an entry's place in its schedule
    static constexpr qint64 MaxTimeMs = Q_INT64_C(253402300799999); // the end of the year 9999
    static constexpr double MaxSeconds = 1e6; // one entry, block time or part of an entry (11.6 days)
    static constexpr int MaxPoints = 1000000; // of one block
    static constexpr int MaxRepeat = 1000000; // passes or scans of a run, pass or scan of an entry
    // Running: not ended (yet). An entry that completed its measurement is Ok.
    enum class Result { Running, Ok, Failed, Stopped, Abandoned };

    struct RunStart
    {
        QString scheduleFile;
        QList<QStringList> rows; // the schedule as it runs, one CSV row per entry
        int startMode = 1; // the engine's resume mode: 0 here, 1 from the beginning, 2 next
        int passes = 1; // over the list; 0 until stopped
        int scans = 1; // of each entry in a row
    };
    struct Run
    {
        qint64 id = 0;
        QString scheduleFile;
        QString scheduleHash; // empty for a run recorded without one
        int entryCount = 0;
        int startMode = 1;
        QDateTime started;
        QDateTime ended;
        Result result = Result::Running;
        qint64 pid = 0; // the program that recorded it
        QString host;
        int passes = 1; // 0: until stopped
        int scans = 1;
    };
    struct Entry
    {
        qint64 id = 0;
        qint64 runId = 0;
        EntryRecord record; // the entry as it started; index is its place in the schedule
        int pass = 1; // of a series, from 1
        int scan = 1;
        QDateTime started;
        QDateTime ended;
        Result result = Result::Running;
    };
    struct Stage
    {
        int stage = 0;
        QString name;
        QDateTime started;
        QDateTime ended;
    };
    struct Message
    {
        qint64 id = 0;
        qint64 entryId = 0; // 0: outside an entry
        QDateTime time;
        Kind kind = Kind::Note;
        QString peer; // the node a command went to or an event came from
        QString text;
    };
    // The last run, when it did not end and the program that recorded it is gone.
    struct Unfinished
    {
        Run run;
        QList<QStringList> rows; // as recorded; empty for a run recorded without them
        int runningIndex = -1; // the entry that had started and not ended; -1 for none
        int runningPass = 1; // its pass and scan
        int runningScan = 1;
        // The scan measured last, in this run or the latest run it resumed that measured one.
        int lastDoneIndex = -1;
        int lastDonePass = 1;
        int lastDoneScan = 1;
        QDateTime runningSince;
        QString runningStage;
        // The running entry's measurement had ended (its end event came) when the record stops.
        bool measurementEnded = false;
        // Entries measured to the end in this run and in the runs it resumed.
        QList<int> doneIndices;
        QDateTime lastActivity;
        // Invalid unless the record of the run has a gap: from then on it may miss what the run did.
        QDateTime gapFrom;
    };

    explicit RunHistory(QObject *parent = nullptr);
    ~RunHistory() override;

    // The configured file (relative to the working directory), else DefaultFileName
    // in the user's application data folder.
    static QString defaultPath();
    // SHA-256 (hex) of the rows as the schedule file writes them, one line each.
    static QString scheduleHash(const QList<QStringList> &rows);
    static QString resultText(Result r);

    // Opens or creates the file and brings an older layout up to date. False, with
    // errorString(), for a file that is no run history, is damaged, or was written by
    // a newer version; such a file is left as it is.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Milliseconds since the epoch; the system clock unless a test sets another.
    void setClock(std::function<qint64()> clock);

    // Recording. beginRun ends a run still open as Abandoned; the others need an
    // open run (beginStage an open entry) and otherwise do nothing.
    qint64 beginRun(const RunStart &start);
    // Ends an entry still open as Stopped, then records this one.
    // pass and scan: of a series, from 1.
    void beginEntry(const EntryRecord &e, int pass = 1, int scan = 1);
    // A new stage of the open entry ends the one before; the same stage again is no change.
    void beginStage(int stage, const QString &name);
    void recordMessage(Kind kind, const QString &peer, const QString &text);
    void endEntry(Result r);
    // Ends the run, and an entry still open with the same result.
    void endRun(Result r);
    // The entry a Stop ended turned out measured (its end came after the Stop): it is Ok.
    void entryMeasuredAfterStop();
    bool runOpen() const { return m_runId != 0; }
    qint64 currentRunId() const { return m_runId; }

    // Reading, newest run last.
    QList<Run> runs(int limit = 100) const;
    QList<Entry> entries(qint64 runId) const;
    QList<Stage> stages(qint64 entryId) const;
    QList<Message> messages(qint64 runId) const;
    QList<QStringList> rows(qint64 runId) const;

    std::optional<Unfinished> unfinishedRun() const;
    // Marks an unfinished run Abandoned, ended at its last activity, so it is offered once.
    void closeUnfinished(qint64 runId);
    // The newest limit entries with their messages, oldest first (DurationModel reads them).
    struct Recorded
    {
        Entry entry;
        QList<Message> messages;
    };
    QList<Recorded> recentEntries(int limit) const;

Q_SIGNALS:
    void failed(const QString &reason);
    // Writing works again after failing; a run open meanwhile has a gap from fromMs to toMs.
    void recovered(qint64 fromMs, qint64 toMs);

private:
    bool initialise();
    bool createSchema();
    bool migrateFrom(int version);
    // The steps from layout `from` to SchemaVersion, inside the caller's transaction.
    bool upgrade(int from);
    bool exec(const QString &sql);
    bool run(QSqlQuery &q);
    bool transaction(const std::function<bool()> &work);
    void fail(const QString &reason);
    qint64 now() const;
    bool closeOpenStage(qint64 at);
    bool closeOpenEntry(qint64 at, Result r);
    // Rows that fail the checks are skipped; at most limit rows are returned (0: all).
    QList<Run> runsWhere(const QString &condition, const QVariantList &values, int limit = 0) const;
    QList<Entry> entriesWhere(const QString &condition, const QVariantList &values) const;

    // An id for a new row of table: above the largest one in range and not below the clock,
    // so that a damaged id (negative, or near the top) neither stops recording nor takes
    // the place of the newest run.
    qint64 newId(const char *table);
    void recoveredNow();
    // The gap mark: a small file beside the history, written in place when recording fails,
    // so that a run cut off while the disk is full is known to have a gap.
    QString gapMarkPath() const;
    void prepareGapMark();
    void writeGapMark(qint64 runId, qint64 fromMs);
    bool readGapMark(qint64 *runId, qint64 *fromMs) const;
    void foldGapMark();

    QString m_connection;
    QHash<QByteArray, qint64> m_lastIds; // by table
    qint64 m_gapFrom = 0; // ms: recording failed with a run open; 0 for none
    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_failing = false; // failed() emitted; reset by the next good write
    std::function<qint64()> m_clock;
    qint64 m_runId = 0;
    qint64 m_entryId = 0;
    qint64 m_stoppedEntryId = 0; // the entry the last endRun closed as Stopped
    qint64 m_stageId = 0;
    int m_stage = -1;
    std::unique_ptr<QSqlQuery> m_insertMessage; // prepared once: the call made most often
};
