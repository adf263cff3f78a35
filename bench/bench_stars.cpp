// Parsing and dispatching of received Stars lines: AMsg::parse alone, and whole lines
// through the client's receive loop, sent by another node through the stand-in relay.
// Also the relay's resident memory through a night's worth of churn.
#include "stars/amsg.h"
#include "stars/stars.h"

#include "common/relayprocess.h"
#include "common/residentmemory.h"
#include "common/scratchfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class bench_Stars : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void receiveThroughRelay_data();
    void receiveThroughRelay();
    void relayMemoryThroughChurn();

private:
    QTemporaryDir tmp;
    RelayProcess relay;
    quint16 port = 0;
};

void bench_Stars::initTestCase()
{
    QVERIFY(tmp.isValid());
    for (const char *node : { "Pelnor", "Dravik" })
        QVERIFY(ScratchFiles::writeFile(tmp.filePath(QString::fromLatin1(node) + ".key"), "k0\nk1\nk2\n"));
    QVERIFY(relay.start(tmp.path(), 0, { "--challenge", "1" }));
    port = relay.port;
}

void bench_Stars::cleanupTestCase()
{
    relay.stop();
}

void bench_Stars::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("event") << "Dravik>Pelnor _EvMovingCurTh 1\n";
    QTest::newRow("answer") << "Dravik.remote>Pelnor @GetBlockNum 5\n";
    QTest::newRow("request with quoted parameter") << "Dravik>Pelnor.ch SetComment \"Cu foil 10um\" 1 2 3\n";
    QTest::newRow("listnodes answer") << "System>Pelnor @listnodes Dravik Pelnor Tavirn Other1 Other2 Other3\n";
}

void bench_Stars::parse()
{
    QFETCH(QString, line);
    QBENCHMARK
    {
        AMsg m;
        m.parse(line);
    }
}

void bench_Stars::receiveThroughRelay_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("answered");
    QTest::newRow("events to anyEvent") << QByteArray("Dravik>Pelnor _EvMovingCurTh 1\n") << false;
    QTest::newRow("answers to anyAns") << QByteArray("Dravik.remote>Pelnor @GetBlockNum 5\n") << false;
    QTest::newRow("IsBusy answered by the client") << QByteArray("Dravik>Pelnor IsBusy\n") << true;
}

void bench_Stars::receiveThroughRelay()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, answered);
    const int count = 50000;

    Stars pelnor;
    pelnor.setNameOnStars("Pelnor");
    pelnor.setKeyFile(tmp.filePath("Pelnor.key"));
    pelnor.setHost("127.0.0.1");
    pelnor.setPort(QString::number(port));
    pelnor.connectToStars();
    QTRY_VERIFY(pelnor.isConnected());

    int handled = 0;
    auto count1 = [&handled] { ++handled; };
    connect(&pelnor, &Stars::anyEvent, this, count1);
    connect(&pelnor, &Stars::anyAns, this, count1);
    connect(&pelnor, &Stars::sendingAnsToStars, this, count1);

    // Dravik as a raw node; challenge 1 selects k1.
    QTcpSocket dravik;
    dravik.connectToHost(QHostAddress::LocalHost, port);
    QTRY_VERIFY(dravik.canReadLine());
    dravik.readLine();
    dravik.write("Dravik k1\n");
    QTRY_VERIFY(dravik.canReadLine());
    QVERIFY(dravik.readLine().startsWith("System>Dravik Ok:"));

    qint64 received = 0;
    connect(&dravik, &QTcpSocket::readyRead, this, [&] { received += dravik.readAll().size(); });

    // Warm-up burst, then the measured one.
    for (const int n : { 1000, count }) {
        QByteArray burst;
        burst.reserve(line.size() * n);
        for (int i = 0; i < n; ++i)
            burst += line;
        handled = 0;
        received = 0;
        QElapsedTimer timer;
        timer.start();
        dravik.write(burst);
        QVERIFY(QTest::qWaitFor([&] { return handled >= n; }, 60000));
        const qint64 ns = timer.nsecsElapsed();
        QCOMPARE(handled, n);
        if (answered)
            QTRY_COMPARE(received, qint64(n) * QByteArray("Pelnor>Dravik @IsBusy 0\n").size());
        if (n == count) {
            QTest::setBenchmarkResult(ns / 1e6, QTest::WalltimeMilliseconds);
            qInfo("%d lines in %.3f s: %.0f lines/s", n, ns / 1e9, n / (ns / 1e9));
        }
    }
}

namespace {

// Logs a raw node in (challenge 1 selects k1); false when refused.
bool rawLogin(QTcpSocket &sock, quint16 port, const QByteArray &node)
{
    sock.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return sock.canReadLine(); }, 5000))
        return false;
    sock.readLine();
    sock.write(node + " k1\n");
    if (!QTest::qWaitFor([&] { return sock.canReadLine(); }, 5000))
        return false;
    return sock.readLine().startsWith("System>" + node + " Ok:");
}

} // namespace

void bench_Stars::relayMemoryThroughChurn()
{
    // A relay of its own, so that the earlier benchmarks leave nothing in it.
    constexpr int Names = 100000; // flgon and flgoff of distinct names
    constexpr int Visits = 1000; // short logins of nodes that come and go
    constexpr int Nodes = 20;
    constexpr int FloodBytes = 32 * 1024 * 1024; // sent to a node that does not read
    for (int i = 0; i < Nodes; ++i)
        QVERIFY(ScratchFiles::writeFile(tmp.filePath(QStringLiteral("N%1.key").arg(i)), "k0\nk1\n"));
    RelayProcess own;
    QVERIFY(own.start(tmp.path(), 0, { "--challenge", "1" }));
    const qint64 pid = own.proc.processId();

    QTcpSocket watcher;
    QVERIFY(rawLogin(watcher, own.port, "Pelnor"));
    QTcpSocket sender;
    QVERIFY(rawLogin(sender, own.port, "Dravik"));
    const long start = residentKiB(pid);

    // Names watched and given up, far more than the relay keeps at once.
    qint64 answers = 0;
    connect(&watcher, &QTcpSocket::readyRead, this, [&] {
        while (watcher.canReadLine()) {
            watcher.readLine();
            ++answers;
        }
    });
    // In batches a client could send: the answers to one huge burst would pass the queue limit.
    QByteArray batch;
    for (int i = 0; i < Names; ++i) {
        batch += "Pelnor>System flgon W" + QByteArray::number(i) + "\nPelnor>System flgoff W" + QByteArray::number(i)
            + '\n';
        if ((i + 1) % 1000 == 0) {
            watcher.write(batch);
            batch.clear();
            QVERIFY(QTest::qWaitFor([&] { return answers >= 2 * (i + 1); }, 30000));
        }
    }
    const long afterNames = residentKiB(pid);

    // Nodes that log in and leave, each watched by Pelnor.
    for (int i = 0; i < Nodes; ++i)
        batch += "Pelnor>System flgon N" + QByteArray::number(i) + '\n';
    watcher.write(batch);
    for (int v = 0; v < Visits; ++v) {
        QTcpSocket visitor;
        QVERIFY(rawLogin(visitor, own.port, "N" + QByteArray::number(v % Nodes)));
        visitor.disconnectFromHost();
        if (visitor.state() != QAbstractSocket::UnconnectedState)
            QVERIFY(visitor.waitForDisconnected(5000));
    }
    const long afterVisits = residentKiB(pid);

    // A node that stops reading while another sends to it: dropped at the queue limit.
    QTcpSocket slow;
    QVERIFY(rawLogin(slow, own.port, "N0"));
    slow.setReadBufferSize(1024);
    const QByteArray line = "Dravik>N0 Data " + QByteArray(16000, 'x') + '\n';
    qint64 sent = 0;
    QByteArray relayLog;
    // The reader, its buffer full, does not see its own end: the relay's log tells.
    const auto dropped = [&] { return (relayLog += own.proc.readAllStandardError()).contains("dropping node N0"); };
    while (sent < FloodBytes && !dropped()) {
        sender.write(line);
        sent += line.size();
        if (sender.bytesToWrite() > 1024 * 1024)
            sender.waitForBytesWritten(1000);
        QCoreApplication::processEvents();
    }
    QVERIFY(QTest::qWaitFor(dropped, 30000));
    const long afterFlood = residentKiB(pid);

    qInfo("relay resident memory: %ld KiB at start, %ld after %d names watched and given up, %ld after %d "
          "visits of %d nodes, %ld after a node stopped reading (dropped after %lld MiB sent)",
        start, afterNames, Names, afterVisits, Visits, Nodes, afterFlood, sent / (1024 * 1024));
}

QTEST_MAIN(bench_Stars)
#include "bench_stars.moc"
