#pragma once

#include "remote/remotestars.h"
#include "remote/runstatusbuilder.h"
#include "remote/statusserver.h"

#include <QObject>
#include <QString>

#include <memory>

class Body;
class RunMonitor;

// The run watched from elsewhere, as start-up builds it beside the main window: the
// status taken from the window and its run monitor, the Stars requests and events, and
// the status page when the configuration asks for it.
class RemoteView : public QObject
{
    Q_OBJECT

public:
    RemoteView(Body &body, RunMonitor &monitor, QObject *parent = nullptr);
    ~RemoteView() override;

    // Starts the status page when the settings name a port. What the user is to read
    // (where the page is, or why it is not started) goes to the log and to note();
    // false when the page was asked for and is not started.
    bool startServer(const StatusServer::Settings &settings);
    QString note() const { return m_note; }

    RunStatusBuilder &status() { return m_status; }
    RemoteStars &stars() { return m_stars; }
    StatusServer *server() const { return m_server.get(); }

private:
    Body &m_body;
    RunStatusBuilder m_status;
    RemoteStars m_stars;
    std::unique_ptr<StatusServer> m_server;
    QString m_note;
};
