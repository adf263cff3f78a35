// starsrelay: a stand-in Stars server for the tests and the benchmarks.
#include "starsrelay.h"

#include "common/stdinwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <climits>
#include <cstdio>

// Turns the command line into relay options, starts the relay and hands control to the event loop.
// Every value is checked before the relay is created: a bad one prints a message on standard error
// and ends with exit code 2, while a failure to listen ends with 1. The listening line goes out
// only once the port is open, so a caller can wait for it and read the port from it. From then on
// the relay runs on socket and timer signals inside app.exec().
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("starsrelay"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in Stars server: relays text lines between named nodes."));
    parser.addHelpOption();
    const QCommandLineOption addressOpt(
        { "a", "address" }, "Address to listen on (default 127.0.0.1).", "address", "127.0.0.1");
    const QCommandLineOption portOpt(
        { "p", "port" }, "Port to listen on; 0 picks a free one (default 6057).", "port", "6057");
    const QCommandLineOption keyDirOpt({ "k", "keydir" }, "Directory of key files NODE.key (default .).", "dir", ".");
    const QCommandLineOption challengeOpt("challenge", "Send this challenge number instead of a random one.", "number");
    const QCommandLineOption maxLineOpt(
        "max-line", "Longest accepted line in bytes (default 65536).", "bytes", "65536");
    const QCommandLineOption stdinOpt("exit-with-stdin", "Exit when standard input is closed.");
    // The default comes from the relay's own constant, both in the help text and as the value, so
    // the two cannot drift apart.
    const QCommandLineOption loginOpt("login-timeout",
        QStringLiteral("A connection that has not logged in after this many ms is closed (default %1).")
            .arg(StarsRelay::DefaultLoginTimeoutMs),
        "ms", QString::number(StarsRelay::DefaultLoginTimeoutMs));
    const QCommandLineOption queueOpt("max-queue",
        QStringLiteral("A node with more unread bytes queued is dropped (default %1).")
            .arg(StarsRelay::DefaultMaxQueueBytes),
        "bytes", QString::number(StarsRelay::DefaultMaxQueueBytes));
    const QCommandLineOption watchOpt("max-watch",
        QStringLiteral("Names one node may watch with flgon (default %1).").arg(StarsRelay::DefaultMaxWatched), "count",
        QString::number(StarsRelay::DefaultMaxWatched));
    const QCommandLineOption connectionsOpt("max-connections",
        "Connections open at once (default and most: the descriptor limit less a reserve).", "count", "0");
    const QCommandLineOption closeOpt("close-after-login",
        "Close the connection of this node right after accepting its login (repeatable).", "node");
    parser.addOptions({ addressOpt, portOpt, keyDirOpt, challengeOpt, maxLineOpt, stdinOpt, loginOpt, queueOpt,
        watchOpt, connectionsOpt, closeOpt });
    // Handles --help and unknown options by ending the process itself, so the code below sees only
    // known options.
    parser.process(app);

    StarsRelay::Options options;
    // Takes a numeric IPv4 or IPv6 address; a host name such as localhost is refused, since
    // nothing is looked up here.
    if (!options.address.setAddress(parser.value(addressOpt))) {
        std::fprintf(stderr, "starsrelay: bad address [%s]\n", qPrintable(parser.value(addressOpt)));
        return 2;
    }
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    // The range must be checked before the cast to quint16: 70000 would otherwise wrap to 4464 and
    // the relay would listen there.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "starsrelay: bad port [%s]\n", qPrintable(parser.value(portOpt)));
        return 2;
    }
    options.port = quint16(port);
    options.keyDir = parser.value(keyDirOpt);
    if (parser.isSet(challengeOpt)) {
        // Zero and negative numbers pass; only text that is not an int is refused. The flag set
        // below, not the number, tells the relay that the challenge is fixed.
        options.challenge = parser.value(challengeOpt).toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "starsrelay: bad challenge [%s]\n", qPrintable(parser.value(challengeOpt)));
            return 2;
        }
        options.fixedChallenge = true;
    }
    options.maxLineLength = parser.value(maxLineOpt).toInt(&ok);
    if (!ok || options.maxLineLength < 1) {
        std::fprintf(stderr, "starsrelay: bad line length [%s]\n", qPrintable(parser.value(maxLineOpt)));
        return 2;
    }

    // Positive whole numbers, each read the same way.
    const auto positive = [&parser](const QCommandLineOption &opt, qint64 &out, bool zeroAllowed) {
        bool isNumber = false;
        out = parser.value(opt).toLongLong(&isNumber);
        if (!isNumber || out < (zeroAllowed ? 0 : 1)) {
            // The last name of an option is its long one, so the message names it as the user
            // would type it.
            std::fprintf(stderr, "starsrelay: bad %s [%s]\n", qPrintable(opt.names().constLast()),
                qPrintable(parser.value(opt)));
            return false;
        }
        return true;
    };
    // Read as 64-bit numbers first, so that a large value can be limited below. Only the
    // connection count may be 0, which stands for the default.
    qint64 login = 0, queue = 0, watch = 0, connections = 0;
    if (!positive(loginOpt, login, false) || !positive(queueOpt, queue, false) || !positive(watchOpt, watch, false)
        || !positive(connectionsOpt, connections, true))
        return 2;
    // Values too big for an int are cut to INT_MAX instead of wrapping: 3000000000 becomes
    // 2147483647. The queue limit needs no cut, being 64 bits wide in the options.
    options.loginTimeoutMs = int(qMin<qint64>(login, INT_MAX));
    options.maxQueueBytes = queue;
    options.maxWatched = int(qMin<qint64>(watch, INT_MAX));
    options.maxConnections = int(qMin<qint64>(connections, INT_MAX));
    options.closeAfterLogin = parser.values(closeOpt);

    StarsRelay relay(options);
    QString error;
    if (!relay.listen(&error)) {
        std::fprintf(stderr, "starsrelay: cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    // The one line on standard output: where the relay listens (the chosen port when 0 was asked).
    std::printf("listening on %s:%u\n", qPrintable(relay.address().toString()), unsigned(relay.port()));
    // Standard output is usually fully buffered when it is a pipe; without the flush a caller
    // waiting for this line would not see it while the relay runs.
    std::fflush(stdout);

    if (parser.isSet(stdinOpt))
        quitWhenStdinCloses(app);
    return app.exec();
}
