#pragma once

#include "watch/beamwatch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

struct AMsg;

// The watches of the configuration, fed by Stars traffic: it subscribes to each watched
// node once Stars is ready, asks each for its value now, and follows the node's value
// events and its comings and goings. The set is down (holds) while one watch is down.
class BeamWatchSet : public QObject
{
    Q_OBJECT

public:
    // Configuration keys and their defaults.
    static constexpr const char *WatchKey = "BEAM_WATCH"; // NAME NODE EVENT LOW RESUME SETTLE [UNIT]
    static constexpr const char *AskKey = "BEAM_WATCH_ASK"; // NODE REQUEST
    static constexpr const char *DefaultAsk = "GetValue";
    static constexpr const char *SilenceKey = "BEAM_WATCH_SILENCE"; // NODE SECONDS
    static constexpr qint64 MaxSilenceS = 7 * 24 * 3600;

    // The watches of the configuration; lines it cannot read go to problems, each one text.
    static QList<BeamWatch::Settings> fromConfig(QStringList *problems = nullptr);
    // One BEAM_WATCH line after its key; false with the reason when it is no watch.
    static bool parseWatch(const QString &rest, BeamWatch::Settings *s, QString *problem);

    explicit BeamWatchSet(const QList<BeamWatch::Settings> &watches, QObject *parent = nullptr);

    bool isEmpty() const { return m_watches.isEmpty(); }
    const QList<BeamWatch> &watches() const { return m_watches; }
    QStringList nodes() const;
    bool allUp() const { return m_downCount == 0; }
    // The first watch down, in the order of the configuration; -1 when all are up.
    int firstDown() const;
    // Since when one watch or another is down (0 when all are up).
    qint64 downSince() const { return m_downSince; }
    // The state of the first watch down; empty when all are up.
    QString downText() const;

    // The clock, ms since the epoch; tests give their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }

public Q_SLOTS:
    void starsReady();
    void starsLost();
    void anyEvent(const AMsg &msg);
    void anyAns(const AMsg &msg);
    // Ends settle times and silences that are due (also called by the set's own timer).
    void tick();

Q_SIGNALS:
    // All up (true) or one down (false); only a real change is told.
    void allUpChanged(bool up);
    // Some watch changed its state or its value.
    void changed();
    void sendCmd(const QString &fromCh, const QString &to, const QString &cmd);

private:
    void apply(int i, bool upChanged);
    void ask(const BeamWatch &w);
    void planTick();
    static bool readValue(const QString &text, double *v);

    QList<BeamWatch> m_watches;
    int m_downCount = 0;
    qint64 m_downSince = 0;
    QTimer m_timer;
    std::function<qint64()> m_clock;
};
