// floodnode: another Stars node that sends one node a steady stream of lines, for the
// tests and benchmarks of a program under load. It logs in with a key file, then sends
// RATE lines a second (a burst every 10 ms, catching up by up to two bursts when one comes
// late), reads and counts every line it gets back, and ends when standard input closes,
// printing its figures on standard output. With --reconnect it logs in again after a lost
// connection (a relay restarted) instead of ending; --payload pads every line.
#include "common/keyfile.h"
#include "common/stdinwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <iterator>

namespace {

constexpr int BurstIntervalMs = 10;
constexpr int LoginTimeoutMs = 10000;

// The kinds of lines, in the order "mixed" sends them: a request nobody knows, an
// event, an answer, and a request the client answers itself.
const char *const Requests[] = { "FloodRequest", "_FloodEvent", "@FloodAnswer", "IsBusy" };
// "hostile": what only the target may say, said by another node, among other lines: block
// counts (one far beyond any entry), the end of a measurement, a stopped holder, a quote
// left open.
const char *const Hostile[] = { "_FloodEvent", "@GetBlockNum 7", "@FloodAnswer", "_EvEndMeas",
    "@GetBlockNum 2147483647", "_EvChangerMoving 0", "_EvMovingCurTh 0", "@GetBlockNum Er: no such set",
    "_FloodEvent \"open" };
constexpr int ReconnectDelayMs = 200;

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
    const QCommandLineOption kindOpt(
        "kind", "request, event, answer, mixed or hostile (default request).", "kind", "request");
    const QCommandLineOption payloadOpt("payload", "Bytes of padding at the end of every line (default 0).", "bytes", "0");
    const QCommandLineOption textOpt("text", "Words at the end of every line (before any padding).", "text");
    const QCommandLineOption reconnectOpt("reconnect", "Log in again after a lost connection instead of ending.");
    parser.addOptions(
        { hostOpt, portOpt, nameOpt, keyOpt, toOpt, rateOpt, kindOpt, payloadOpt, textOpt, reconnectOpt });
    parser.process(app);

    const QString node = parser.value(nameOpt);
    const QString to = parser.value(toOpt);
    bool ok = false;
    const double rate = parser.value(rateOpt).toDouble(&ok);
    const QString kind = parser.value(kindOpt);
    const QStringList kinds { "request", "event", "answer", "mixed", "hostile" };
    bool payloadOk = false;
    const int payloadBytes = parser.value(payloadOpt).toInt(&payloadOk);
    QByteArray payload = parser.isSet(textOpt) ? ' ' + parser.value(textOpt).toLatin1() : QByteArray();
    if (payloadBytes > 0)
        payload += ' ' + QByteArray(payloadBytes, 'p');
    const bool reconnect = parser.isSet(reconnectOpt);
    if (!ok || rate <= 0 || !kinds.contains(kind) || !payloadOk || payloadBytes < 0) {
        std::fprintf(stderr, "floodnode: bad rate or kind\n");
        return 2;
    }
    QStringList keys;
    if (!readKeyFile(parser.value(keyOpt), &keys) || keys.isEmpty()) {
        std::fprintf(stderr, "floodnode: no key\n");
        return 1;
    }

    QTcpSocket socket;
    const auto line = [&socket] {
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(LoginTimeoutMs))
                return QByteArray();
        }
        return socket.readLine().trimmed();
    };
    bool loggingIn = false; // the handshake reads its own lines
    const auto login = [&]() -> QString {
        loggingIn = true;
        const auto done = qScopeGuard([&loggingIn] { loggingIn = false; });
        socket.abort();
        socket.connectToHost(parser.value(hostOpt), quint16(parser.value(portOpt).toUInt()));
        if (!socket.waitForConnected(LoginTimeoutMs))
            return QStringLiteral("no connection");
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket.write((node + QLatin1Char(' ') + keyForChallenge(keys, line().toInt()) + QLatin1Char('\n')).toLatin1());
        if (!line().startsWith(QStringLiteral("System>%1 Ok:").arg(node).toLatin1()))
            return QStringLiteral("refused");
        return QString();
    };
    const QString failure = login();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "floodnode: %s\n", qPrintable(failure));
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
    QObject::connect(&socket, &QTcpSocket::readyRead, &app, [&] {
        if (!loggingIn)
            received += socket.readAll().count('\n');
    });
    int logins = 1;
    QTimer retry;
    retry.setSingleShot(true);
    retry.setInterval(ReconnectDelayMs);
    QObject::connect(&retry, &QTimer::timeout, &app, [&] {
        if (login().isEmpty())
            ++logins;
        else
            retry.start();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, [&] {
        if (loggingIn)
            return;
        if (reconnect) {
            retry.start();
            return;
        }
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
        if (socket.state() != QAbstractSocket::ConnectedState) {
            sent = qMax(sent, due); // what could not go is not sent later
            return;
        }
        QByteArray bytes;
        for (; sent < due; ++sent) {
            const char *what = nullptr;
            if (kind == QLatin1String("hostile"))
                what = Hostile[sent % qint64(std::size(Hostile))];
            else
                what = Requests[kind == QLatin1String("mixed") ? int(sent % 4) : int(kinds.indexOf(kind))];
            bytes += (node + QLatin1Char('>') + to + QLatin1Char(' ') + QLatin1String(what) + QLatin1Char(' ')
                + QString::number(sent))
                         .toLatin1()
                + payload + '\n';
        }
        socket.write(bytes);
    });
    burst.start();
    quitWhenStdinCloses(app);
    const int status = app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("sent %lld lines in %.2f s (%.0f lines/s), received %lld lines, logged in %d time(s)\n", sent, seconds,
        sent / seconds, received, logins);
    return status;
}
