#pragma once

#include "exec/exec.h"
#include "exec/prompttype.h"
#include "history/durationestimate.h"
#include "history/entryrecord.h"
#include "history/resumeofferdialog.h"
#include "history/runhistory.h"
#include "history/runtimes.h"
#include "monitor/runalerts.h"
#include "monitor/timelinemodel.h"
#include "stars/amsg.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;
class Body;
class PaintPacer;
class RunProgress;
class RunRecorder;
class ScheduleEdit;

// What the main window does with its runs beyond running them: it records each run
// in the run history as it goes, shows the estimates and the run's progress with the
// timeline picture, raises alerts when the run waits on a person or a lost link, and
// at start-up offers to resume a run that did not end. The window owns one; every
// hook into the window, the engine, the Stars client and the prompt window is here.
class RunMonitor : public QObject
{
    Q_OBJECT

public:
    // Configuration key: "0" records nothing (no history, no learnt estimates, no resume offer).
    static const QString HistoryKey; // RUN_HISTORY
    static constexpr int RefreshInterval = 1000; // ms between updates of the progress and the alerts

    explicit RunMonitor(Body &body);
    // A run under way stays unfinished in the history, to be offered at the next start.
    ~RunMonitor() override;

    // At start-up: opens the history and learns from it; unless scripted, offers to
    // resume the last run when it did not end (a scripted run only says so in the log).
    // The file is opened on the history's thread: the window does not wait for the disk,
    // and the offer follows once the file is open.
    void startUp(bool scripted);
    // Opens the history file the first time it is asked (waiting for the open startUp
    // began); false when recording is off or the file cannot be used (said once in the log).
    bool openHistory();
    // Shows the offer for the last run when it did not end; null when there is none.
    ResumeOfferDialog *offerResume();
    ResumeOfferDialog *resumeDialog() const { return m_offerDialog.get(); }
    // Resumes the loaded schedule at entry (0-based), in its pass and scan of a series, with
    // mode FromHere or FromNext once Stars is connected and the target is ready.
    void resumeWhenReady(int entry, Exec::ResumeMode mode, int pass = 1, int scan = 1);
    bool resumePending() const { return m_pendingResume.has_value(); }

    RunRecorder &recorder() const { return *m_recorder; }
    RunAlerts &alerts() { return m_alerts; }
    RunProgress *progress() const { return m_progress; }
    TimelineModel &timelineModel() const { return *m_timeline; }
    // The run's estimate (from the entry it began with) while it runs, else the schedule's.
    const DurationEstimate &estimate() const { return m_estimate; }
    // The entries the timeline's bars stand for, in their order: the run's while it runs, else the list.
    const QList<ScheduleEdit *> &shownEntries() const { return m_shown; }
    // Where the run is now by its estimate; nothing runs (running -1) while idle.
    RunTimes::Progress progressNow() const;
    // What the entry's number tells when hovered: the estimate of the entry and its parts.
    QString entryToolTip(const ScheduleEdit *e) const;

    // Milliseconds since the epoch; the system clock unless a test sets another.
    void setClock(std::function<qint64()> clock);

public Q_SLOTS:
    // Reads the entries again and updates the estimates, the progress and the alerts.
    void refresh();
    // A watch (a beam watch, the link to the target) holds the run, and why; its hold is
    // over, with its state then. Recorded in the history; a hold's time is no work of the
    // entry, and a long one raises an alert.
    void holdBegan(const QString &watch, const QString &reason);
    void holdEnded(const QString &watch, const QString &state);
    // What the progress line says in place of the stage while a watch holds the run; empty when none does.
    void setHoldNote(const QString &note);

Q_SIGNALS:
    // A desktop notification was made (the tray's message, or the window's alert).
    void alertNotified(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Recording is not turned off by the configuration.
    bool historyWanted() const;
    // After an open: learns from the file, or says once why it cannot be used.
    bool historyOpened();
    // The offer to resume the unfinished run, or the scripted run's line, once the history is open.
    void resumeAtStartUp(bool scripted, const std::optional<RunHistory::Unfinished> &unfinished);
    ResumeOfferDialog *offer(const std::optional<RunHistory::Unfinished> &unfinished);
    void runStarting(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss);
    void entryStarted(int step);
    void stageStarted(int step, int stage);
    void entryMeasured(int step);
    void measuringAgain(int step, int repeat, const QString &file);
    // The running entry waits while a prompt is open or a watch holds the run.
    void updateWaiting();
    void runFinished(bool ok);
    void promptOpened(const QString &msg, PromptType type);
    void promptAnswered(PromptType type);
    void commandSent(const QString &result);
    void eventReceived(const AMsg &msg);
    void answerReceived(const AMsg &msg);
    void historyFailed(const QString &reason);
    void historyRecovered(qint64 fromMs, qint64 toMs);
    // What peers send, as the history keeps it: the keys they may echo masked.
    QString masked(const QString &text) const;
    void countOtherLine(const QString &from, bool event);
    // One note per node for the lines counted since the last notes.
    void recordOtherLines();
    void showEntry(int index);

    // The progress panel, the alerts and the title from the estimate as it is.
    void showProgress();
    // Once the engine's or the client's call is over, so that what it does next is not held up.
    void refreshSoon();
    void showSoon();

    void alertRaised(RunAlerts::Cause cause, const QString &text);
    void alertNotify(RunAlerts::Cause cause, const QString &text);
    void alertCleared(RunAlerts::Cause cause, const QString &text, bool notified);
    void sendAlertEvent(bool on, RunAlerts::Cause cause);
    void desktopNotify(const QString &text);
    void updateTitle();
    RunAlerts::State alertState() const;
    double expectedWait() const;
    RunTimes::Repeat repeatNow() const;
    TimelineModel::State stateOf(int i) const;
    // Sets the timeline's states of the entries whose state may have changed since the last time.
    void updateStates(bool running);

    static QList<QStringList> rowsAsLoaded(const QList<QStringList> &fileRows);
    void resumeChosen(ResumeOfferDialog::Choice choice);
    struct PendingResume;
    void loadForResume(const QString &file, const PendingResume &at);
    void takeRecordedNames();
    void tryResume();

    void watchNumbers();
    // The entry's record as last read; read again once the entry changed.
    const EntryRecord &recordOf(const ScheduleEdit *e);
    void entryChanged(const ScheduleEdit *e);
    qint64 now() const { return m_clock(); }
    void log(const QString &text, const QColor &colour = QColor(Qt::black));

    Body &m_body;
    std::unique_ptr<RunRecorder> m_recorder;
    RunAlerts m_alerts;
    std::unique_ptr<TimelineModel> m_timeline;
    RunProgress *m_progress = nullptr; // in the window's InfoLayout
    std::unique_ptr<PaintPacer> m_pacer;
    QTimer m_refreshTimer;
    QTimer m_soon; // showProgress(), or refresh() when m_refreshDue: at once, or after a run's next tick
    bool m_refreshDue = false;
    std::function<qint64()> m_clock;
    bool m_historyTried = false;

    RunTimes m_times;
    // What the estimate and the timeline show: the run's entries while it runs, else the list.
    QList<ScheduleEdit *> m_shown;
    // The entries' records as last read; an entry's goes when it changes.
    QHash<const ScheduleEdit *, EntryRecord> m_records;
    QSet<const ScheduleEdit *> m_watchedEntries;
    bool m_estimateStale = true; // an entry changed, or the model, since the estimates were made
    int m_estimateFrom = 0;
    DurationEstimate m_estimate; // from the entry the run began with
    DurationEstimate m_picture; // the whole of m_shown, for the bars
    int m_runFrom = 0;
    int m_runPass = 0; // the pass the run began in, once its first entry started
    int m_shownPass = 0; // the pass whose entries' states the timeline shows
    int m_failedEntry = -1; // the entry the last run stopped on an error
    // What the last runs did to each entry: kept while the list changes, until a run from the first entry.
    QHash<const ScheduleEdit *, TimelineModel::State> m_states;
    // The timeline's states as last set: what they were set for, and what changed since.
    bool m_allStatesDue = true;
    QSet<int> m_statesDue;
    bool m_statesForRunning = false;
    int m_statesForEntry = -1;
    qsizetype m_statesForMeasured = 0;
    qint64 m_lastWord = 0; // the last command, event or answer of the run
    static constexpr int MaxCountedNodes = 64;
    struct OtherLines
    {
        int events = 0;
        int answers = 0;
    };
    QHash<QString, OtherLines> m_otherLines; // other nodes' lines since the last notes, by node
    bool m_historyFailing = false;
    QString m_stage;
    int m_promptsOpen = 0;
    struct Hold
    {
        qint64 since = 0;
        QString reason;
    };
    QMap<QString, Hold> m_holds; // by watch
    QString m_holdNote;
    QSet<const QObject *> m_watchedNumbers;

    QString m_baseTitle;
    bool m_titleShowsAlert = false;
    QSystemTrayIcon *m_tray = nullptr;

    std::unique_ptr<ResumeOfferDialog> m_offerDialog;
    std::optional<RunHistory::Unfinished> m_offered;
    ResumeOffer::Match m_offerMatch = ResumeOffer::Match::Same;
    qint64 m_resumedRun = 0; // the unfinished run that the next run resumes
    QList<QStringList> m_recordedRows; // its rows
    struct PendingResume
    {
        int entry = 0;
        int pass = 1;
        int scan = 1;
        Exec::ResumeMode mode = Exec::FromHere;
    };
    std::optional<PendingResume> m_pendingResume;
};
