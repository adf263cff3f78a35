#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A Stars line relay: key handshake, routing by node name, "listnodes", "flgon" / "flgoff".
class StarsRelay : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = 6057; // 0 picks a free port
        QString keyDir = "."; // NODE.key, one key a line
        bool fixedChallenge = false;
        qint32 challenge = 0; // used when fixedChallenge
        int maxLineLength = 65536; // longer lines close the connection
    };

    explicit StarsRelay(const Options &options, QObject *parent = nullptr);

    bool listen(QString *error);
    QHostAddress address() const;
    quint16 port() const;

private slots:
    void newConnection();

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
    void handshake(Peer &peer, const QByteArray &line);
    void route(Peer &peer, const QByteArray &line);
    void systemRequest(Peer &peer, const QByteArray &from, const QByteArray &cmd, const QList<QByteArray> &params);
    void answer(QTcpSocket *to, const QByteArray &receiver, const QByteArray &cmd, const QString &text);
    void notifyWatchers(const QString &node, const char *event);
    bool keyMatches(const QString &node, qint32 challenge, const QString &key) const;
    static void send(QTcpSocket *socket, const QByteArray &line);
    static void logEvent(const QString &text);

    Options m_options;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Peer> m_peers;
    QMap<QString, QTcpSocket *> m_nodes; // accepted nodes, sorted by name
    QHash<QString, QSet<QString>> m_subscribers; // watched node -> subscribing nodes
};
