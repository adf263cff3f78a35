#pragma once

#include "exec/exec.h"
#include "history/durationmodel.h"
#include "rehearsal/rehearsalreport.h"
#include "schedule/schedulechecks.h"
#include "series/series.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;
class QWidget;
class ScheduleEdit;
class ScheduleLoader;
class Stars;
struct AMsg;

// A rehearsal of a schedule: copies of its entries, as they are when it starts, run
// by an engine of its own through a Stars client of its own against a private relay
// and a simulated target, both child processes on free loopback ports with keys made
// for the run in a scratch folder, at high speed. The window's own Stars connection
// and engine are never touched. Everything runs with the event loop turning; the
// report grows as it goes and is complete once finished() is emitted.
//
// Before the run every entry is checked: its own errors and warnings, and the checks
// of ScheduleChecks (its block file, the reach of its crystal, its data file). Entries with errors are left out of the
// run. Set-up prompts are answered at once and listed as waits for a person; a stop of the run is noted and the run
// goes on with the next entry, as Resume with "Next" would.
class Rehearsal : public QObject
{
    Q_OBJECT

public:
    // The stages, in the order they follow one another; each waits for one thing.
    enum Stage {
        Idle, // nothing under way
        Copying, // the entries are copied, a few per turn of the event loop
        StartingRelay, // until the relay says where it listens
        StartingTarget, // until the target has logged in
        Connecting, // until the client has logged in and found the target
        Running, // until the engine has run the copies
        Ending, // until both helpers have ended
    };
    Q_ENUM(Stage)

    struct Tools
    {
        QString relay;
        QString target;
    };
    static constexpr const char *RelayProgram = "starsrelay";
    static constexpr const char *TargetProgram = "simtarget";
    // Configuration key of a folder that holds both stand-in programs.
    static constexpr const char *ToolsDirKey = "REHEARSAL_TOOLS_DIR";
    // Configuration key of the folder the target writes its data files into, as seen from here.
    static constexpr const char *DataDirKey = ScheduleChecks::DataDirKey;

    // The simulated target's speed: every delay times TimeScale, and a measurement of
    // points × seconds per point lasting MeasFactor of that (before the time scale).
    static constexpr double TimeScale = 0.0002;
    static constexpr double MeasFactor = 0.0002;
    // The private engine's tick (ms): it answers no beamline, only the stand-ins.
    static constexpr int EngineTick = 1;
    // Time limits, in ms: each helper starting (and the client logging in), an entry
    // with no word from the target (plus its own simulated measurement), the helpers ending.
    static constexpr int ToolStartTimeoutMs = 10000;
    static constexpr int StallTimeoutMs = 15000;
    static constexpr int EndTimeoutMs = 3000;
    // After this many entries that stalled the target is taken as gone.
    static constexpr int MaxStalls = 3;

    // Where the stand-ins are looked for, in order, for the program in appDir: the
    // configured folder, the installed layout (libexec), the program's own folder
    // and the build tree (tools/NAME/NAME).
    static QStringList toolPlaces(const QString &name, const QString &appDir);
    // The first executable found; empty when there is none.
    static QString findTool(const QString &name, const QString &appDir);
    static Tools findTools(const QString &appDir);

    explicit Rehearsal(QObject *parent = nullptr);
    ~Rehearsal() override;

    // The stand-ins to use; until set, those found next to the program at each start.
    void setTools(const Tools &tools);
    void setDurationModel(const DurationModel &model) { m_model = model; }
    // For tests: further options of the simulated target, and a shorter stall limit.
    void setExtraTargetArguments(const QStringList &args) { m_extraTargetArgs = args; }
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }
    // What the rehearsal cannot find by itself, asked at each start and reported with the
    // schedule's problems: the watches over other nodes, and whether those nodes answer.
    using OutsideChecks = std::function<QList<RehearsalReport::Problem>()>;
    void setOutsideChecks(OutsideChecks checks) { m_outsideChecks = std::move(checks); }
    // The series to rehearse, read at each start; a plain run until set. "Until stopped" is
    // rehearsed as UntilStoppedPasses passes.
    void setSeries(const SeriesSetting &setting) { m_setting = setting.bounded(); }
    static constexpr int UntilStoppedPasses = 2;

    Stage stage() const { return m_stage; }
    bool isActive() const { return m_stage != Idle; }
    const RehearsalReport &report() const { return m_report; }
    // The scratch folder of the run under way (keys, the target's journal); empty when idle.
    QString scratchDir() const;
    // Process ids of the helpers while they run, 0 for none.
    qint64 relayPid() const;
    qint64 targetPid() const;
    static QString stageName(Stage s);

public Q_SLOTS:
    // Rehearses the entries as they are now; scheduleFile names them in the report.
    // Ignored while a rehearsal is under way.
    void start(const QList<ScheduleEdit *> &schedule, const QString &scheduleFile = QString());
    // Ends the rehearsal under way; the report keeps what was found so far.
    void cancel();

Q_SIGNALS:
    // The entry under way (1-based, 0 before the first) of count, with what happens.
    void progress(int entry, int count, const QString &text);
    void finished(RehearsalReport::State state);

private:
    void enter(Stage s);
    void stageTimedOut();
    void copiesBuilt(const QList<ScheduleEdit *> &built);
    void copiesComplete();
    void checkEntries();
    void checkDataFiles();
    void addProblems(const QList<ScheduleChecks::Problem> &found);
    void startHelpers();
    QProcess *makeHelper(const QString &program);
    void relayOutput();
    void targetOutput();
    void helperEnded(QProcess *p);
    void connectClient();
    void clientReady();
    void targetFound();
    void startRun();
    void answered(const AMsg &msg);
    void targetEvent(const AMsg &msg);
    void commandSent(const QString &cmd);
    void executing(int idx);
    void prompted(const QString &msg, PromptType type);
    void runFinished(bool ok);
    void resumeOrEnd();
    void stalled();
    void restartStallTimer();
    void noteRunStop(const QString &reason);
    void fail(RehearsalReport::Kind kind, const QString &text);
    void finish(RehearsalReport::State state);
    void helpersGone();
    void clearRun();
    void addProblem(int entry, RehearsalReport::Kind kind, RehearsalReport::Severity s, const QString &text);

    Stage m_stage = Idle;
    RehearsalReport m_report;
    RehearsalReport::State m_endState = RehearsalReport::Running;
    Tools m_tools;
    bool m_toolsSet = false;
    DurationModel m_model;
    QStringList m_extraTargetArgs;
    int m_stallTimeoutMs = StallTimeoutMs;
    OutsideChecks m_outsideChecks;
    SeriesSetting m_setting;
    Series m_series; // the rehearsed series and the names of its scans, the engine's plan

    QElapsedTimer m_clock;
    QTimer m_stageTimer;
    QTimer m_stallTimer;
    ScheduleLoader *m_loader = nullptr;
    std::unique_ptr<QWidget> m_shelf; // hidden; parent of the copies
    QList<ScheduleEdit *> m_copies;
    QList<bool> m_ticked; // the Exec boxes of the originals
    std::unique_ptr<QTemporaryDir> m_scratch;
    QProcess *m_relay = nullptr;
    QProcess *m_target = nullptr;
    quint16 m_relayPort = 0;
    std::unique_ptr<Stars> m_stars;
    Exec m_exec;

    int m_current = -1; // the entry under way, 0-based
    QList<bool> m_reached; // by entry: a scan of it began
    bool m_between = true; // before the first entry, or stopped and not yet resumed
    QStringList m_held; // commands of a resume, for the entry it begins
    QHash<QString, QStringList> m_unanswered; // commands sent, by word, oldest first
    QString m_lastError; // the last error the target reported
    QString m_stageText; // the name of the entry's stage that ran last
    bool m_stallNoted = false;
    int m_stalls = 0;
};
