#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Journal;
class QTimer;
class TargetLink;

// A measurement program as seen through Stars: takes the commands sent to NODE.remote, answers
// each, and reports the moves and measurements they start as events to System. Delays are
// simulated with timers; faults can be asked for.
class SimTarget : public QObject
{
    Q_OBJECT
public:
    // A delay drawn uniformly from [minMs, maxMs]; a fixed one when both are equal.
    struct Range
    {
        double minMs = 0;
        double maxMs = 0;
    };

    struct Options
    {
        Range moveTime { 2000, 2000 }; // sample holder
        Range energyTime { 1000, 1000 }; // monochromator
        std::optional<Range> darkTime; // unset: the last "SetMeasDarkTime" seconds
        std::optional<Range> measTime; // unset: measFactor x the blocks' points x time
        double measFactor = 1.0;
        double timeScale = 1.0; // multiplies every delay
        quint32 seed = 1;
        QStringList failHolders; // "MoveSHolderTo" to one of these fails (exact text)
        QStringList failFiles; // "Start" with one of these data file names fails
        // Standard block sets by "SelectXafsMeasType" type 0, 3, 2: block counts, and the points
        // of each block (blocks beyond the list have the last one's points).
        std::array<int, 3> blockCounts { 4, 3, 4 };
        QList<int> noTableTypes; // types whose table is missing: "GetBlockNum" answers "Er:"
        std::array<QList<int>, 3> blockPoints { QList<int> { 40, 300, 180, 100 }, QList<int> { 40, 300, 45 },
            QList<int> { 40, 90, 180, 100 } };
        QList<qint64> dropAfter; // drop the connection once the count of commands reaches each
        QStringList strayAfter; // commands followed at once by a stray copy of their ending event
        QString straySender; // empty: NODE.stray
        bool strayDirect = false; // stray events go to the command's sender instead of System
        double blockNumDelayMs = 0; // "GetBlockNum" is answered this late
    };

    // The commands after which a stray ending event can be asked for.
    static QStringList strayCommands();

    SimTarget(const Options &options, TargetLink *link, Journal *journal, QObject *parent = nullptr);

private:
    struct Request
    {
        QString from;
        QString to;
        QString cmd;
        QString args; // everything after the command word, unchanged (file names, holders, comments)
        QStringList params; // args split at white space
    };
    struct Block
    {
        int points = 0;
        double timeS = 0;
    };
    using Handler = void (SimTarget::*)(const Request &);

    void lineReceived(const QByteArray &raw);
    static bool parse(const QString &line, Request *r);
    bool numbers(const Request &r, const char *kinds, QList<double> *values);

    void plainSetting(const Request &r);
    void setCurrentEnergy(const Request &r);
    void moveSHolderTo(const Request &r);
    void setXafsMode(const Request &r);
    void setXafsFileName(const Request &r);
    void selectXafsMeasType(const Request &r);
    void getBlockNum(const Request &r);
    void setBlockNum(const Request &r);
    void setBlock(const Request &r);
    void setMeasTime(const Request &r);
    void setMeasDarkTime(const Request &r);
    void measDark(const Request &r);
    void start(const Request &r);
    void stop(const Request &r);

    void answer(const Request &r, const QString &text);
    void badParameters(const Request &r);
    void sendEvent(const QString &event);
    void sendStray(const Request &r, const QString &event);
    void sendLine(const QString &line);
    int drawMs(const Range &range);
    int scaledMs(double ms) const;
    int tableIndex(int type) const;
    double blockSeconds(int *blockCount) const;
    QString endEvent() const;

    Options m_options;
    TargetLink *m_link = nullptr;
    Journal *m_journal = nullptr;
    QString m_remote; // NODE.remote
    QHash<QString, Handler> m_handlers;
    QHash<QString, const char *> m_settingKinds; // commands that are only checked and answered
    QRandomGenerator m_random;
    QSet<qint64> m_dropAt;
    qint64 m_commands = 0; // commands received on the remote channel

    QTimer *m_moveTimer = nullptr;
    QTimer *m_energyTimer = nullptr;
    QTimer *m_darkTimer = nullptr;
    QTimer *m_measTimer = nullptr;

    // What the commands have set.
    bool m_quick = false; // "SetXafsMode 1"
    bool m_measQuick = false; // kind of the measurement running
    QString m_measFile; // its data file
    QString m_fileName;
    int m_stdType = 0;
    bool m_stdBlocks = true; // "SelectXafsMeasType" since the last "SetBlockNum"
    QList<Block> m_blocks; // from "SetBlockNum" / "SetBlock"
    QHash<int, double> m_stdTimesS; // "SetMeasTime": block index -> seconds per point
    double m_darkTimeS = 10; // "SetMeasDarkTime"
};
