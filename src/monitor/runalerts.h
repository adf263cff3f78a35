#pragma once

#include <QList>
#include <QObject>
#include <QString>

// When a run waits on a person or on a lost link: a set-up prompt open, the target
// gone, the Stars connection down, a watch holding the run for longer than allowed, or
// no word from the target for longer than the estimate of what the engine waits for allows. It keeps the causes under way, each
// with the time it began, from the state it is given at each update, and says when a
// cause is raised, when it has lasted long enough to call someone (notify), and when
// it is cleared. Only a running engine raises alerts; its end clears them all.
class RunAlerts : public QObject
{
    Q_OBJECT

public:
    // In the order of importance: the first one under way is what the window shows
    // (with HistoryFailing beside it: the run goes on, but its record does not).
    enum Cause { LinkDown, TargetGone, PromptOpen, Held, NoEvent, HistoryFailing };
    Q_ENUM(Cause)

    // Configuration keys, with the defaults of Settings.
    static const QString PromptKey; // ALERT_ON_PROMPT
    static const QString LostLinkKey; // ALERT_ON_LOST_LINK
    static const QString SilenceKey; // ALERT_ON_SILENCE
    static const QString SilenceFactorKey; // ALERT_SILENCE_FACTOR
    static const QString SilenceMarginKey; // ALERT_SILENCE_MARGIN
    static const QString NotifyAfterKey; // ALERT_NOTIFY_AFTER
    static const QString DesktopKey; // ALERT_DESKTOP
    static const QString StarsNodeKey; // ALERT_STARS_NODE
    static const QString HoldKey; // ALERT_ON_HOLD
    static const QString HoldAfterKey; // ALERT_HOLD_AFTER

    struct Settings
    {
        bool prompt = true;
        bool lostLink = true; // the target gone, or the Stars connection down
        bool silence = true;
        // No word from the target is late once it lasted silenceFactor × the estimate of
        // what the engine waits for, plus silenceMargin: estimates learnt from a few runs
        // are seldom off by half, and a late measurement is no reason to wake anyone.
        double silenceFactor = 2;
        double silenceMargin = 120; // s
        // A cause calls someone (desktop notification, Stars event) once it lasted this
        // long: a prompt answered at once, or a link back within seconds, calls no one.
        double notifyAfter = 30; // s
        bool desktop = true;
        QString starsNode; // empty: no Stars event
        // A watch's hold (a beam dump, a closed shutter) is the beamline's, not a person's:
        // it calls someone once it lasted holdAfter, at once.
        bool hold = true;
        double holdAfter = 1800; // s
    };
    static Settings fromConfig();

    // What the run is doing, as the window sees it at one moment.
    struct State
    {
        bool running = false;
        bool promptOpen = false;
        bool targetReady = true;
        bool starsConnected = true;
        // The engine is held back by a flag that only the target clears.
        bool waitsForTarget = false;
        double expectedWait = 0; // s the estimate gives what it waits for
        qint64 lastWord = 0; // ms since the epoch: the target's last event or answer, or the wait's start
        bool historyFailing = false; // the run history cannot be written
        bool held = false; // a watch holds the run
        qint64 heldSince = 0; // ms since the epoch
        QString heldReason; // what holds it ("ring current 12.3 mA, waits for ≥ 300 mA for 60 s")
    };

    struct Alert
    {
        Cause cause = PromptOpen;
        qint64 since = 0; // ms since the epoch: when what it tells of began
        qint64 raised = 0; // when it was raised
        double expected = 0; // NoEvent: the expected wait (s)
        bool notified = false;
    };

    explicit RunAlerts(QObject *parent = nullptr);

    void setSettings(const Settings &s) { m_settings = s; }
    const Settings &settings() const { return m_settings; }
    void setTargetName(const QString &name) { m_targetName = name; }

    // Raises, notifies and clears from the state at now (ms since the epoch).
    void update(const State &state, qint64 now);
    const QList<Alert> &active() const { return m_active; }
    bool isActive(Cause c) const;
    // What the user reads: what the run waits for and for how long.
    QString text(const Alert &a, qint64 now) const;
    // The most important alert under way, and the history's when it is another; empty when there is none.
    QString summary(qint64 now) const;
    // The cause's word in the Stars event ("prompt", "target", "stars", "hold", "silence", "history").
    static QString word(Cause c);
    // The Stars event sent to the configured node: "_EvZentrelAlert 1 prompt 3" when an
    // alert calls someone, the same with 0 when it is over; entryNo is the running entry's
    // number in the list (0 for none).
    static QString starsEvent(bool on, Cause c, int entryNo);

Q_SIGNALS:
    void raised(RunAlerts::Cause cause, const QString &text);
    void notify(RunAlerts::Cause cause, const QString &text);
    void cleared(RunAlerts::Cause cause, const QString &text, bool wasNotified);

private:
    bool wanted(Cause c, const State &s, qint64 now) const;
    void raise(Cause c, const State &s, qint64 now);

    Settings m_settings;
    QString m_targetName = QStringLiteral("Dravik");
    QString m_heldReason; // the state's, as last updated
    QList<Alert> m_active; // in the order of Cause
};
