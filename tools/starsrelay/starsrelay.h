#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
class QTimer;

// A Stars line relay: key handshake, routing by node name, "listnodes", "flgon" / "flgoff".
class StarsRelay : public QObject
{
    Q_OBJECT
public:
    // Bounds that keep a long-running relay's memory and descriptors in check.
    static constexpr int DefaultLoginTimeoutMs = 10000; // a connection must log in within this
    static constexpr qint64 DefaultMaxQueueBytes = 4 * 1024 * 1024; // unread bytes before a node is dropped
    static constexpr int DefaultMaxWatched = 1024; // "flgon" names per node
    static constexpr int AcceptRetryDelayMs = 1000; // after the system refused to accept
    static constexpr int ReservedDescriptors = 32; // kept free of connections (files, notifiers)

    struct Options
    {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = 6057; // 0 picks a free port
        QString keyDir = "."; // NODE.key, one key a line
        bool fixedChallenge = false;
        qint32 challenge = 0; // used when fixedChallenge
        int maxLineLength = 65536; // longer lines close the connection
        int loginTimeoutMs = DefaultLoginTimeoutMs;
        qint64 maxQueueBytes = DefaultMaxQueueBytes;
        int maxWatched = DefaultMaxWatched;
        int maxConnections = 0; // at most, and by default, the descriptor limit less ReservedDescriptors
        QStringList closeAfterLogin; // nodes whose connection is closed right after it is accepted (a flapping server)
    };

    explicit StarsRelay(const Options &options, QObject *parent = nullptr);

    bool listen(QString *error);
    QHostAddress address() const;
    quint16 port() const;

    // Connections open at once; further ones wait in the system's queue.
    int maxConnections() const { return m_maxConnections; }

private slots:
    void newConnection();
    void acceptFailed();

private:
    struct Peer
    {
        QTcpSocket *socket = nullptr;
        QString address;
        qint32 challenge = 0;
        QString node; // set once the key is accepted
    };

    void readPeer(QTcpSocket *socket);
    void peerGone(QTcpSocket *socket);
    void dropLongLine(QTcpSocket *socket);
    void loginTimedOut(QTcpSocket *socket);
    void resumeAccepting();
    void handshake(Peer &peer, const QByteArray &line);
    void route(Peer &peer, const QByteArray &line);
    void systemRequest(Peer &peer, const QByteArray &from, const QByteArray &cmd, const QList<QByteArray> &params);
    void answer(QTcpSocket *to, const QByteArray &receiver, const QByteArray &cmd, const QString &text);
    void notifyWatchers(const QString &node, const char *event);
    bool keyMatches(const QString &node, qint32 challenge, const QString &key) const;
    void send(QTcpSocket *socket, const QByteArray &line);
    static void logEvent(const QString &text);

    Options m_options;
    int m_maxConnections = 0;
    bool m_paused = false; // not accepting: at the limit, or the system refused
    QTimer *m_acceptRetry = nullptr;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Peer> m_peers;
    QMap<QString, QTcpSocket *> m_nodes; // accepted nodes, sorted by name
    QHash<QString, QSet<QString>> m_subscribers; // watched node -> subscribing nodes; no empty sets
    QHash<QString, int> m_watchCount; // subscribing node -> names it watches
};
