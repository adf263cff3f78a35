#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class Body;
class Series;

// Start-up options for a run without a person at the window: "-start" presses Start
// once Stars is connected and the target is ready, "-accept-prompts" answers every
// set-up prompt with OK, "-quit-at-end" ends the program when the run is over (and
// the window closes without questions), "-max-wait SECONDS" bounds the wait for
// Stars and the target before the start.
class ScriptedRun : public QObject
{
    Q_OBJECT

public:
    // While "-start" waits for Stars and the target, a line on standard error once the
    // wait has lasted FirstReportMs (at once when a connection attempt fails), then after
    // intervals from FirstReportIntervalMs, doubling up to MaxReportIntervalMs.
    static constexpr int FirstReportMs = 2000;
    static constexpr int FirstReportIntervalMs = 10000;
    static constexpr int MaxReportIntervalMs = 600000;
    struct ReportTimes
    {
        int firstMs = FirstReportMs;
        int firstIntervalMs = FirstReportIntervalMs;
        int maxIntervalMs = MaxReportIntervalMs;
    };

    struct Options
    {
        bool start = false;
        bool acceptPrompts = false;
        bool quitAtEnd = false;
        qint64 maxWaitMs = -1; // -1: wait as long as it takes
        // "-passes N" (0 or "until-stopped": until stopped) and "-scans N"; -1 when not given.
        int passes = -1;
        int scans = -1;
        QString problem; // an option that cannot be used: the run ends at once with it
        ReportTimes reports;
        // A run without a person at the window.
        bool unattended() const { return start || quitAtEnd; }
    };
    static constexpr const char *StartOption = "-start";
    static constexpr const char *PassesOption = "-passes";
    static constexpr const char *ScansOption = "-scans";
    static constexpr const char *UntilStoppedValue = "until-stopped";
    static constexpr const char *AcceptPromptsOption = "-accept-prompts";
    static constexpr const char *QuitAtEndOption = "-quit-at-end";
    static constexpr const char *MaxWaitOption = "-max-wait";
    static constexpr int MaxWaitLimitS = 2000000; // s, about 23 days: fits a timer in ms

    // The options as the command line (or the configuration) gives them.
    static Options fromConfig();

    ScriptedRun(Body &body, const Options &options, QObject *parent = nullptr);

    const Options &options() const { return m_options; }
    // Sets the series that the options give, over what a schedule's side file gave it.
    void applySeries(Series &series) const;
    // The status the program ends with: the run's once it decided one, else loopResult.
    int exitStatus(int loopResult) const { return m_status >= 0 ? m_status : loopResult; }

Q_SIGNALS:
    // With "-quit-at-end": the run is over. status 0 when it finished ok, else 1 with
    // the reason (empty for 0). Also, status 1, when "-max-wait" runs out or an option
    // cannot be used. Emitted once.
    void over(int status, const QString &reason);
    // One line for standard error: what the run waits for and why, or how it ended.
    void report(const QString &line);

private:
    void noticedTargetReady(bool ready);
    void pressStart();
    void answerLastPrompt();
    void noticedFinished(bool ok);
    void decideFinished(bool ok);
    void noticedClosed();
    void end(int status, const QString &reason);
    // The wait for Stars and the target before the start.
    void linkChanged();
    void reportWait();
    void waitTimedOut();
    QString waitReason() const;
    static QString duration(qint64 ms);
    void noticedExecuting(int idx);

    Body &m_body;
    Options m_options;
    bool m_pressed = false; // Start pressed by "-start" (once only)
    QString m_lastError; // text of the last error that stops a run
    int m_status = -1; // decided exit status; -1 while undecided

    QElapsedTimer m_waitClock;
    QTimer m_reportTimer;
    QTimer m_boundTimer;
    int m_nextIntervalMs = 0;
    bool m_reported = false; // a wait line was written
    bool m_waiting = false; // waiting for Stars and the target

    QElapsedTimer m_runClock; // from the Start of the run
    QSet<int> m_measured; // list indices of the entries measured to their end
    int m_running = -1; // list index of the entry under way
};
