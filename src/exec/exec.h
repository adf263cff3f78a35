#pragma once

#include "exec/prompttype.h"
#include "exec/repeatplan.h"
#include "physics/aatom.h"
#include "stars/amsg.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class ExecCtrl;
struct EnergyMode;
class ScheduleEdit;
class Stars;

// The execution engine: runs a schedule entry by entry, sending the target the
// commands of each stage and waiting, between stages, while one of the wait flags
// of its status panel is set. Commands leave only through sendCmd; the target's
// events come in as calls of the flag slots. Driven by a 10 ms timer; every call
// happens on the GUI thread.
class Exec : public QObject
{
    Q_OBJECT
    // The meta types of the pointer arguments need the full classes.
    Q_MOC_INCLUDE("schedule/scheduleedit.h")
    Q_MOC_INCLUDE("stars/stars.h")

public:
    enum ResumeMode : int {
        FromHere = 0, // the current entry again, from its first stage
        FromInit = 1, // the first entry
        FromNext = 2, // the entry after the current one
    };
    Q_ENUM(ResumeMode)

    // The stages of one entry. NotInExec never runs; it names the idle engine.
    enum Stage : int {
        Initialize = 0,
        SelectingEdge = 1,
        MoveMonoAndSHolder = 2,
        SelectingMode = 3,
        SettingFileName = 4,
        SettingBlockParams = 5,
        SettingMeasTime = 6,
        MeasuringDark = 7,
        InMeas = 8,
        OneMeasEnd = 9,
        NotInExec = 10,
    };
    Q_ENUM(Stage)

    static constexpr int TickInterval = 10; // ms
    // The tick of an engine that drives no beamline (a rehearsal's), TickInterval otherwise;
    // kept by setup().
    void setTickInterval(int ms);
    int tickInterval() const { return m_tickInterval; }
    // The most blocks an entry can have. A block count answered beyond it (or below 0)
    // means nothing the target can measure: it stops the run rather than drive stage 6.
    static constexpr int MaxBlockCount = 10;
    // Why the run stops on such a count; count is the answer's text.
    static QString blockCountError(const QString &count);

    explicit Exec(QObject *parent = nullptr);
    ~Exec() override;

    // Row index of the mirror or monochromator mode table for the entry's edge
    // energy: the first row holding it, else the configured default; -1 when
    // that default is no row of the table.
    static int hocmModeOf(const ScheduleEdit *se);
    static int monoModeOf(const ScheduleEdit *se);

    const QString &targetCh() const { return m_targetCh; }
    bool running() const { return m_running; }
    const QList<ScheduleEdit *> &entries() const { return m_entries; }
    int execP() const { return m_execP; }
    // Makes entry p the current one while idle, so that start(FromHere) begins there and
    // start(FromNext) after it: a run resumed at entry p in a program that never ran it.
    // Ignored while running; below 0 counts as 0.
    void setExecP(int p);
    // The entry that runs, or that the run stopped at; after its measurement ended (and
    // when the run went past the last entry) the one measured last, currentMeasured() true.
    // Null before any run and after setExecP.
    ScheduleEdit *current() const;
    bool currentMeasured() const { return m_currentMeasured; }
    // Where start(mode, ss) begins in ss: FromHere at the scan the run stopped at (the entry's
    // next scan, or the next entry, when it was measured), FromNext at the entry after that,
    // wherever they are in ss now; FromInit at 0. -1 when the entry the run stopped at is not
    // in ss (cut): start then does nothing.
    int startIndex(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss) const;
    // Whether the stage table lets stage `to` follow stage `from`.
    static bool stageMayFollow(int from, int to);
    int stage() const { return m_stage; }
    // The repeat of the run: without a plan, or while none is set, one pass of one scan. The
    // plan is read at every start and resume; it stays the caller's.
    void setRepeatPlan(RepeatPlan *plan) { m_plan = plan; }
    RepeatPlan *repeatPlan() const { return m_plan; }
    // Pass and scan of the current entry, from 1; the counts as the last start read them
    // (passes 0: until stopped).
    int pass() const { return m_pass; }
    int scan() const { return m_scan; }
    int passes() const { return m_passes; }
    int scans() const { return m_scans; }
    // "pass 2 of 5, scan 1 of 3" for the current entry; empty for one pass of one scan.
    QString stepText() const;
    // Makes pass and scan of the current entry those given while idle, so that start(FromHere)
    // measures that scan: a run resumed in a program that never ran it. Below 1 counts as 1.
    void setPassAndScan(int pass, int scan);
    // The data file name sent for the current scan; empty until its stage 4 ran.
    const QString &dataFile() const { return m_dataFile; }
    int blockNum() const { return m_blockNum; }
    int prompterCount() const { return m_prompterCount; }
    // Whether the run is held: no entry begins its first command, and no measurement its
    // "Start", until the hold ends.
    bool held() const { return m_heldBy != 0; }
    // The target measures the current entry: "Start" was sent and its end has not come.
    bool measurementUnderWay() const;
    // How often the current entry has been measured again, and the data file name its
    // next (or running) measurement goes to: the entry's own name, or the repeat plan's for
    // a later scan or pass, with "_rN" before its extension once it is measured again.
    int repeat() const { return m_repeat; }
    QString dataFileName(const ScheduleEdit *se);
    static QString repeatFileName(const QString &file, int repeat);
    // The name of a stage; a number without a name gets the name of NotInExec.
    QString stageName(int stage) const;
    // Owned by the engine; a window may place it in one of its layouts.
    ExecCtrl *ctrl() const;

Q_SIGNALS:
    void execNext();
    void newPrompt(const QString &msg, PromptType pType);
    void finished(bool ok);
    void executing(int step);
    // A stage of entry step is about to run; stages that follow in the same tick each come too.
    void stageStarted(int step, int stage);
    // Entry step was measured to its end: it reached stage 9, or the run stopped after the
    // end of its measurement, before stage 9.
    void entryMeasured(int step);
    // Entry step begins again from its first stage, its measurement spoiled: the repeat-th
    // time, into file.
    void measuringAgain(int step, int repeat, const QString &file);
    void log(const QString &msg, const QColor &color);
    void currentStage(const QString &stage);
    void sendCmd(const QString &fromCh, const QString &to, const QString &cmd);
    void sendOk(const AMsg &aMsg);
    void sendAns(const AMsg &aMsg, const QString &ans);
    void sendEvent(const QString &fromCh, const QString &event);
    void sendCmdV(const QString &fromCh, const QString &to, const QString &cmd, const QString &val);

public Q_SLOTS:
    // s may be null: the engine then only emits its signals.
    void setup(Stars *s, const QString &targetCh);
    void start(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss);
    void stop(bool ok);
    void showExecStat(bool f);

    void setTargetIsReady(bool f);
    void setMainThIsMoving(bool f);
    void setSHolderIsMoving(bool f);
    void setICGasesChanging(bool f);
    void setHOCMModeChanging(bool f);
    void setMonoModeChanging(bool f);
    void setInDarkMeas(bool f);
    void setInXafsMeas(bool f);
    void setBusyAskingBlockNum(bool f);
    void setErrStartingXAFSMeas(bool f, const QString &msg);
    void setErrRemote(bool f, const QString &msg);
    void setErrSHolderMove(bool f, const QString &msg);
    void setReceivedBlockNum(int blockNum);
    // The target answered command (its word) with an error: when the engine waits on that
    // command, the wait ends and the run stops with the answer's text, resumable.
    void setErrAnswer(const QString &command, const QString &answer);
    // The end event of a measurement came while the engine was stopped. When the Stop cut off
    // that measurement, the target had ended it first (a stopped scan sends no end): the
    // entry is measured, and This(here) goes on after it.
    void measurementEndedAfterStop();
    void noticedPrompterStat(int count);
    void noticedPromptOk(PromptType pType);
    // Holds the run before the next entry's first command and before the next "Start", while
    // one source or another holds it (sources 0 to 31, each its own).
    void setHeld(bool f, int source = 0);
    // The current entry begins again from its first stage: "Stop" is sent in case the target
    // measures, the waits for the target's events are given up, and a measurement begun goes
    // to the next repeat name. Nothing happens while idle or before the entry's first command.
    void beginEntryAgain();
    // The measurement under way is spoiled. With stopNow the target is stopped and the
    // entry begins again from its first stage; otherwise that happens once the measurement
    // has ended. Either way the next measurement goes to the next repeat name. False, with
    // nothing changed, when no measurement is under way.
    bool measureAgain(bool stopNow);

private Q_SLOTS:
    void startOneSchedule();
    void oneScheduleFinished();
    void ticExec();

    void changeSetupICGases(const aAtom &na, const aAtom &oa, int nCore, int oCore);
    void ICGasesChanged();
    void changeSetupHOCMMode(int nMode, int oMode);
    void HOCMModeChanged();
    void changeSetupMonoMode(int nMode, int oMode);
    void MonoModeChanged();

private:
    using StageWork = Stage (Exec::*)(ScheduleEdit *cur);
    struct StageRow
    {
        const char *name; // translated in the context "Exec"
        StageWork work; // null for NotInExec
        Stage follows; // the stage that follows
        Stage orElse; // the other stage that may follow (the same when there is none)
        bool sameTick; // the stage that follows runs in the same tick, not held back
    };
    static const StageRow &stageRow(int stage);

    // One function per stage; each sends its commands and returns the stage that follows.
    Stage initialize(ScheduleEdit *cur);
    Stage selectEdge(ScheduleEdit *cur);
    Stage moveMonoAndSHolder(ScheduleEdit *cur);
    Stage selectMode(ScheduleEdit *cur);
    Stage setFileName(ScheduleEdit *cur);
    Stage setBlockParams(ScheduleEdit *cur);
    Stage setMeasTimes(ScheduleEdit *cur);
    Stage measureDark(ScheduleEdit *cur);
    Stage startMeas(ScheduleEdit *cur);
    Stage endOneMeas(ScheduleEdit *cur);

    // Where a run starts or goes on: an index in its list (-1: not in it), a pass and a scan.
    struct Place
    {
        int entry = 0;
        int pass = 1;
        int scan = 1;
    };
    Place startPlace(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss) const;
    int plannedPasses() const;
    int plannedScans() const;
    void sendUserBlocks(ScheduleEdit *cur);
    bool beginNextPass();
    void beginAgain();
    void sendToTarget(const QString &cmd);
    static QString modeMessage(const QString &text, const QList<EnergyMode> &table, int nMode, int oMode);

    // What the beamline was last set up for in this run, by what the engine sent and what
    // the user confirmed; never read back from the entries, which may change meanwhile.
    struct Gases
    {
        aAtom atom;
        int number = 0; // targetAtomicNumber()
        int edge = -1;
        bool operator!=(const Gases &o) const { return number != o.number || edge != o.edge; }
    };
    struct Beamline
    {
        std::optional<double> startKeV; // the last "SetCurrentEnergy"
        std::optional<QString> holder; // the last "MoveSHolderTo"
        std::optional<Gases> gases; // confirmed by the OK of their prompts
        std::optional<int> hocmMode;
        std::optional<int> monoMode;
        // For the log: the start (in its unit) and holder of the entry compared last.
        QString startText;
        QString holderText;
    };
    void confirmPrompt(PromptType pType);
    void finishMeasured();

    QString m_targetCh;
    bool m_running = false;
    QList<ScheduleEdit *> m_entries;
    int m_execP = 0;
    int m_stage = Initialize;
    QPointer<ScheduleEdit> m_current;
    int m_currentPass = 1; // the pass and scan m_current runs or ran
    int m_currentScan = 1;
    bool m_hasCurrent = false; // m_current was set: a null one was deleted
    bool m_currentMeasured = false;
    bool m_measEnded = false; // the current entry's measurement ended, stage 9 not yet run
    bool m_stoppedInMeas = false; // a Stop came while the current entry was measured; its end not seen
    bool m_movesOwed = false; // the next stage 2 moves the monochromator and the holder whatever was sent
    Beamline m_beam;
    // The set-up each open prompt kind asks for; confirmed by its OK.
    std::optional<Gases> m_askedGases;
    std::optional<int> m_askedHocm;
    std::optional<int> m_askedMono;
    int m_blockNum = 1;
    QPointer<RepeatPlan> m_plan;
    int m_pass = 1;
    int m_scan = 1;
    int m_passes = 1;
    int m_scans = 1;
    bool m_scanGoesOn = false; // the next scan follows the last one of the same entry in this run
    QString m_dataFile;
    int m_prompterCount = 0;
    unsigned m_heldBy = 0; // a bit per source that holds the run
    int m_repeat = 0; // of m_repeatOf
    const ScheduleEdit *m_repeatOf = nullptr;
    int m_repeatPass = 0; // the pass and scan of m_repeatOf that m_repeat counts
    int m_repeatScan = 0;
    bool m_spoiled = false; // the measurement under way is measured again once it ends
    bool m_again = false; // the entry begins again: its set-up was already confirmed
    bool m_startStopped = false; // a measurement was stopped to be measured again; no "Start" since
    QMap<int, QString> m_stageNames;
    QTimer m_timer; // a child of the engine
    int m_tickInterval = TickInterval; // ms
    // Created with the engine; guarded, since a window that holds it in a layout may delete it first.
    QPointer<ExecCtrl> m_ctrl;
};
