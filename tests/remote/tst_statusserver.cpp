// The status page's server through Qt's network classes, while the main window runs a
// schedule against the simulated target: what it serves follows the run, tokens are asked
// for where they must be, and whatever a client sends gets a clear answer or the page.
#include "remote/statusserver.h"
#include "remoteclient.h"

#include "remote/runstatus.h"
#include "schedule/scheduleedit.h"
#include "series/series.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>
#include <QTranslator>

namespace {

const QByteArray Token = "0123456789abcdef-secret-token";

struct Answer
{
    int status = 0;
    QByteArray type;
    QByteArray body;
    QByteArray raw; // as it came, for the failure messages
};

// Sends the bytes as they are and reads one response (or whatever came before the close).
Answer exchange(quint16 port, const QByteArray &request, int timeoutMs = 10000)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    Answer a;
    if (!s.waitForConnected(timeoutMs))
        return a;
    s.write(request);
    bool complete = false;
    QTest::qWaitFor(
        [&] {
            a.raw += s.readAll();
            const int end = int(a.raw.indexOf("\r\n\r\n"));
            if (end >= 0) {
                const QByteArray head = a.raw.left(end).toLower();
                const int at = int(head.indexOf("content-length:"));
                const int length = at >= 0 ? head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toInt() : 0;
                complete = a.raw.size() >= end + 4 + length;
            }
            return complete || s.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    if (a.raw.startsWith("HTTP/1.1 "))
        a.status = a.raw.mid(9, 3).toInt();
    const int end = int(a.raw.indexOf("\r\n\r\n"));
    for (const QByteArray &line : a.raw.left(end).split('\n')) {
        if (line.toLower().startsWith("content-type:"))
            a.type = line.mid(13).trimmed();
    }
    a.body = end >= 0 ? a.raw.mid(end + 4) : QByteArray();
    return a;
}

QByteArray get(const QByteArray &path, const QByteArray &extra = QByteArray())
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

QJsonObject jsonOf(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

} // namespace

class tst_StatusServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pageAndJsonFollowTheRun();
    void throughQtNetwork();
    void pageInJapanese();
    void tokens_data();
    void tokens();
    void refusedAtStart_data();
    void refusedAtStart();
    void whateverIsSent_data();
    void whateverIsSent();
    void twoHundredClientsDuringARun();
    void listensOnLoopbackNames_data();
    void listensOnLoopbackNames();
    void noRequestChangesAnything();
    void endTimeText_data();
    void endTimeText();

private:
    bool startServer(const QString &address = QStringLiteral("127.0.0.1"), const QString &tokenFile = QString());
    quint16 port() const { return quint16(server->url().port()); }
    QString tokenFile(const QByteArray &token, QFile::Permissions perms);

    std::unique_ptr<RemoteRig> r;
    std::unique_ptr<StatusServer> server;
};

void tst_StatusServer::initTestCase()
{
    LinkRig::loadElements();
    r = std::make_unique<RemoteRig>();
    QVERIFY(r->up(remoteRow(1, "A.dat") + remoteRow(2, "B.dat", "Fe"), 500));
    r->answerPromptsAfter(0);
}

void tst_StatusServer::cleanupTestCase()
{
    server.reset();
    r.reset();
}

void tst_StatusServer::init()
{
    server.reset();
}

bool tst_StatusServer::startServer(const QString &address, const QString &file)
{
    server = std::make_unique<StatusServer>(r->remote->status());
    StatusServer::Settings s;
    s.enabled = true;
    s.address = address;
    s.port = QStringLiteral("0");
    s.tokenFile = file;
    return server->start(s);
}

QString tst_StatusServer::tokenFile(const QByteArray &token, QFile::Permissions perms)
{
    const QString path = r->rig.dir.filePath(QStringLiteral("token-%1").arg(QString::number(qHash(token) ^ perms)));
    QFile::remove(path);
    if (!ScratchFiles::writeFile(path, token + '\n') || !QFile::setPermissions(path, perms))
        return QString();
    return path;
}

void tst_StatusServer::pageAndJsonFollowTheRun()
{
    QVERIFY(startServer());
    QCOMPARE(server->url().host(), QStringLiteral("127.0.0.1"));
    const Answer page = exchange(port(), get("/"));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.type, QByteArray("text/html; charset=utf-8"));
    QVERIFY(page.body.contains("<h1 id=\"state\""));
    QVERIFY(!page.body.contains("%%")); // every text filled in
    QVERIFY(page.raw.contains("Content-Security-Policy: default-src 'none'"));
    QCOMPARE(exchange(port(), get("/status.css")).type, QByteArray("text/css; charset=utf-8"));
    QVERIFY(exchange(port(), get("/status.js")).body.contains("status.json"));
    // HEAD: the headers of the GET alone.
    const Answer head = exchange(port(), "HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 2000);
    QCOMPARE(head.status, 200);
    QVERIFY(head.raw.contains("Content-Length: " + QByteArray::number(page.body.size()) + "\r\n"));
    QVERIFY(head.body.isEmpty());

    QCOMPARE(jsonOf(exchange(port(), get("/status.json"))).value("state").toString(), QStringLiteral("idle"));

    QSignalSpy finished(&r->body->engine(), &Exec::finished);
    r->body->startMeas();
    QVERIFY(QTest::qWaitFor([this] { return r->body->engine().ctrl()->flag(ExecCtrl::InXafsMeas); }, 10000));
    const QJsonObject running = jsonOf(exchange(port(), get("/status.json")));
    QCOMPARE(running.value("state").toString(), QStringLiteral("running"));
    QCOMPARE(running.value("stateText").toString(), QStringLiteral("Running"));
    const QJsonObject entry = running.value("entry").toObject();
    QCOMPARE(entry.value("position").toInt(), 1);
    QCOMPARE(entry.value("file").toString(), QStringLiteral("A.dat"));
    QCOMPARE(entry.value("holder").toString(), QStringLiteral("1"));
    QCOMPARE(running.value("entries").toInt(), 2);
    QCOMPARE(running.value("step").toString(), QString()); // a plain run
    QVERIFY(running.value("waits").toArray().contains(QStringLiteral("measurement")));
    QVERIFY(!running.value("ends").toString().isEmpty());
    QVERIFY(!running.value("log").toArray().isEmpty());
    const Answer svg = exchange(port(), get("/timeline.svg"));
    QCOMPARE(svg.type, QByteArray("image/svg+xml"));
    QVERIFY(svg.body.startsWith("<svg "));
    QCOMPARE(svg.body.count("<rect "), 2);
    QVERIFY(svg.body.contains("data-state=\"running\""));

    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(finished.first().first().toBool(), true);
    // Within the snapshot's age.
    QTRY_COMPARE(jsonOf(exchange(port(), get("/status.json"))).value("state").toString(), QStringLiteral("finished"));
    const QJsonObject done = jsonOf(exchange(port(), get("/status.json")));
    QCOMPARE(done.value("progress").toDouble(), 1.0);
    QVERIFY(done.value("entry").isNull());
    QCOMPARE(exchange(port(), get("/timeline.svg")).body.count("data-state=\"done\""), 2);

    // A series says where it is.
    Series *series = qobject_cast<Series *>(r->body->engine().repeatPlan());
    QVERIFY(series);
    series->setScans(2);
    r->body->startMeas();
    QVERIFY(QTest::qWaitFor([this] { return r->body->engine().ctrl()->flag(ExecCtrl::InXafsMeas); }, 10000));
    QCOMPARE(jsonOf(exchange(port(), get("/status.json"))).value("step").toString(), QStringLiteral("scan 1 of 2"));
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() == 2, 30000);
    series->setScans(1);
}

void tst_StatusServer::throughQtNetwork()
{
    const QString file = tokenFile(Token, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(startServer(QStringLiteral("127.0.0.1"), file));
    QNetworkAccessManager nam;
    const auto fetch = [&](const QUrl &url, const QByteArray &token) {
        QNetworkRequest request(url);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        done.wait(10000);
        return std::pair { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
    };
    QUrl json = server->url();
    json.setPath(StatusServer::JsonPath);
    const auto [status, body] = fetch(json, Token);
    QCOMPARE(status, 200);
    QCOMPARE(QJsonDocument::fromJson(body).object().value("entries").toInt(), 2);
    QCOMPARE(fetch(json, QByteArray()).first, 401);
    QUrl withQuery = json;
    withQuery.setQuery(QStringLiteral("token=") + QString::fromLatin1(Token));
    QCOMPARE(fetch(withQuery, QByteArray()).first, 200);
    QUrl outside = server->url();
    outside.setPath(QStringLiteral("/../../etc/passwd"));
    QCOMPARE(fetch(outside, Token).first, 404);
}

void tst_StatusServer::pageInJapanese()
{
    QTranslator japanese;
    QVERIFY(japanese.load(QStringLiteral(":/Zentrel_ja_JP")));
    QCoreApplication::installTranslator(&japanese);
    const bool started = startServer();
    const Answer page = exchange(port(), get("/"));
    const Answer json = exchange(port(), get("/status.json"));
    QCoreApplication::removeTranslator(&japanese);
    QVERIFY(started);
    QVERIFY(page.body.contains("<html lang=\"ja\">"));
    QVERIFY(page.body.contains(QStringLiteral("<title>Zentrel 測定状況</title>").toUtf8()));
    QVERIFY(page.body.contains(QStringLiteral("終了予定").toUtf8()));
    const QString state = jsonOf(json).value("stateText").toString();
    QVERIFY2(state == QStringLiteral("待機") || state == QStringLiteral("終了"), qPrintable(state));
}

void tst_StatusServer::tokens_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    QTest::newRow("no token") << QByteArray() << QByteArray() << 401;
    QTest::newRow("the token as a bearer") << "Authorization: Bearer " + Token + "\r\n" << QByteArray() << 200;
    QTest::newRow("the token in the query") << QByteArray() << "?token=" + Token << 200;
    QTest::newRow("a wrong token") << QByteArray("Authorization: Bearer 0123456789abcdef-secret-tokeN\r\n")
                                   << QByteArray() << 401;
    QTest::newRow("the token cut short") << "Authorization: Bearer " + Token.chopped(1) + "\r\n" << QByteArray() << 401;
    QTest::newRow("an empty bearer") << QByteArray("Authorization: Bearer \r\n") << QByteArray() << 401;
    QTest::newRow("a wrong query") << QByteArray() << QByteArray("?token=nothing") << 401;
}

void tst_StatusServer::tokens()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QVERIFY(startServer(QStringLiteral("127.0.0.1"), tokenFile(Token, QFile::ReadOwner | QFile::WriteOwner)));
    QVERIFY(server->needsToken());
    for (const QByteArray path : { QByteArray("/"), QByteArray("/status.json"), QByteArray("/timeline.svg") }) {
        const Answer a = exchange(port(), get(path + query, header));
        QCOMPARE(a.status, status);
        if (status == 401)
            QVERIFY(!a.body.contains("\"state\"") && !a.body.contains("<svg"));
    }
    // The browser asks for the style and the script with the page's address alone.
    for (const QByteArray path : { QByteArray("/status.css"), QByteArray("/status.js") })
        QCOMPARE(exchange(port(), get(path, header)).status, 200);
}

void tst_StatusServer::refusedAtStart_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("token"); // empty: no token file
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("message");
    const int own = int(QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("every address without a token")
        << "0.0.0.0"
        << "0" << QByteArray() << own << "it would listen on 0.0.0.0, which is not the loopback address";
    QTest::newRow("another address without a token")
        << "192.0.2.1"
        << "0" << QByteArray() << own << "which is not the loopback address";
    QTest::newRow("a token others can read")
        << "0.0.0.0"
        << "0" << Token << int(own | QFile::ReadOther) << "can be read by other users";
    QTest::newRow("a token of the group")
        << "0.0.0.0"
        << "0" << Token << int(own | QFile::ReadGroup) << "can be read by other users";
    QTest::newRow("a short token") << "0.0.0.0"
                                   << "0" << QByteArray("abc123") << own << "is shorter than 16 characters";
    QTest::newRow("no address") << "beamline"
                                << "0" << QByteArray() << own << "[beamline] is no address";
    QTest::newRow("no port") << "127.0.0.1"
                             << "http" << QByteArray() << own << "[http] is no port";
    QTest::newRow("a port too large") << "127.0.0.1"
                                      << "70000" << QByteArray() << own << "[70000] is no port";
}

void tst_StatusServer::refusedAtStart()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QByteArray, token);
    QFETCH(int, permissions);
    QFETCH(QString, message);
    server = std::make_unique<StatusServer>(r->remote->status());
    StatusServer::Settings s;
    s.enabled = true;
    s.address = address;
    s.port = port;
    if (!token.isEmpty())
        s.tokenFile = tokenFile(token, QFile::Permissions(permissions));
    QVERIFY(!server->start(s));
    QVERIFY(!server->isListening());
    QVERIFY2(server->errorString().startsWith(QStringLiteral("The status page is not started: ")),
        qPrintable(server->errorString()));
    QVERIFY2(server->errorString().contains(message), qPrintable(server->errorString()));
    // The token is no part of what the user reads.
    QVERIFY(token.isEmpty() || !server->errorString().contains(QString::fromLatin1(token)));
}

void tst_StatusServer::whateverIsSent_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray mb(1024 * 1024, 'a');
    QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << 400;
    QTest::newRow("binary") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) << 400;
    QTest::newRow("POST") << QByteArray("POST /status.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}")
                          << 405;
    QTest::newRow("PUT") << QByteArray("PUT / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n") << 405;
    QTest::newRow("DELETE") << QByteArray("DELETE / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << 405;
    QTest::newRow("a path outside the page") << get("/../../etc/passwd") << 404;
    QTest::newRow("an encoded path outside") << get("/%2e%2e/%2e%2e/etc/passwd") << 404;
    QTest::newRow("the program's resources") << get("/:/XrayDataBase2.txt") << 404;
    QTest::newRow("a query on the data") << get("/status.json?start=1") << 200;
    QTest::newRow("another host's name") << QByteArray("GET / HTTP/1.1\r\nHost: attacker.example:80\r\n\r\n") << 403;
    QTest::newRow("no host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 403;
    QTest::newRow("localhost through a tunnel") << QByteArray("GET / HTTP/1.1\r\nHost: localhost:8080\r\n\r\n") << 200;
    QTest::newRow("the loopback of IPv6") << QByteArray("GET / HTTP/1.1\r\nHost: [::1]:8080\r\n\r\n") << 200;
    QTest::newRow("a header of 1 MB") << get("/", "X-Big: " + mb + "\r\n") << 413;
    QTest::newRow("a body of 1 MB") << "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1048576\r\n\r\n" + mb
                                    << 413;
    QTest::newRow("a path of 1 MB") << get("/" + mb) << 413;
}

void tst_StatusServer::whateverIsSent()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QVERIFY(startServer());
    const Answer a = exchange(port(), request);
    QVERIFY2(a.raw.startsWith("HTTP/1.1 "), a.raw.left(200).constData());
    QCOMPARE(a.status, status);
    QVERIFY(!a.type.isEmpty());
    // And the server goes on serving.
    QCOMPARE(exchange(port(), get("/status.json")).status, 200);
}

void tst_StatusServer::twoHundredClientsDuringARun()
{
    QVERIFY(startServer());
    QSignalSpy finished(&r->body->engine(), &Exec::finished);
    const int measuredBefore = int(TargetJournal::measured(r->journal()).size());
    r->body->startMeas();
    QVERIFY(r->body->engine().running());

    constexpr int Clients = 200;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> got(Clients);
    for (int i = 0; i < Clients; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket *p = s.get();
        connect(p, &QTcpSocket::connected, p, [p] { p->write(get("/status.json")); });
        connect(p, &QTcpSocket::readyRead, p, [p, &got, i] { got[size_t(i)] += p->readAll(); });
        p->connectToHost(QStringLiteral("127.0.0.1"), port());
        sockets.push_back(std::move(s));
    }
    // Each gets the status or a refusal to come back later, and nothing else.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::all_of(got.begin(), got.end(), [](const QByteArray &b) {
                const int end = int(b.indexOf("\r\n\r\n"));
                return end > 0 && (b.endsWith("}") || b.endsWith("later.\n"));
            });
        },
        20000));
    int served = 0;
    for (const QByteArray &b : got) {
        QVERIFY2(b.startsWith("HTTP/1.1 200 OK\r\n") || b.startsWith("HTTP/1.1 503 Service Unavailable\r\n"),
            b.left(100).constData());
        served += b.startsWith("HTTP/1.1 200") ? 1 : 0;
    }
    QVERIFY(served >= StatusServer::MaxConnections);
    sockets.clear();

    // The run went on: it ends by itself with every entry measured.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(TargetJournal::measured(r->journal()).size(), measuredBefore + 2);
}

void tst_StatusServer::listensOnLoopbackNames_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host"); // what a browser on this computer sends
    QTest::newRow("127.0.0.1") << "127.0.0.1"
                               << "127.0.0.1";
    QTest::newRow("localhost") << "localhost"
                               << "localhost";
    QTest::newRow("::1") << "::1"
                         << "[::1]";
}

void tst_StatusServer::listensOnLoopbackNames()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    if (!startServer(address)) {
        if (address == QLatin1String("::1") && server->errorString().contains(QStringLiteral("cannot listen")))
            QSKIP("no IPv6 loopback on this machine");
        QFAIL(qPrintable(server->errorString()));
    }
    QVERIFY(!server->needsToken());
    QTcpSocket s;
    s.connectToHost(QHostAddress(server->url().host()), port());
    QVERIFY(s.waitForConnected(5000));
    s.write("GET /status.json HTTP/1.1\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port()) + "\r\n\r\n");
    QByteArray got;
    QVERIFY(QTest::qWaitFor(
        [&] {
            got += s.readAll();
            return got.endsWith("}");
        },
        5000));
    QVERIFY2(got.startsWith("HTTP/1.1 200 OK\r\n"), got.left(100).constData());
}

// Whatever a client sends, the schedule, the engine and what the target receives stay as
// they were: nothing served can start, stop, resume or edit.
void tst_StatusServer::noRequestChangesAnything()
{
    QVERIFY(startServer());
    const auto rows = [this] {
        QList<QStringList> all;
        for (const ScheduleEdit *e : r->body->entries())
            all << e->toStringList();
        return all;
    };
    const QList<QStringList> before = rows();
    const QString stateBefore = jsonOf(exchange(port(), get("/status.json"))).value("state").toString();
    QSignalSpy sent(r->body->stars(), &Stars::sendingAskToStars);
    const QByteArray host = "Host: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    const QList<QByteArray> attempts {
        "POST / HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nstart",
        "POST /status.json HTTP/1.1\r\n" + host + "Content-Length: 15\r\n\r\n{\"state\":\"run\"}",
        "PUT /status.json HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}",
        "PATCH /status.json HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}",
        "DELETE /status.json HTTP/1.1\r\n" + host + "\r\n",
        "OPTIONS / HTTP/1.1\r\n" + host + "\r\n",
        get("/start"),
        get("/stop"),
        get("/resume?mode=init"),
        get("/?action=start"),
        get("/status.json?state=running&entry=2"),
        get("/timeline.svg?entry=1&exec=0"),
    };
    for (const QByteArray &a : attempts) {
        const Answer answer = exchange(port(), a);
        QVERIFY2(answer.status == 200 || answer.status == 404 || answer.status == 405, a.constData());
    }
    QVERIFY(!r->body->engine().running());
    QCOMPARE(sent.size(), 0); // no command left for the target or anyone
    QCOMPARE(rows(), before);
    QCOMPARE(jsonOf(exchange(port(), get("/status.json"))).value("state").toString(), stateBefore);

    // During a run the same requests neither stop it nor change what the target is sent.
    QSignalSpy finished(&r->body->engine(), &Exec::finished);
    const int measuredBefore = int(TargetJournal::measured(r->journal()).size());
    r->body->startMeas();
    QVERIFY(QTest::qWaitFor([this] { return r->body->engine().ctrl()->flag(ExecCtrl::InXafsMeas); }, 10000));
    for (const QByteArray &a : attempts)
        exchange(port(), a);
    QVERIFY(r->body->engine().running());
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(TargetJournal::measured(r->journal()).size(), measuredBefore + 2);
    QCOMPARE(rows(), before);
}

void tst_StatusServer::endTimeText_data()
{
    QTest::addColumn<QDateTime>("ends");
    QTest::addColumn<QString>("text");
    const QDateTime evening(QDate(2027, 1, 2), QTime(21, 5));
    QTest::newRow("later the same day") << evening.addSecs(3600) << "22:05";
    QTest::newRow("past midnight") << evening.addSecs(6 * 3600)
                                   << "03:05 on " + QLocale().toString(QDate(2027, 1, 3), QLocale::ShortFormat);
    QTest::newRow("no estimate") << QDateTime() << "";
}

// The end of a night's run seen in the evening tells its day.
void tst_StatusServer::endTimeText()
{
    QFETCH(QDateTime, ends);
    QFETCH(QString, text);
    RunStatus s;
    s.taken = QDateTime(QDate(2027, 1, 2), QTime(21, 5));
    s.ends = ends;
    const QJsonObject o = QJsonDocument::fromJson(StatusServer::json(s)).object();
    QCOMPARE(o.value("endsText").toString(), text);
    QCOMPARE(o.value("ends").toString().isEmpty(), text.isEmpty());
}

QTEST_MAIN(tst_StatusServer)
#include "tst_statusserver.moc"
