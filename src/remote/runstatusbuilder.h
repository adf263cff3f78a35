#pragma once

#include "remote/runstatus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class Body;
class RunMonitor;
class ScheduleEdit;

// Takes the run's status from the engine, the window and the run monitor, and says when
// what a watcher follows changed: the run's state or its entry, or an alert. A snapshot is
// taken when asked for and is served again for MaxAge, so that any number of watchers
// asking cost one snapshot, not one each.
class RunStatusBuilder : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxAge = 250; // ms a snapshot is served before another is taken
    static constexpr int LogLines = 20; // the last lines of the log kept for watchers
    static constexpr int MaxText = 256; // characters of one text of the status; longer ones are cut

    RunStatusBuilder(Body &body, RunMonitor &monitor, QObject *parent = nullptr);

    // The status now, or as it was at most MaxAge ago with nothing changed since; the texts
    // of the entries other than the running one may be up to MaxAge old.
    const RunStatus &status();
    // Counts the snapshots taken; what is made of one can be kept until it changes.
    quint64 generation() const { return m_generation; }
    const TimelineModel &timeline() const;

    // The text cut to at most max characters, ending in "..." where it was cut.
    static QString bounded(const QString &text, int max = MaxText);

public Q_SLOTS:
    // A watch holds the run (held) or lets it go on; why says which watch and what it waits for.
    void setHeld(bool held, const QString &why);

Q_SIGNALS:
    // The run's state or its current entry changed; s is the status at that moment.
    void stateChanged(const RunStatus &s);
    // An alert was raised or cleared, with the running entry's position (0 for none).
    void alertChanged(bool raised, const QString &cause, const QString &text, int entry);

private:
    void runStarting();
    void runFinished(bool ok);
    // Something changed that a watcher follows: checked once the engine's tick is over.
    void changedSoon();
    void check();
    void take();
    RunStatus::State stateNow() const;
    QStringList waitsNow() const;
    static RunStatus::Entry entryAt(const QList<ScheduleEdit *> &shown, int i);
    void logged(const QString &line);

    Body &m_body;
    RunMonitor &m_monitor;
    RunStatus m_status;
    quint64 m_generation = 0;
    qint64 m_takenAt = 0; // ms since the epoch
    bool m_dirty = true;
    QTimer m_check;
    RunStatus::State m_announced = RunStatus::State::Idle;
    int m_announcedEntry = 0;
    bool m_everRan = false;
    RunStatus::State m_ended = RunStatus::State::Idle; // how the last run ended
    QString m_endReason;
    int m_stage = -1; // the last stage that ran
    bool m_held = false;
    QString m_heldBy;
    QStringList m_log;
    // The entries' texts as last read, of the entries m_textsOf, at m_textsTakenAt (ms since the epoch).
    QList<RunStatus::Entry> m_texts;
    QList<ScheduleEdit *> m_textsOf;
    qint64 m_textsTakenAt = 0;
    QString m_promptTexts[3]; // the last message of each kind of prompt, by PromptType
};
