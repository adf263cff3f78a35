/*
 * Accepts connections, sends each a challenge number, and treats the first line from a peer as its
 * login and later ones as messages to route. A message goes to the node named in its header, while
 * requests to System are answered here and events to System fan out to the sender's watchers. The
 * tables of peers, nodes, subscribers and watch counts must stay in step: a login adds to them,
 * and peerGone() is the one place that clears a peer out. That cleanup is queued, so references to
 * a peer stay valid while its line is handled, even if a send closes the socket.
 */
#include "starsrelay.h"

#include "relayprotocol.h"

#include "common/keyfile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace RelayProtocol;

// Only space and tab separate tokens; carriage returns are cut off in readPeer() before a line
// gets here.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next blank-separated token at or after pos; pos moves past it.
QByteArray nextToken(const QByteArray &s, int &pos)
{
    // With "  ab c" and pos 0 this skips to 2, the token ends at 4, and "ab" is returned with pos
    // at 4. At the end of the line the token is empty, which callers use as the stop sign.
    while (pos < s.size() && isBlank(s.at(pos)))
        ++pos;
    const int start = pos;
    while (pos < s.size() && !isBlank(s.at(pos)))
        ++pos;
    return s.mid(start, pos - start);
}

// Cuts the channel off: "Gui.main" gives "Gui", and a name without a dot comes back whole.
QByteArray nodeOf(const QByteArray &name)
{
    const int dot = name.indexOf(ChannelSep);
    return dot < 0 ? name : name.left(dot);
}

// Node names are also key file names: no path separators, no dots, no relay syntax.
bool validNodeName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // System is the relay's own name in headers, so no peer may log in under it.
    return name != QLatin1String(SystemNode) && re.match(name).hasMatch();
}

// Only requests get error answers. Answers and events that cannot be delivered are dropped
// silently, so an error never sets off another one between nodes.
bool isRequest(const QByteArray &cmd)
{
    return !cmd.isEmpty() && cmd.at(0) != AnsMark && cmd.at(0) != EventMark;
}

// The descriptors this process may open.
int descriptorLimit()
{
    rlimit lim {};
    // An unknown, unlimited or huge limit counts as 1000000, which also keeps the conversion to
    // int in range.
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY || lim.rlim_cur > 1000000)
        return 1000000;
    return int(lim.rlim_cur);
}

} // namespace

StarsRelay::StarsRelay(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_acceptRetry(new QTimer(this))
    , m_server(new QTcpServer(this))
{
    // At the descriptor limit accepting fails while the listening socket stays readable,
    // and the event loop would spin: the relay stops short of it.
    const int fit = qMax(1, descriptorLimit() - ReservedDescriptors);
    // With a limit of 1024 descriptors, fit is 992: a request for 2000 gives 992, one for 100
    // gives 100, and 0 gives 992. The lower bound of 1 above covers a limit smaller than the
    // reserve.
    m_maxConnections = m_options.maxConnections > 0 ? qMin(m_options.maxConnections, fit) : fit;
    m_acceptRetry->setSingleShot(true);
    connect(m_acceptRetry, &QTimer::timeout, this, &StarsRelay::resumeAccepting);
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &StarsRelay::newConnection);
    connect(m_server, &QTcpServer::acceptError, this, &StarsRelay::acceptFailed);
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
    // Asks the server, not the options, because with port 0 the system makes the choice.
    return m_server->serverPort();
}

void StarsRelay::newConnection()
{
    // Beyond the limit a connection stays pending, and the server takes no further one
    // (at most one pending): the rest wait in the system's queue.
    while (m_peers.size() < m_maxConnections) {
        // Null means that nothing is pending, which is normal when resumeAccepting() calls this
        // without a new connection.
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        // Lines are short and each is awaited: none may wait for the acknowledgement of the last.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Peer peer;
        peer.socket = socket;
        peer.address = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        // A random challenge lies between 1 and 999999, as the upper bound is excluded. It is kept
        // with the peer because the login line is checked against this very number.
        peer.challenge
            = m_options.fixedChallenge ? m_options.challenge : qint32(QRandomGenerator::global()->bounded(1, 1000000));
        // The peer must be in the table before its signals are connected: readPeer() ignores
        // sockets that it does not find there.
        m_peers.insert(socket, peer);

        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readPeer(socket); });
        // Queued, so that a peer never vanishes while one of its lines is handled.
        connect(
            socket, &QTcpSocket::disconnected, this, [this, socket] { peerGone(socket); }, Qt::QueuedConnection);
        // A connection that never logs in would hold its descriptor for ever.
        QTimer::singleShot(m_options.loginTimeoutMs, socket, [this, socket] { loginTimedOut(socket); });

        logEvent(QStringLiteral("connection from %1").arg(peer.address));
        send(socket, QByteArray::number(peer.challenge));
    }
    if (m_peers.size() >= m_maxConnections && !m_paused) {
        // The flag makes the pause and its log line happen once. It stays set until
        // resumeAccepting() finds room again.
        m_paused = true;
        m_server->pauseAccepting();
        logEvent(QStringLiteral("%1 connections open: not accepting more until one closes").arg(m_peers.size()));
    }
}

void StarsRelay::acceptFailed()
{
    // The listening socket stays readable: accepting again at once would spin.
    if (!m_paused)
        logEvent(QStringLiteral("cannot accept: %1; trying again in %2 ms")
                     .arg(m_server->errorString())
                     .arg(AcceptRetryDelayMs));
    // Set after the log test above, so repeated failures during one pause are logged once while
    // the timer starts afresh.
    m_paused = true;
    m_server->pauseAccepting();
    m_acceptRetry->start(AcceptRetryDelayMs);
}

void StarsRelay::resumeAccepting()
{
    if (!m_paused)
        return;
    // Runs while m_paused is still set, so newConnection() does not pause a second time. If the
    // pending connection fills the last place, the relay simply stays paused until another peer
    // leaves.
    newConnection(); // the one left pending
    if (m_peers.size() >= m_maxConnections)
        return;
    m_paused = false;
    m_acceptRetry->stop();
    logEvent(QStringLiteral("accepting connections again"));
    m_server->resumeAccepting();
}

void StarsRelay::loginTimedOut(QTcpSocket *socket)
{
    const auto it = m_peers.constFind(socket);
    // The timer also fires for peers that logged in, and may fire after peerGone() took the peer
    // out but before the socket is deleted; both cases end here.
    if (it == m_peers.constEnd() || !it->node.isEmpty())
        return;
    logEvent(QStringLiteral("closing %1: no login within %2 ms").arg(it->address).arg(m_options.loginTimeoutMs));
    socket->abort();
}

void StarsRelay::readPeer(QTcpSocket *socket)
{
    // Checked anew for each line, since handling one may close the socket: after a refused login,
    // lines already received are left unread.
    while (m_peers.contains(socket) && socket->state() == QAbstractSocket::ConnectedState && socket->canReadLine()) {
        // readLine(n) returns at most n - 1 bytes: room for the longest line and its LF.
        QByteArray line = socket->readLine(qint64(m_options.maxLineLength) + 2);
        // canReadLine() promised a line feed, so a piece without one was cut by the limit. With
        // 65536, up to 65537 bytes are read: a line of 65536 fits with its LF, one of 65537 does
        // not. The widening to qint64 keeps the sum from overflowing at INT_MAX.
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
    // Closes at once and discards unsent output; the queued disconnected signal then brings the
    // peer to peerGone().
    socket->abort();
}

void StarsRelay::peerGone(QTcpSocket *socket)
{
    // Taken out before resumeAccepting(), which compares the size of the table with the limit and
    // would otherwise still count this peer.
    const Peer peer = m_peers.take(socket);
    socket->deleteLater();
    resumeAccepting();
    if (peer.node.isEmpty()) {
        logEvent(QStringLiteral("connection from %1 closed").arg(peer.address));
        return;
    }
    // The name is freed only if it still belongs to this socket.
    if (m_nodes.value(peer.node) == socket)
        m_nodes.remove(peer.node);
    // Nothing of a node outlives it: its subscriptions go, and sets left empty with them.
    if (m_watchCount.remove(peer.node)) {
        // Removes the node as a subscriber only. Subscriptions that others hold on it stay, so
        // they hear of its return as well. The iterator comes from erase() when a set is dropped,
        // as the old one is then invalid.
        for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
            it->remove(peer.node);
            it = it->isEmpty() ? m_subscribers.erase(it) : std::next(it);
        }
    }
    logEvent(QStringLiteral("node %1 disconnected").arg(peer.node));
    notifyWatchers(peer.node, EvDisconnected);
}

void StarsRelay::handshake(Peer &peer, const QByteArray &line)
{
    // "NODE KEY"; the key is never logged.
    const QString text = QString::fromLatin1(line);
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString node = blank < 0 ? text : text.left(blank);
    // The key is everything after the first space. Without a space this would be the whole line,
    // but the check on blank below refuses that case.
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
    // Tested after the key, so only a caller with the right key learns that the name is in use.
    // The connection already there keeps it.
    if (m_nodes.contains(node)) {
        logEvent(QStringLiteral("refused node %1 from %2: already connected").arg(node, peer.address));
        send(socket, verdictHeader + QString::fromLatin1(ErAlreadyConnected).arg(node).toLatin1());
        socket->disconnectFromHost();
        return;
    }

    // From here on readPeer() sends the peer's lines to route(), and the login timer no longer
    // closes it.
    peer.node = node;
    m_nodes.insert(node, socket);
    send(socket, verdictHeader + Ok);
    logEvent(QStringLiteral("node %1 accepted from %2").arg(node, peer.address));
    notifyWatchers(node, EvConnected);
    if (m_options.closeAfterLogin.contains(node)) {
        logEvent(QStringLiteral("closing node %1 after its login").arg(node));
        // Bytes already written are still sent before the socket closes, so the node receives its
        // acceptance first.
        socket->disconnectFromHost();
    }
}

void StarsRelay::route(Peer &peer, const QByteArray &line)
{
    int pos = 0;
    const QByteArray header = nextToken(line, pos);
    // Remembered so that an event can be sent on with a new header and the rest of the line
    // unchanged, its leading blank included.
    const int headerEnd = pos;
    const QByteArray cmd = nextToken(line, pos);
    const int gt = header.indexOf(HeaderSep);
    if (gt < 0)
        return;
    const QByteArray from = header.left(gt);
    const QByteArray toNode = nodeOf(header.mid(gt + 1));
    const QByteArray ownNode = peer.node.toLatin1();

    // A node may use any channel of its own but no other node's name. The error goes to the
    // connection's real node, not to the name it claimed.
    if (nodeOf(from) != ownNode) {
        if (isRequest(cmd))
            answer(peer.socket, ownNode, cmd, QString::fromLatin1(ErWrongSender).arg(QString::fromLatin1(from)));
        return;
    }

    if (toNode == SystemNode) {
        if (cmd.startsWith(EventMark)) {
            // An event to System goes to every node that watches the sender.
            for (const QString &sub : m_subscribers.value(peer.node)) {
                // The header is rewritten for each watcher: "Dev>System _Changed 5" reaches Gui as
                // "Dev>Gui _Changed 5".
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

    // The line is passed on unchanged, so the receiver sees both channels in the header; only the
    // node part chooses the connection.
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
        if (cmd == FlgOn) {
            // The brackets create an empty set for a new name. If the request is then refused, the
            // set must be removed again, because no empty sets are kept.
            QSet<QString> &subscribers = m_subscribers[watched];
            if (!subscribers.contains(peer.node)) {
                // Names already watched skip this test and are answered Ok without being counted
                // twice. With a limit of 1024 the 1024th name is accepted and the 1025th refused.
                if (m_watchCount.value(peer.node) >= m_options.maxWatched) {
                    if (subscribers.isEmpty())
                        m_subscribers.remove(watched);
                    answer(peer.socket, from, cmd, QString::fromLatin1(ErTooManyWatched).arg(m_options.maxWatched));
                    return;
                }
                subscribers.insert(peer.node);
                ++m_watchCount[peer.node];
            }
        } else {
            const auto it = m_subscribers.find(watched);
            // The count drops only if the node really was a subscriber; switching off an unwatched
            // name changes nothing and is still answered Ok.
            if (it != m_subscribers.end() && it->remove(peer.node)) {
                if (it->isEmpty())
                    m_subscribers.erase(it);
                if (--m_watchCount[peer.node] == 0)
                    m_watchCount.remove(peer.node);
            }
        }
        answer(peer.socket, from, cmd, QString::fromLatin1(Ok));
    } else {
        answer(peer.socket, from, cmd, QString::fromLatin1(ErCommandNotFound).arg(QString::fromLatin1(cmd)));
    }
}

void StarsRelay::answer(QTcpSocket *to, const QByteArray &receiver, const QByteArray &cmd, const QString &text)
{
    // For receiver "Gui.main", command "flgon" and text "Ok:" the line is "System>Gui.main @flgon
    // Ok:".
    send(to, QByteArray(SystemNode) + HeaderSep + receiver + ' ' + AnsMark + cmd + ' ' + text.toLatin1());
}

void StarsRelay::notifyWatchers(const QString &node, const char *event)
{
    // value() returns a copy of the set, so the loop does not depend on the table. The event text
    // already carries its mark.
    for (const QString &sub : m_subscribers.value(node)) {
        if (QTcpSocket *s = m_nodes.value(sub))
            send(s, node.toLatin1() + HeaderSep + sub.toLatin1() + ' ' + event);
    }
}

bool StarsRelay::keyMatches(const QString &node, qint32 challenge, const QString &key) const
{
    QStringList keys;
    readKeyFile(QDir(m_options.keyDir).filePath(node + QLatin1String(KeySuffix)), &keys);
    // No keys read means refusal, whatever the peer sent. The file is read at each login, so a
    // changed file counts from the next login on.
    return !keys.isEmpty() && keyForChallenge(keys, challenge) == key;
}

void StarsRelay::send(QTcpSocket *socket, const QByteArray &line)
{
    // A closing socket takes no more lines, so callers need not check the state themselves.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(line + '\n');
    // A peer that does not read would make the relay hold all it is sent.
    if (socket->bytesToWrite() > m_options.maxQueueBytes) {
        const Peer peer = m_peers.value(socket);
        logEvent(QStringLiteral("dropping %1: %2 bytes not read")
                     .arg(peer.node.isEmpty() ? peer.address : QStringLiteral("node ") + peer.node)
                     .arg(socket->bytesToWrite()));
        // The socket leaves the connected state at once, so further sends to it do nothing, while
        // its table entries last until the queued peerGone().
        socket->abort();
    }
}

void StarsRelay::logEvent(const QString &text)
{
    std::fprintf(stderr, "starsrelay: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
