#include "targetlink.h"

#include "targetprotocol.h"

#include "common/keyfile.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// A server that takes the TCP connection but never finishes the handshake is left after this.
constexpr int LoginTimeoutMs = 10000;
// Failed tries are repeated no faster than this, whatever the reconnect delay.
constexpr int MinRetryMs = 50;

} // namespace

TargetLink::TargetLink(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_socket(new QTcpSocket(this))
    , m_retryTimer(new QTimer(this))
    , m_loginTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    m_loginTimer->setSingleShot(true);
    m_loginTimer->setInterval(LoginTimeoutMs);
    connect(m_retryTimer, &QTimer::timeout, this, &TargetLink::attempt);
    connect(m_loginTimer, &QTimer::timeout, this,
        [this] { attemptFailed(QStringLiteral("no login within %1 ms").arg(LoginTimeoutMs)); });
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // An event must not wait for the acknowledgement of the line before it.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (m_state == State::Connecting)
            m_state = State::AwaitChallenge;
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &TargetLink::readLines);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // A connection that was made ends in `disconnected`; this handles the ones never made.
        if (m_state == State::Connecting)
            attemptFailed(m_socket->errorString());
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_state == State::LoggedIn)
            lost();
        else if (m_state != State::Idle)
            attemptFailed(QStringLiteral("closed by the server during the login"));
    });
}

QString TargetLink::server() const
{
    return QStringLiteral("%1:%2").arg(m_options.host).arg(m_options.port);
}

void TargetLink::open()
{
    attempt();
}

void TargetLink::attempt()
{
    m_socket->abort(); // a closing socket reports its end before the new try begins
    m_state = State::Connecting;
    m_loginTimer->start();
    m_socket->connectToHost(m_options.host, m_options.port);
}

void TargetLink::drop()
{
    if (m_state != State::LoggedIn)
        return;
    lost();
    m_socket->flush(); // the answer to the last command still leaves
    m_socket->disconnectFromHost();
}

bool TargetLink::send(const QByteArray &line)
{
    if (m_state != State::LoggedIn)
        return false;
    m_socket->write(line + '\n');
    return true;
}

void TargetLink::readLines()
{
    while (m_state != State::Idle && m_socket->canReadLine()) {
        QByteArray line = m_socket->readLine();
        line.replace('\n', "").replace('\r', "");
        switch (m_state) {
        case State::Connecting: // data can come before `connected` is handled
        case State::AwaitChallenge:
            answerChallenge(line);
            break;
        case State::AwaitVerdict:
            judgeVerdict(line);
            break;
        case State::LoggedIn:
            emit lineReceived(line);
            break;
        case State::Idle:
            break;
        }
    }
}

void TargetLink::answerChallenge(const QByteArray &line)
{
    // Not a number, or beyond 32 bits: challenge 0, as the client reads it.
    bool ok = false;
    const qint32 challenge = line.trimmed().toInt(&ok);
    QByteArray key;
    QString error;
    if (!readKey(ok ? challenge : 0, &key, &error)) {
        m_state = State::Idle;
        m_loginTimer->stop();
        m_socket->abort();
        emit fatal(error);
        return;
    }
    m_socket->write(m_options.node.toLatin1() + ' ' + key + '\n');
    m_state = State::AwaitVerdict;
}

void TargetLink::judgeVerdict(const QByteArray &line)
{
    const QByteArray accepted = QByteArray(TargetProtocol::SystemNode) + TargetProtocol::HeaderSep
        + m_options.node.toLatin1() + ' ' + TargetProtocol::LoginOk;
    if (!line.startsWith(accepted)) {
        // The server's verdict carries no key; it is shown to say why.
        const QString why = QStringLiteral("refused by the server: %1").arg(QString::fromLatin1(line));
        if (!m_everLoggedIn) {
            m_state = State::Idle;
            m_loginTimer->stop();
            m_socket->abort();
            emit fatal(why);
            return;
        }
        // Once logged in before, the server may not yet have seen the old connection go.
        attemptFailed(why);
        return;
    }
    m_state = State::LoggedIn;
    m_loginTimer->stop();
    m_everLoggedIn = true;
    m_failureLogged = false;
    logEvent(QStringLiteral("logged in as %1 at %2").arg(m_options.node, server()));
    emit loggedIn();
}

void TargetLink::attemptFailed(const QString &why)
{
    m_state = State::Idle;
    m_loginTimer->stop();
    m_socket->abort();
    const int delay = std::max(m_options.reconnectDelayMs, MinRetryMs);
    if (!m_failureLogged) {
        logEvent(QStringLiteral("cannot log in at %1 (%2); trying again every %3 ms").arg(server(), why).arg(delay));
        m_failureLogged = true;
    }
    m_retryTimer->start(delay);
}

void TargetLink::lost()
{
    m_state = State::Idle;
    const bool comingBack = !m_options.stayAway;
    if (comingBack) {
        logEvent(QStringLiteral("connection lost; coming back in %1 ms").arg(m_options.reconnectDelayMs));
        m_retryTimer->start(m_options.reconnectDelayMs);
    } else {
        logEvent(QStringLiteral("connection lost; staying away"));
    }
    emit connectionLost(comingBack);
}

bool TargetLink::readKey(qint64 challenge, QByteArray *key, QString *error) const
{
    // Read at every login.
    QStringList keys;
    if (!readKeyFile(m_options.keyFile, &keys)) {
        *error = QStringLiteral("cannot open the key file [%1]").arg(m_options.keyFile);
        return false;
    }
    if (keys.isEmpty()) {
        *error = QStringLiteral("no key in the key file [%1]").arg(m_options.keyFile);
        return false;
    }
    *key = keyForChallenge(keys, challenge).toLatin1();
    return true;
}

void TargetLink::logEvent(const QString &text)
{
    std::fprintf(stderr, "simtarget: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
