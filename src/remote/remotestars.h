#pragma once

#include "remote/runstatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class AMsg;
class RunStatusBuilder;
class Stars;

// The run's status over Stars: answers the status requests of any node, and sends the
// status events to the nodes that subscribed to this program (flgon). Every answer and
// event is one line of items as the line codec reads them, each KEY=VALUE.
//
// Requests are outside input: each costs at most one snapshot (shared with every other
// watcher) and one line of bounded length, and beyond RequestsPerSecond in a second they
// get a short refusal instead.
class RemoteStars : public QObject
{
    Q_OBJECT

public:
    // The wire words.
    static inline const QString StatusRequest = QStringLiteral("GetRunStatus");
    static inline const QString EntriesRequest = QStringLiteral("GetRunEntries");
    static inline const QString EntryRequest = QStringLiteral("GetRunEntry");
    static inline const QString StatusEvent = QStringLiteral("EvRunStatus");
    static inline const QString AlertEvent = QStringLiteral("EvRunAlert");

    static constexpr int MaxEntriesPerAnswer = 50;
    static constexpr int RequestsPerSecond = 100;

    RemoteStars(Stars &stars, RunStatusBuilder &status, QObject *parent = nullptr);

    // Answers msg when it is one of the status requests; false for any other request.
    bool handle(const AMsg &msg);

    // The answer to StatusRequest, also the parameters of StatusEvent.
    static QString statusLine(const RunStatus &s);
    // Entries first to first + count - 1 (1-based), with their states.
    static QString entriesLine(const RunStatus &s, int first, int count);
    static QString entryLine(const RunStatus::Entry &e);
    static QString alertLine(bool raised, const QString &cause, const QString &text, int entry);

private:
    void stateChanged(const RunStatus &s);
    void alertChanged(bool raised, const QString &cause, const QString &text, int entry);
    QString answer(const AMsg &msg);
    bool admit();

    Stars &m_stars;
    RunStatusBuilder &m_status;
    QElapsedTimer m_window;
    int m_inWindow = 0;
};
