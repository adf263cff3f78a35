// The run's status over Stars: another node asks for it and subscribes to its events while
// the main window runs a schedule against the simulated target.
#include "common/rawstarsnode.h"
#include "remote/remotestars.h"
#include "remoteclient.h"
#include "stars/amsg.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

const QString Other = QStringLiteral("Other");

// The parameters of the node's lines that begin with prefix, in order, taken off its lines.
QStringList takeLines(RawStarsNode &node, const QString &prefix)
{
    QStringList out;
    for (auto it = node.lines.begin(); it != node.lines.end();) {
        if (it->startsWith(prefix)) {
            out << it->mid(prefix.size());
            it = node.lines.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

// Asks Pelnor and waits for the answer's text.
QString ask(RawStarsNode &node, const QString &request)
{
    node.send(QStringLiteral("Other>Pelnor ") + request);
    QString word;
    splitFirstItem(request, word);
    const QString prefix = QStringLiteral("Pelnor>Other @%1 ").arg(word);
    QStringList got;
    if (!QTest::qWaitFor(
            [&] {
                got += takeLines(node, prefix);
                return !got.isEmpty();
            },
            10000))
        return QStringLiteral("(no answer)");
    return got.first();
}

} // namespace

class tst_RemoteStars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { LinkRig::loadElements(); }
    void cleanup()
    {
        // The rows of badRequests share one window.
        if (QByteArray(QTest::currentTestFunction()) == "badRequests" && !QTest::currentTestFailed())
            return;
        other.reset();
        r.reset();
    }
    void cleanupTestCase()
    {
        other.reset();
        r.reset();
    }

    void answersAndEventsFollowTheRun();
    void aHoldIsAnnounced();
    void helpListsTheRequestsAndBuiltInsStay();
    void badRequests_data();
    void badRequests();
    void aFloodIsAnsweredAndBounded();
    void statusLineForm();

private:
    bool upWithOther(const QString &rows, int measMs = 300);
    std::unique_ptr<RemoteRig> r;
    std::unique_ptr<RawStarsNode> other;
};

bool tst_RemoteStars::upWithOther(const QString &rows, int measMs)
{
    r = std::make_unique<RemoteRig>();
    if (!r->up(rows, measMs))
        return false;
    other = std::make_unique<RawStarsNode>();
    if (!other->login(r->rig.relay.port, Other, LinkRig::OtherKeys))
        return false;
    other->send(QStringLiteral("Other>System flgon Pelnor"));
    // Answered by the relay once it has taken the subscription.
    return QTest::qWaitFor(
        [this] { return !takeLines(*other, QStringLiteral("System>Other @flgon")).isEmpty(); }, 5000);
}

void tst_RemoteStars::answersAndEventsFollowTheRun()
{
    QVERIFY(upWithOther(remoteRow(1, "A.dat") + remoteRow(2, "B.dat", "Fe"), 600));
    QMap<QString, QString> idle = statusItems(ask(*other, RemoteStars::StatusRequest));
    QCOMPARE(idle.value("state"), QStringLiteral("idle"));
    QCOMPARE(idle.value("entry"), QStringLiteral("0"));
    QCOMPARE(idle.value("entries"), QStringLiteral("2"));

    // Held long enough at the first entry's prompts for the prompt alert to be raised.
    r->answerPromptsAfter(2500);
    QSignalSpy finished(&r->body->engine(), &Exec::finished);
    r->body->startMeas();
    QVERIFY(r->body->engine().running());

    // Asked while entry 1 measures.
    QVERIFY(QTest::qWaitFor([this] { return r->body->engine().ctrl()->flag(ExecCtrl::InXafsMeas); }, 10000));
    const QMap<QString, QString> measuring = statusItems(ask(*other, RemoteStars::StatusRequest));
    QCOMPARE(measuring.value("state"), QStringLiteral("running"));
    QCOMPARE(measuring.value("entry"), QStringLiteral("1"));
    QCOMPARE(measuring.value("holder"), QStringLiteral("1"));
    QCOMPARE(measuring.value("sample"), QStringLiteral("S1"));
    QCOMPARE(measuring.value("file"), QStringLiteral("A.dat"));
    QCOMPARE(measuring.value("element"), QStringLiteral("Cu"));
    QCOMPARE(measuring.value("stage"), QStringLiteral("InMeas"));
    QVERIFY(measuring.value("waits").split(',').contains("measurement"));
    QVERIFY(QDateTime::fromString(measuring.value("ends"), Qt::ISODate).isValid());
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);

    // Every change of state or entry came as an event, in order, and nothing else did.
    QStringList changes;
    QStringList promptReasons;
    QTest::qWaitFor(
        [&] {
            for (const QString &e : takeLines(*other, QStringLiteral("Pelnor>Other _EvRunStatus "))) {
                const QMap<QString, QString> items = statusItems(e);
                changes << items.value("state") + ' ' + items.value("entry");
                if (items.value("state") == QLatin1String("prompt"))
                    promptReasons << items.value("reason");
            }
            return changes.contains("finished 0");
        },
        5000);
    QCOMPARE(changes, QStringList({ "prompt 1", "running 1", "prompt 2", "running 2", "finished 0" }));
    // A prompt tells the set-up change it asks for: from Cu K to Fe K the gases change.
    QCOMPARE(promptReasons.size(), 2);
    QVERIFY2(!promptReasons[0].isEmpty(), qPrintable(promptReasons.join('|')));
    QVERIFY2(promptReasons[1].startsWith("ICGases Changing. The Target Edge is changing (from Cu-K to Fe-K)."),
        qPrintable(promptReasons[1]));
    // The prompt alert of entry 1, raised and cleared.
    QStringList alerts;
    for (const QString &e : takeLines(*other, QStringLiteral("Pelnor>Other _EvRunAlert "))) {
        const QMap<QString, QString> items = statusItems(e);
        alerts << items.value("on") + ' ' + items.value("cause") + ' ' + items.value("entry");
        QVERIFY(!items.value("text").isEmpty());
    }
    QVERIFY2(
        alerts.size() >= 2 && alerts[0] == "1 prompt 1" && alerts[1] == "0 prompt 1", qPrintable(alerts.join('|')));

    QCOMPARE(ask(*other, RemoteStars::EntriesRequest), QStringLiteral("entries=2 first=1 count=2 1=done 2=done"));
    const QMap<QString, QString> second = statusItems(ask(*other, RemoteStars::EntryRequest + " 2"));
    QCOMPARE(second.value("state"), QStringLiteral("done"));
    QCOMPARE(second.value("holder"), QStringLiteral("2"));
    QCOMPARE(second.value("element"), QStringLiteral("Fe"));
    QCOMPARE(second.value("file"), QStringLiteral("B.dat"));

    // What the target received is the run's commands alone.
    for (const QString &c : TargetJournal::commands(r->journal()))
        QVERIFY2(!c.contains("Run"), qPrintable(c));
}

void tst_RemoteStars::aHoldIsAnnounced()
{
    QVERIFY(upWithOther(remoteRow(1, "A.dat"), 3000));
    r->answerPromptsAfter(0);
    r->body->startMeas();
    QVERIFY(QTest::qWaitFor([this] { return r->body->engine().ctrl()->flag(ExecCtrl::InXafsMeas); }, 10000));
    const QString events = QStringLiteral("Pelnor>Other _EvRunStatus ");
    takeLines(*other, events);

    // What a beam watch tells start-up when it holds the run, and when it lets it go on.
    const QString why = QStringLiteral("ring current 12.3 mA, waits for >= 300 mA for 60 s");
    r->remote->status().setHeld(true, why);
    QStringList got;
    QVERIFY(QTest::qWaitFor([&] { return !(got += takeLines(*other, events)).isEmpty(); }, 5000));
    QMap<QString, QString> held = statusItems(got.takeFirst());
    QCOMPARE(held.value("state"), QStringLiteral("held"));
    QCOMPARE(held.value("entry"), QStringLiteral("1"));
    QCOMPARE(held.value("reason"), why);
    QVERIFY(held.value("waits").split(',').contains("watch"));
    QCOMPARE(statusItems(ask(*other, RemoteStars::StatusRequest)).value("state"), QStringLiteral("held"));

    r->remote->status().setHeld(false, QString());
    QVERIFY(QTest::qWaitFor([&] { return !(got += takeLines(*other, events)).isEmpty(); }, 5000));
    const QMap<QString, QString> going = statusItems(got.takeFirst());
    QCOMPARE(going.value("state"), QStringLiteral("running"));
    QCOMPARE(going.value("reason"), QString());
    r->body->stopMeas();
}

void tst_RemoteStars::helpListsTheRequestsAndBuiltInsStay()
{
    QVERIFY(upWithOther(remoteRow(1, "A.dat")));
    QCOMPARE(ask(*other, "Help"),
        QStringLiteral("Commands : Hello Help IsBusy Connected Disconnected EvChangerMoving EvMovingCurTh "
                       "EvEndDarkMeas EvStartMeas EvEndMeas EvStartQMeas EvEndQMeas EvErrStartXAFSMeas EvErrRemote "
                       "EvErrChangerMove RemoteOn listnodes GetBlockNum GetRunStatus GetRunEntries GetRunEntry"));
    QCOMPARE(
        ask(*other, "Help GetRunEntries"), QStringLiteral(": Answer the states of entries FIRST [COUNT] (at most 50)"));
    QCOMPARE(ask(*other, "Hello"), QStringLiteral("Hello! I am Pelnor. Nice to meet you!"));
    QCOMPARE(ask(*other, "IsBusy"), QStringLiteral("0"));
    QCOMPARE(ask(*other, "Help IsBusy"), QStringLiteral(": Answer if Pelnor is busy"));
    QCOMPARE(ask(*other, "Foo"), QStringLiteral("Er: Unknown Command"));
}

void tst_RemoteStars::badRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::newRow("entry 0") << "GetRunEntry 0"
                             << "Er: [0] is no entry number.";
    QTest::newRow("entry without number") << "GetRunEntry"
                                          << "Er: [] is no entry number.";
    QTest::newRow("entry past the end") << "GetRunEntry 4"
                                        << "Er: No entry [4]; the schedule has 3.";
    QTest::newRow("entries from a word") << "GetRunEntries x"
                                         << "Er: [x] is no entry number.";
    QTest::newRow("entries of a negative count") << "GetRunEntries 1 -5"
                                                 << "Er: [-5] is no entry number.";
    QTest::newRow("entries from past the end") << "GetRunEntries 9"
                                               << "entries=3 first=9 count=0";
    QTest::newRow("entries from 2") << "GetRunEntries 2"
                                    << "entries=3 first=2 count=2 2=tocome 3=tocome";
    QTest::newRow("a huge count is cut") << "GetRunEntries 1 2147483647"
                                         << "entries=3 first=1 count=3 1=tocome 2=tocome 3=tocome";
    QTest::newRow("a long word is cut") << "GetRunEntry " + QString(200, 'x')
                                        << "Er: [" + QString(29, 'x') + "...] is no entry number.";
}

void tst_RemoteStars::badRequests()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);
    if (!r)
        QVERIFY(upWithOther(remoteRow(1, "A.dat") + remoteRow(2, "B.dat") + remoteRow(3, "C.dat")));
    QCOMPARE(ask(*other, request), answer);
}

void tst_RemoteStars::aFloodIsAnsweredAndBounded()
{
    QVERIFY(upWithOther(remoteRow(1, "A.dat")));
    constexpr int Sent = 1000;
    QByteArray burst;
    for (int i = 0; i < Sent; ++i)
        burst += "Other>Pelnor GetRunStatus\n";
    QElapsedTimer clock;
    clock.start();
    other->socket.write(burst);
    const QString prefix = QStringLiteral("Pelnor>Other @GetRunStatus ");
    QStringList answers;
    QTest::qWaitFor(
        [&] {
            answers += takeLines(*other, prefix);
            return answers.size() >= Sent;
        },
        20000);
    const int full = int(answers.filter(QStringLiteral("state=idle")).size());
    const int refused = int(answers.filter(QStringLiteral("Er: Too many requests; at most 100 a second.")).size());
    QCOMPARE(full + refused, Sent);
    // At most a second's worth for each second begun while they were answered.
    const int seconds = int(clock.elapsed() / 1000) + 1;
    QVERIFY2(full >= RemoteStars::RequestsPerSecond && full <= (seconds + 1) * RemoteStars::RequestsPerSecond,
        qPrintable(QStringLiteral("%1 answered in full in %2 s").arg(full).arg(seconds)));
    // The window still answers at once once the burst is over.
    QTest::qWait(1100);
    QCOMPARE(statusItems(ask(*other, RemoteStars::StatusRequest)).value("state"), QStringLiteral("idle"));
}

void tst_RemoteStars::statusLineForm()
{
    RunStatus s;
    s.state = RunStatus::State::Failed;
    s.count = 4;
    s.current.position = 2;
    s.current.holder = "2";
    s.current.sample = "Cu \"foil\" 10 um";
    s.current.dataFile = "a b.dat";
    s.reason = "Cannot open the data file [x].";
    s.alerts = { { "prompt", "x" }, { "silence", "y" } };
    const QString line = RemoteStars::statusLine(s);
    QCOMPARE(line,
        QStringLiteral("state=failed entry=2 entries=4 holder=2 \"sample=Cu 'foil' 10 um\" element= edge= "
                       "\"file=a b.dat\" stage= waits= progress=0 ends= alerts=prompt,silence "
                       "\"reason=Cannot open the data file [x].\""));
    // As another Zentrel would read it: every item is a parameter of the message.
    AMsg m;
    QVERIFY(m.parse("Pelnor>Other @GetRunStatus " + line));
    QCOMPARE(m.params.size(), 14);
    QCOMPARE(statusItems(m.paramText).value("sample"), QStringLiteral("Cu 'foil' 10 um"));
}

QTEST_MAIN(tst_RemoteStars)
#include "tst_remotestars.moc"
