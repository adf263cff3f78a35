/*
 * Plays one node on a line-based TCP link, driven by the test's event loop. login() connects and
 * spins that loop until read(), called as data arrives, has answered the relay's number with a key
 * and seen the acceptance. After that read() serves requests from value, while set() changes value
 * and reports the change, so that a later answer and the last report agree.
 */
#pragma once

// A watched node for the tests: logs in to the stand-in relay, answers "GetValue" with
// its value, and reports a new value with "_ChangedValue" to System when told to.

#include <QStringList>
#include <QTcpSocket>
#include <QTest>

class BeamNode
{
public:
    explicit BeamNode(const QString &node)
        : m_node(node)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { read(); });
    }
    BeamNode(const BeamNode &) = delete;
    BeamNode &operator=(const BeamNode &) = delete;

    bool login(quint16 port, const QStringList &keys)
    {
        // A second login must begin with the first step again, so both marks are reset before any
        // line can arrive.
        m_loggedIn = false;
        m_challenge = -1;
        m_keys = keys;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return QTest::qWaitFor([this] { return m_loggedIn; }, 10000);
    }
    void leave()
    {
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(2000);
    }

    // The value reported and answered from now on.
    void set(double v)
    {
        value = v;
        send(QStringLiteral("%1>System _ChangedValue %2").arg(m_node).arg(v));
    }

    double value = 400;
    bool answers = true; // answers "GetValue"
    int asked = 0;

private:
    void send(const QString &line) { socket.write(line.toLatin1() + '\n'); }
    void read()
    {
        // A partly received line stays in the socket until its end has come.
        while (socket.canReadLine()) {
            const QString line = QString::fromLatin1(socket.readLine()).trimmed();
            if (!m_loggedIn && m_challenge < 0) {
                m_challenge = line.toInt();
                // The keys must not be empty. With two keys, challenge 7 gives 7 % 2 = 1, the
                // second key.
                send(m_node + ' ' + m_keys.at(m_challenge % m_keys.size()));
            } else if (!m_loggedIn) {
                m_loggedIn = line.contains(QStringLiteral(" Ok:"));
            } else {
                const QStringList f = line.split(' ');
                if (f.size() >= 2 && f[1] == QLatin1String("GetValue")) {
                    ++asked;
                    const QString from = f[0].section('>', 0, 0);
                    if (answers)
                        send(QStringLiteral("%1>%2 @GetValue %3").arg(m_node, from).arg(value));
                }
            }
        }
    }

    QString m_node;
    QStringList m_keys;
    int m_challenge = -1;
    bool m_loggedIn = false;
    QTcpSocket socket;
};
