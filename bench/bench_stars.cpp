// Parsing and dispatching of received Stars lines: AMsg::parse alone, and whole lines
// through the client's receive loop, sent by another node through the stand-in relay.
#include "stars/amsg.h"
#include "stars/stars.h"

#include "common/relayprocess.h"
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

QTEST_MAIN(bench_Stars)
#include "bench_stars.moc"
