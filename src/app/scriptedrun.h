#pragma once

#include <QObject>
#include <QString>

class Body;
class Series;

// Start-up options for a run without a person at the window: "-start" presses Start
// once Stars is connected and the target is ready, "-accept-prompts" answers every
// set-up prompt with OK, "-quit-at-end" ends the program when the run is over (and
// the window closes without questions).
class ScriptedRun : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool start = false;
        bool acceptPrompts = false;
        bool quitAtEnd = false;
        // "-passes N" (0 or "until-stopped": until stopped) and "-scans N"; -1 when not given.
        int passes = -1;
        int scans = -1;
        // What is wrong with an option's value; empty when nothing is.
        QString badOption;
    };
    static constexpr const char *StartOption = "-start";
    static constexpr const char *PassesOption = "-passes";
    static constexpr const char *ScansOption = "-scans";
    static constexpr const char *UntilStoppedValue = "until-stopped";
    static constexpr const char *AcceptPromptsOption = "-accept-prompts";
    static constexpr const char *QuitAtEndOption = "-quit-at-end";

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
    // the reason (empty for 0). Emitted once.
    void over(int status, const QString &reason);

private:
    void noticedTargetReady(bool ready);
    void pressStart();
    void answerLastPrompt();
    void noticedFinished(bool ok);
    void decideFinished(bool ok);
    void noticedClosed();
    void end(int status, const QString &reason);

    Body &m_body;
    Options m_options;
    bool m_pressed = false; // Start pressed by "-start" (once only)
    QString m_lastError; // text of the last error that stops a run
    int m_status = -1; // decided exit status; -1 while undecided
};
