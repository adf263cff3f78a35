/*
 * Runs the client's link to a Stars server over one TCP socket: key handshake, messages, and
 * reconnection with growing pauses. The state in conStat decides what a received line means: the
 * challenge while Disconnected, the verdict on the key while Connecting, a message for dispatch()
 * while Connected. A failed try ends in attemptFailed() and a lost session in startReconnecting();
 * within a series, planNextTry() and retryTimer lead from there back to openConnection(). Messages
 * go out through buildLine(), which writes only while Connected.
 */
#include "stars.h"

#include "starsprotocol.h"
#include "text/logexcerpt.h"
#include "text/secretmask.h"
#include "ui_stars.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {

// Shown wherever a key would be.
const char KeyMask[] = "***";

// Nothing that reaches the wire or the history file may split it into two lines.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// What the socket may hold unread: a few of the longest lines.
constexpr qint64 ReadBufferBytes = 16 * Stars::MaxLineBytes;
constexpr qint64 ReadPieceBytes = Stars::MaxLineBytes; // read at a time while a long line is dropped

// A delay in ms as the log shows it, in seconds.
QString seconds(int ms)
{
    // Three significant digits: 1500 gives "1.5" and 30000 gives "30", but 1000000 gives "1e+03".
    return QString::number(ms / 1000.0, 'g', 3);
}

// Decimal 32-bit integer, white space around it ignored; 0 when it is not one.
int toInt32(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

Stars::Stars(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::Stars)
    , msgTable(MsgTable::standard())
{
    ui->setupUi(this);
    captionLabels << ui->L01 << ui->L02 << ui->L03 << ui->L04 << ui->L05 << ui->L06;

    // conStat and ss have no parent; the destructor cuts their signals and deletes them itself.
    conStat = new ConnectStat;
    conStat->setWidgets(ui->statusL, ui->connectB);
    // Set before the signals are connected, so linkChanged() does not run for the starting state.
    conStat->setStat(ConnectStat::Disconnected);
    connect(conStat, &ConnectStat::askConnect, this, &Stars::connectToStars);
    connect(conStat, &ConnectStat::askDisconnect, this, &Stars::connectToStars);
    connect(conStat, &ConnectStat::changed, this, &Stars::linkChanged);

    ss = new QTcpSocket;
    // The limit must stay above MaxLineBytes + 2, or receive() could never find that a line
    // without an end is too long.
    ss->setReadBufferSize(ReadBufferBytes);
    connect(ss, &QTcpSocket::connected, this, &Stars::connectedToStars);
    connect(ss, &QTcpSocket::disconnected, this, &Stars::disconnectedFromStars);
    connect(ss, &QTcpSocket::readyRead, this, &Stars::receive);
    connect(ss, &QTcpSocket::errorOccurred, this, &Stars::socketError);

    handshakeTimer = new QTimer(this);
    handshakeTimer->setSingleShot(true);
    connect(handshakeTimer, &QTimer::timeout, this, &Stars::handshakeTimedOut);
    retryTimer = new QTimer(this);
    retryTimer->setSingleShot(true);
    connect(retryTimer, &QTimer::timeout, this, &Stars::retryConnection);

    connect(&m_requestLog, &RequestLogThrottle::log, this, &Stars::log);
    connect(ui->hostLE, &QLineEdit::editingFinished, this, &Stars::newHost);
    connect(ui->portLE, &QLineEdit::editingFinished, this, &Stars::newPort);

    setBusy(false);
}

Stars::~Stars()
{
    // No notification may reach this half-destroyed object.
    ss->disconnect(this);
    conStat->disconnect(this);
    closeConnection();
    ss->deleteLater();
    conStat->deleteLater();
    delete ui;
}

QString Stars::nameOnStars() const
{
    return ui->nameOnStarsLE->text();
}

void Stars::setNameOnStars(const QString &name)
{
    ui->nameOnStarsLE->setText(name);
}

QString Stars::keyFile() const
{
    return ui->keyFileLE->text();
}

void Stars::setKeyFile(const QString &fileName)
{
    ui->keyFileLE->setText(fileName);
}

QString Stars::host() const
{
    return ui->hostLE->text();
}

void Stars::setHost(const QString &host)
{
    ui->hostLE->setText(host);
}

QString Stars::port() const
{
    return ui->portLE->text();
}

void Stars::setPort(const QString &port)
{
    ui->portLE->setText(port);
}

ConnectStat::Stat Stars::stat() const
{
    return conStat->stat();
}

QString Stars::failure() const
{
    return conStat->failure();
}

bool Stars::isConnected() const
{
    return conStat->stat() == ConnectStat::Connected;
}

void Stars::connectToStars()
{
    // The user's own Connect or Disconnect: a later series starts afresh.
    m_retryDelayMs = 0;
    if (conStat->stat() == ConnectStat::Connected) {
        // The user's own Disconnect: no reconnection follows.
        stopReconnecting();
        // Must be set before close(), as it tells disconnectedFromStars() not to start a series.
        m_closing = true;
        ss->close();
        return;
    }
    // While a series runs the button offers Disconnect: it stops the series.
    if (m_reconnecting) {
        stopReconnecting();
        dropConnection();
        // Clears the last try's reason, so the label ends at "Disconnected" and not at "Failed".
        conStat->setFailure(QString());
        emit log(tr("Reconnection to Stars stopped"));
        return;
    }
    // A repeated request while the socket is busy changes nothing.
    if (ss->state() != QAbstractSocket::UnconnectedState)
        return;
    openConnection();
}

// Unlike connectToStars(), a failure of this first try starts a series: m_retryFirst waits for
// attemptFailed() to turn it into one, or for stopReconnecting() to clear it. Does nothing while a
// session, a try or a series goes on.
void Stars::connectAndRetry()
{
    if (conStat->stat() != ConnectStat::Disconnected || m_reconnecting
        || ss->state() != QAbstractSocket::UnconnectedState)
        return;
    m_retryFirst = true;
    openConnection();
}

// Also true while Connected, since the socket is in use then too.
bool Stars::isTrying() const
{
    return m_reconnecting || ss->state() != QAbstractSocket::UnconnectedState;
}

// Expects an unconnected socket. Clears what the last session left: with m_droppingLine still set,
// the server's first line would be thrown away as the rest of an old one.
void Stars::openConnection()
{
    m_droppingLine = false;
    m_tcpUp = false;
    m_sessionUp = false;
    m_closing = false;
    m_failReason.clear();
    conStat->setFailure(QString());
    // Covers the whole way up to the accepted key, not the TCP connection alone.
    handshakeTimer->start(m_times.handshakeMs);

    // A port outside 16 bits is refused rather than wrapped onto another port.
    int port = toInt32(ui->portLE->text());
    // 70000, cut to 16 bits, would become port 4464.
    if (port < 0 || port > 65535)
        port = 0;
    ss->connectToHost(ui->hostLE->text(), quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void Stars::dropConnection()
{
    // Stopped even if the socket is already unconnected, as after a socket error; otherwise the
    // same try would be reported as failed a second time.
    handshakeTimer->stop();
    if (ss->state() == QAbstractSocket::UnconnectedState)
        return;
    // Only a socket that was connected reports a disconnection.
    m_closing = m_tcpUp;
    // abort() emits disconnected() before it returns, so disconnectedFromStars() still sees
    // m_closing and reports nothing.
    ss->abort();
    m_closing = false;
}

QString Stars::peerName() const
{
    return ui->hostLE->text() + QLatin1Char(':') + ui->portLE->text();
}

void Stars::connectedToStars()
{
    // The handshake starts with the server's first line.
    m_tcpUp = true;
    // Each command leaves at once: held for the acknowledgement of the line before, it
    // would wait for the server's delayed acknowledgement (up to 40 ms) and the engine's ticks after it.
    ss->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void Stars::disconnectedFromStars()
{
    // The state changes before the signal goes out, so a slot that tries to send gets the
    // not-ready text and nothing is written.
    conStat->setStat(ConnectStat::Disconnected);
    emit starsIsNotReady();

    handshakeTimer->stop();
    // Kept before the flags are cleared: losing a session that was up starts a series, while a
    // handshake cut short is only a failed try.
    const bool wasUp = m_sessionUp;
    m_tcpUp = false;
    m_sessionUp = false;
    if (m_closing) {
        m_closing = false;
        return;
    }
    const QString reason = m_failReason.isEmpty() ? ss->errorString() : m_failReason;
    if (wasUp)
        startReconnecting(reason);
    else
        attemptFailed(reason);
}

void Stars::socketError()
{
    // Errors of an open connection end in a disconnection, handled there; before the
    // connection is made there is no disconnection to report the failure.
    if (m_tcpUp || ss->state() == QAbstractSocket::ConnectedState)
        return;
    // Read first, because closing the socket resets its error text.
    const QString reason = ss->errorString();
    dropConnection();
    attemptFailed(reason);
}

void Stars::handshakeTimedOut()
{
    // m_tcpUp and the state show how far the try got. They must be read before dropConnection(),
    // which sets them back.
    const QString limit = seconds(m_times.handshakeMs);
    QString reason;
    if (!m_tcpUp)
        reason = tr("no connection within %1 s").arg(limit);
    else if (conStat->stat() == ConnectStat::Disconnected)
        reason = tr("no challenge from the server within %1 s").arg(limit);
    else
        reason = tr("no answer to the key within %1 s").arg(limit);
    dropConnection();
    attemptFailed(reason);
}

// A failure within a series plans the next try, the first failure after connectAndRetry() starts a
// series, and any other is only reported.
void Stars::attemptFailed(const QString &reason)
{
    m_failReason.clear();
    if (m_reconnecting) {
        // Logged before planNextTry() doubles the delay, so the text names the pause that really
        // follows.
        emit log(tr("Reconnection to Stars failed (try %1): %2. Next try in %3 s.")
                     .arg(m_try)
                     .arg(reason, seconds(m_retryDelayMs)),
            failColor);
        conStat->setFailure(reason);
        planNextTry();
        return;
    }
    if (m_retryFirst) {
        m_retryFirst = false;
        m_reconnecting = true;
        m_try = 0;
        m_retryDelayMs = m_times.firstRetryMs;
        emit log(tr("Can't connect to Stars at [%1]: %2. Next try in %3 s.")
                     .arg(peerName(), reason, seconds(m_retryDelayMs)),
            failColor);
        conStat->setFailure(reason);
        conStat->setRetrying(true);
        planNextTry();
        return;
    }
    emit log(tr("Can't connect to Stars at [%1]: %2").arg(peerName(), reason), failColor);
    conStat->setFailure(reason);
}

// m_retryDelayMs still holds the next pause of the last series. Keeping it after a session shorter
// than stableMs prevents a server that accepts and soon drops the client from being called at the
// shortest pause over and over.
void Stars::startReconnecting(const QString &reason)
{
    m_reconnecting = true;
    m_try = 0;
    // After a short connection the series goes on where the last one left off.
    if (m_retryDelayMs <= 0 || !m_sessionAge.isValid() || m_sessionAge.elapsed() >= m_times.stableMs)
        m_retryDelayMs = m_times.firstRetryMs;
    conStat->setRetrying(true);
    emit log(tr("Connection to Stars lost: %1. Reconnecting in %2 s.").arg(reason, seconds(m_retryDelayMs)), failColor);
    planNextTry();
}

void Stars::planNextTry()
{
    retryTimer->start(m_retryDelayMs);
    // With a first pause of 1 s and a limit of 30 s the pauses would be 1, 2, 4, 8, 16 and then 30
    // s.
    m_retryDelayMs = qMin(2 * m_retryDelayMs, m_times.maxRetryMs);
}

// Leaves m_retryDelayMs alone, since startReconnecting() needs it if the new session proves short.
void Stars::stopReconnecting()
{
    retryTimer->stop();
    m_reconnecting = false;
    m_retryFirst = false;
    conStat->setRetrying(false);
}

void Stars::retryConnection()
{
    if (!m_reconnecting || ss->state() != QAbstractSocket::UnconnectedState)
        return;
    ++m_try;
    openConnection();
}

// Blocks until the socket's buffer is empty, the link is gone or a wait fails. timeoutMs limits
// the whole loop, not each wait. True means that nothing is left in the buffer, not that the
// server has read it.
bool Stars::flushOutgoing(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (ss->state() == QAbstractSocket::ConnectedState && ss->bytesToWrite() > 0) {
        if (!ss->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    return ss->bytesToWrite() == 0;
}

void Stars::closeConnection()
{
    if (ss->state() != QAbstractSocket::UnconnectedState)
        ss->close();
}

void Stars::logDroppedLine(qint64 bytes)
{
    // skipped receives the number of long lines that went without a log line, so the next one
    // logged can tell of them.
    int skipped = 0;
    if (!m_longLineLog.admit(monotonicMs(), &skipped))
        return;
    QString text = tr("A line from Stars of %1 bytes, longer than %2, was dropped.")
                       .arg(QString::number(bytes), QString::number(MaxLineBytes));
    if (skipped > 0)
        text += QLatin1Char(' ') + tr("(%n more such line(s) dropped before, without lines)", nullptr, skipped);
    emit log(text, failColor);
}

// Discards a line in pieces until its end is seen. False means the data ran out first:
// m_droppingLine stays set, m_droppedBytes keeps the sum so far, and the next receive() goes on
// from there.
bool Stars::dropLongLine()
{
    m_droppingLine = true;
    while (ss->bytesAvailable() > 0) {
        const QByteArray part = ss->readLine(ReadPieceBytes);
        m_droppedBytes += part.size();
        if (part.endsWith('\n')) {
            m_droppingLine = false;
            logDroppedLine(m_droppedBytes);
            m_droppedBytes = 0;
            return true;
        }
    }
    return false;
}

// Loops because one readyRead can stand for several lines, and one left behind would wait for the
// next arrival. The state is tested again before each line, as handling a line can close the
// connection.
void Stars::receive()
{
    // Lines still buffered once the socket has gone are not part of any session.
    while (ss->state() == QAbstractSocket::ConnectedState) {
        if (m_droppingLine) {
            if (!dropLongLine())
                return;
            continue;
        }
        if (!ss->canReadLine()) {
            // No line end within the longest line and its CR LF: the start of a line too long.
            if (ss->bytesAvailable() <= MaxLineBytes + 2 || !dropLongLine())
                return;
            continue;
        }
        // readLine(n) reads at most n - 1 bytes: the longest line with CR and LF.
        const QByteArray raw = ss->readLine(qint64(MaxLineBytes) + 3);
        const bool ended = raw.endsWith('\n');
        // Length without the line end: "ab\r\n" has 4 bytes, less 1 for LF and 1 for CR, which
        // leaves 2.
        const qsizetype content = raw.size() - (ended ? 1 : 0) - (raw.endsWith("\r\n") ? 1 : 0);
        // A line can have its end and still be too long: with LF alone, MaxLineBytes + 1 bytes of
        // content fit into the read. Without an end, the rest is still to be dropped.
        if (!ended || content > MaxLineBytes) {
            m_droppedBytes = raw.size();
            if (ended) {
                logDroppedLine(m_droppedBytes);
                m_droppedBytes = 0;
            } else if (!dropLongLine()) {
                return;
            }
            continue;
        }
        const QString line = QString::fromUtf8(raw);
        // A server or node that echoes the key must not put it in the verbose log.
        emit vlog(tr("msg from stars[%1]").arg(logExcerpt(withKeysMasked(line.simplified()))));

        switch (conStat->stat()) {
        case ConnectStat::Disconnected:
            // The server's first line is answered whatever it says; one that is not a number
            // counts as 0 and picks the first key.
            if (!sendKey(line)) {
                // Nothing to answer with: the user must mend the key file, so no series goes on.
                const QString reason = tr("no key in [%1]").arg(QFileInfo(keyFile()).absoluteFilePath());
                // Comes first, so that attemptFailed() finds no series to go on with and only
                // reports.
                stopReconnecting();
                dropConnection();
                attemptFailed(reason);
                return;
            }
            conStat->setStat(ConnectStat::Connecting);
            break;
        case ConnectStat::Connecting: {
            // Only the start of the line is compared. The name is read from its field again, so
            // one edited since the key was sent makes the match fail.
            const QString accepted = QLatin1String(StarsProtocol::SystemNode) + QLatin1Char(StarsProtocol::HeaderSep)
                + nameOnStars() + QLatin1Char(' ') + QLatin1String(StarsProtocol::OkWord);
            if (!line.startsWith(accepted)) {
                // The server's words, with any key it might echo masked.
                m_failReason = tr("the server refused the key: %1").arg(withKeysMasked(line.simplified()));
                // The disconnection that follows reports m_failReason; as m_sessionUp is still
                // false, it counts as a failed try.
                ss->disconnectFromHost();
                return;
            }
            // Timer, flags and state are settled before starsIsReady() goes out, so a slot that
            // sends at once finds the link Connected.
            handshakeTimer->stop();
            m_sessionUp = true;
            m_sessionAge.start();
            stopReconnecting();
            conStat->setFailure(QString());
            conStat->setStat(ConnectStat::Connected);
            emit starsIsReady();
            emit log(tr("Connected To Stars"));
            break;
        }
        case ConnectStat::Connected:
            dispatch(line);
            break;
        }
    }
}

// Knows the keys of the last readKeys() only. Empty ones are passed over, since replacing an empty
// text would put the mask between all characters.
QString Stars::withKeysMasked(QString text) const
{
    for (const QString &key : qAsConst(keys)) {
        if (!key.isEmpty())
            text.replace(key, QLatin1String(KeyMask));
    }
    return text;
}

// Runs for each handshake, so a changed key file counts from the next try on. If the file cannot
// be opened the list stays empty and sendKey() gives up.
void Stars::readKeys()
{
    keys.clear();
    const QString path = QFileInfo(ui->keyFileLE->text()).absoluteFilePath();
    emit log(tr("opening key file [%1]").arg(path));
    QFile f(ui->keyFileLE->text());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit log(tr("Can't open key file [%1]").arg(path));
        return;
    }
    QTextStream in(&f);
    // Blank lines stay in the list as empty keys: the challenge picks by position, and leaving one
    // out would shift the keys after it.
    while (!in.atEnd())
        keys << in.readLine().simplified();
    SecretMask::add(keys);
}

bool Stars::sendKey(const QString &challenge)
{
    readKeys();
    if (keys.isEmpty()) {
        emit log(tr("I have no key to exchange with Stars."));
        return false;
    }
    // A negative challenge selects a key inside the list, too.
    int idx = toInt32(challenge) % keys.size();
    // The remainder takes the sign of the challenge: -7 with 5 keys gives -2, which becomes index
    // 3.
    if (idx < 0)
        idx += keys.size();

    const QString name = oneLine(nameOnStars());
    emit log(tr("sending key [%1][%2]").arg(name, QLatin1String(KeyMask)));
    // Written past buildLine(), which refuses before Connected and could put the key in the log.
    ss->write((name + QLatin1Char(' ') + keys.at(idx)).toLatin1() + '\n');
    return true;
}

// Answers the built-in requests itself and hands other valid messages out by signal. Requests with
// an unknown name go to anyAsk() too.
void Stars::dispatch(const QString &line)
{
    using namespace StarsProtocol;
    AMsg m;
    m.parse(line);
    m.id = msgTable.idOf(m.msg);
    if (!m.valid)
        return;

    // A flood of requests must not fill the log; the flag holds while this one is handled.
    struct Unlogged
    {
        bool &flag;
        // Runs on the early returns as well. buildLine() reads the flag, so an answer sent after
        // dispatch() has returned can get its log line again.
        ~Unlogged() { flag = false; }
    } unlogged { m_requestUnlogged };
    // For events and answers && stops before admit(), so they use up none of the burst.
    m_requestUnlogged = m.type == AMsgType::Ask && !m_requestLog.admit();

    // Only requests get the built-in answers: answering an answer could start an
    // endless exchange between two clients.
    if (m.type == AMsgType::Ask) {
        switch (m.id) {
        case MsgId::Hello:
            sendAns(m, QString::fromLatin1(HelloAnswer).arg(nameOnStars()));
            return;
        case MsgId::Help:
            if (m.params.isEmpty())
                sendAns(m, QLatin1String(HelpListPrefix) + msgTable.helpList());
            else if (msgTable.idOf(m.firstParam) == MsgId::NotFound)
                sendAns(m, QString::fromLatin1(HelpNotFound).arg(m.firstParam));
            else
                sendAns(m, QLatin1String(HelpDescPrefix) + msgTable.descOf(m.firstParam));
            return;
        case MsgId::IsBusy:
            sendAns(m, m_busy ? QStringLiteral("1") : QStringLiteral("0"));
            return;
        default:
            break;
        }
    }

    switch (m.type) {
    case AMsgType::Ask:
        emit anyAsk(m);
        break;
    case AMsgType::Event:
        emit anyEvent(m);
        break;
    case AMsgType::Ans:
        emit anyAns(m);
        break;
    case AMsgType::NoType:
        break;
    }
}

// The name is tested here because add() does not report a refusal. Ids follow the size of the
// table: with 18 entries present the new id is FirstAddedId + 18, then + 19. Entries are never
// removed, so no added id comes twice.
bool Stars::addRequest(const QString &name, const QString &desc)
{
    if (name.isEmpty() || msgTable.idOf(name) != MsgId::NotFound)
        return false;
    msgTable.add(static_cast<MsgId>(FirstAddedId + msgTable.entries().size()), name, desc);
    return true;
}

QString Stars::unsentLine(const QString &sendResult)
{
    const QLatin1String prefix(StarsProtocol::NotReadyPrefix), suffix(StarsProtocol::NotReadySuffix);
    if (!sendResult.startsWith(prefix) || !sendResult.endsWith(suffix))
        return QString();
    return sendResult.mid(prefix.size()).chopped(suffix.size());
}

// Returns the line as handed to the socket or, when not Connected, the same line between two
// markers, from which unsentLine() gets it back. An unsent line is not queued for later.
QString Stars::buildLine(const QString &node, const QString &ch, const QString &to, const QString &content)
{
    const QString sender = ch.isEmpty() ? node : node + QLatin1Char(StarsProtocol::ChannelSep) + ch;
    const QString line = oneLine(sender + QLatin1Char(StarsProtocol::HeaderSep) + to + QLatin1Char(' ') + content);
    if (conStat->stat() != ConnectStat::Connected)
        return QLatin1String(StarsProtocol::NotReadyPrefix) + line + QLatin1String(StarsProtocol::NotReadySuffix);

    ss->write(line.toLatin1() + '\n');
    if (logSendingMsg && !m_requestUnlogged)
        emit log(tr("---- Snd %1").arg(line), sndColor);
    return line;
}

void Stars::sendCmdV(const QString &fromCh, const QString &to, const QString &cmd, const QString &val)
{
    const QString content = val.isEmpty() ? cmd : cmd + QLatin1Char(' ') + val;
    emit sendingAskToStars(buildLine(nameOnStars(), fromCh, to, content));
}

void Stars::sendCmd(const QString &fromCh, const QString &to, const QString &cmd)
{
    sendCmdV(fromCh, to, cmd, QString());
}

void Stars::sendEvent(const QString &fromCh, const QString &event)
{
    const QString content = QLatin1Char(StarsProtocol::EventMark) + event;
    emit sendingEventToStars(buildLine(nameOnStars(), fromCh, QLatin1String(StarsProtocol::SystemNode), content));
}

void Stars::sendAns(const AMsg &aMsg, const QString &ans)
{
    // Sent in the name of the node the message was addressed to.
    const QString content = QLatin1Char(StarsProtocol::AnsMark) + aMsg.msg + QLatin1Char(' ') + ans;
    // Goes back to the sender with its channel, the command word repeated so that the asker can
    // match it to the request.
    emit sendingAnsToStars(buildLine(aMsg.toNode, aMsg.toCh, aMsg.from, content));
}

void Stars::sendOk(const AMsg &aMsg)
{
    sendAns(aMsg, QLatin1String(StarsProtocol::OkWord));
}

// Only a change is announced. One made while not Connected is not sent later, but an IsBusy
// request still gets the present value.
void Stars::setBusy(bool f)
{
    if (f != m_busy)
        sendEvent(
            QString(), QLatin1String(StarsProtocol::ChangedIsBusy) + (f ? QLatin1String(" 1") : QLatin1String(" 0")));
    m_busy = f;
}

void Stars::newHost()
{
    recordHistory(true, ui->hostLE->text());
}

void Stars::newPort()
{
    recordHistory(false, ui->portLE->text());
}

// The file is only appended to, so the last line with a mark holds the current value.
// editingFinished also comes without an edit, and the comparison keeps an unchanged value from
// being added again.
void Stars::recordHistory(bool isHost, const QString &text)
{
    using namespace StarsHistory;
    QString lastHost, lastPort;
    QFile in(QString::fromLatin1(FileName));
    if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream s(&in);
        while (!s.atEnd()) {
            const QStringList parts = s.readLine().simplified().split(QLatin1Char(' '));
            if (parts.size() < 2)
                continue;
            const QString mark = parts.at(0).toUpper();
            if (mark == QLatin1String(HostMark))
                lastHost = parts.at(1);
            else if (mark == QLatin1String(PortMark))
                lastPort = parts.at(1);
        }
        in.close();
    }

    if (text == (isHost ? lastHost : lastPort))
        return;
    QFile out(QString::fromLatin1(FileName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    out.write(
        (QLatin1String(isHost ? HostMark : PortMark) + QLatin1Char(' ') + oneLine(text) + QLatin1Char('\n')).toUtf8());
}
