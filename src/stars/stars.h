#pragma once

#include "amsg.h"
#include "connectstat.h"
#include "msgtable.h"
#include "requestlogthrottle.h"

#include "text/repeatthrottle.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QTcpSocket;
class QTimer;

namespace Ui {
class Stars;
}

// The Stars client: settings panel, connection with its key exchange, dispatcher and senders.
class Stars : public QFrame
{
    Q_OBJECT
public:
    explicit Stars(QWidget *parent = nullptr);
    ~Stars() override;

    // The line a send result says was not sent (connection down); empty for a line sent.
    static QString unsentLine(const QString &sendResult);

    // Field texts; the own node name, key file, host and port are read from them when needed.
    QString nameOnStars() const;
    void setNameOnStars(const QString &name);
    QString keyFile() const;
    void setKeyFile(const QString &fileName);
    QString host() const;
    void setHost(const QString &host);
    QString port() const;
    void setPort(const QString &port);

    ConnectStat::Stat stat() const;
    // Why the last attempt failed; empty once connected, or before any failure.
    QString failure() const;

    // Time limits of the link, in ms. The handshake (TCP connection, challenge and verdict
    // together) must end within handshakeMs. After an unexpected loss of an accepted
    // connection the client tries again after firstRetryMs, doubling the delay after each
    // failed try up to maxRetryMs, until it is back or the user disconnects.
    // The series starts again from firstRetryMs only after a connection that lasted
    // stableMs: a server that accepts the key and closes at once is tried at growing
    // intervals, as a dead one is.
    static constexpr int HandshakeTimeoutMs = 10000;
    static constexpr int FirstReconnectDelayMs = 1000;
    static constexpr int MaxReconnectDelayMs = 30000;
    static constexpr int StableConnectionMs = 60000;
    struct LinkTimes
    {
        int handshakeMs = HandshakeTimeoutMs;
        int firstRetryMs = FirstReconnectDelayMs;
        int maxRetryMs = MaxReconnectDelayMs;
        int stableMs = StableConnectionMs;
    };
    // The longest line taken from the server, its line end not counted. The rest of a
    // longer line is read and dropped up to its line end, with one log line, and the next
    // line is read as usual: a server that sends without line ends cannot fill the memory.
    static constexpr int MaxLineBytes = 64 * 1024;
    void setLinkTimes(const LinkTimes &times) { m_times = times; }
    LinkTimes linkTimes() const { return m_times; }
    // A reconnection series is under way (waiting for, or making, the next try).
    bool isReconnecting() const { return m_reconnecting; }
    // The first connection of a program that may run unattended: a failed attempt starts
    // the reconnection series, as the loss of an accepted connection does. A user's own
    // Connect is tried once.
    void connectAndRetry();
    // An attempt is under way or planned (a socket connecting or connected, or a series).
    bool isTrying() const;
    // Writes what is still queued for the server, waiting for at most timeoutMs, for an
    // owner that ends before the event loop turns again. False when something is left.
    bool flushOutgoing(int timeoutMs);

    // Which requests from other nodes get lines in the log. While a request is handled
    // (answered here or passed on by anyAsk), requestUnlogged() tells whether its lines are
    // left out; its answer then gets no "---- Snd" line.
    RequestLogThrottle *requestLog() { return &m_requestLog; }
    bool requestUnlogged() const { return m_requestUnlogged; }

    // text with every key of the key list replaced by "***": for anything that keeps
    // what peers send (a peer may echo a key).
    QString withKeysMasked(QString text) const;
    // Names a request that another part of the program answers when it reaches anyAsk, so
    // that "Help" lists it (after the table's own names) and describes it. False, with the
    // table unchanged, when the name is taken.
    bool addRequest(const QString &name, const QString &desc);
    // Ids given to such requests, from this one up.
    static constexpr qint32 FirstAddedId = 100;

    // Captions L01 ... L06, in this order, for the owner to hide or show.
    QList<QLabel *> captionLabels;

public slots:
    void connectToStars();
    void setBusy(bool f);
    bool busy() const { return m_busy; }
    void setLogSendingMsg(bool f) { logSendingMsg = f; }
    void sendOk(const AMsg &aMsg);
    void sendAns(const AMsg &aMsg, const QString &ans);
    void sendEvent(const QString &fromCh, const QString &event);
    void sendCmd(const QString &fromCh, const QString &to, const QString &cmd);
    void sendCmdV(const QString &fromCh, const QString &to, const QString &cmd, const QString &val);
    bool isConnected() const;

signals:
    void starsIsReady();
    void starsIsNotReady();
    // The connection's state, its series or its failure changed (stat(), failure()).
    void linkChanged();
    void anyAns(const AMsg &amsg);
    void anyEvent(const AMsg &amsg);
    void anyAsk(const AMsg &amsg);
    void log(const QString &msg, const QColor c = QColor(Qt::black));
    void vlog(const QString &msg, const QColor c = QColor(Qt::black));
    void sendingAnsToStars(const QString &ans);
    void sendingEventToStars(const QString &msg);
    void sendingAskToStars(const QString &msg);

private slots:
    void connectedToStars();
    void disconnectedFromStars();
    void closeConnection();
    void receive();
    void newHost();
    void newPort();
    void socketError();
    void handshakeTimedOut();
    void retryConnection();

private:
    void openConnection();
    // Aborts the socket as the client's own doing: its disconnection is no loss.
    void dropConnection();
    // A connection attempt ended without acceptance: reported, and in a series the next try planned.
    void attemptFailed(const QString &reason);
    void startReconnecting(const QString &reason);
    // Waits m_retryDelayMs for the next try of the series, doubling the delay of the one after.
    void planNextTry();
    void stopReconnecting();
    // Reads and drops the rest of a line longer than MaxLineBytes; true once its end came.
    bool dropLongLine();
    void logDroppedLine(qint64 bytes);
    QString peerName() const;
    void readKeys();

    // False, with nothing sent, when there is no key.
    bool sendKey(const QString &challenge);
    void dispatch(const QString &line);
    QString buildLine(const QString &node, const QString &ch, const QString &to, const QString &content);
    void recordHistory(bool isHost, const QString &text);

    Ui::Stars *ui = nullptr;
    MsgTable msgTable;
    ConnectStat *conStat = nullptr;
    QTcpSocket *ss = nullptr;
    QStringList keys;
    bool m_busy = false;
    bool logSendingMsg = false;
    QColor sndColor = QColor(0, 200, 120);
    QColor failColor = QColor(Qt::red);

    LinkTimes m_times;
    QTimer *handshakeTimer = nullptr;
    QTimer *retryTimer = nullptr;
    bool m_tcpUp = false; // the socket reported connected for this attempt
    bool m_sessionUp = false; // the server accepted the key on this connection
    bool m_closing = false; // the next disconnection is the client's own doing
    bool m_reconnecting = false;
    bool m_retryFirst = false; // a failed first attempt starts the series (connectAndRetry)
    int m_retryDelayMs = 0; // delay before the next try of the series; 0: a series starts afresh
    QElapsedTimer m_sessionAge; // since the server accepted the key
    bool m_droppingLine = false; // the rest of a too long line is being dropped
    qint64 m_droppedBytes = 0; // of that line so far
    RepeatThrottle m_longLineLog;
    int m_try = 0; // tries made in the series
    QString m_failReason; // why the server side ended the attempt, when the client knows
    RequestLogThrottle m_requestLog;
    bool m_requestUnlogged = false; // the request being handled gets no log lines
};
