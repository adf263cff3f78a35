#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

class Exec;
class LostLinkWatch;

// A lost link to the target, taken as a hold: while the Stars connection or the target is
// gone, no entry begins and no measurement starts; once the link has been back for the settle
// time, an entry the outage cut into is measured again from its first stage (into its next
// repeat name when its measurement had begun), by itself. A link that stays away longer than
// the give-up time stops the run with the reason.
class LinkHold : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        bool on = false;
        qint64 settleMs = 2000;
        qint64 giveUpMs = 600000; // 0: never
    };
    static constexpr const char *OnKey = "LOST_LINK_HOLD"; // 1 or 0; default 1 for scripted runs
    static constexpr const char *SettleKey = "LOST_LINK_SETTLE"; // seconds
    static constexpr const char *GiveUpKey = "LOST_LINK_GIVE_UP"; // seconds; 0: never
    static constexpr int HoldSource = 1; // the engine's hold source; the beam watches have 0
    static Settings fromConfig(bool scripted);

    LinkHold(
        Exec &exec, LostLinkWatch &lostLink, const QString &targetName, const Settings &s, QObject *parent = nullptr);

    // The hold's name in the run history: "link to TARGET".
    static QString watchName(const QString &targetName);
    bool holding() const { return m_holding; }
    QString reason() const;

public Q_SLOTS:
    // The Stars connection is lost, or the target left or came back (the window's target-ready steps).
    void starsLost();
    void targetReadyChanged(bool ready);

Q_SIGNALS:
    void holdChanged(bool holding, const QString &reason);
    void log(const QString &msg, const QColor &color);
    void stopRun(const QString &reason);

private:
    void linkDown();
    void settled();
    void giveUp();
    void runStateChanged();
    void setHolding(bool f);

    Exec &m_exec;
    LostLinkWatch &m_lostLink;
    QString m_targetName;
    Settings m_s;
    bool m_down = false; // the link is down, or back but not yet settled
    bool m_owed = false; // the entry under way when the link went is to be measured again
    bool m_holding = false;
    QTimer m_settle;
    QTimer m_giveUp;
};
