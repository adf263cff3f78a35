#pragma once

// A Stars node made of a bare socket, for tests that check a peer without the client of src/stars:
// it logs in with a key list and collects every line received afterwards.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

#include <optional>

class RawStarsNode
{
public:
    RawStarsNode()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            while (socket.canReadLine())
                lines << QString::fromLatin1(socket.readLine()).chopped(1);
        });
    }
    RawStarsNode(const RawStarsNode &) = delete;
    RawStarsNode &operator=(const RawStarsNode &) = delete;

    // Answers the challenge with the key at its position and waits for the verdict.
    bool login(quint16 port, const QString &node, const QStringList &keys)
    {
        lines.clear();
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!waitForLines(1))
            return false;
        const int challenge = lines.takeFirst().trimmed().toInt();
        socket.write((node + QLatin1Char(' ') + keys.at(challenge % keys.size()) + QLatin1Char('\n')).toLatin1());
        return waitForLines(1) && lines.takeFirst().startsWith(QStringLiteral("System>%1 Ok:").arg(node));
    }

    void send(const QString &line) { socket.write(line.toLatin1() + '\n'); }

    bool waitForLines(int count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return lines.size() >= count; }, timeoutMs);
    }

    // Waits for `line` and returns what came before it; `line` and those are taken off `lines`.
    // No value when it does not come.
    std::optional<QStringList> takeUntil(const QString &line, int timeoutMs = 10000)
    {
        if (!QTest::qWaitFor([&] { return lines.contains(line); }, timeoutMs))
            return std::nullopt;
        const int at = int(lines.indexOf(line));
        const QStringList before = lines.mid(0, at);
        lines.remove(0, at + 1);
        return before;
    }

    QTcpSocket socket;
    QStringList lines;
};

// A command from the window (Pelnor) to the target's remote channel, as it stands on the wire.
inline QString targetCommandLine(const QString &c)
{
    return QStringLiteral("Pelnor>Dravik.remote ") + c;
}

// The commands among a node's received lines ("RemoteOn", "Stop"), in order.
inline QStringList targetCommandsIn(const QStringList &lines)
{
    const QString prefix = targetCommandLine(QString());
    QStringList out;
    for (const QString &l : lines) {
        if (l.startsWith(prefix))
            out << l.mid(prefix.size());
    }
    return out;
}
