#pragma once

// A target node made of a bare socket, for the latency benchmarks: it logs in to the relay
// as "Dravik" and replies at once to the commands that wait for an event or an answer,
// timing each such reply to the next command that arrives.

#include "common/linkrig.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <algorithm>

// Logs a bare socket in to the relay on 127.0.0.1:port as node, with the key at the
// challenge's position; false when refused. Each line it sends then leaves at once rather
// than wait for the acknowledgement of the one before (an option only a connected socket takes).
inline bool loginBareNode(QTcpSocket &socket, quint16 port, const QString &node, const QStringList &keys)
{
    const auto waitLine = [&socket] {
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(5000))
                return false;
        }
        return true;
    };
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return false;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!waitLine())
        return false;
    const int challenge = socket.readLine().trimmed().toInt();
    socket.write((node + QLatin1Char(' ') + keys.at(challenge % keys.size())).toLatin1() + '\n');
    return waitLine()
        && socket.readLine().startsWith((QStringLiteral("System>") + node + QStringLiteral(" Ok:")).toLatin1());
}

// The target: logs in, then replies to the commands; the reply that lets the engine
// go on is timed to the next command that arrives.
class TimedTarget : public QObject
{
public:
    bool login(quint16 port)
    {
        if (!loginBareNode(socket, port, QStringLiteral("Dravik"), LinkRig::DravikKeys))
            return false;
        connect(&socket, &QTcpSocket::readyRead, this, &TimedTarget::receive);
        clock.start();
        return true;
    }

    QMap<QString, QList<double>> latencies; // ms, by what released the engine
    int commands = 0;

private:
    void receive()
    {
        while (socket.canReadLine()) {
            const double now = clock.nsecsElapsed() / 1e6;
            const QString line = QString::fromLatin1(socket.readLine()).trimmed();
            const QString prefix = QStringLiteral("Pelnor>Dravik.remote ");
            if (!line.startsWith(prefix))
                continue;
            ++commands;
            if (!m_pending.isEmpty()) {
                latencies[m_pending] << now - m_sentAt;
                m_pending.clear();
            }
            const QString cmd = line.mid(prefix.size());
            // Two events in one write, as a target that sends them back to back.
            if (cmd.startsWith(QLatin1String("MoveSHolderTo"))) {
                send("Dravik>Pelnor _EvMovingCurTh 0\nDravik>Pelnor _EvChangerMoving 0",
                    QStringLiteral("EvChangerMoving 0"));
            } else if (cmd == QLatin1String("GetBlockNum")) {
                send("Dravik.remote>Pelnor @GetBlockNum 4", QStringLiteral("answer GetBlockNum"));
            } else if (cmd.startsWith(QLatin1String("SetMeasDarkMode"))) {
                send("Dravik>Pelnor _EvEndDarkMeas", QStringLiteral("EvEndDarkMeas"));
            } else if (cmd == QLatin1String("Start")) {
                send("Dravik>Pelnor _EvStartMeas\nDravik>Pelnor _EvEndMeas", QStringLiteral("EvEndMeas"));
            }
        }
    }

    void send(const char *line, const QString &timedAs)
    {
        socket.write(QByteArray(line) + '\n');
        socket.flush();
        m_pending = timedAs;
        m_sentAt = clock.nsecsElapsed() / 1e6;
    }

    QTcpSocket socket;
    QElapsedTimer clock;
    QString m_pending;
    double m_sentAt = 0;
};

inline double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const int i = std::clamp(int(p / 100 * (v.size() - 1) + 0.5), 0, int(v.size()) - 1);
    return v.at(i);
}
