#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class BeamWatchSet;
class Exec;

// Holds the engine's run while a watch is down: no entry begins and no measurement starts
// until every watch is up and settled; a measurement under way when a watch goes down is
// stopped and measured again under a new file name (or, when the configuration says so,
// finished and then measured again), at most a configured number of times per entry.
class BeamHold : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        int repeatLimit = 3; // measurements of one entry measured again, at most
        bool finishFirst = false; // let a spoiled measurement end before measuring it again
    };
    static constexpr const char *RepeatsKey = "BEAM_WATCH_REPEATS";
    static constexpr const char *FinishKey = "BEAM_WATCH_FINISH";
    static constexpr int HoldSource = 0; // the engine's hold source
    static Settings fromConfig();

    BeamHold(Exec &exec, BeamWatchSet &watches, const Settings &s, QObject *parent = nullptr);

    // The run is going and held by a watch.
    bool holding() const { return m_holding; }
    qint64 holdSince() const { return m_holdSince; }
    // "Held: ring current 12.3 mA, waits for ≥ 300 mA for 60 s, since 03:12"; empty unless holding.
    QString note() const;
    // The same without "Held: " and the time; empty unless holding.
    QString reason() const;
    const Settings &settings() const { return m_s; }

Q_SIGNALS:
    // The run is held (with the reason) or no longer; only a real change is told.
    void holdChanged(bool holding, const QString &reason);
    // What the window shows; empty when the run is not held.
    void noteChanged(const QString &note);
    void log(const QString &msg, const QColor &color);
    // The run must stop: the repeat limit of an entry is reached.
    void stopRun(const QString &reason);
    // A hold began: the watch that began it (its name) and why; it is over, with that
    // watch's state then (its value, or why it is still down when the run ended first).
    void holdBegan(const QString &watch, const QString &reason);
    void holdEnded(const QString &watch, const QString &state);

private:
    void watchesChanged();
    void allUpChanged(bool up);
    void runStateChanged();
    void measuringAgain(int step, int repeat, const QString &file);
    void updateHold();

    Exec &m_exec;
    BeamWatchSet &m_watches;
    Settings m_s;
    bool m_holding = false;
    qint64 m_holdSince = 0;
    QString m_holdWatch; // the watch that began the hold
    QString m_holdReason; // as it began
    QString m_shownNote;
};
