// The watch's state and the set's reading of the configuration and of Stars lines, on a
// clock of the test's own.
#include "app/config.h"
#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"
#include "stars/amsg.h"
#include "stars/msgtable.h"
#include "watch/beamwatch.h"
#include "watch/beamwatchset.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Checks a beam watch at two levels, first a single watch fed by hand, then a set that reads
// configuration lines and Stars messages. Times are passed in as milliseconds or come from an
// injected clock, so a 60 s settle time is tested without waiting. The settings built here are the
// common starting point: a value under 100 takes the watch down, and 300 or more must then hold
// for 60 s. The tests change single fields of them, such as the silence limit, or turn them into a
// shutter that settles at once.
BeamWatch::Settings ring()
{
    BeamWatch::Settings s;
    s.name = QStringLiteral("ring current");
    s.node = QStringLiteral("Ring");
    s.event = QStringLiteral("ChangedValue");
    s.low = 100;
    s.resume = 300;
    s.settleMs = 60000;
    s.unit = QStringLiteral("mA");
    s.ask = QStringLiteral("GetValue");
    return s;
}

AMsg line(const QString &text)
{
    AMsg m;
    m.parse(text);
    // The id is looked up from the message text that parse has just filled in, so this has to come
    // after it.
    m.id = MsgTable::standard().idOf(m.msg);
    return m;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class tst_BeamWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void texts();
    void parseWatch_data();
    void parseWatch();
    void fromConfig();
    void setFollowsStarsLines();
};

// A story of the watch: "c" connected, "d" disconnected, "vN" value N, "t" time passing
// only; each at the time given in seconds, then whether the watch is up.
void tst_BeamWatch::steps_data()
{
    QTest::addColumn<QStringList>("story");
    QTest::addColumn<QString>("ups");
    QTest::addColumn<qint64>("silenceMs");

    // No settle time is asked of the very first value: 400 at 1 s brings the watch up in the same
    // step.
    QTest::newRow("down until a value comes") << QStringList { "0 c", "1 v400" } << "01" << qint64(0);
    QTest::newRow("the first value at start-up counts settled")
        << QStringList { "0 v400", "1 v99", "2 v400" } << "100" << qint64(0);
    // The settle time runs from the 400 at 2 s, so at 61 s only 59 s have passed and the watch is
    // down; at 62 s the full 60 s are reached, and the limit itself counts as up.
    QTest::newRow("after a dump it waits the settle time")
        << QStringList { "0 v400", "1 v0", "2 v400", "61 t", "62 t" } << "10001" << qint64(0);
    // The 200 at 2 s is above low but starts nothing. Only the 300 at 70 s does, and resume itself
    // is enough; 129 s is 59 s later, 130 s is 60.
    QTest::newRow("between low and resume it stays down, and the settle time counts from resume")
        << QStringList { "0 v400", "1 v50", "2 v200", "70 v300", "129 t", "130 t" } << "100001" << qint64(0);
    QTest::newRow("up, it stays up above low") << QStringList { "0 v400", "1 v150", "2 v101" } << "111" << qint64(0);
    // Had the dip to 99 at 40 s been ignored, the watch would be up at 62 s. The count starts anew
    // at 41 s and ends at 101 s.
    QTest::newRow("a flicker restarts the settle time")
        << QStringList { "0 v400", "1 v50", "2 v400", "40 v99", "41 v400", "62 t", "101 t" } << "1000001" << qint64(0);
    // Reconnecting alone does not start the settle time; it counts from the value at 3 s, hence up
    // at 63 s. The value after a reconnect is not treated like the first one at start-up.
    QTest::newRow("a lost node is down, back it settles again")
        << QStringList { "0 v400", "1 d", "2 c", "3 v400", "62 t", "63 t" } << "100001" << qint64(0);
    // With a limit of 5500 ms, 5 s of silence is tolerated and 6 s is not. The good value at 7 s
    // does not bring the watch straight back, since the 60 s apply again.
    QTest::newRow("silent too long is down, and settles again")
        << QStringList { "0 v400", "5 t", "6 t", "7 v400" } << "1100" << qint64(5500);
}

void tst_BeamWatch::steps()
{
    QFETCH(QStringList, story);
    QFETCH(QString, ups);
    QFETCH(qint64, silenceMs);
    BeamWatch::Settings s = ring();
    s.silenceMs = silenceMs;
    BeamWatch w(s);
    QString got;
    for (const QString &step : story) {
        const QStringList parts = step.split(' ');
        const qint64 t = parts[0].toLongLong() * 1000;
        const QString what = parts[1];
        if (what == "c")
            w.setConnected(true, t);
        else if (what == "d")
            w.setConnected(false, t);
        else if (what == "t")
            w.tick(t);
        else
            w.feed(what.mid(1).toDouble(), t);
        // One character is added after each step, so the position of a mismatch in the string
        // names the step that went wrong.
        got += w.up() ? '1' : '0';
    }
    QCOMPARE(got, ups);
}

void tst_BeamWatch::texts()
{
    BeamWatch w(ring());
    QCOMPARE(w.stateText(), QStringLiteral("ring current: node Ring is not connected, waits for ≥ 300 mA for 60 s"));
    w.setConnected(true, 0);
    QCOMPARE(w.stateText(), QStringLiteral("ring current: no value from node Ring yet, waits for ≥ 300 mA for 60 s"));
    w.feed(12.34, 1000);
    QCOMPARE(w.stateText(), QStringLiteral("ring current 12.34 mA, waits for ≥ 300 mA for 60 s"));
    // This is no longer the first value, so the 60 s are counted from 2000 and end exactly at the
    // tick at 62000.
    w.feed(400, 2000);
    w.tick(62000);
    QVERIFY(w.up());
    // While the watch is up, downSince reads 0; once down, it holds the time of the value that
    // took it down.
    QCOMPARE(w.downSince(), qint64(0));
    w.feed(3, 70000);
    QCOMPARE(w.downSince(), qint64(70000));
}

void tst_BeamWatch::parseWatch_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("event");
    QTest::addColumn<qint64>("settleMs");
    QTest::addColumn<QString>("unit");

    // Quotes keep a name of two words together, the leading underscore of the event is dropped,
    // and the settle time is given in seconds: 60 becomes 60000 ms.
    QTest::newRow("a ring with its unit")
        << " \"ring current\" Ring _ChangedValue 100 300 60 mA" << true << "ring current"
        << "ChangedValue" << qint64(60000) << "mA";
    // Low and resume may be equal, a fraction of a second is kept (2.5 gives 2500 ms), and a
    // missing unit is left empty.
    QTest::newRow("a shutter without unit, event without mark") << " shutter Shut Open 0.5 0.5 2.5" << true << "shutter"
                                                                << "Open" << qint64(2500) << "";
    QTest::newRow("too few items") << " ring Ring ChangedValue 100 300" << false << ""
                                   << "" << qint64(0) << "";
    QTest::newRow("a word for a number") << " ring Ring ChangedValue low 300 60" << false << ""
                                         << "" << qint64(0) << "";
    QTest::newRow("resume below low") << " ring Ring ChangedValue 300 100 60" << false << ""
                                      << "" << qint64(0) << "";
    QTest::newRow("a negative settle time") << " ring Ring ChangedValue 100 300 -1" << false << ""
                                            << "" << qint64(0) << "";
}

void tst_BeamWatch::parseWatch()
{
    QFETCH(QString, rest);
    QFETCH(bool, ok);
    BeamWatch::Settings s;
    QString problem;
    QCOMPARE(BeamWatchSet::parseWatch(rest, &s, &problem), ok);
    // A problem text has to be given exactly when parsing fails, as fromConfig passes such texts
    // on to its caller.
    QCOMPARE(problem.isEmpty(), ok);
    if (!ok)
        return;
    QTEST(s.name, "name");
    QTEST(s.event, "event");
    QTEST(s.settleMs, "settleMs");
    QTEST(s.unit, "unit");
}

void tst_BeamWatch::fromConfig()
{
    ScratchWorkDir dir;
    const QString path = dir.filePath("w.cfg");
    QVERIFY(ScratchFiles::writeFile(path,
        "BEAM_WATCH \"ring current\" Ring ChangedValue 100 300 60 mA\n"
        "BEAM_WATCH shutter Shut ChangedValue 0.5 0.5 2\n"
        "BEAM_WATCH broken Ring\n"
        "BEAM_WATCH_ASK Shut GetState now\n"
        "BEAM_WATCH_SILENCE Ring 30\n"));
    // The configuration is shared by the whole program, so it is emptied before reading and again
    // at the end, to keep entries from leaking between tests.
    Config::clear();
    QVERIFY(Config::readFile(path));
    QStringList problems;
    const QList<BeamWatch::Settings> w = BeamWatchSet::fromConfig(&problems);
    // The broken line is left out and reported, while the watches around it are kept in file
    // order. The ASK and SILENCE lines are matched by node: Ring gets 30 s as 30000 ms and keeps
    // the default question, Shut gets its own question, with its argument, and no silence limit.
    QCOMPARE(w.size(), 2);
    QCOMPARE(w[0].ask, QStringLiteral("GetValue"));
    QCOMPARE(w[0].silenceMs, qint64(30000));
    QCOMPARE(w[1].ask, QStringLiteral("GetState now"));
    QCOMPARE(w[1].silenceMs, qint64(0));
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems[0].startsWith("BEAM_WATCH broken Ring: "));
    Config::clear();
}

void tst_BeamWatch::setFollowsStarsLines()
{
    BeamWatch::Settings shutter = ring();
    shutter.name = "shutter";
    shutter.node = "Shut";
    shutter.low = shutter.resume = 0.5;
    shutter.settleMs = 0;
    shutter.unit.clear();
    BeamWatchSet set({ ring(), shutter });
    qint64 now = 1000;
    // The clock reads now by reference, so assigning to the variable later moves the set's time.
    set.setClock([&now] { return now; });
    QSignalSpy sent(&set, &BeamWatchSet::sendCmd);
    QSignalSpy ups(&set, &BeamWatchSet::allUpChanged);

    set.starsReady();
    QStringList cmds;
    for (const QList<QVariant> &s : sent)
        cmds << s[1].toString() + ' ' + s[2].toString();
    // Events are switched on for both nodes before either is asked for its value.
    QCOMPARE(cmds, QStringList({ "System flgon Ring", "System flgon Shut", "Ring GetValue", "Shut GetValue" }));
    QVERIFY(!set.allUp());

    // As a first value above 300 this brings the ring up at once, so the first watch still down is
    // the shutter, index 1.
    set.anyAns(line("Ring>Pelnor @GetValue 398.5"));
    QCOMPARE(set.firstDown(), 1);
    // Another node's event of the same name, and a word, change nothing.
    set.anyEvent(line("Other>Pelnor _ChangedValue 1"));
    set.anyEvent(line("Shut>Pelnor _ChangedValue open"));
    QCOMPARE(set.firstDown(), 1);
    set.anyEvent(line("Shut>Pelnor _ChangedValue 1"));
    QVERIFY(set.allUp());
    // The signal tells of a change of the whole set, so the ring coming up alone did not raise it.
    QCOMPARE(ups.size(), 1);

    now = 5000;
    set.anyEvent(line("Shut>Pelnor _Disconnected"));
    QCOMPARE(set.firstDown(), 1);
    QCOMPARE(set.downSince(), qint64(5000));
    QCOMPARE(set.downText(), QStringLiteral("shutter: node Shut is not connected, waits for ≥ 0.5 for 0 s"));
    // Back, it is asked for its value again.
    sent.clear();
    set.anyEvent(line("Shut>Pelnor _Connected"));
    // Only the question goes out again; flgon is not repeated after a reconnect.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0][2].toString(), QStringLiteral("GetValue"));
    // Another node cannot say that the ring is gone; the relay's answer for a node that is not there can.
    set.anyAns(line("Other>Pelnor @GetValue Er: Node [Ring] is not connected."));
    QVERIFY(set.watches()[0].up());
    set.anyAns(line("System>Pelnor @GetValue Er: Node [Ring] is not connected."));
    QCOMPARE(set.firstDown(), 0);
    set.starsLost();
    // The second signal came when the shutter was lost. The set has not been all up since, so
    // neither losing the ring nor losing Stars adds another.
    QCOMPARE(ups.size(), 2);
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_BeamWatch)
#include "tst_beamwatch.moc"
