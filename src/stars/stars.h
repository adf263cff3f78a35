#pragma once

#include "amsg.h"
#include "connectstat.h"
#include "msgtable.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QTcpSocket;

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

private:
    void readKeys();
    void sendKey(const QString &challenge);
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
};
