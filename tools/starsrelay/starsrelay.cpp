#include "starsrelay.h"

#include "relayprotocol.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace RelayProtocol;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next blank-separated token at or after pos; pos moves past it.
QByteArray nextToken(const QByteArray &s, int &pos)
{
    while (pos < s.size() && isBlank(s.at(pos)))
        ++pos;
    const int start = pos;
    while (pos < s.size() && !isBlank(s.at(pos)))
        ++pos;
    return s.mid(start, pos - start);
}

QByteArray nodeOf(const QByteArray &name)
{
    const int dot = name.indexOf(ChannelSep);
    return dot < 0 ? name : name.left(dot);
}

// Node names are also key file names: no path separators, no dots, no relay syntax.
bool validNodeName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return name != QLatin1String(SystemNode) && re.match(name).hasMatch();
}

bool isRequest(const QByteArray &cmd)
{
    return !cmd.isEmpty() && cmd.at(0) != AnsMark && cmd.at(0) != EventMark;
}

} // namespace

StarsRelay::StarsRelay(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &StarsRelay::newConnection);
}

bool StarsRelay::listen(QString *error)
{
    if (m_server->listen(m_options.address, m_options.port))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

QHostAddress StarsRelay::address() const
{
    return m_server->serverAddress();
}

quint16 StarsRelay::port() const
{
    return m_server->serverPort();
}

void StarsRelay::newConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        Peer peer;
        peer.socket = socket;
        peer.address = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        peer.challenge
            = m_options.fixedChallenge ? m_options.challenge : qint32(QRandomGenerator::global()->bounded(1, 1000000));
        m_peers.insert(socket, peer);

        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readPeer(socket); });
        // Queued, so that a peer never vanishes while one of its lines is handled.
        connect(
            socket, &QTcpSocket::disconnected, this, [this, socket] { peerGone(socket); }, Qt::QueuedConnection);

        logEvent(QStringLiteral("connection from %1").arg(peer.address));
        send(socket, QByteArray::number(peer.challenge));
    }
}

void StarsRelay::readPeer(QTcpSocket *socket)
{
    while (m_peers.contains(socket) && socket->state() == QAbstractSocket::ConnectedState && socket->canReadLine()) {
        // readLine(n) returns at most n - 1 bytes: room for the longest line and its LF.
        QByteArray line = socket->readLine(qint64(m_options.maxLineLength) + 2);
        if (!line.endsWith('\n')) {
            dropLongLine(socket);
            return;
        }
        line.chop(1);
        while (line.endsWith('\r'))
            line.chop(1);

        Peer &peer = m_peers[socket];
        if (peer.node.isEmpty())
            handshake(peer, line);
        else
            route(peer, line);
    }
    // A peer that never ends its line must not grow the buffer without bound.
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() > m_options.maxLineLength)
        dropLongLine(socket);
}

void StarsRelay::dropLongLine(QTcpSocket *socket)
{
    logEvent(QStringLiteral("closing %1: line too long").arg(m_peers.value(socket).address));
    socket->abort();
}

void StarsRelay::peerGone(QTcpSocket *socket)
{
    const Peer peer = m_peers.take(socket);
    socket->deleteLater();
    if (peer.node.isEmpty()) {
        logEvent(QStringLiteral("connection from %1 closed").arg(peer.address));
        return;
    }
    if (m_nodes.value(peer.node) == socket)
        m_nodes.remove(peer.node);
    for (QSet<QString> &subscribers : m_subscribers)
        subscribers.remove(peer.node);
    logEvent(QStringLiteral("node %1 disconnected").arg(peer.node));
    notifyWatchers(peer.node, EvDisconnected);
}

void StarsRelay::handshake(Peer &peer, const QByteArray &line)
{
    // "NODE KEY"; the key is never logged.
    const QString text = QString::fromLatin1(line);
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString node = blank < 0 ? text : text.left(blank);
    const QString key = text.mid(blank + 1);

    QTcpSocket *socket = peer.socket;
    if (!validNodeName(node)) {
        logEvent(QStringLiteral("refused %1: bad node name").arg(peer.address));
        send(socket, QByteArray(SystemNode) + ' ' + ErBadKey);
        socket->disconnectFromHost();
        return;
    }
    const QByteArray verdictHeader = QByteArray(SystemNode) + HeaderSep + node.toLatin1() + ' ';
    if (blank < 0 || !keyMatches(node, peer.challenge, key)) {
        logEvent(QStringLiteral("refused node %1 from %2: wrong key").arg(node, peer.address));
        send(socket, verdictHeader + ErBadKey);
        socket->disconnectFromHost();
        return;
    }
    if (m_nodes.contains(node)) {
        logEvent(QStringLiteral("refused node %1 from %2: already connected").arg(node, peer.address));
        send(socket, verdictHeader + QString::fromLatin1(ErAlreadyConnected).arg(node).toLatin1());
        socket->disconnectFromHost();
        return;
    }

    peer.node = node;
    m_nodes.insert(node, socket);
    send(socket, verdictHeader + Ok);
    logEvent(QStringLiteral("node %1 accepted from %2").arg(node, peer.address));
    notifyWatchers(node, EvConnected);
}

void StarsRelay::route(Peer &peer, const QByteArray &line)
{
    int pos = 0;
    const QByteArray header = nextToken(line, pos);
    const int headerEnd = pos;
    const QByteArray cmd = nextToken(line, pos);
    const int gt = header.indexOf(HeaderSep);
    if (gt < 0)
        return;
    const QByteArray from = header.left(gt);
    const QByteArray toNode = nodeOf(header.mid(gt + 1));
    const QByteArray ownNode = peer.node.toLatin1();

    if (nodeOf(from) != ownNode) {
        if (isRequest(cmd))
            answer(peer.socket, ownNode, cmd, QString::fromLatin1(ErWrongSender).arg(QString::fromLatin1(from)));
        return;
    }

    if (toNode == SystemNode) {
        if (cmd.startsWith(EventMark)) {
            // An event to System goes to every node that watches the sender.
            for (const QString &sub : m_subscribers.value(peer.node)) {
                if (QTcpSocket *s = m_nodes.value(sub))
                    send(s, from + HeaderSep + sub.toLatin1() + line.mid(headerEnd));
            }
        } else if (isRequest(cmd)) {
            QList<QByteArray> params;
            for (QByteArray p = nextToken(line, pos); !p.isEmpty(); p = nextToken(line, pos))
                params << p;
            systemRequest(peer, from, cmd, params);
        }
        return;
    }

    if (QTcpSocket *target = m_nodes.value(QString::fromLatin1(toNode)))
        send(target, line);
    else if (isRequest(cmd))
        answer(peer.socket, from, cmd, QString::fromLatin1(ErNodeNotConnected).arg(QString::fromLatin1(toNode)));
}

void StarsRelay::systemRequest(
    Peer &peer, const QByteArray &from, const QByteArray &cmd, const QList<QByteArray> &params)
{
    if (cmd == ListNodes) {
        answer(peer.socket, from, cmd, m_nodes.keys().join(QLatin1Char(' ')));
    } else if (cmd == FlgOn || cmd == FlgOff) {
        if (params.isEmpty()) {
            answer(peer.socket, from, cmd, QString::fromLatin1(ErNodeMissing));
            return;
        }
        const QString watched = QString::fromLatin1(params.first());
        if (cmd == FlgOn)
            m_subscribers[watched].insert(peer.node);
        else
            m_subscribers[watched].remove(peer.node);
        answer(peer.socket, from, cmd, QString::fromLatin1(Ok));
    } else {
        answer(peer.socket, from, cmd, QString::fromLatin1(ErCommandNotFound).arg(QString::fromLatin1(cmd)));
    }
}

void StarsRelay::answer(QTcpSocket *to, const QByteArray &receiver, const QByteArray &cmd, const QString &text)
{
    send(to, QByteArray(SystemNode) + HeaderSep + receiver + ' ' + AnsMark + cmd + ' ' + text.toLatin1());
}

void StarsRelay::notifyWatchers(const QString &node, const char *event)
{
    for (const QString &sub : m_subscribers.value(node)) {
        if (QTcpSocket *s = m_nodes.value(sub))
            send(s, node.toLatin1() + HeaderSep + sub.toLatin1() + ' ' + event);
    }
}

bool StarsRelay::keyMatches(const QString &node, qint32 challenge, const QString &key) const
{
    QFile f(QDir(m_options.keyDir).filePath(node + QLatin1String(KeySuffix)));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QStringList keys;
    QTextStream in(&f);
    while (!in.atEnd())
        keys << in.readLine().simplified();
    if (keys.isEmpty())
        return false;
    qint64 idx = qint64(challenge) % keys.size();
    if (idx < 0)
        idx += keys.size();
    return keys.at(idx) == key;
}

void StarsRelay::send(QTcpSocket *socket, const QByteArray &line)
{
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->write(line + '\n');
}

void StarsRelay::logEvent(const QString &text)
{
    std::fprintf(stderr, "starsrelay: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
