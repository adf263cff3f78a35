// floodnode: another Stars node that sends one node a steady stream of lines, for the
// tests and benchmarks of a program under load. It logs in with a key file, then sends
// RATE lines a second (a burst every 10 ms, catching up by up to two bursts when one comes
// late), reads and counts every line it gets back, and ends when standard input closes,
// printing its figures on standard output.
#include "common/keyfile.h"
#include "common/stdinwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int BurstIntervalMs = 10;
constexpr int LoginTimeoutMs = 10000;

// The kinds of lines, in the order "mixed" sends them: a request nobody knows, an
// event, an answer, and a request the client answers itself.
const char *const Requests[] = { "FloodRequest", "_FloodEvent", "@FloodAnswer", "IsBusy" };

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stars node that floods another node with lines."));
    parser.addHelpOption();
    const QCommandLineOption hostOpt({ "H", "host" }, "Stars server host (default 127.0.0.1).", "host", "127.0.0.1");
    const QCommandLineOption portOpt({ "p", "port" }, "Stars server port (default 6057).", "port", "6057");
    const QCommandLineOption nameOpt({ "n", "name" }, "Node name (default Other).", "node", "Other");
    const QCommandLineOption keyOpt({ "k", "key-file" }, "Key file, one key a line.", "file");
    const QCommandLineOption toOpt("to", "Node the lines go to (default Pelnor).", "node", "Pelnor");
    const QCommandLineOption rateOpt("rate", "Lines a second (default 10000).", "lines", "10000");
    const QCommandLineOption kindOpt("kind", "request, event, answer or mixed (default request).", "kind", "request");
    parser.addOptions({ hostOpt, portOpt, nameOpt, keyOpt, toOpt, rateOpt, kindOpt });
    parser.process(app);

    const QString node = parser.value(nameOpt);
    const QString to = parser.value(toOpt);
    bool ok = false;
    const double rate = parser.value(rateOpt).toDouble(&ok);
    const QString kind = parser.value(kindOpt);
    const QStringList kinds { "request", "event", "answer", "mixed" };
    if (!ok || rate <= 0 || !kinds.contains(kind)) {
        std::fprintf(stderr, "floodnode: bad rate or kind\n");
        return 2;
    }
    QStringList keys;
    if (!readKeyFile(parser.value(keyOpt), &keys) || keys.isEmpty()) {
        std::fprintf(stderr, "floodnode: no key\n");
        return 1;
    }

    QTcpSocket socket;
    socket.connectToHost(parser.value(hostOpt), quint16(parser.value(portOpt).toUInt()));
    const auto line = [&socket] {
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(LoginTimeoutMs))
                return QByteArray();
        }
        return socket.readLine().trimmed();
    };
    if (!socket.waitForConnected(LoginTimeoutMs)) {
        std::fprintf(stderr, "floodnode: no connection\n");
        return 1;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.write((node + QLatin1Char(' ') + keyForChallenge(keys, line().toInt()) + QLatin1Char('\n')).toLatin1());
    if (!line().startsWith(QStringLiteral("System>%1 Ok:").arg(node).toLatin1())) {
        std::fprintf(stderr, "floodnode: refused\n");
        return 1;
    }
    std::printf("logged in as %s\n", qPrintable(node));
    std::fflush(stdout);

    qint64 sent = 0;
    qint64 received = 0;
    QElapsedTimer clock;
    clock.start();
    // Counted, not read line by line: a node this busy must keep up with what comes back,
    // or the server drops it.
    QObject::connect(&socket, &QTcpSocket::readyRead, &app, [&] { received += socket.readAll().count('\n'); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, [] {
        std::fprintf(stderr, "floodnode: connection lost\n");
        QCoreApplication::exit(1);
    });
    QTimer burst;
    burst.setInterval(BurstIntervalMs);
    QObject::connect(&burst, &QTimer::timeout, &app, [&] {
        // A late burst catches up, but by two bursts at most: a node slower than its rate
        // (a sanitizer build) falls behind it instead of spending all its time sending.
        const qint64 burstLines = qMax<qint64>(1, qint64(rate * BurstIntervalMs / 1000));
        const qint64 due = qMin(qint64(clock.nsecsElapsed() / 1e9 * rate), sent + 2 * burstLines);
        QByteArray bytes;
        for (; sent < due; ++sent) {
            const int k = kind == QLatin1String("mixed") ? int(sent % 4) : int(kinds.indexOf(kind));
            bytes += (node + QLatin1Char('>') + to + QLatin1Char(' ') + QLatin1String(Requests[k]) + QLatin1Char(' ')
                + QString::number(sent) + QLatin1Char('\n'))
                         .toLatin1();
        }
        socket.write(bytes);
    });
    burst.start();
    quitWhenStdinCloses(app);
    const int status = app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf(
        "sent %lld lines in %.2f s (%.0f lines/s), received %lld lines\n", sent, seconds, sent / seconds, received);
    return status;
}
