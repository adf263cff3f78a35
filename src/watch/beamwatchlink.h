#pragma once

#include <QObject>
#include <QStringList>

class Body;
class BeamHold;
class BeamWatchSet;
class LinkHold;
class QLabel;

// The watches of the configuration tied to a main window: its Stars client feeds them,
// its engine is held by them, its log and status area tell of them; and the hold on a lost
// link to the target, when the configuration (or a scripted run) asks for it. Built by
// start-up after the window; without watches and without the link hold it ties nothing.
class BeamWatchLink : public QObject
{
    Q_OBJECT

public:
    BeamWatchLink(Body &body, bool scripted, QObject *parent = nullptr);
    ~BeamWatchLink() override;

    // Null without watches.
    BeamWatchSet *watches() const { return m_watches; }
    BeamHold *hold() const { return m_hold; }
    // Null unless the link hold is on.
    LinkHold *linkHold() const { return m_linkHold; }
    // Whether a run is held, by a watch or by the link, and why (empty when not held).
    bool held() const;
    QString heldReason() const;
    QLabel *note() const { return m_note; }
    // The configuration lines that are no watch, as the log told them.
    const QStringList &problems() const { return m_problems; }

Q_SIGNALS:
    // held() or heldReason() changed.
    void heldChanged(bool held, const QString &reason);

private:
    void holdChanged();

    BeamWatchSet *m_watches = nullptr;
    LinkHold *m_linkHold = nullptr;
    bool m_held = false;
    QString m_reason;
    BeamHold *m_hold = nullptr;
    QLabel *m_note = nullptr; // owned by the window's layout
    QStringList m_problems;
};
