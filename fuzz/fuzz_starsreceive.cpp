// Fuzzes the Stars client's receive path. The input reaches a real client over a loopback
// connection as the server's bytes: the challenge, the verdict on the key, then messages.
// Its first byte sets the size of the pieces it is sent in (0: all at once), so lines
// also arrive cut at every place.

#include "fuzzsupport.h"
#include "stars/stars.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Three keys the input cannot know; none may reach the log unless the server sent it.
const QByteArray Keys = "key-Qh7Zr0\nkey-Wm3Tx1\nkey-Pd9Lc2\n";
const QStringList KeyList { QStringLiteral("key-Qh7Zr0"), QStringLiteral("key-Wm3Tx1"), QStringLiteral("key-Pd9Lc2") };
constexpr int WaitMs = 5000; // for the connection and its end; far beyond what loopback needs
constexpr int MaxPieces = 64; // more rounds of the event loop teach nothing new

QTcpServer &server()
{
    static QTcpServer *s = [] {
        auto *srv = new QTcpServer;
        FUZZ_CHECK(srv->listen(QHostAddress::LocalHost, 0));
        return srv;
    }();
    return *s;
}

// Runs the event loop until done() holds; false when WaitMs pass first.
template<class Done> bool waitFor(Done done)
{
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(WaitMs);
    while (!done()) {
        if (!limit.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::application();
    static const QString keyFile = [] {
        const QString path = FuzzSupport::scratchPath(QStringLiteral("node.key"));
        FuzzSupport::writeFile(path, Keys);
        return path;
    }();
    if (size == 0)
        return 0;
    const int piece = data[0];
    const QByteArray stream = FuzzSupport::bytes(data + 1, size - 1);

    auto *stars = new Stars;
    stars->setNameOnStars(QStringLiteral("Pelnor"));
    stars->setKeyFile(keyFile);
    stars->setHost(QStringLiteral("127.0.0.1"));
    stars->setPort(QString::number(server().serverPort()));
    stars->setLogSendingMsg(true);
    QStringList logged;
    QObject::connect(stars, &Stars::log, stars, [&logged](const QString &m) { logged << m; });
    bool gone = false;
    QObject::connect(stars, &Stars::starsIsNotReady, stars, [&gone] { gone = true; });

    stars->connectToStars();
    FUZZ_CHECK(waitFor([] { return server().hasPendingConnections(); }));
    QTcpSocket *peer = server().nextPendingConnection();
    FUZZ_CHECK(peer);

    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype n = piece == 0 ? stream.size() : qMax<qsizetype>(piece, stream.size() / MaxPieces + 1);
        peer->write(stream.mid(at, n));
        at += n;
        FUZZ_CHECK(waitFor([peer] { return peer->bytesToWrite() == 0; }));
        QCoreApplication::processEvents();
    }
    // The end of the stream closes the connection: the client must notice and say so.
    peer->disconnectFromHost();
    FUZZ_CHECK(waitFor([&gone] { return gone; }));
    FUZZ_CHECK(stars->stat() == ConnectStat::Disconnected);
    FUZZ_CHECK(!stars->isConnected());

    for (const QString &key : KeyList) {
        if (!stream.contains(key.toLatin1())) {
            for (const QString &line : logged)
                FUZZ_CHECK(!line.contains(key));
        }
    }

    delete stars;
    delete peer;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
