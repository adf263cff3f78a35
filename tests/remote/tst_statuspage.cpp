// The status page in a real browser: Debian's headless Chromium opens it during a run of
// the simulated target, and the test reads the page's DOM as the browser built it.
#include "remote/statusserver.h"
#include "remoteclient.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

class tst_StatusPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runningEntryAndTheEndInTheBrowser();
    void withATokenInTheAddress();

private:
    // Chromium with a profile of its own, kept off every network but the loopback.
    void startBrowser(QProcess &p, int budgetMs, const QString &query = QString());
    QString dumpDom(int budgetMs, const QString &query = QString());

    QString m_chromium;
    std::unique_ptr<RemoteRig> r;
    std::unique_ptr<StatusServer> server;
    int m_profiles = 0;
};

void tst_StatusPage::initTestCase()
{
    m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (m_chromium.isEmpty())
        QFAIL("chromium is not installed (scripts/install-deps installs it)");
    LinkRig::loadElements();
}

void tst_StatusPage::startBrowser(QProcess &p, int budgetMs, const QString &query)
{
    QUrl url = server->url();
    url.setQuery(query);
    const QString profile = r->rig.dir.filePath(QStringLiteral("chromium-%1").arg(++m_profiles));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), profile);
    p.setProcessEnvironment(env);
    p.setProgram(m_chromium);
    p.setArguments({ "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
        "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-extensions",
        "--disable-domain-reliability", "--user-data-dir=" + profile,
        "--virtual-time-budget=" + QString::number(budgetMs), "--dump-dom", url.toString() });
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
}

QString tst_StatusPage::dumpDom(int budgetMs, const QString &query)
{
    QProcess p;
    startBrowser(p, budgetMs, query);
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void tst_StatusPage::runningEntryAndTheEndInTheBrowser()
{
    r = std::make_unique<RemoteRig>();
    QVERIFY(r->up(remoteRow(1, "A.dat") + remoteRow(2, "B.dat", "Fe"), 2500));
    server = std::make_unique<StatusServer>(r->remote->status());
    StatusServer::Settings s;
    s.enabled = true;
    s.port = QStringLiteral("0");
    QVERIFY(server->start(s));
    // The first entry's prompts are answered at once; the second's wait for the test.
    connect(&r->body->engine(), &Exec::newPrompt, r->body.get(), [this] {
        if (r->body->engine().execP() == 0)
            QTimer::singleShot(0, r->body.get(), [this] { answerPrompts(*r->body); });
    });
    QSignalSpy finished(&r->body->engine(), &Exec::finished);
    r->body->startMeas();

    // Opened while entry 1 measures.
    QVERIFY(QTest::qWaitFor([this] { return r->body->engine().ctrl()->flag(ExecCtrl::InXafsMeas); }, 10000));
    const QString running = dumpDom(3000);
    QVERIFY2(running.contains("<h1 id=\"state\" data-state=\"running\">Running</h1>"), qPrintable(running));
    QVERIFY(running.contains(
        QStringLiteral("<span id=\"entry\" class=\"value\">1 / 2 · Cu K · holder 1 · S1 · A.dat</span>")));
    QVERIFY(running.contains("<span id=\"stage\" class=\"value\">In Meas.</span>"));
    QVERIFY(running.contains("<span id=\"waits\" class=\"value\">the measurement</span>"));
    QVERIFY(running.contains("data-state=\"running\"><title>1 Cu-K")); // the timeline's bar of entry 1

    // Open again while entry 2 waits for its set-up change; the run ends with the page open.
    QVERIFY(QTest::qWaitFor(
        [this] { return r->body->engine().execP() == 1 && !r->body->prompter()->prompts().isEmpty(); }, 20000));
    QProcess browser;
    const quint64 before = server->requestsServed();
    // Virtual time runs ahead of the clock: a second of it passes as soon as the page's
    // request is answered, some 60 a second here; this lasts seconds past the run's end.
    startBrowser(browser, 300000);
    // The page polls: it has shown the run as it waits.
    QVERIFY(QTest::qWaitFor([&] { return server->requestsServed() >= before + 6; }, 20000));
    answerPrompts(*r->body);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    const quint64 atTheEnd = server->requestsServed();
    QVERIFY2(browser.state() != QProcess::NotRunning, "the browser left before the run ended");
    QVERIFY(QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 60000));
    QVERIFY2(server->requestsServed() > atTheEnd + 10, "the page did not ask again after the end");
    const QString ended = QString::fromUtf8(browser.readAllStandardOutput());
    QVERIFY2(ended.contains("<h1 id=\"state\" data-state=\"finished\">Finished</h1>"), qPrintable(ended));
    QVERIFY(ended.contains("<span id=\"percent\">100 %</span>"));
    QVERIFY(ended.contains("<span id=\"entry\" class=\"value\">–</span>"));
    QCOMPARE(ended.count("data-state=\"done\""), 2);
}

// Opened as http://HOST:PORT/?token=TOKEN, the page gets its style and script and passes
// the token on to its own requests.
void tst_StatusPage::withATokenInTheAddress()
{
    if (!r) {
        r = std::make_unique<RemoteRig>();
        QVERIFY(r->up(remoteRow(1, "A.dat")));
    }
    const QByteArray token = "a-token-of-this-test-0123456789";
    const QString file = r->rig.dir.filePath(QStringLiteral("page-token"));
    QVERIFY(ScratchFiles::writeFile(file, token + '\n'));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    server = std::make_unique<StatusServer>(r->remote->status());
    StatusServer::Settings s;
    s.enabled = true;
    s.port = QStringLiteral("0");
    s.tokenFile = file;
    QVERIFY(server->start(s));
    QVERIFY(server->needsToken());

    const QString page = dumpDom(3000, QStringLiteral("token=") + QString::fromLatin1(token));
    const QString state = r->body->engine().running() ? QStringLiteral("running") : QStringLiteral("(idle|finished)");
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("<h1 id=\"state\" data-state=\"%1\">").arg(state))),
        qPrintable(page));
    QVERIFY(page.contains("<svg ")); // the timeline, asked for with the token
    QVERIFY(page.contains("<p id=\"offline\" hidden=\"\">"));
    // Without it the browser gets the refusal, not the page.
    const QString refused = dumpDom(3000);
    QVERIFY2(refused.contains("This status page needs its token.") && !refused.contains("id=\"state\""),
        qPrintable(refused));
}

QTEST_MAIN(tst_StatusPage)
#include "tst_statuspage.moc"
