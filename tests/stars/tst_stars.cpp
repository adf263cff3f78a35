/*
 * Runs the Stars client against a scripted TCP server on the loopback address and checks the
 * handshake, sending, routing, failures, reconnection and the history of typed hosts and ports. A
 * typical test calls prepare to write the key file and point the client at the server, then
 * handshake to reach Connected, and then drives one side and looks at the other. Client and server
 * share one thread, so the tests wait with QTRY macros or qWaitFor, which keep the event loop
 * running. init gives each test a fresh scratch directory for the key and history files.
 */
#include "stars/stars.h"

#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// A scripted Stars server on a free loopback port; records the bytes it receives.
class FakeServer : public QObject
{
    Q_OBJECT
public:
    FakeServer()
    {
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide. The number is known only after this call, and port() reads it from the server.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                // Only the latest connection is kept here, and send() writes to it. Older sockets
                // still belong to the QTcpServer and still add to received and closed.
                peer = s;
                s->write(greeting);
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // Bytes pile up over reads and connections until a test clears them. TCP may
                    // deliver a line in pieces, so tests wait for a closing line feed or for the
                    // complete expected bytes.
                    received += s->readAll();
                    // The test is on the end of the bytes gathered so far, made once per read.
                    // While replyToKey is set, the reply therefore also goes out after later lines
                    // from the client, not just after the key.
                    if (!replyToKey.isEmpty() && received.endsWith('\n'))
                        s->write(replyToKey);
                    emit gotData();
                });
                // Counts connections that have ended, whichever side closed them.
                connect(s, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    // Does nothing without a connection, so a test has to wait for peer before it sends.
    void send(const QByteArray &bytes)
    {
        if (peer)
            peer->write(bytes);
    }

    QTcpServer server;
    // Becomes null by itself when the socket is deleted. A closed socket may still be held here,
    // so a test that waits for a second connection has to clear it first.
    QPointer<QTcpSocket> peer;
    QByteArray greeting; // sent on every new connection
    QByteArray replyToKey; // sent whenever a complete line has arrived
    QByteArray received;
    int connections = 0;
    int closed = 0;

signals:
    void gotData();
};

// A Qt message handler is a plain function and cannot capture a local list, so the collected lines
// live at namespace scope.
QStringList debugLines;
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    debugLines << msg;
}

const QByteArray DefaultKeys = "k0\nk1\nk2\n";

// Short link times for the tests of failures and reconnection, ms.
Stars::LinkTimes quickTimes(int handshakeMs)
{
    // With these values the delay doubles from 20 ms to 40 and 80 and then stays at 80, which the
    // log shows as 0.02, 0.04, 0.08, 0.08. Link times not set here keep their defaults.
    Stars::LinkTimes t;
    t.handshakeMs = handshakeMs;
    t.firstRetryMs = 20;
    t.maxRetryMs = 80;
    return t;
}

const QString FailedStyle = QStringLiteral("background-color: rgb(255, 192, 192);");

} // namespace

class tst_Stars : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void panelAtConstruction();
    void japaneseCaptions();
    void handshakeOrder();
    void challenge_data();
    void challenge();
    void noKey_data();
    void noKey();
    void verdict_data();
    void verdict();
    void verboseLogMasksTheKeys_data();
    void verboseLogMasksTheKeys();
    void linesAfterRefusalAreNotAChallenge();
    void connectWhileConnectingChangesNothing();
    void portOutside16BitsDoesNotWrap();
    void acceptanceAndMessageInOneRead();
    void sending_data();
    void sending();
    void sendingWhileNotConnected_data();
    void sendingWhileNotConnected();
    void busyAnnouncedOnChange();
    void builtInAnswers_data();
    void builtInAnswers();
    void routing_data();
    void routing();
    void failedAttempt_data();
    void failedAttempt();
    void userDisconnect();
    void serverDropThenReconnect();
    void firstConnectionIsRetried();
    void userDisconnectStopsReconnecting();
    void flappingServerBacksOff_data();
    void flappingServerBacksOff();
    void longLines_data();
    void longLines();
    void destroyWhileConnected();
    void historyGrowsOnlyOnChange();
    void historyReading();

private:
    void prepare(Stars &s, FakeServer &srv, const QByteArray &keys = DefaultKeys, const QString &name = "Pelnor");
    bool handshake(Stars &s, FakeServer &srv);
    void writeFile(const QString &name, const QByteArray &bytes);
    QByteArray history() const;
    static void typeInto(QLineEdit *le, const QString &text);

    // Created in init and deleted in cleanup, which QTest runs around each test function and each
    // data row. No key file or history is carried from one to the next.
    ScratchWorkDir *tmp = nullptr;
};

void tst_Stars::init()
{
    tmp = new ScratchWorkDir;
    QVERIFY(tmp->isValid());
}

void tst_Stars::cleanup()
{
    delete tmp;
    tmp = nullptr;
}

void tst_Stars::writeFile(const QString &name, const QByteArray &bytes)
{
    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but the
    // calling function goes on.
    QVERIFY(ScratchFiles::writeFile(name, bytes));
}

QByteArray tst_Stars::history() const
{
    QFile f("SSVHistory.dat");
    // A missing file and an empty one both give an empty array, so a test that cares about the
    // difference asks QFile::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void tst_Stars::typeInto(QLineEdit *le, const QString &text)
{
    // clear() and the key clicks only change the text. It is the Return key that makes QLineEdit
    // emit editingFinished, as when a user confirms an entry.
    le->clear();
    QTest::keyClicks(le, text);
    QTest::keyClick(le, Qt::Key_Return);
}

void tst_Stars::prepare(Stars &s, FakeServer &srv, const QByteArray &keys, const QString &name)
{
    // Nothing is connected here, so a test can still change the link times, the greeting or the
    // port before it starts the connection. The server must be listening already, since its port
    // is read now.
    writeFile("node.key", keys);
    s.setNameOnStars(name);
    s.setKeyFile("node.key");
    s.setHost("127.0.0.1");
    s.setPort(QString::number(srv.port()));
}

// Connects, answers challenge 0 (key k0) and accepts it.
bool tst_Stars::handshake(Stars &s, FakeServer &srv)
{
    s.connectToStars();
    // Waits for a connection by testing peer, so peer must be null on entry; a socket left from an
    // earlier connection would end the wait at once. A timeout returns false, and the callers turn
    // that into a failure with QVERIFY.
    if (!QTest::qWaitFor([&] { return !srv.peer.isNull(); }))
        return false;
    srv.send("0\n");
    if (!QTest::qWaitFor([&] { return srv.received.endsWith('\n'); }))
        return false;
    // The key line is thrown away before the verdict goes out, so that later comparisons of
    // received see just what the test itself provokes.
    srv.received.clear();
    srv.send("System>" + s.nameOnStars().toLatin1() + " Ok:\n");
    return QTest::qWaitFor([&] { return s.isConnected(); });
}

void tst_Stars::panelAtConstruction()
{
    Stars s;
    // The panel's widgets are found by object name. If one is renamed, findChild returns null,
    // which the QVERIFY below reports for these two.
    auto *status = s.findChild<QLabel *>("statusL");
    auto *button = s.findChild<QPushButton *>("connectB");
    QVERIFY(status && button);
    QCOMPARE(status->text(), QStringLiteral("Disconnected"));
    QCOMPARE(status->styleSheet(), QStringLiteral("background-color: rgb(176, 192, 192);"));
    QCOMPARE(button->text(), QStringLiteral("Connect"));
    QCOMPARE(s.stat(), ConnectStat::Disconnected);
    QVERIFY(!s.busy());

    QStringList names;
    // The names are compared as a list, so the order of captionLabels counts as well as its
    // contents.
    for (QLabel *l : s.captionLabels)
        names << l->objectName();
    QCOMPARE(names, (QStringList { "L01", "L02", "L03", "L04", "L05", "L06" }));
}

void tst_Stars::japaneseCaptions()
{
    QTranslator ja;
    QVERIFY(ja.load(":/Zentrel_ja_JP.qm"));
    // The translator is needed only while the panel is built: it is removed again right after, and
    // the captions are still expected in Japanese.
    QVERIFY(QCoreApplication::installTranslator(&ja));
    Stars s;
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(s.findChild<QLabel *>("L01")->text(), QStringLiteral("STARS上の名前"));
    QCOMPARE(s.findChild<QLabel *>("L03")->text(), QStringLiteral("接続先"));
    QCOMPARE(s.findChild<QLabel *>("L04")->text(), QStringLiteral("Port"));
    QCOMPARE(s.findChild<QLabel *>("L06")->text(), QStringLiteral("状態"));
    // The connection state captions stay English.
    QCOMPARE(s.findChild<QLabel *>("statusL")->text(), QStringLiteral("Disconnected"));
    QCOMPARE(s.findChild<QPushButton *>("connectB")->text(), QStringLiteral("Connect"));
}

void tst_Stars::handshakeOrder()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv, "k0\nsecret-key-1\nk2\n");
    auto *status = s.findChild<QLabel *>("statusL");

    QStringList events;
    QList<QColor> colours;
    // Verbose lines, log lines, the ready signal and the bytes on the wire all go into one list,
    // so the comparison below checks their order among one another and not just their number.
    connect(&s, &Stars::vlog, this, [&](const QString &m, const QColor &c) {
        events << "vlog " + m;
        colours << c;
    });
    connect(&s, &Stars::log, this, [&](const QString &m, const QColor &c) {
        events << "log " + m;
        colours << c;
    });
    connect(&s, &Stars::starsIsReady, this, [&] { events << "ready"; });
    QString panelWhileJudged;
    connect(&srv, &FakeServer::gotData, this, [&] {
        if (!srv.received.endsWith('\n'))
            return;
        // The server notes the key line and answers from within the same handler, so the place of
        // "wire" in the list marks the moment between key and verdict.
        events << "wire " + QString::fromLatin1(srv.received);
        srv.received.clear();
        // Connecting is on the panel only between the key and the verdict, so the text is read
        // here, before the acceptance is sent.
        panelWhileJudged = status->text();
        srv.send("System>Pelnor Ok: welcome\n");
    });

    debugLines.clear();
    // Debug output is caught to prove that the key does not reach it. The previous handler goes
    // back before the comparisons, so that their own messages are printed as usual.
    const QtMessageHandler old = qInstallMessageHandler(captureDebug);
    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    // TCP is up, but nothing changes before the challenge.
    QCOMPARE(s.stat(), ConnectStat::Disconnected);
    QCOMPARE(status->text(), QStringLiteral("Disconnected"));

    // There are three keys, and 7 % 3 = 1 picks the second one, "secret-key-1". The log must show
    // it as ***, while the wire carries it in full.
    srv.send("7\n");
    // The seventh entry is the log line "Connected To Stars", which comes after the ready signal,
    // so waiting for the number means waiting for the end of the handshake.
    QTRY_COMPARE(events.size(), 7);
    qInstallMessageHandler(old);

    const QString keyPath = QDir(tmp->path()).absoluteFilePath("node.key");
    QCOMPARE(events,
        (QStringList { "vlog msg from stars[7]", "log opening key file [" + keyPath + "]",
            "log sending key [Pelnor][***]", "wire Pelnor secret-key-1\n",
            "vlog msg from stars[System>Pelnor Ok: welcome]", "ready", "log Connected To Stars" }));
    for (const QColor &c : colours)
        QCOMPARE(c, QColor(Qt::black));
    QCOMPARE(panelWhileJudged, QStringLiteral("Connecting"));
    QCOMPARE(status->text(), QStringLiteral("Connected"));
    QVERIFY(s.isConnected());
    QVERIFY(!debugLines.join('\n').contains("secret-key-1"));
}

void tst_Stars::challenge_data()
{
    // Byte columns need their values wrapped in QByteArray, because a bare string literal would be
    // stored as a QString and not match the column type.
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("7 with three keys gives position 1")
        << DefaultKeys << "Pelnor" << QByteArray("7\n") << QByteArray("Pelnor k1\n");
    // 4 % 3 = 1 selects the empty second line, and the blank after the name still goes out. If
    // empty lines were skipped, two keys would be left and 4 % 2 = 0 would send k0.
    QTest::newRow("an empty key line is a key")
        << QByteArray("k0\n\nk2\n") << "Pelnor" << QByteArray("4\n") << QByteArray("Pelnor \n");
    QTest::newRow("not a number gives 0") << DefaultKeys << "Pelnor" << QByteArray("x7\n") << QByteArray("Pelnor k0\n");
    QTest::newRow("blanks around the number")
        << DefaultKeys << "Pelnor" << QByteArray("  2 \r\n") << QByteArray("Pelnor k2\n");
    // 4294967298 is 2 to the power of 32, plus 2. Cut down to 32 bits it would become 2 and select
    // k2; instead it counts as no number and gives 0, so k0 is sent.
    QTest::newRow("beyond 32 bits gives 0")
        << DefaultKeys << "Pelnor" << QByteArray("4294967298\n") << QByteArray("Pelnor k0\n");
    // In C++ -1 % 3 is -1, which is no index. Moved up by the count it becomes 2, hence k2. Read
    // as an unsigned 32-bit number, 4294967295 % 3 would be 0 and select k0.
    QTest::newRow("negative selects inside the list")
        << DefaultKeys << "Pelnor" << QByteArray("-1\n") << QByteArray("Pelnor k2\n");
    // -6 % 3 is already 0 and must stay there: adding the count to it without a further check
    // would give 3, one past the last key.
    QTest::newRow("negative multiple of the count")
        << DefaultKeys << "Pelnor" << QByteArray("-6\n") << QByteArray("Pelnor k0\n");
    // Blanks at both ends go, the carriage return among them, and the run of blank, tab and blank
    // inside becomes one blank.
    QTest::newRow("keys are simplified") << QByteArray("  a \t b  \r\nk1\n") << "Pelnor" << QByteArray("0\n")
                                         << QByteArray("Pelnor a b\n");
    QTest::newRow("last line without LF")
        << QByteArray("k0\nk1") << "Pelnor" << QByteArray("3\n") << QByteArray("Pelnor k1\n");
    // The carriage return and the line feed become one blank each, so two blanks stand inside the
    // name.
    QTest::newRow("line break in the node name stays in one line")
        << DefaultKeys << "Pel\r\nnor" << QByteArray("1\n") << QByteArray("Pel  nor k1\n");
}

void tst_Stars::challenge()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, name);
    QFETCH(QByteArray, challenge);
    QFETCH(QByteArray, wire);

    Stars s;
    FakeServer srv;
    prepare(s, srv, keys, name);
    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    srv.send(challenge);
    QTRY_COMPARE(srv.received, wire);
    // The server gives no verdict, so the client has to stay in Connecting after it has sent the
    // key.
    QCOMPARE(s.stat(), ConnectStat::Connecting);
}

void tst_Stars::noKey_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("logs");

    // The data function runs before init, so neither the scratch directory nor the server's port
    // exists yet. %1 and %2 hold their places until noKey fills them in.
    const QString path = "[%1]";
    QTest::newRow("empty key file") << true
                                    << QStringList { "opening key file " + path,
                                           "I have no key to exchange with Stars.",
                                           "Can't connect to Stars at [%2]: no key in " + path };
    QTest::newRow("missing key file") << false
                                      << QStringList { "opening key file " + path, "Can't open key file " + path,
                                             "I have no key to exchange with Stars.",
                                             "Can't connect to Stars at [%2]: no key in " + path };
}

void tst_Stars::noKey()
{
    QFETCH(bool, fileExists);
    QFETCH(QStringList, logs);

    Stars s;
    FakeServer srv;
    // An empty array still creates the file, which is the case of the first row; the second row
    // then removes it.
    prepare(s, srv, QByteArray());
    if (!fileExists) {
        QVERIFY(QFile::remove("node.key"));
    }
    const QString keyPath = QDir(tmp->path()).absoluteFilePath("node.key");
    for (QString &l : logs)
        l.replace("[%1]", "[" + keyPath + "]").replace("[%2]", "[127.0.0.1:" + s.port() + "]");

    QStringList logged;
    connect(&s, &Stars::log, this, [&](const QString &m) { logged << m; });
    QSignalSpy notReady(&s, &Stars::starsIsNotReady);

    // Reported at once: the client hangs up, having sent nothing, and is Disconnected.
    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    srv.send("1\n");
    // The last expected line is the final report, so the state can be checked as soon as the
    // number is reached. Extra or reordered lines show up in the comparison that follows.
    QTRY_COMPARE(logged.size(), logs.size());
    QCOMPARE(logged, logs);
    QCOMPARE(s.stat(), ConnectStat::Disconnected);
    QCOMPARE(notReady.count(), 1);
    QCOMPARE(s.findChild<QLabel *>("statusL")->text(), QStringLiteral("Failed"));
    // A missing key is not a lost link, so no series of tries begins.
    QVERIFY(!s.isReconnecting());
    QTRY_COMPARE(srv.closed, 1);
    QCOMPARE(srv.received, QByteArray());

    // Once the file is mended, Connect works.
    writeFile("node.key", DefaultKeys);
    // The pointer may still hold the first, closed socket. handshake would take it for the new
    // connection and send its challenge there.
    srv.peer.clear();
    QVERIFY(handshake(s, srv));
    QCOMPARE(srv.connections, 2);
    QCOMPARE(s.findChild<QLabel *>("statusL")->text(), QStringLiteral("Connected"));
}

void tst_Stars::verdict_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("acceptance") << QByteArray("System>Pelnor Ok:\n") << true;
    QTest::newRow("acceptance with more text") << QByteArray("System>Pelnor Ok: you are in\n") << true;
    QTest::newRow("error from System") << QByteArray("System>Pelnor Er: Bad key\n") << false;
    // "PelnorX" begins with the client's own name, so a comparison of the beginning alone would
    // accept it.
    QTest::newRow("another node name") << QByteArray("System>PelnorX Ok:\n") << false;
    QTest::newRow("node name in other case") << QByteArray("System>pelnor Ok:\n") << false;
    QTest::newRow("not from System") << QByteArray("Dravik>Pelnor Ok:\n") << false;
    QTest::newRow("leading blank") << QByteArray(" System>Pelnor Ok:\n") << false;
}

void tst_Stars::verdict()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);

    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QSignalSpy ready(&s, &Stars::starsIsReady);
    QSignalSpy notReady(&s, &Stars::starsIsNotReady);
    QStringList logged;
    connect(&s, &Stars::log, this, [&](const QString &m) { logged << m; });

    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    srv.send("0\n");
    QTRY_COMPARE(srv.received, QByteArray("Pelnor k0\n"));
    srv.send(line);

    if (accepted) {
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(s.stat(), ConnectStat::Connected);
        QCOMPARE(logged.last(), QStringLiteral("Connected To Stars"));
    } else {
        QTRY_COMPARE(notReady.count(), 1);
        QCOMPARE(s.stat(), ConnectStat::Disconnected);
        QCOMPARE(ready.count(), 0);
        QVERIFY(!logged.contains("Connected To Stars"));
        // A refused client closes the connection itself; the server side merely observes it.
        QTRY_COMPARE(srv.closed, 1);
    }
}

void tst_Stars::verboseLogMasksTheKeys_data()
{
    QTest::addColumn<QByteArray>("verdict");
    QTest::addColumn<QByteArray>("after"); // a line once accepted
    QTest::addColumn<QString>("shown"); // the verbose line of the last of them

    QTest::newRow("a refusal that echoes the key sent")
        << QByteArray("System>Pelnor Er: Bad key pel-key-0\n") << QByteArray()
        << "msg from stars[System>Pelnor Er: Bad key ***]";
    QTest::newRow("an acceptance that echoes it") << QByteArray("System>Pelnor Ok: welcome pel-key-0\n") << QByteArray()
                                                  << "msg from stars[System>Pelnor Ok: welcome ***]";
    // Challenge 0 sent the first key, so neither key in this line has been on the wire. They stand
    // side by side and are masked one by one, which gives six asterisks.
    QTest::newRow("a node that sends another key of the file")
        << QByteArray("System>Pelnor Ok:\n") << QByteArray("Dravik>Pelnor Echo pel-key-2pel-key-1 x\n")
        << "msg from stars[Dravik>Pelnor Echo ****** x]";
}

// The verbose log shows every line received; no key of the key file may appear in it.
void tst_Stars::verboseLogMasksTheKeys()
{
    QFETCH(QByteArray, verdict);
    QFETCH(QByteArray, after);
    QFETCH(QString, shown);

    Stars s;
    FakeServer srv;
    // The three keys share the beginning "pel-key-", so a single search at the end finds any of
    // them left in clear.
    prepare(s, srv, "pel-key-0\npel-key-1\npel-key-2\n");
    QStringList verbose;
    connect(&s, &Stars::vlog, this, [&](const QString &m) { verbose << m; });
    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    srv.send("0\n");
    QTRY_COMPARE(srv.received, QByteArray("Pelnor pel-key-0\n"));
    srv.send(verdict + after);
    // The challenge and the verdict give two verbose lines, and the line after an acceptance makes
    // a third.
    QTRY_COMPARE(verbose.size(), after.isEmpty() ? 2 : 3);
    QCOMPARE(verbose.last(), shown);
    QVERIFY(!verbose.join('\n').contains("pel-key-"));
}

void tst_Stars::linesAfterRefusalAreNotAChallenge()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    srv.send("0\n");
    QTRY_COMPARE(srv.received, QByteArray("Pelnor k0\n"));
    srv.received.clear();

    QSignalSpy notReady(&s, &Stars::starsIsNotReady);
    // The refusal and two numbers go out in one write. If the client went back to waiting for a
    // challenge while it still had lines to read, it would take 1 or 2 for one and send a key.
    srv.send("System>Pelnor Er: refused\n1\n2\n");
    QTRY_COMPARE(notReady.count(), 1);
    QTRY_COMPARE(srv.closed, 1);
    // received was cleared after the first key, so it stays empty only if no second key was sent.
    QCOMPARE(srv.received, QByteArray());
    QCOMPARE(s.stat(), ConnectStat::Disconnected);
}

void tst_Stars::connectWhileConnectingChangesNothing()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    auto *button = s.findChild<QPushButton *>("connectB");
    auto *status = s.findChild<QLabel *>("statusL");

    // Twice while TCP is being set up, once more before the challenge.
    button->click();
    // The first click has already started the attempt. The count of one connection at the end
    // shows that the further clicks neither started another nor broke this one off.
    button->click();
    QTRY_VERIFY(srv.peer);
    button->click();
    srv.send("0\n");
    QTRY_COMPARE(srv.received, QByteArray("Pelnor k0\n"));
    QCOMPARE(status->text(), QStringLiteral("Connecting"));

    // While the key is judged.
    QSignalSpy notReady(&s, &Stars::starsIsNotReady);
    // In Connecting the button emits askDisconnect, as the ConnectStat tests show, yet the
    // handshake is expected to go on and be accepted.
    button->click();
    QCOMPARE(s.stat(), ConnectStat::Connecting);
    QCOMPARE(status->text(), QStringLiteral("Connecting"));
    QCOMPARE(button->text(), QStringLiteral("Connecting"));

    srv.send("System>Pelnor Ok:\n");
    QTRY_VERIFY(s.isConnected());
    QCOMPARE(srv.connections, 1);
    QCOMPARE(srv.closed, 0);
    QCOMPARE(notReady.count(), 0);
}

void tst_Stars::portOutside16BitsDoesNotWrap()
{
    // 65536 more than the port of "wrapped" would land there if the number were cut to 16 bits.
    FakeServer wrapped;
    FakeServer right;
    Stars s;
    prepare(s, right);
    // With a port of 50000, for example, the number set is 115536, whose low 16 bits are 50000
    // again.
    s.setPort(QString::number(int(wrapped.port()) + 65536));
    s.connectToStars();

    s.setPort(QString::number(right.port()));
    // The comma expression calls connectToStars anew at each poll until the server has seen a
    // connection, in case the first attempt is not over yet. Repeating it is harmless here: no
    // challenge is sent, so the client cannot reach Connected, where the same call would hang up.
    QTRY_VERIFY((s.connectToStars(), right.connections == 1));
    QCOMPARE(wrapped.connections, 0);
}

void tst_Stars::acceptanceAndMessageInOneRead()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QSignalSpy events(&s, &Stars::anyEvent);
    s.connectToStars();
    QTRY_VERIFY(srv.peer);
    srv.send("0\n");
    QTRY_VERIFY(srv.received.endsWith('\n'));
    // Both lines go out in one write and may arrive in one read. The second is dispatched as a
    // message only if the client has become Connected before it takes the next line from its
    // buffer.
    srv.send("System>Pelnor Ok:\nDravik>Pelnor _EvStartMeas\n");
    QTRY_COMPARE(events.count(), 1);
    const AMsg m = events.at(0).at(0).value<AMsg>();
    // The underscore marks an event on the wire and is not part of the name that is looked up.
    QCOMPARE(m.msg, QStringLiteral("EvStartMeas"));
    QCOMPARE(m.id, MsgId::EvStartMeas);
}

void tst_Stars::sending_data()
{
    // op selects the send function in sending(). A row leaves the columns its function does not
    // use empty, and the wire column includes the closing line feed.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("received"); // the message answered by "ans" and "ok"
    QTest::addColumn<QString>("ch");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text"); // command, event or answer
    QTest::addColumn<QString>("val");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("command") << "cmd"
                             << ""
                             << ""
                             << "Dravik.remote"
                             << "RemoteOn"
                             << "" << QByteArray("Pelnor>Dravik.remote RemoteOn\n");
    QTest::newRow("command with value") << "cmdV"
                                        << ""
                                        << ""
                                        << "Dravik.remote"
                                        << "SetEnergy"
                                        << "8979.0" << QByteArray("Pelnor>Dravik.remote SetEnergy 8979.0\n");
    // With an empty value the separating blank is left out too. The empty answer further down
    // differs: there the blank after the command stays.
    QTest::newRow("empty value leaves no trailing blank") << "cmdV"
                                                          << ""
                                                          << ""
                                                          << "System"
                                                          << "listnodes"
                                                          << "" << QByteArray("Pelnor>System listnodes\n");
    QTest::newRow("command from a channel") << "cmdV"
                                            << ""
                                            << "exec"
                                            << "Dravik"
                                            << "MoveTo"
                                            << "1 2" << QByteArray("Pelnor.exec>Dravik MoveTo 1 2\n");
    // An event has no receiver to choose: it goes to System, with an underscore put before its
    // text.
    QTest::newRow("event") << "event"
                           << ""
                           << ""
                           << ""
                           << "EvSomething 1 2"
                           << "" << QByteArray("Pelnor>System _EvSomething 1 2\n");
    QTest::newRow("event from a channel") << "event"
                                          << ""
                                          << "ch"
                                          << ""
                                          << "Ev"
                                          << "" << QByteArray("Pelnor.ch>System _Ev\n");
    QTest::newRow("answer to a channel") << "ans"
                                         << "Dravik.remote>Pelnor @GetBlockNum 5"
                                         << ""
                                         << ""
                                         << "0"
                                         << "" << QByteArray("Pelnor>Dravik.remote @GetBlockNum 0\n");
    // The answer swaps the two ends of the received line, channel included. The command keeps a
    // single @ although the received message already had one.
    QTest::newRow("answer in the name of the receiver's channel")
        << "ans"
        << "System>Pelnor.ch @listnodes Dravik Pelnor"
        << ""
        << ""
        << "x"
        << "" << QByteArray("Pelnor.ch>System @listnodes x\n");
    QTest::newRow("empty answer keeps its blank") << "ans"
                                                  << "X>Pelnor Foo"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "" << QByteArray("Pelnor>X @Foo \n");
    QTest::newRow("ok") << "ok"
                        << "X.c>Pelnor Foo 1"
                        << ""
                        << ""
                        << ""
                        << "" << QByteArray("Pelnor>X.c @Foo Ok:\n");
    // The two characters that Latin-1 lacks become one question mark each, and the accented letter
    // goes out as the single byte E9.
    QTest::newRow("characters outside Latin-1")
        << "cmdV"
        << ""
        << ""
        << "X"
        << "SetComment"
        << "Cu \u8a66\u6599 \u00e9" << QByteArray("Pelnor>X SetComment Cu ?? \xe9\n");
    // The server splits its input at line feeds, so a break left in the value would make
    // "Dravik.remote>X Stop" a line of its own.
    QTest::newRow("line break in a value stays in one line")
        << "cmdV"
        << ""
        << ""
        << "X"
        << "SetComment"
        << "a\nDravik.remote>X Stop" << QByteArray("Pelnor>X SetComment a Dravik.remote>X Stop\n");
    // Each break character becomes one blank, wherever it stands. The receiver "X\n" gives "X "
    // and the separator follows, hence the two blanks before A.
    QTest::newRow("line breaks in command, channel and receiver") << "cmdV"
                                                                  << ""
                                                                  << "c\r"
                                                                  << "X\n"
                                                                  << "A\r\nB"
                                                                  << "" << QByteArray("Pelnor.c >X  A  B\n");
    QTest::newRow("line break in an event") << "event"
                                            << ""
                                            << ""
                                            << ""
                                            << "Ev\n1"
                                            << "" << QByteArray("Pelnor>System _Ev 1\n");
    QTest::newRow("line break in an answer") << "ans"
                                             << "X>Pelnor Foo"
                                             << ""
                                             << ""
                                             << "a\rb"
                                             << "" << QByteArray("Pelnor>X @Foo a b\n");
}

void tst_Stars::sending()
{
    QFETCH(QString, op);
    QFETCH(QString, received);
    QFETCH(QString, ch);
    QFETCH(QString, to);
    QFETCH(QString, text);
    QFETCH(QString, val);
    QFETCH(QByteArray, wire);

    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QVERIFY(handshake(s, srv));
    s.setLogSendingMsg(true);

    QStringList results;
    // The three result signals have the same signature, so one loop connects them all to the same
    // list. Its size of 1 then shows that one send reports exactly once.
    for (auto sig : { &Stars::sendingAskToStars, &Stars::sendingEventToStars, &Stars::sendingAnsToStars })
        connect(&s, sig, this, [&](const QString &r) { results << r; });
    QStringList logged;
    QList<QColor> colours;
    connect(&s, &Stars::log, this, [&](const QString &m, const QColor &c) {
        logged << m;
        colours << c;
    });

    AMsg m;
    // Rows for commands and events parse an empty text here, and their branches below do not use
    // the result.
    m.parse(received);
    if (op == "cmd")
        s.sendCmd(ch, to, text);
    else if (op == "cmdV")
        s.sendCmdV(ch, to, text, val);
    else if (op == "event")
        s.sendEvent(ch, text);
    else if (op == "ans")
        s.sendAns(m, text);
    else
        s.sendOk(m);

    QTRY_COMPARE(srv.received, wire);
    // The result and the log carry the line as built; the wire has its Latin-1 form.
    QCOMPARE(results.size(), 1);
    // chopped(1) removes the line feed, which belongs to the wire and not to the reported text.
    QCOMPARE(results.at(0).toLatin1(), wire.chopped(1));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.at(0).toLatin1(), "---- Snd " + wire.chopped(1));
    QCOMPARE(colours, QList<QColor> { QColor(0, 200, 120) });
}

void tst_Stars::sendingWhileNotConnected_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("result");

    QTest::newRow("command") << "cmd"
                             << "Stars is not ready (Pelnor>Dravik RemoteOn)";
    QTest::newRow("event") << "event"
                           << "Stars is not ready (Pelnor>System _EvX 1)";
    QTest::newRow("answer") << "ans"
                            << "Stars is not ready (Pelnor>X @Foo Ok:)";
}

void tst_Stars::sendingWhileNotConnected()
{
    QFETCH(QString, op);
    QFETCH(QString, result);

    // No server is needed: the client has not been connected, and the result is expected as soon
    // as the send call returns.
    Stars s;
    s.setNameOnStars("Pelnor");
    s.setLogSendingMsg(true);
    QSignalSpy ask(&s, &Stars::sendingAskToStars);
    QSignalSpy event(&s, &Stars::sendingEventToStars);
    QSignalSpy ans(&s, &Stars::sendingAnsToStars);
    QSignalSpy logged(&s, &Stars::log);

    AMsg m;
    m.parse("X>Pelnor Foo");
    if (op == "cmd")
        s.sendCmd("", "Dravik", "RemoteOn");
    else if (op == "event")
        s.sendEvent("", "EvX 1");
    else
        s.sendOk(m);

    QSignalSpy &spy = op == "cmd" ? ask : op == "event" ? event : ans;
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), result);
    // The sum over the three spies shows that the two other signals stayed silent.
    QCOMPARE(ask.count() + event.count() + ans.count(), 1);
    // Logging of sent messages is switched on, yet a message that was not sent must leave no line
    // in the log.
    QCOMPARE(logged.count(), 0);
}

void tst_Stars::busyAnnouncedOnChange()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QVERIFY(handshake(s, srv));
    QSignalSpy events(&s, &Stars::sendingEventToStars);

    // false is already the starting value, so this call announces nothing, and neither does the
    // second setBusy(true) below.
    s.setBusy(false);
    s.setBusy(true);
    s.setBusy(true);
    QVERIFY(s.busy());
    // The request closes the sequence: its answer goes out behind anything sent earlier, so a
    // surplus event would stand before it and spoil the comparison.
    srv.send("X>Pelnor IsBusy\n");
    QTRY_COMPARE(srv.received, QByteArray("Pelnor>System _ChangedIsBusy 1\nPelnor>X @IsBusy 1\n"));
    srv.received.clear();

    s.setBusy(false);
    QTRY_COMPARE(srv.received, QByteArray("Pelnor>System _ChangedIsBusy 0\n"));
    // Four calls of setBusy brought two events, one for each real change.
    QCOMPARE(events.count(), 2);

    // A change while disconnected is stored and its event lost.
    Stars offline;
    offline.setBusy(true);
    QVERIFY(offline.busy());
}

void tst_Stars::builtInAnswers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("Hello") << QByteArray("X>Pelnor Hello\n")
                           << QByteArray("Pelnor>X @Hello Hello! I am Pelnor. Nice to meet you!\n");
    QTest::newRow("IsBusy") << QByteArray("X>Pelnor IsBusy\n") << QByteArray("Pelnor>X @IsBusy 0\n");
    QTest::newRow("Help") << QByteArray("X>Pelnor Help\n")
                          << QByteArray("Pelnor>X @Help Commands : Hello Help IsBusy Connected Disconnected "
                                        "EvChangerMoving EvMovingCurTh EvEndDarkMeas EvStartMeas EvEndMeas "
                                        "EvStartQMeas EvEndQMeas EvErrStartXAFSMeas EvErrRemote EvErrChangerMove "
                                        "RemoteOn listnodes GetBlockNum\n");
    QTest::newRow("Help IsBusy") << QByteArray("X>Pelnor Help IsBusy\n")
                                 << QByteArray("Pelnor>X @Help : Answer if Pelnor is busy\n");
    // A listed name without a description is answered with an empty text, while a name missing
    // from the table gets the Er: answer.
    QTest::newRow("Help for an event") << QByteArray("X>Pelnor Help EvStartMeas\n")
                                       << QByteArray("Pelnor>X @Help : \n");
    QTest::newRow("Help Foo") << QByteArray("X>Pelnor Help Foo\n")
                              << QByteArray("Pelnor>X @Help Er: Command [Foo] not found.\n");
    QTest::newRow("Help looks at the first parameter only")
        << QByteArray("X>Pelnor Help Foo Hello\n") << QByteArray("Pelnor>X @Help Er: Command [Foo] not found.\n");
    // The carriage return is not taken as part of the command. The answer comes from the addressed
    // Pelnor.sub, but the greeting gives the plain node name.
    QTest::newRow("answered from the addressed channel") << QByteArray(
        "X.ch>Pelnor.sub Hello\r\n") << QByteArray("Pelnor.sub>X.ch @Hello Hello! I am Pelnor. Nice to meet you!\n");
}

void tst_Stars::builtInAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);

    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QVERIFY(handshake(s, srv));
    QSignalSpy asks(&s, &Stars::anyAsk);
    QSignalSpy answers(&s, &Stars::sendingAnsToStars);

    srv.send(request);
    QTRY_COMPARE(srv.received, answer);
    QCOMPARE(answers.count(), 1);
    // Requests the client answers by itself are not passed on through anyAsk, so the rest of the
    // program does not see them.
    QCOMPARE(asks.count(), 0);
}

void tst_Stars::routing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("signal"); // "ans", "event", "ask" or "" for none
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("firstParam");

    // The first character of the message decides the signal: @ gives anyAns, an underscore gives
    // anyEvent, and neither gives anyAsk. The ids are those of the standard table, with 19 for
    // names it does not list.
    QTest::newRow("answer of the target") << QByteArray("Dravik.remote>Pelnor @GetBlockNum 5") << "ans" << 17 << "5";
    QTest::newRow("listed event") << QByteArray("Dravik>Pelnor _EvStartMeas") << "event" << 7 << "";
    QTest::newRow("unlisted event") << QByteArray("Dravik>Pelnor _EvOther 3") << "event" << 19 << "3";
    QTest::newRow("unknown request") << QByteArray("X>Pelnor Foo bar") << "ask" << 19 << "bar";
    QTest::newRow("listed request that is not built in") << QByteArray("X>Pelnor listnodes") << "ask" << 15 << "";
    QTest::newRow("lower-case hello is no built-in") << QByteArray("X>Pelnor hello") << "ask" << 19 << "";
    // A name that is built in as a request is not answered when it comes as an answer or an event;
    // otherwise two nodes could go on answering one another.
    QTest::newRow("answer named Hello is not answered")
        << QByteArray("X>Pelnor @Hello Hello! I am X.") << "ans" << 0 << "Hello!";
    QTest::newRow("event named IsBusy is not answered") << QByteArray("X>Pelnor _IsBusy") << "event" << 2 << "";
    QTest::newRow("header only is dropped") << QByteArray("Dravik>Pelnor") << "" << 0 << "";
    QTest::newRow("no header is dropped") << QByteArray("garbage line") << "" << 0 << "";
}

void tst_Stars::routing()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, signal);
    QFETCH(int, id);
    QFETCH(QString, firstParam);

    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QVERIFY(handshake(s, srv));
    QSignalSpy ans(&s, &Stars::anyAns);
    QSignalSpy event(&s, &Stars::anyEvent);
    QSignalSpy ask(&s, &Stars::anyAsk);

    // A sentinel event behind the line shows that the line has been handled.
    srv.send(line + "\nS>Pelnor _Sentinel\n");
    QTRY_VERIFY(!event.isEmpty() && event.last().at(0).value<AMsg>().msg == "Sentinel");
    // The sentinel is taken out again, so the counts below concern the line under test alone.
    event.removeLast();

    QCOMPARE(ans.count(), signal == "ans" ? 1 : 0);
    QCOMPARE(event.count(), signal == "event" ? 1 : 0);
    QCOMPARE(ask.count(), signal == "ask" ? 1 : 0);
    // None of these lines may cause the client to send anything of its own.
    QCOMPARE(srv.received, QByteArray());
    if (signal.isEmpty())
        return;
    QSignalSpy &spy = signal == "ans" ? ans : signal == "event" ? event : ask;
    const AMsg m = spy.at(0).at(0).value<AMsg>();
    QVERIFY(m.valid);
    QCOMPARE(qint32(m.id), id);
    QCOMPARE(m.firstParam, firstParam);
}

void tst_Stars::failedAttempt_data()
{
    // A greeting is sent as soon as a connection arrives, so "0\n" puts the client straight into
    // the challenge, while an empty one keeps it waiting.
    QTest::addColumn<QByteArray>("greeting"); // "-" for no server at all
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("reason");

    QTest::newRow("connection refused") << QByteArray("-") << QByteArray() << "Connection refused";
    // The 0.2 s is the handshake time of 200 ms set by the test. The two timeout rows tell apart
    // whether the challenge or the verdict failed to come.
    QTest::newRow("TCP accepted, no challenge")
        << QByteArray() << QByteArray() << "no challenge from the server within 0.2 s";
    QTest::newRow("challenge, no verdict") << QByteArray("0\n") << QByteArray() << "no answer to the key within 0.2 s";
    QTest::newRow("key refused") << QByteArray("0\n") << QByteArray("System>Pelnor Er: Bad key\n")
                                 << "the server refused the key: System>Pelnor Er: Bad key";
    QTest::newRow("key echoed in the refusal is masked")
        << QByteArray("0\n") << QByteArray("System>Pelnor Er: Bad key k0\n")
        << "the server refused the key: System>Pelnor Er: Bad key ***";
}

void tst_Stars::failedAttempt()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, reply);
    QFETCH(QString, reason);

    Stars s;
    FakeServer srv;
    prepare(s, srv);
    s.setLinkTimes(quickTimes(200));
    // prepare has already copied the port, so after closing the client aims at a port where nobody
    // listens.
    if (greeting == "-")
        srv.server.close();
    else
        srv.greeting = greeting;
    srv.replyToKey = reply;
    QStringList logged;
    QList<QColor> colours;
    connect(&s, &Stars::log, this, [&](const QString &m, const QColor &c) {
        logged << m;
        colours << c;
    });
    auto *status = s.findChild<QLabel *>("statusL");
    auto *button = s.findChild<QPushButton *>("connectB");

    button->click();
    const QString failure = "Can't connect to Stars at [127.0.0.1:" + s.port() + "]: " + reason;
    // The full line with the address goes to the log. The tool tip compared below holds just the
    // reason.
    QTRY_VERIFY(logged.contains(failure));
    QCOMPARE(colours.at(logged.indexOf(failure)), QColor(Qt::red));
    QCOMPARE(s.stat(), ConnectStat::Disconnected);
    QCOMPARE(status->text(), QStringLiteral("Failed"));
    QCOMPARE(status->styleSheet(), FailedStyle);
    QCOMPARE(status->toolTip(), reason);
    QCOMPARE(button->text(), QStringLiteral("Connect"));
    // A failed attempt of the user's is not tried again by itself, and a new Connect starts afresh.
    QVERIFY(!s.isReconnecting());
    // Without a listener there are no connections to count, so that row ends here.
    if (greeting != "-") {
        QCOMPARE(srv.connections, 1);
        button->click();
        QTRY_COMPARE(srv.connections, 2);
    }
}

void tst_Stars::userDisconnect()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QVERIFY(handshake(s, srv));
    auto *button = s.findChild<QPushButton *>("connectB");
    QCOMPARE(button->text(), QStringLiteral("Disconnect"));
    QSignalSpy notReady(&s, &Stars::starsIsNotReady);

    button->click();
    QTRY_COMPARE(notReady.count(), 1);
    QCOMPARE(s.stat(), ConnectStat::Disconnected);
    QCOMPARE(button->text(), QStringLiteral("Connect"));
    QTRY_COMPARE(srv.closed, 1);
    QVERIFY(!s.isReconnecting());
}

void tst_Stars::serverDropThenReconnect()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    // The handshake gets 5 s, far more than the retry delays of 20 to 80 ms, so that no handshake
    // timeout mixes with the failures under test.
    s.setLinkTimes(quickTimes(5000));
    QVERIFY(handshake(s, srv));
    QSignalSpy notReady(&s, &Stars::starsIsNotReady);
    QSignalSpy ready(&s, &Stars::starsIsReady);
    QStringList logged;
    connect(&s, &Stars::log, this, [&](const QString &m) { logged << m; });
    auto *status = s.findChild<QLabel *>("statusL");
    // Saved now because serverPort() returns 0 once the server is closed, while the client goes on
    // trying this number.
    const quint16 port = srv.port();

    // The server goes away: each try fails, the delay doubles up to its limit.
    srv.server.close();
    // The listener was closed first on purpose: a retry follows the loss after 20 ms and would
    // find it still open. abort() then drops the link at once, without a farewell line.
    srv.peer->abort();
    QTRY_COMPARE(notReady.count(), 1);
    QCOMPARE(s.findChild<QPushButton *>("connectB")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(status->text(), QStringLiteral("Reconnecting"));
    QSignalSpy ask(&s, &Stars::sendingAskToStars);
    // During the tries a send fails in the same way as when disconnected; nothing is kept for
    // later.
    s.sendCmd("", "Dravik", "RemoteOn");
    QVERIFY(ask.at(0).at(0).toString().startsWith("Stars is not ready ("));
    // Four failed tries are enough to see the doubling and the limit. The search for "(try 4)"
    // matches a single log line.
    QTRY_VERIFY(logged.filter("(try 4)").size() == 1);
    QVERIFY(s.isReconnecting());
    QVERIFY(logged.first().startsWith("Connection to Stars lost: "));
    QVERIFY(logged.first().endsWith("Reconnecting in 0.02 s."));
    // Failed try n announces entry n - 1. The first delay, 0.02, is missing from the list because
    // the line about the lost connection has announced it already.
    const QStringList next { "0.04", "0.08", "0.08", "0.08" };
    for (int n = 1; n <= 4; ++n) {
        const QStringList tries = logged.filter(QStringLiteral("(try %1)").arg(n));
        QCOMPARE(tries.size(), 1);
        QCOMPARE(tries.first(),
            QStringLiteral("Reconnection to Stars failed (try %1): Connection refused. Next try in %2 s.")
                .arg(n)
                .arg(next[n - 1]));
    }

    // Back: the next try is accepted, announced as the first connection was.
    srv.greeting = "0\n";
    // From here on the server completes a handshake by itself. The helper handshake() would not
    // do, as it calls connectToStars, which stops a running series.
    srv.replyToKey = "System>Pelnor Ok:\n";
    // The script is in place before the port opens again, because the next try may come in at
    // once.
    QVERIFY(srv.server.listen(QHostAddress::LocalHost, port));
    QTRY_COMPARE(ready.count(), 1);
    QVERIFY(!s.isReconnecting());
    QCOMPARE(status->text(), QStringLiteral("Connected"));
    QCOMPARE(logged.last(), QStringLiteral("Connected To Stars"));
    // The first connection and the successful try; the failed ones were refused and did not reach
    // the server.
    QCOMPARE(srv.connections, 2);
    srv.received.clear();
    s.sendCmd("", "Dravik", "RemoteOn");
    QTRY_COMPARE(srv.received, QByteArray("Pelnor>Dravik RemoteOn\n"));
}

void tst_Stars::firstConnectionIsRetried()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    s.setLinkTimes(quickTimes(5000));
    const quint16 port = srv.port();
    srv.server.close();
    QStringList logged;
    connect(&s, &Stars::log, this, [&](const QString &m) { logged << m; });
    QSignalSpy changed(&s, &Stars::linkChanged);

    // The server is not up yet: the start-up connection goes on trying, as after a loss.
    s.connectAndRetry();
    // connectAndRetry differs from connectToStars in what follows a failure: the first attempt
    // announces a delay of 0.02 s, and failed try 1 then announces 0.04 s.
    QTRY_VERIFY(logged.filter("(try 2)").size() == 1);
    QCOMPARE(logged.first(),
        QStringLiteral("Can't connect to Stars at [127.0.0.1:%1]: Connection refused. Next try in 0.02 s.").arg(port));
    QCOMPARE(logged.filter("(try 1)").first(),
        QStringLiteral("Reconnection to Stars failed (try 1): Connection refused. Next try in 0.04 s."));
    QVERIFY(s.isReconnecting());
    QVERIFY(s.isTrying());
    // The reason stays available while the label reads "Reconnecting", and it is emptied once a
    // connection is accepted.
    QCOMPARE(s.failure(), QStringLiteral("Connection refused"));
    QCOMPARE(s.findChild<QLabel *>("statusL")->text(), QStringLiteral("Reconnecting"));
    QVERIFY(!changed.isEmpty());

    srv.greeting = "0\n";
    srv.replyToKey = "System>Pelnor Ok:\n";
    QVERIFY(srv.server.listen(QHostAddress::LocalHost, port));
    QTRY_VERIFY(s.isConnected());
    QVERIFY(!s.isReconnecting());
    QCOMPARE(s.failure(), QString());

    // Once connected, a later failed Connect of the user's is tried once, as before.
    s.connectToStars();
    // On a connected client connectToStars hangs up. Only the second call below is the new
    // attempt, made after the listener has gone.
    QTRY_COMPARE(s.stat(), ConnectStat::Disconnected);
    srv.server.close();
    s.connectToStars();
    QTRY_VERIFY(!s.failure().isEmpty());
    QVERIFY(!s.isReconnecting());
}

void tst_Stars::userDisconnectStopsReconnecting()
{
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    s.setLinkTimes(quickTimes(5000));
    QVERIFY(handshake(s, srv));
    QStringList logged;
    connect(&s, &Stars::log, this, [&](const QString &m) { logged << m; });
    const quint16 port = srv.port();
    srv.server.close();
    srv.peer->abort();
    // Waits for a failed try, so that the click falls in the middle of a running series.
    QTRY_VERIFY(logged.filter("(try 1)").size() == 1);

    auto *button = s.findChild<QPushButton *>("connectB");
    button->click();
    // While retrying, the button emits askDisconnect. That ends the series at once and clears the
    // label back to "Disconnected", not "Failed".
    QVERIFY(!s.isReconnecting());
    QCOMPARE(logged.last(), QStringLiteral("Reconnection to Stars stopped"));
    QCOMPARE(button->text(), QStringLiteral("Connect"));
    QCOMPARE(s.findChild<QLabel *>("statusL")->text(), QStringLiteral("Disconnected"));

    // Several retry delays later the server is back, and nothing has tried it.
    QVERIFY(srv.server.listen(QHostAddress::LocalHost, port));
    // This wait is meant to run out: 400 ms is five times the longest delay of 80 ms, and the
    // count must stay at the one connection of the handshake.
    QVERIFY(!QTest::qWaitFor([&] { return srv.connections > 1; }, 400));
}

void tst_Stars::flappingServerBacksOff_data()
{
    QTest::addColumn<int>("stableMs"); // how long a connection must last to start the series afresh
    QTest::addColumn<QStringList>("delays"); // the delays the log announces after each loss, s

    // The server accepts the key and closes at once: each loss goes on with the series.
    QTest::newRow("closed at once: the delay grows") << 60000 << QStringList { "0.02", "0.04", "0.08", "0.16", "0.16" };
    // Each connection counts as one that lasted: every loss starts the series again.
    QTest::newRow("connections that lasted start afresh")
        << 0 << QStringList { "0.02", "0.02", "0.02", "0.02", "0.02" };
}

void tst_Stars::flappingServerBacksOff()
{
    QFETCH(int, stableMs);
    QFETCH(QStringList, delays);
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    Stars::LinkTimes t = quickTimes(5000);
    // With the limit raised from 80 to 160 ms the series 20, 40, 80, 160, 160 shows more steps
    // before it stays level.
    t.maxRetryMs = 160;
    // 60000 ms is far longer than these connections last, so an accepted key alone does not reset
    // the delay. With 0 any connection has lasted long enough, and each loss begins at 20 ms
    // again.
    t.stableMs = stableMs;
    s.setLinkTimes(t);
    srv.greeting = "0\n";
    srv.replyToKey = "System>Pelnor Ok:\n";
    // Every accepted connection is closed by the server as soon as the key is in.
    connect(&s, &Stars::starsIsReady, this, [&srv] {
        // The close waits for the event loop, so the client is not cut off while it is still
        // inside its own starsIsReady signal. With srv as context the timer does nothing once the
        // server object is gone.
        QTimer::singleShot(0, &srv, [&srv] {
            if (srv.peer)
                srv.peer->disconnectFromHost();
        });
    });
    QStringList lost;
    connect(&s, &Stars::log, this, [&](const QString &m) {
        // Keeps the number alone: from "Reconnecting in 0.02 s." the section gives "0.02 s.", and
        // chopped(3) removes the blank, the s and the full stop.
        if (m.startsWith(QLatin1String("Connection to Stars lost")))
            lost << m.section(QLatin1String("Reconnecting in "), 1).chopped(3);
    });
    s.connectToStars();
    QTRY_VERIFY_WITH_TIMEOUT(lost.size() >= delays.size(), 10000);
    // Further losses may be logged before the wait looks again, so just the first entries are
    // compared.
    QCOMPARE(lost.mid(0, delays.size()), delays);
    qInfo() << "delays announced after each loss (s):" << lost;

    // The user's own Connect starts a later series afresh.
    s.connectToStars(); // stops the series
    QVERIFY(!s.isReconnecting());
    lost.clear();
    // Waits until the server's end of the last connection is gone, so that the loss recorded next
    // belongs to the new one.
    QVERIFY(QTest::qWaitFor([&] { return srv.peer.isNull() || srv.peer->state() != QAbstractSocket::ConnectedState; }));
    s.connectToStars();
    QTRY_VERIFY_WITH_TIMEOUT(!lost.isEmpty(), 5000);
    // In the first row the delay had already grown to 0.16. A Connect by the user begins at 0.02
    // again although no connection lasted the 60 s.
    QCOMPARE(lost.first(), QStringLiteral("0.02"));
}

void tst_Stars::longLines_data()
{
    QTest::addColumn<QByteArray>("bytes"); // sent after the handshake, then a sentinel line
    QTest::addColumn<int>("events"); // events dispatched before the sentinel
    QTest::addColumn<QStringList>("logged"); // the dropped-line log lines

    // The text before the x's is 15 bytes long, so the whole line comes to exactly MaxLineBytes,
    // which is 65536.
    const QByteArray longest = "O>Pelnor _Long " + QByteArray(Stars::MaxLineBytes - 15, 'x');
    // The line end does not count towards the limit, whether it is LF or, as in the next row, CR
    // LF.
    QTest::newRow("the longest line is taken") << longest + "\n" << 1 << QStringList();
    QTest::newRow("the longest line with CR LF is taken") << longest + "\r\n" << 1 << QStringList();
    // The line has 65537 bytes, one too many, and the log says 65538 because its number includes
    // the line feed.
    QTest::newRow("one byte more is dropped, the next line is read")
        << longest + "y\nO>Pelnor _After 1\n"
        << 1 << QStringList { "A line from Stars of 65538 bytes, longer than 65536, was dropped." };
    // 1 << 20 is 1048576, plus one for the line feed. Most of this arrives before any line end, so
    // the client has to count what it drops and report it when the line feed comes.
    QTest::newRow("a megabyte without line end, then one")
        << QByteArray(1 << 20, 'z') + "\nO>Pelnor _After 1\n"
        << 1 << QStringList { "A line from Stars of 1048577 bytes, longer than 65536, was dropped." };
    // A dropped line gives one log line however many pieces it came in, and the count begins anew
    // for the next.
    QTest::newRow("two long lines, two log lines")
        << QByteArray(100000, 'a') + "\n" + QByteArray(70000, 'b') + "\nO>Pelnor _After 1\n"
        << 1
        << QStringList { "A line from Stars of 100001 bytes, longer than 65536, was dropped.",
               "A line from Stars of 70001 bytes, longer than 65536, was dropped." };
}

void tst_Stars::longLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, events);
    QFETCH(QStringList, logged);
    Stars s;
    FakeServer srv;
    prepare(s, srv);
    QVERIFY(handshake(s, srv));
    QStringList lines;
    connect(&s, &Stars::log, this, [&](const QString &m) {
        if (m.startsWith(QLatin1String("A line from Stars")))
            lines << m;
    });
    // Attached after the handshake; the verdict line is therefore not among the messages counted.
    QSignalSpy event(&s, &Stars::anyEvent);
    // In pieces, as a server that writes without line ends would.
    for (qsizetype at = 0; at < bytes.size(); at += 48 * 1024)
        srv.send(bytes.mid(at, 48 * 1024));
    srv.send("S>Pelnor _Sentinel\n");
    QTRY_VERIFY_WITH_TIMEOUT(!event.isEmpty() && event.last().at(0).value<AMsg>().msg == "Sentinel", 10000);
    // One is taken off for the sentinel.
    QCOMPARE(event.count() - 1, events);
    QCOMPARE(lines, logged);
    // An overlong line costs the line itself and not the connection.
    QVERIFY(s.isConnected());
}

void tst_Stars::destroyWhileConnected()
{
    FakeServer srv;
    // Created on the heap so that the test can destroy it while the server is still there to see
    // the connection close.
    auto *s = new Stars;
    prepare(*s, srv);
    QVERIFY(handshake(*s, srv));
    QSignalSpy notReady(s, &Stars::starsIsNotReady);
    delete s;
    QTRY_COMPARE(srv.closed, 1);
    // The destructor closes the link without emitting starsIsNotReady, so receivers are not called
    // with a half-destroyed object.
    QCOMPARE(notReady.count(), 0);
}

void tst_Stars::historyGrowsOnlyOnChange()
{
    Stars s;
    auto *host = s.findChild<QLineEdit *>("hostLE");
    auto *port = s.findChild<QLineEdit *>("portLE");

    // Texts set by the program are not recorded.
    s.setHost("configured");
    s.setPort("6057");
    QVERIFY(!QFile::exists("SSVHistory.dat"));

    typeInto(host, "hostA");
    typeInto(host, "hostA");
    QCOMPARE(history(), QByteArray("A: hostA\n"));

    // Host and port are compared each with their own kind: the second hostB below adds nothing,
    // although a port entry was written in between.
    typeInto(port, "6057");
    typeInto(port, "6057");
    typeInto(host, "hostB");
    typeInto(port, "7000");
    typeInto(host, "hostB");
    QCOMPARE(history(), QByteArray("A: hostA\nP: 6057\nA: hostB\nP: 7000\n"));

    // Recorded whole, read back as its first word: typing it again records it again.
    typeInto(host, "my host");
    // The stored entry reads back as "my", which differs from "my host", so this repeated entry is
    // written a second time.
    typeInto(host, "my host");
    QCOMPARE(history(), QByteArray("A: hostA\nP: 6057\nA: hostB\nP: 7000\nA: my host\nA: my host\n"));

    // A line break cannot forge a second entry.
    host->setText("h1\nP: 1");
    // setText does not emit editingFinished and typed keys would not bring in a line break, so the
    // signal is emitted by hand. The break is written as a blank, which keeps "P: 1" inside the
    // host entry.
    emit host->editingFinished();
    QVERIFY(history().endsWith("A: my host\nA: h1 P: 1\n"));
}

void tst_Stars::historyReading()
{
    // The lines cover a remark, a key in lower case, an entry without a value, a value with a
    // second word and an unknown key.
    writeFile("SSVHistory.dat", "# notes\na: hostC\nA:\nP: 6057 extra\nX: 1\n");
    Stars s;
    auto *host = s.findChild<QLineEdit *>("hostLE");
    auto *port = s.findChild<QLineEdit *>("portLE");

    typeInto(host, "hostC");
    typeInto(port, "6057");
    // Nothing is added, so "a: hostC" counted as a host, the empty "A:" did not displace it, and
    // "6057 extra" was read as 6057.
    QCOMPARE(history(), QByteArray("# notes\na: hostC\nA:\nP: 6057 extra\nX: 1\n"));
    typeInto(port, "6058");
    // A new value is appended at the end, after the line with the unknown key.
    QVERIFY(history().endsWith("X: 1\nP: 6058\n"));
}

// The panel needs a QApplication and the sockets its event loop. The .moc include covers both
// Q_OBJECT classes defined above.
QTEST_MAIN(tst_Stars)
#include "tst_stars.moc"
