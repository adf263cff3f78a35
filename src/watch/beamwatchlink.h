#pragma once

#include <QObject>
#include <QStringList>

class Body;
class BeamHold;
class BeamWatchSet;
class QLabel;

// The watches of the configuration tied to a main window: its Stars client feeds them,
// its engine is held by them, its log and status area tell of them. Built by start-up
// after the window; a configuration without watches makes no tie at all.
class BeamWatchLink : public QObject
{
    Q_OBJECT

public:
    explicit BeamWatchLink(Body &body, QObject *parent = nullptr);
    ~BeamWatchLink() override;

    // Null without watches.
    BeamWatchSet *watches() const { return m_watches; }
    BeamHold *hold() const { return m_hold; }
    QLabel *note() const { return m_note; }
    // The configuration lines that are no watch, as the log told them.
    const QStringList &problems() const { return m_problems; }

private:
    BeamWatchSet *m_watches = nullptr;
    BeamHold *m_hold = nullptr;
    QLabel *m_note = nullptr; // owned by the window's layout
    QStringList m_problems;
};
