// The Stars client against the stand-in relay, over TCP on loopback.
#include "stars/stars.h"

#include "common/relayprocess.h"
#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include <sys/resource.h>

// Each test starts a relay process on a fresh key directory and talks to it over real sockets,
// either through Stars clients or through a bare QTcpSocket when the exact bytes on the wire
// matter. init() sets up keys and relay before a test or data row, and cleanup() tears them down,
// so no login or watch carries over. Results arrive asynchronously: a test attaches signal spies,
// triggers a request, then lets a QTRY macro spin the event loop until the expected count is
// reached. Tests that need other relay limits replace the relay first, because client() and
// rawLogin() read its port at the time they are called.
class tst_StarsRelay : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void handshakeAndListNodes();
    void refused_data();
    void refused();
    void secondConnectionUnderOneNameRefused();
    void relayBetweenClients();
    void unknownNodeAnsweredBySystem();
    void subscription();
    void relayDropThenReconnect();
    void spoofedSenderAndEndlessLine();
    void lineLengthLimit_data();
    void lineLengthLimit();
    void relayEnds();
    void watchedNamesBounded();
    void nodeThatDoesNotReadIsDropped();
    void idleConnectionsAtTheDescriptorLimit();

private:
    // Returns a client that is configured but not connected, so that a test can attach its spies
    // before calling connectToStars(). Without a keyFile it uses the file in keyDir that carries
    // the node's name.
    std::unique_ptr<Stars> client(const QString &name, const QString &keyFile = QString());
    // Logs in by hand, for tests that need lines a Stars client would not send. The keys must be
    // given in the order of the node's key file and must not be empty, since the challenge is
    // reduced modulo their number.
    bool rawLogin(QTcpSocket &sock, const QByteArray &node, const QList<QByteArray> &keys);
    void writeFile(const QString &path, const QByteArray &bytes);
    // Needs a spy that has recorded at least one signal; callers wait for a count first. The
    // signal's first argument is taken as the message.
    static AMsg lastMsg(const QSignalSpy &spy) { return spy.last().at(0).value<AMsg>(); }

    // Holds the key directory, so it has to outlive the relay that was started on it.
    ScratchWorkDir *tmp = nullptr;
    QString keyDir;
    // Owned here and deleted in cleanup(). A test may delete it and put a relay with other options
    // in its place, as long as the pointer ends up null or valid.
    RelayProcess *relay = nullptr;
};

void tst_StarsRelay::init()
{
    tmp = new ScratchWorkDir;
    QVERIFY(tmp->isValid());
    keyDir = tmp->filePath("keys");
    QVERIFY(QDir().mkpath(keyDir));
    writeFile(keyDir + "/Pelnor.key", "alpha\nbeta\ngamma\n");
    writeFile(keyDir + "/Dravik.key", "d0\nd1\n");
    writeFile(keyDir + "/Other.key", "o0\n");

    // The key files are written before the relay starts, so they are in place for the first login.
    relay = new RelayProcess;
    QVERIFY(relay->start(keyDir));
}

void tst_StarsRelay::cleanup()
{
    // The relay goes before the directory that holds its keys. Both pointers are reset so that
    // nothing stale is left for the next test's init().
    delete relay;
    relay = nullptr;
    delete tmp;
    tmp = nullptr;
}

void tst_StarsRelay::writeFile(const QString &path, const QByteArray &bytes)
{
    // QVERIFY leaves just this helper when it fails: the test is marked as failed, but the calling
    // function carries on with its next statement.
    QVERIFY(ScratchFiles::writeFile(path, bytes));
}

std::unique_ptr<Stars> tst_StarsRelay::client(const QString &name, const QString &keyFile)
{
    auto s = std::make_unique<Stars>();
    s->setNameOnStars(name);
    s->setKeyFile(keyFile.isEmpty() ? keyDir + "/" + name + ".key" : keyFile);
    s->setHost("127.0.0.1");
    s->setPort(QString::number(relay->port));
    return s;
}

bool tst_StarsRelay::rawLogin(QTcpSocket &sock, const QByteArray &node, const QList<QByteArray> &keys)
{
    sock.connectToHost(QHostAddress::LocalHost, relay->port);
    if (!QTest::qWaitFor([&] { return sock.canReadLine(); }))
        return false;
    // The relay speaks first, with a number on a line of its own. That number modulo the key count
    // picks the key: with d0 and d1, a challenge of 7 gives index 1 and thus d1. With a single key
    // the index is 0 for every challenge.
    const int challenge = sock.readLine().trimmed().toInt();
    sock.write(node + ' ' + keys.at(challenge % keys.size()) + '\n');
    if (!QTest::qWaitFor([&] { return sock.canReadLine(); }))
        return false;
    // A refusal also arrives as a line, so the text has to be checked; having received an answer
    // is not enough.
    return sock.readLine().startsWith("System>" + node + " Ok:");
}

void tst_StarsRelay::handshakeAndListNodes()
{
    auto pelnor = client("Pelnor");
    QSignalSpy ready(pelnor.get(), &Stars::starsIsReady);
    QSignalSpy answers(pelnor.get(), &Stars::anyAns);
    pelnor->connectToStars();
    QTRY_COMPARE(ready.count(), 1);
    QVERIFY(pelnor->isConnected());

    pelnor->sendCmd("", "System", "listnodes");
    QTRY_COMPARE(answers.count(), 1);
    AMsg m = lastMsg(answers);
    QCOMPARE(m.from, QStringLiteral("System"));
    QCOMPARE(m.id, MsgId::listnodes);
    // The asking node is itself part of the list.
    QCOMPARE(m.params, QStringList { "Pelnor" });

    auto dravik = client("Dravik");
    dravik->connectToStars();
    QTRY_VERIFY(dravik->isConnected());
    pelnor->sendCmd("", "System", "listnodes");
    QTRY_COMPARE(answers.count(), 2);
    // Dravik connected second but is expected first: the list is in name order, not in order of
    // connection.
    QCOMPARE(lastMsg(answers).params, (QStringList { "Dravik", "Pelnor" }));

    // One line per connection event, never a key.
    relay->stop();
    const QByteArray log = relay->proc.readAllStandardError();
    QVERIFY(log.contains("node Pelnor accepted"));
    QVERIFY(log.contains("node Dravik accepted"));
    for (const char *key : { "alpha", "beta", "gamma", "d0", "d1" })
        QVERIFY2(!log.contains(key), key);
}

void tst_StarsRelay::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("keys"); // written as the client's own key file

    // Three keys, as many as in Pelnor's real file, so the row differs in the key text and not in
    // the number of keys.
    QTest::newRow("wrong key") << "Pelnor" << QByteArray("x\ny\nz\n");
    QTest::newRow("node without a key file") << "Nobody" << QByteArray("alpha\n");
    // The name would lead from keyDir to outside.key one level up. refused() puts the matching key
    // o0 there, so a relay that built a path from the name would accept this login and fail the
    // row.
    QTest::newRow("node name leading out of the key directory") << "../outside" << QByteArray("o0\n");
    // refused() also creates System.key with the matching key, which leaves the name itself as the
    // reason for the refusal.
    QTest::newRow("the server's own name") << "System" << QByteArray("o0\n");
}

void tst_StarsRelay::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, keys);
    // Would be the key file of "../outside" if the name were used as a path.
    writeFile(tmp->filePath("outside.key"), "o0\n");
    writeFile(keyDir + "/System.key", "o0\n");
    writeFile("client.key", keys);

    auto s = client(name, "client.key");
    QSignalSpy ready(s.get(), &Stars::starsIsReady);
    QSignalSpy notReady(s.get(), &Stars::starsIsNotReady);
    s->connectToStars();
    // Waiting for the refusal first gives the zero below its meaning; checked right after
    // connecting, it would hold before the relay had answered at all.
    QTRY_COMPARE(notReady.count(), 1);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(s->stat(), ConnectStat::Disconnected);
}

void tst_StarsRelay::secondConnectionUnderOneNameRefused()
{
    auto first = client("Pelnor");
    first->connectToStars();
    QTRY_VERIFY(first->isConnected());

    auto second = client("Pelnor");
    QSignalSpy notReady(second.get(), &Stars::starsIsNotReady);
    second->connectToStars();
    QTRY_COMPARE(notReady.count(), 1);
    QVERIFY(!second->isConnected());

    QSignalSpy answers(first.get(), &Stars::anyAns);
    // The newcomer is turned away and the holder of the name keeps working: the first client still
    // gets its answer, and the list shows Pelnor once.
    first->sendCmd("", "System", "listnodes");
    QTRY_COMPARE(answers.count(), 1);
    QCOMPARE(lastMsg(answers).params, QStringList { "Pelnor" });
    QVERIFY(first->isConnected());
}

void tst_StarsRelay::relayBetweenClients()
{
    auto pelnor = client("Pelnor");
    auto dravik = client("Dravik");
    pelnor->connectToStars();
    dravik->connectToStars();
    QTRY_VERIFY(pelnor->isConnected() && dravik->isConnected());
    QSignalSpy dravikAns(dravik.get(), &Stars::anyAns);
    QSignalSpy pelnorAns(pelnor.get(), &Stars::anyAns);
    QSignalSpy pelnorAsk(pelnor.get(), &Stars::anyAsk);

    // Answered by Pelnor's built-in table, routed back to Dravik's channel.
    dravik->sendCmd("remote", "Pelnor.x", "Hello");
    QTRY_COMPARE(dravikAns.count(), 1);
    AMsg m = lastMsg(dravikAns);
    QCOMPARE(m.from, QStringLiteral("Pelnor.x"));
    QCOMPARE(m.to, QStringLiteral("Dravik.remote"));
    QCOMPARE(m.msg, QStringLiteral("Hello"));
    QCOMPARE(m.paramText, QStringLiteral(" Hello! I am Pelnor. Nice to meet you!"));

    // Other requests reach anyAsk and can be answered from there.
    dravik->sendCmdV("", "Pelnor", "Ping", "1 2");
    // The spy was already attached when Hello was sent, so a count of one also shows that the
    // built-in answer kept Hello away from anyAsk.
    QTRY_COMPARE(pelnorAsk.count(), 1);
    m = lastMsg(pelnorAsk);
    QCOMPARE(m.params, (QStringList { "1", "2" }));
    // The received message is passed back whole, as it tells where the answer has to go.
    pelnor->sendOk(m);
    QTRY_COMPARE(dravikAns.count(), 2);
    QCOMPARE(lastMsg(dravikAns).msg, QStringLiteral("Ping"));
    QCOMPARE(lastMsg(dravikAns).firstParam, QStringLiteral("Ok:"));

    // Dravik did not answer Pelnor's answer to Hello, so nothing came back to Pelnor.
    QCOMPARE(pelnorAns.count(), 0);
}

void tst_StarsRelay::unknownNodeAnsweredBySystem()
{
    auto pelnor = client("Pelnor");
    pelnor->connectToStars();
    QTRY_VERIFY(pelnor->isConnected());
    QSignalSpy answers(pelnor.get(), &Stars::anyAns);

    // The addressed node is not connected, so the relay answers in its place: from System, with
    // the id of the original command and an error text naming the node.
    pelnor->sendCmd("", "Dravik.remote", "RemoteOn");
    QTRY_COMPARE(answers.count(), 1);
    const AMsg m = lastMsg(answers);
    QCOMPARE(m.from, QStringLiteral("System"));
    QCOMPARE(m.id, MsgId::RemoteOn);
    QCOMPARE(m.firstParam, QStringLiteral("Er:"));
    QVERIFY(m.paramText.contains("Dravik"));
}

void tst_StarsRelay::subscription()
{
    auto pelnor = client("Pelnor");
    pelnor->connectToStars();
    QTRY_VERIFY(pelnor->isConnected());
    QSignalSpy events(pelnor.get(), &Stars::anyEvent);
    QSignalSpy answers(pelnor.get(), &Stars::anyAns);
    QSignalSpy asks(pelnor.get(), &Stars::anyAsk);

    // Dravik is not connected yet. A watch can be set on an absent node, which is how its
    // Connected event below can be seen.
    pelnor->sendCmd("", "System", "flgon Dravik");
    QTRY_COMPARE(answers.count(), 1);
    QCOMPARE(lastMsg(answers).firstParam, QStringLiteral("Ok:"));

    auto dravik = client("Dravik");
    dravik->connectToStars();
    QTRY_COMPARE(events.count(), 1);
    QCOMPARE(lastMsg(events).id, MsgId::Connected);
    QCOMPARE(lastMsg(events).from, QStringLiteral("Dravik"));

    // Pelnor may hear of the connection before Dravik's own client has handled its acceptance, so
    // this has to be awaited before Dravik sends anything.
    QTRY_VERIFY(dravik->isConnected());
    dravik->sendEvent("", "EvStartMeas");
    // The watch was set on Dravik alone, yet it also covers events from its channel Dravik.remote.
    dravik->sendEvent("remote", "EvChangerMoving 1");
    QTRY_COMPARE(events.count(), 3);
    QCOMPARE(events.at(1).at(0).value<AMsg>().id, MsgId::EvStartMeas);
    QCOMPARE(events.at(1).at(0).value<AMsg>().from, QStringLiteral("Dravik"));
    QCOMPARE(lastMsg(events).from, QStringLiteral("Dravik.remote"));
    QCOMPARE(lastMsg(events).firstParam, QStringLiteral("1"));

    dravik->connectToStars(); // disconnects
    QTRY_COMPARE(events.count(), 4);
    QCOMPARE(lastMsg(events).id, MsgId::Disconnected);
    QCOMPARE(lastMsg(events).from, QStringLiteral("Dravik"));

    // The watch belongs to Pelnor's connection, so it survives Dravik's leaving and reports the
    // return without a new flgon.
    dravik->connectToStars();
    QTRY_COMPARE(events.count(), 5);
    QCOMPARE(lastMsg(events).id, MsgId::Connected);
    QTRY_VERIFY(dravik->isConnected());

    pelnor->sendCmd("", "System", "flgoff Dravik");
    QTRY_COMPARE(answers.count(), 2);
    // That an event does not arrive cannot be awaited directly. Ping follows it on the same
    // connection, so once Ping has reached Pelnor, a relayed EvEndMeas would have been counted
    // too; the count staying at 5 shows that flgoff took effect.
    dravik->sendEvent("", "EvEndMeas");
    dravik->sendCmd("", "Pelnor", "Ping"); // relayed after the event
    QTRY_COMPARE(asks.count(), 1);
    QCOMPARE(events.count(), 5);
}

void tst_StarsRelay::relayDropThenReconnect()
{
    auto pelnor = client("Pelnor");
    // Short retry times, so that the reconnection falls well within the five seconds a QTRY macro
    // waits by default.
    Stars::LinkTimes quick;
    quick.firstRetryMs = 20;
    quick.maxRetryMs = 100;
    pelnor->setLinkTimes(quick);
    pelnor->connectToStars();
    QTRY_VERIFY(pelnor->isConnected());
    QSignalSpy notReady(pelnor.get(), &Stars::starsIsNotReady);
    // Attached after the first login, so the single signal expected later is the one from the
    // reconnection.
    QSignalSpy ready(pelnor.get(), &Stars::starsIsReady);

    // The client keeps the port it was given, so the restarted relay has to listen on the same
    // one.
    const quint16 port = relay->port;
    relay->proc.kill();
    QTRY_COMPARE(notReady.count(), 1);
    QCOMPARE(pelnor->stat(), ConnectStat::Disconnected);
    // A QProcess cannot be started again while it is still running.
    relay->proc.waitForFinished(5000);

    // The client tries again by itself until the relay is back.
    QVERIFY(pelnor->isReconnecting());
    QVERIFY(relay->start(keyDir, port));
    QTRY_COMPARE(ready.count(), 1);
    QVERIFY(pelnor->isConnected());
    QVERIFY(!pelnor->isReconnecting());
}

void tst_StarsRelay::spoofedSenderAndEndlessLine()
{
    auto dravik = client("Dravik");
    dravik->connectToStars();
    QTRY_VERIFY(dravik->isConnected());
    QSignalSpy asks(dravik.get(), &Stars::anyAsk);

    QTcpSocket other;
    QVERIFY(rawLogin(other, "Other", { "o0" }));
    // This connection is logged in as Other, so the first line names a false sender and the second
    // a true one. Ping arriving as the sole request shows that Foo was not relayed and that the
    // connection stayed usable.
    other.write("Pelnor>Dravik Foo\nOther>Dravik Ping\n");
    QTRY_COMPARE(asks.count(), 1);
    QCOMPARE(lastMsg(asks).msg, QStringLiteral("Ping"));
    // The error goes to the name the connection logged in with, not to the one claimed in the
    // line.
    QTRY_VERIFY(other.canReadLine());
    QVERIFY(other.readLine().startsWith("System>Other @Foo Er:"));

    RelayProcess small;
    QVERIFY(small.start(keyDir, 0, { "--max-line", "1024" }));
    QTcpSocket endless;
    endless.connectToHost(QHostAddress::LocalHost, small.port);
    QTRY_VERIFY(endless.canReadLine());
    // Four times the limit and no line end, sent without a login: the relay has to cut the
    // connection on length alone instead of waiting for the line to finish.
    endless.write(QByteArray(4096, 'x'));
    QTRY_COMPARE(endless.state(), QAbstractSocket::UnconnectedState);
}

void tst_StarsRelay::lineLengthLimit_data()
{
    QTest::addColumn<int>("extra"); // bytes beyond the limit, line end not counted
    QTest::addColumn<bool>("relayed");
    QTest::newRow("a line of the limit is relayed") << 0 << true;
    QTest::newRow("one byte more closes the sender") << 1 << false;
}

void tst_StarsRelay::lineLengthLimit()
{
    QFETCH(int, extra);
    QFETCH(bool, relayed);
    // Small enough to hit exactly, yet long enough for the login lines, which are sent to the same
    // relay.
    const int limit = 64;
    delete relay;
    relay = new RelayProcess;
    QVERIFY(relay->start(keyDir, 0, { "--max-line", QString::number(limit) }));

    auto dravik = client("Dravik");
    dravik->connectToStars();
    QTRY_VERIFY(dravik->isConnected());
    QSignalSpy asks(dravik.get(), &Stars::anyAsk);
    QTcpSocket other;
    QVERIFY(rawLogin(other, "Other", { "o0" }));

    QByteArray line = "Other>Dravik Ping ";
    // The prefix is 18 bytes, so 46 fill bytes make a line of 64 for extra 0, and 47 make 65 for
    // extra 1.
    line += QByteArray(limit + extra - line.size(), 'x');
    // The second line is short and valid. It is relayed after a line of exactly the limit, but is
    // discarded with the connection when the first line is too long.
    other.write(line + "\nOther>Dravik Last\n");
    if (relayed) {
        QTRY_COMPARE(asks.count(), 2);
        QCOMPARE(lastMsg(asks).msg, QStringLiteral("Last"));
        QCOMPARE(other.state(), QAbstractSocket::ConnectedState);
    } else {
        QTRY_COMPARE(other.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(asks.count(), 0);
    }
}

void tst_StarsRelay::relayEnds()
{
    // Closing the relay's standard input makes it exit normally. The second relay below is ended
    // by terminate() instead, and there just the fact that it finishes is checked.
    relay->proc.closeWriteChannel();
    QVERIFY(relay->proc.waitForFinished(5000));
    QCOMPARE(relay->proc.exitStatus(), QProcess::NormalExit);

    RelayProcess other;
    QVERIFY(other.start(keyDir));
    other.proc.terminate();
    QVERIFY(other.proc.waitForFinished(5000));
}

void tst_StarsRelay::watchedNamesBounded()
{
    delete relay;
    relay = new RelayProcess;
    QVERIFY(relay->start(keyDir, 0, { "--max-watch", "3" }));
    // Sends one request and waits for one line, which keeps requests and answers paired. A missing
    // answer comes back as a text that matches no expectation, so the comparison fails and shows
    // it.
    const auto ask = [](QTcpSocket &sock, const QByteArray &request) {
        sock.write("Other>System " + request + '\n');
        if (!QTest::qWaitFor([&] { return sock.canReadLine(); }))
            return QByteArray("<no answer>");
        return sock.readLine().trimmed();
    };
    const QByteArray ok = "System>Other @flgon Ok:";
    const QByteArray tooMany = "System>Other @flgon Er: Too many watched nodes (at most 3).";

    QTcpSocket other;
    QVERIFY(rawLogin(other, "Other", { "o0" }));
    QCOMPARE(ask(other, "flgon A"), ok);
    QCOMPARE(ask(other, "flgon B"), ok);
    QCOMPARE(ask(other, "flgon C"), ok);
    // A, B and C fill the three places. D stays refused until flgoff B leaves A and C, and then
    // takes the free place.
    QCOMPARE(ask(other, "flgon D"), tooMany);
    QCOMPARE(ask(other, "flgon A"), ok); // already watched: no further place taken
    QCOMPARE(ask(other, "flgoff Z"), QByteArray("System>Other @flgoff Ok:")); // never watched: frees nothing
    QCOMPARE(ask(other, "flgon D"), tooMany);
    QCOMPARE(ask(other, "flgoff B"), QByteArray("System>Other @flgoff Ok:"));
    QCOMPARE(ask(other, "flgon D"), ok);

    // The names of a node that left are gone with it.
    other.abort();
    // The macro evaluates its expression repeatedly, and each round builds a new socket, since one
    // from a refused login cannot simply be used for the next try.
    std::unique_ptr<QTcpSocket> again;
    // Refused as long as the relay has not yet seen the first connection go.
    QTRY_VERIFY((again = std::make_unique<QTcpSocket>(), rawLogin(*again, "Other", { "o0" })));
    QCOMPARE(ask(*again, "flgon E"), ok);
    QCOMPARE(ask(*again, "flgon F"), ok);
    // Three new names fit, which they could not if A, C and D still counted for this node name.
    QCOMPARE(ask(*again, "flgon G"), ok);
    QCOMPARE(ask(*again, "flgon H"), tooMany);
}

void tst_StarsRelay::nodeThatDoesNotReadIsDropped()
{
    delete relay;
    relay = new RelayProcess;
    QVERIFY(relay->start(keyDir, 0, { "--max-queue", "65536" }));
    auto dravik = client("Dravik");
    dravik->connectToStars();
    QTRY_VERIFY(dravik->isConnected());
    QSignalSpy answers(dravik.get(), &Stars::anyAns);

    QTcpSocket slow;
    QVERIFY(rawLogin(slow, "Other", { "o0" }));
    // Set after the login. With its buffer full the socket stops reading, TCP holds the relay
    // back, and the relay's queue for this node grows.
    slow.setReadBufferSize(1024); // it stops reading once that much is buffered

    QByteArray relayLog;
    const QString block(16000, QLatin1Char('x'));
    // System socket buffers absorb part of the data, so the block is repeated until the log
    // reports the drop. One round sends 64 times 16000 bytes, about 1 MB against a queue limit of
    // 64 KB.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        for (int i = 0; i < 64; ++i)
            dravik->sendCmdV("", "Other", "Data", block);
        // Reading consumes the output, so the pieces are collected; the wanted text may be split
        // between two reads.
        relayLog += relay->proc.readAllStandardError();
        return relayLog.contains("dropping node Other");
    }()),
        20000);

    // The others are still served, and the dropped node is gone.
    dravik->sendCmd("", "System", "listnodes");
    // Data sent after the drop is answered with errors from System, so the test waits for the
    // listnodes answer itself rather than for a number of answers.
    QTRY_VERIFY(!answers.isEmpty() && lastMsg(answers).msg == "listnodes");
    QCOMPARE(lastMsg(answers).params, QStringList { "Dravik" });
}

void tst_StarsRelay::idleConnectionsAtTheDescriptorLimit()
{
    // 64 descriptors leave room for 32 connections; 40 open and never log in.
    delete relay;
    relay = new RelayProcess;
    // Runs in the child process before the relay program is executed, so the limit applies to the
    // relay and not to this test, which opens more sockets itself.
    relay->proc.setChildProcessModifier([] {
        const rlimit lim { 64, 64 };
        setrlimit(RLIMIT_NOFILE, &lim);
    });
    QVERIFY(relay->start(keyDir, 0, { "--login-timeout", "500" }));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, relay->port);
    }
    // Counts the sockets that have received their challenge. Being connected would prove nothing,
    // because the system completes connections that the relay has not accepted yet.
    const auto challenged = [&idle] {
        int n = 0;
        for (const auto &s : idle)
            n += s->bytesAvailable() > 0 ? 1 : 0;
        return n;
    };
    // The relay greets 32 of the 40; the other 8 wait in the listen queue.
    QTRY_COMPARE(challenged(), 32);
    QByteArray relayLog;
    QTRY_VERIFY((relayLog += relay->proc.readAllStandardError()).contains("not accepting more"));

    // A real login waits in the queue until the idle ones have been dropped, then gets in.
    auto pelnor = client("Pelnor");
    pelnor->connectToStars();
    QTRY_VERIFY(pelnor->isConnected());
    // The log is gathered across all these reads, so the timeout message is found below no matter
    // which read returned it.
    QTRY_VERIFY((relayLog += relay->proc.readAllStandardError()).contains("accepting connections again"));
    QVERIFY(relayLog.contains("no login within 500 ms"));
    for (const auto &s : idle)
        QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState);
    // Reaching the limit must not end the relay.
    QCOMPARE(relay->proc.state(), QProcess::Running);
}

// Provides the application object whose event loop the sockets, processes and QTRY macros depend
// on. The moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_StarsRelay)
#include "tst_starsrelay.moc"
