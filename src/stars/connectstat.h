#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class QLabel;
class QPushButton;

// Connection (and handshake) state of the Stars client, shown on a label and a button.
class ConnectStat : public QObject
{
    Q_OBJECT
public:
    enum Stat : qint32 { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(Stat)

    explicit ConnectStat(QObject *parent = nullptr);

    void setWidgets(QLabel *label, QPushButton *button);
    // Stores s; a value outside Stat changes nothing on screen.
    void setStat(Stat s);
    Stat stat() const { return m_stat; }

    // While Disconnected: a reconnection series under way shows "Reconnecting" and offers
    // "Disconnect", which stops it; otherwise a failure shows "Failed" with the reason as
    // tool tip. An empty reason clears the failure.
    void setRetrying(bool f);
    bool retrying() const { return m_retrying; }
    void setFailure(const QString &reason);
    QString failure() const { return m_failure; }

signals:
    void askConnect();
    void askDisconnect();
    // The state, the series or the failure was set (also to the value it had).
    void changed();

private slots:
    void connectBClicked();

private:
    void show();

    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_button;
    Stat m_stat = Disconnected;
    bool m_retrying = false;
    QString m_failure;
};
