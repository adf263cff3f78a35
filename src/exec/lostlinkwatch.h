#pragma once

#include "exec/execctrl.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class Exec;

// Keeps watch over the link to the target for a run. The link is up from the target's
// greeting (the window's target-ready steps) until the Stars connection is lost or the
// target leaves Stars. A wait for a target event (holder or monochromator move, dark
// measurement, measurement, block count) that was under way when the link went, or began
// while it was down, may never end: its event can have been lost, or its command never
// reached the target. Such a run is marked as waiting on a lost link (since when, for
// which entry, for what), told once in red in the log, and shown until the event comes
// after all or the user resumes. A Start or Resume then gives up the lost waits, so the
// run does not hang on them; the user chooses between "This(here)" and "Next".
//
// Two more things make a lost link safe: a Stop that could not reach the target is sent
// again once the link is back, and a run whose commands went nowhere while the link was
// down, but which does not wait on a lost event, is stopped when the link returns rather
// than measure with settings the target never got.
class LostLinkWatch : public QObject
{
    Q_OBJECT

public:
    enum Cause { StarsLost, TargetLeft };
    Q_ENUM(Cause)

    LostLinkWatch(Exec &exec, const QString &targetName, const QString &remoteName, QObject *parent = nullptr);

    bool linkUp() const { return m_linkUp; }
    bool waiting() const { return m_lost != 0; }
    // The waits whose events may have been lost, in the order of the status panel.
    QList<ExecCtrl::Flag> lostWaits() const;
    // The list index of the entry that waits, and since when its wait is in doubt.
    int entry() const { return m_entry; }
    QDateTime since() const { return m_since; }
    Cause cause() const { return m_cause; }
    // What the window shows while the run waits; empty otherwise.
    QString note() const;

    // Before a run starts or resumes (the link is up then): the lost waits are given up.
    // byUser false: the run measures the entry again by itself.
    void releaseLostWaits(bool byUser = true);

    // The wait flags that end with a target event.
    static bool isTargetWait(ExecCtrl::Flag f);
    // Whether one of them is set.
    static bool waitsForTarget(const ExecCtrl &ctrl);

public Q_SLOTS:
    // The window's target-ready steps (true) or the target's "Disconnected" (false).
    void targetReadyChanged(bool ready);
    void starsLost();
    void flagChanged(ExecCtrl::Flag f, bool on);
    void runFinished(bool ok);

Q_SIGNALS:
    // waiting: the run now waits on a lost link; false once it no longer does. entry is the
    // list index of the entry, since the moment the wait came into doubt, reason the note.
    void waitingChanged(bool waiting, int entry, const QDateTime &since, const QString &reason);
    void noteChanged(const QString &note);
    void log(const QString &msg, const QColor &color);
    // A command for the target, sent by the watch itself (a Stop that was lost).
    void sendCmd(const QString &fromCh, const QString &to, const QString &cmd);
    // The run must stop: its commands went nowhere.
    void stopRun(const QString &reason);

private:
    static unsigned bit(ExecCtrl::Flag f) { return 1u << f; }
    void engineCommand();
    void linkDown(Cause cause);
    void addLost(unsigned bits);
    void changed();
    QString awaited(unsigned bits) const;
    QString causeText() const;
    QString entryText() const;
    static QString timeText(const QDateTime &t);

    Exec &m_exec;
    QString m_targetName;
    QString m_remoteName;
    bool m_linkUp = false;
    Cause m_cause = StarsLost;
    QDateTime m_downSince;
    QDateTime m_upSince;
    unsigned m_lost = 0; // bits of the lost waits still set
    int m_entry = -1;
    QDateTime m_since;
    int m_lostCommands = 0; // commands the running engine sent while the link was down
    bool m_stopOwed = false; // the run ended while the link was down: its Stop never arrived
    bool m_releasing = false;
    QString m_shown; // the note last told
};
