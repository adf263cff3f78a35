#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// The target's connection to the Stars server: the key handshake as node `node`, one line per
// message afterwards, and coming back by itself after the connection is lost.
class TargetLink : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString host = "localhost";
        quint16 port = 6057;
        QString node = "Dravik";
        QString keyFile = "Dravik.key";
        int reconnectDelayMs = 1000; // after a loss, before the first try to come back
        bool stayAway = false; // after a loss, do not come back
    };

    explicit TargetLink(const Options &options, QObject *parent = nullptr);

    // First connection; tried again until the server takes it.
    void open();
    // Closes the connection as if it had been lost (lines already written still leave).
    void drop();
    bool isLoggedIn() const { return m_state == State::LoggedIn; }
    // Writes one line and its LF; false when not logged in (nothing is written).
    bool send(const QByteArray &line);

    QString node() const { return m_options.node; }
    QString server() const;

signals:
    void loggedIn();
    void lineReceived(const QByteArray &line);
    // Emitted once per loss of a logged-in connection, dropped or not; `comingBack` tells the policy.
    void connectionLost(bool comingBack);
    // The target cannot log in at all: no key, or its first key refused.
    void fatal(const QString &reason);

private:
    enum class State { Idle, Connecting, AwaitChallenge, AwaitVerdict, LoggedIn };

    void attempt();
    void readLines();
    void answerChallenge(const QByteArray &line);
    void judgeVerdict(const QByteArray &line);
    void attemptFailed(const QString &why);
    void lost();
    bool readKey(qint64 challenge, QByteArray *key, QString *error) const;
    static void logEvent(const QString &text);

    Options m_options;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_loginTimer = nullptr;
    State m_state = State::Idle;
    bool m_everLoggedIn = false;
    bool m_failureLogged = false; // one stderr line per outage, not one per try
};
