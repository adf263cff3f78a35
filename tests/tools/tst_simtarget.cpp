// The simulated target against the stand-in relay over TCP, checked from a bare-socket node
// ("Pelnor", subscribed to the target's events) and from the target's journal.
#include "common/rawstarsnode.h"
#include "common/relayprocess.h"
#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"
#include "common/targetprocess.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Keys that no text of the traffic contains, so that a leak shows.
const QStringList PelnorKeys { "pel-key-0", "pel-key-1" };
// Three keys, so that the login rows can tell the key a challenge picks from its neighbours, also
// when the number lies outside the list.
const QStringList DravikKeys { "drv-key-0", "drv-key-1", "drv-key-2" };
const QStringList OtherKeys { "oth-key-0" };
// Delays short enough for a row's events to come within tens of milliseconds.
const QStringList QuickTimes { "--move-time", "30", "--energy-time", "30", "--dark-time", "30", "--meas-time", "30" };

// The line by which Pelnor sends a command to the target's channel: remote("Start") is
// "Pelnor>Dravik.remote Start".
QString remote(const QString &cmd)
{
    return QStringLiteral("Pelnor>Dravik.remote ") + cmd;
}

// An answer of the target as Pelnor receives it.
QString ans(const QString &cmd, const QString &text)
{
    // An answer repeats the command word after an @, as in "Dravik.remote>Pelnor @Start Ok:". Both
    // texts go into one arg call, so a percent sign in the command word cannot be taken for the
    // second place marker.
    return QStringLiteral("Dravik.remote>Pelnor @%1 %2").arg(cmd, text);
}

// An event of the target, relayed by System to the subscriber Pelnor.
QString ev(const QString &event)
{
    // Events carry an underscore and come from the bare node name Dravik, whereas answers come
    // from the channel that was asked.
    return QStringLiteral("Dravik>Pelnor _") + event;
}

// "Sync" is no command of the target: its answer marks the end of what came before.
const QString SyncAnswer = ans("Sync", "Er: Unknown command [Sync].");

// One key a line, with a line break after the last one too. An empty key becomes an empty line:
// "key-a", "", "key-c" gives "key-a\n\nkey-c\n".
QByteArray keyFileBytes(const QStringList &keys)
{
    return keys.join(QLatin1Char('\n')).toLatin1() + '\n';
}

// The delays the target noted ("...: 120 ms"), in order.
QList<int> notedDurations(const QString &journal)
{
    // Anchored at the end, so that only notes closing with a duration count; "...: 120 ms" gives
    // 120, and notes without one are passed over.
    static const QRegularExpression re(QStringLiteral(": (\\d+) ms$"));
    QList<int> ms;
    for (const QString &note : TargetJournal::notes(journal)) {
        const QRegularExpressionMatch m = re.match(note);
        if (m.hasMatch())
            ms << m.captured(1).toInt();
    }
    return ms;
}

} // namespace

// Each test, and each row of a table, gets a scratch directory, a relay and a subscribed Pelnor of
// its own from init. The target is left to the test, because its options are what the tests vary.
// Commands go out through pelnor, and the results are read both there and in the target's journal.
class tst_SimTarget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void login_data();
    void login();
    void badOptions_data();
    void badOptions();
    void commands_data();
    void commands();
    void durations_data();
    void durations();
    void randomDelaysFollowTheSeed();
    void stopEndsTheMeasurementOnly();
    void dropAfterCommands_data();
    void dropAfterCommands();
    void serverLostAndBack();
    void strayDirectReachesTheSenderOnly();
    void endsWithItsStandardInput();

private:
    bool startTarget(const QStringList &extra, const QString &journal = QString());
    bool stopTarget();
    // Gives the lines that came before the answer to Sync, without that answer; no value means
    // that it did not come.
    std::optional<QStringList> sync();
    QList<int> holderMoves(quint32 seed, const QString &journal);
    // Its checks return from this helper only, not from the test that calls it, so the call
    // belongs at the end of a test.
    void checkJournal(const QStringList &sentByTest, const QStringList &receivedByTest);

    std::unique_ptr<ScratchWorkDir> tmp;
    QString keyDir;
    QString journalPath;
    std::unique_ptr<RelayProcess> relay;
    std::unique_ptr<RawStarsNode> pelnor;
    std::unique_ptr<TargetProcess> target;
};

// The order matters: the relay is started on a directory that already holds the key files, Pelnor
// logs in at the port the relay then has, and the subscription is confirmed before any target
// runs. Otherwise the target's Connected event, which startTarget waits for, could be missed.
void tst_SimTarget::init()
{
    tmp = std::make_unique<ScratchWorkDir>();
    QVERIFY(tmp->isValid());
    keyDir = tmp->filePath("keys");
    journalPath = tmp->filePath("journal.txt");
    QVERIFY(QDir().mkpath(keyDir));
    QVERIFY(ScratchFiles::writeFile(keyDir + "/Pelnor.key", keyFileBytes(PelnorKeys)));
    QVERIFY(ScratchFiles::writeFile(keyDir + "/Dravik.key", keyFileBytes(DravikKeys)));
    QVERIFY(ScratchFiles::writeFile(keyDir + "/Other.key", keyFileBytes(OtherKeys)));

    relay = std::make_unique<RelayProcess>();
    QVERIFY(relay->start(keyDir));
    pelnor = std::make_unique<RawStarsNode>();
    QVERIFY(pelnor->login(relay->port, "Pelnor", PelnorKeys));
    pelnor->send("Pelnor>System flgon Dravik");
    QVERIFY(pelnor->takeUntil("System>Pelnor @flgon Ok:"));
}

// Takes things down from the user to the used: the target, then the node, the relay, and last the
// directory with their files. A test that never set target, such as login, loses nothing, as
// resetting an empty pointer does nothing.
void tst_SimTarget::cleanup()
{
    target.reset();
    pelnor.reset();
    relay.reset();
    tmp.reset();
}

// True once the process is up and Pelnor has seen it connect. Waiting for the Connected event also
// takes it out of Pelnor's lines, so the lists compared later begin with what the test itself
// caused. An empty journal name stands for journalPath.
bool tst_SimTarget::startTarget(const QStringList &extra, const QString &journal)
{
    target = std::make_unique<TargetProcess>();
    const QStringList args = QStringList { "--journal", journal.isEmpty() ? journalPath : journal } + extra;
    return target->start(relay->port, keyDir + "/Dravik.key", args) && pelnor->takeUntil(ev("Connected"));
}

// Waits until Pelnor is told of the disconnection, so that a following target can log in under the
// same name after the old one has gone.
bool tst_SimTarget::stopTarget()
{
    target->stop();
    return pelnor->takeUntil(ev("Disconnected")).has_value();
}

// Answers given at once come in the order of the commands, so everything answered before Sync is
// in the returned list. Delayed events are not held back by it: one that is still due can arrive
// after the Sync answer, and a test that wants it has to wait for it separately.
std::optional<QStringList> tst_SimTarget::sync()
{
    pelnor->send(remote("Sync"));
    return pelnor->takeUntil(SyncAnswer);
}

// Compares the journal with both ends of the traffic: what the test sent must be what the target
// noted as received, and what the target noted as sent must be what Pelnor got, each in the same
// order.
void tst_SimTarget::checkJournal(const QStringList &sentByTest, const QStringList &receivedByTest)
{
    QCOMPARE(TargetJournal::received(journalPath), sentByTest);
    // The relay hands an event for System to each subscriber under the subscriber's name.
    QStringList sentByTarget = TargetJournal::sent(journalPath);
    // Turns "Dravik>System _EvEndMeas" into "Dravik>Pelnor _EvEndMeas". The sender is captured and
    // put back, so events from Dravik.stray keep theirs, and answers, which are not addressed to
    // System, stay as they are.
    static const QRegularExpression toSystem(QStringLiteral("^([^ >]*)>System "));
    for (QString &line : sentByTarget)
        line.replace(toSystem, QStringLiteral("\\1>Pelnor "));
    // Holds for the whole journal, so receivedByTest must include the lines of the setup and the
    // Sync answers as well.
    QCOMPARE(sentByTarget, receivedByTest);

    const QList<TargetJournal::Line> lines = TargetJournal::read(journalPath);
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines.at(i).time.isValid(), qPrintable(lines.at(i).text));
        QVERIFY(QStringLiteral("<>#").contains(lines.at(i).mark));
        // Equal times are allowed, since several lines can fall into the same tick; only a step
        // back fails.
        if (i > 0)
            QVERIFY(lines.at(i - 1).time <= lines.at(i).time);
    }
    // Searches the raw bytes and not the parsed lines, so that a key is found wherever in the file
    // it stands.
    const QByteArray bytes = ScratchFiles::readAll(journalPath);
    for (const QString &key : DravikKeys)
        QVERIFY2(!bytes.contains(key.toLatin1()), qPrintable(key));
}

// The relay's key list and the target's key file are given separately, so that a row can make them
// differ in form or in content.
void tst_SimTarget::login_data()
{
    QTest::addColumn<QStringList>("relayKeys");
    QTest::addColumn<QByteArray>("targetKeyFile"); // an empty array: no file
    QTest::addColumn<int>("challenge");
    QTest::addColumn<QString>("refusal"); // in the stderr of a target that gives up; empty: logs in

    // The challenge is taken round the list: 7 leaves 1 when divided by 3, which is the second
    // key, counted from 0.
    QTest::newRow("challenge 7 of three keys takes the second")
        << DravikKeys << keyFileBytes(DravikKeys) << 7 << QString();
    // 4 leaves 1 when divided by 3, and that is the empty key. A reader that skipped empty lines
    // would have two keys and pick another one.
    QTest::newRow("an empty line is a key")
        << QStringList { "key-a", "", "key-c" } << QByteArray("key-a\n\nkey-c\n") << 4 << QString();
    // In C++ -1 % 3 is -1 and no index, so a negative number needs care of its own; here it means
    // the last key.
    QTest::newRow("a negative challenge counts back from the end")
        << DravikKeys << keyFileBytes(DravikKeys) << -1 << QString();
    // Challenge 1 picks the second line, where the blanks and tabs around and inside the text must
    // shrink to give "key 1".
    QTest::newRow("key lines are simplified")
        << QStringList { "key-0", "key 1" } << QByteArray("  key-0 \n\t key \t 1  \n") << 1 << QString();
    QTest::newRow("a wrong key is refused")
        << QStringList { "key-0" } << QByteArray("wrong-key\n") << 0 << QStringLiteral("refused by the server");
    // The lone line break is a sign to login, which writes a file of no bytes for it; an empty
    // array is already taken for the row without a file.
    QTest::newRow("an empty key file") << QStringList { "key-0" } << QByteArray("\n") << 0
                                       << QStringLiteral("no key in the key file");
    QTest::newRow("no key file") << QStringList { "key-0" } << QByteArray() << 0
                                 << QStringLiteral("cannot open the key file");
}

// Uses a relay and a target of its own, since keys and challenge change from row to row while
// those of init are fixed. Pelnor is not connected to this relay, so success is read from the
// start call and the journal.
void tst_SimTarget::login()
{
    QFETCH(QStringList, relayKeys);
    QFETCH(QByteArray, targetKeyFile);
    QFETCH(int, challenge);
    QFETCH(QString, refusal);
    const QString dir = tmp->filePath("login-keys");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(ScratchFiles::writeFile(dir + "/Dravik.key", keyFileBytes(relayKeys)));
    const QString keyFile = tmp->filePath("target.key");
    // Three cases: an empty array writes no file, a lone line break writes an empty file, and
    // anything else is written as it is.
    if (!targetKeyFile.isEmpty())
        QVERIFY(ScratchFiles::writeFile(keyFile, targetKeyFile == "\n" ? QByteArray() : targetKeyFile));

    RelayProcess own;
    QVERIFY(own.start(dir, 0, { "--challenge", QString::number(challenge) }));
    TargetProcess t;
    const bool in = t.start(own.port, keyFile, { "--journal", journalPath });
    QCOMPARE(in, refusal.isEmpty());
    if (in) {
        QVERIFY(TargetJournal::notes(journalPath)
                    .contains(QStringLiteral("logged in as Dravik at 127.0.0.1:%1").arg(own.port)));
        t.stop();
    } else {
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended.
        QVERIFY(t.proc.state() == QProcess::NotRunning || t.proc.waitForFinished(5000));
        QCOMPARE(t.proc.exitStatus(), QProcess::NormalExit);
        // Exit code 1 is for a login that fails; options that cannot be used end with 2, as
        // badOptions checks.
        QCOMPARE(t.proc.exitCode(), 1);
    }
    // Gathers standard output, standard error and the journal, so that the search for keys below
    // covers all three.
    const QByteArray out = t.proc.readAll() + t.proc.readAllStandardError() + ScratchFiles::readAll(journalPath);
    QVERIFY2(out.contains(refusal.toLatin1()), out.constData());
    // Splitting at blanks also cuts a key with a blank in it: "key 1" gives "key" and "1". In that
    // row the output may thus not even contain the word key.
    for (const QByteArray &key : targetKeyFile.simplified().split(' ')) {
        // Pieces of one character, such as that "1", are left out, as they would turn up in port
        // numbers and times.
        if (key.size() > 1)
            QVERIFY2(!out.contains(key), key.constData());
    }
}

void tst_SimTarget::badOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("a port that is not a number") << QStringList { "--port", "x" };
    QTest::newRow("port 0") << QStringList { "--port", "0" };
    QTest::newRow("a range that ends before it starts") << QStringList { "--move-time", "5-2" };
    QTest::newRow("a negative time") << QStringList { "--dark-time", "-1" };
    // Three counts are needed, one for each type that has a block table.
    QTest::newRow("two block counts") << QStringList { "--block-counts", "1,2" };
    QTest::newRow("a block count that is not a number") << QStringList { "--block-counts", "1,x,3" };
    // The slash separates the types and the comma the blocks of one type, so this gives points for
    // two types where three are needed.
    QTest::newRow("block points for two types") << QStringList { "--block-points", "1/2" };
    // A stray is a copy of a command's ending event, and SetZentrel has no such event to copy.
    QTest::newRow("a stray after a command without an ending event") << QStringList { "--stray-after", "SetZentrel" };
    QTest::newRow("a time scale that is not a number") << QStringList { "--time-scale", "fast" };
    QTest::newRow("a drop after no command") << QStringList { "--drop-after", "0" };
    QTest::newRow("a node name with a channel") << QStringList { "--name", "Dravik.remote" };
}

// Starts the program directly, as startTarget would wait for a login that must not happen here.
void tst_SimTarget::badOptions()
{
    QFETCH(QStringList, args);
    QProcess p;
    // A valid server first: only the bad option keeps the target from logging in.
    p.start(SIMTARGET_PATH,
        QStringList { "--port", QString::number(relay->port), "--key-file", keyDir + "/Dravik.key" } + args);
    // The process has to end by itself, with its standard input still open.
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().startsWith("simtarget: bad "));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

// A row runs in two stages: the setup commands are sent and their answers taken off, then the
// lines under test go out and only what follows them is compared with expected. Expected lists
// answers and events in the order Pelnor gets them.
void tst_SimTarget::commands_data()
{
    QTest::addColumn<QStringList>("options"); // after QuickTimes
    QTest::addColumn<QStringList>("setup"); // commands sent first; none starts a delayed event
    QTest::addColumn<QStringList>("lines"); // then these lines, in one write
    QTest::addColumn<QStringList>("expected"); // what Pelnor receives from them

    const QString ok = QStringLiteral("Ok:");
    QTest::newRow("MoveSHolderTo reports the move and its end")
        << QStringList() << QStringList() << QStringList { remote("MoveSHolderTo 3") }
        << QStringList { ans("MoveSHolderTo", ok), ev("EvChangerMoving 1"), ev("EvChangerMoving 0") };
    // The command is still answered Ok: and the failure comes as an event. No EvChangerMoving is
    // expected, neither 1 nor 0.
    QTest::newRow("a holder of the fail list fails instead")
        << QStringList { "--fail-holder", "3" } << QStringList() << QStringList { remote("MoveSHolderTo 3") }
        << QStringList { ans("MoveSHolderTo", ok), ev("EvErrChangerMove Cannot move the sample holder to [3].") };
    // Holders are compared as text and not as numbers, so 01 moves although 1 is on the fail list.
    QTest::newRow("01 is not the failing holder 1")
        << QStringList { "--fail-holder", "1" } << QStringList() << QStringList { remote("MoveSHolderTo 01") }
        << QStringList { ans("MoveSHolderTo", ok), ev("EvChangerMoving 1"), ev("EvChangerMoving 0") };
    QTest::newRow("a holder is its whole text, blanks included")
        << QStringList { "--fail-holder", "B 2" } << QStringList() << QStringList { remote("MoveSHolderTo B 2") }
        << QStringList { ans("MoveSHolderTo", ok), ev("EvErrChangerMove Cannot move the sample holder to [B 2].") };
    QTest::newRow("SetCurrentEnergy reports the monochromator's move")
        << QStringList() << QStringList() << QStringList { remote("SetCurrentEnergy 8.979") }
        << QStringList { ans("SetCurrentEnergy", ok), ev("EvMovingCurTh 1"), ev("EvMovingCurTh 0") };
    QTest::newRow("MeasDark reports its end") << QStringList() << QStringList() << QStringList { remote("MeasDark") }
                                              << QStringList { ans("MeasDark", ok), ev("EvEndDarkMeas") };

    QTest::newRow("Start measures a step scan at first")
        << QStringList() << QStringList() << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvStartMeas"), ev("EvEndMeas") };
    QTest::newRow("SetXafsMode 1 makes it a quick scan")
        << QStringList() << QStringList { "SetXafsMode 1" } << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvStartQMeas"), ev("EvEndQMeas") };
    QTest::newRow("SetXafsMode 0 makes it a step scan again")
        << QStringList() << QStringList { "SetXafsMode 1", "SetXafsMode 0" } << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvStartMeas"), ev("EvEndMeas") };
    // The file name is set in the setup but checked only by Start, which answers Ok: and then
    // reports the error in place of the start and end events.
    QTest::newRow("a data file of the fail list does not start")
        << QStringList { "--fail-file", "bad run.dat" } << QStringList { "SetXafsFileName bad run.dat" }
        << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvErrStartXAFSMeas Cannot open the data file [bad run.dat].") };
    QTest::newRow("another data file starts")
        << QStringList { "--fail-file", "bad.dat" } << QStringList { "SetXafsFileName good.dat" }
        << QStringList { remote("Start") } << QStringList { ans("Start", ok), ev("EvStartMeas"), ev("EvEndMeas") };
    // 60 s keep the first measurement going for as long as the row runs. Its start event is taken
    // off with the answers of the setup and so is not in expected.
    QTest::newRow("Start while measuring reports an error")
        << QStringList { "--meas-time", "60000" } << QStringList { "Start" } << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvErrStartXAFSMeas A measurement is already running.") };

    // Three different counts, so that an answer shows which one was used. Their order is type 0,
    // type 3, type 2, and not ascending: 5, 6 and 7 in turn.
    const QStringList counts { "--block-counts", "5,6,7" };
    const QStringList getBlockNum { remote("GetBlockNum") };
    QTest::newRow("GetBlockNum gives the count of type 0 at first")
        << counts << QStringList() << getBlockNum << QStringList { ans("GetBlockNum", "5") };
    QTest::newRow("GetBlockNum gives the count of type 3")
        << counts << QStringList { "SelectXafsMeasType 3" } << getBlockNum << QStringList { ans("GetBlockNum", "6") };
    QTest::newRow("GetBlockNum gives the count of type 2")
        << counts << QStringList { "SelectXafsMeasType 2" } << getBlockNum << QStringList { ans("GetBlockNum", "7") };
    QTest::newRow("GetBlockNum gives the count of the last type selected")
        << counts << QStringList { "SelectXafsMeasType 2", "SelectXafsMeasType 0" } << getBlockNum
        << QStringList { ans("GetBlockNum", "5") };
    // Type 1 has no place among the three counts, so the command is answered with an error instead
    // of a number.
    QTest::newRow("a type without a table has no count")
        << counts << QStringList { "SelectXafsMeasType 1" } << getBlockNum
        << QStringList { ans("GetBlockNum", "Er: No standard block set for type [1].") };
    QTest::newRow("a type whose table is taken away has no count")
        << counts + QStringList { "--no-block-table", "3" } << QStringList { "SelectXafsMeasType 3" } << getBlockNum
        << QStringList { ans("GetBlockNum", "Er: No standard block set for type [3].") };
    // The answer to the first command is held back for 100 ms and is overtaken by the second
    // one's. The test gets to see it only because it waits for the expected number of lines before
    // it sends Sync.
    QTest::newRow("a late GetBlockNum answer comes after a later answer")
        << QStringList { "--blocknum-delay", "100" } << QStringList()
        << QStringList { remote("GetBlockNum"), remote("SetMeasTime 0 1") }
        << QStringList { ans("SetMeasTime", ok), ans("GetBlockNum", "4") };
    QTest::newRow("GetBlockNum answered at once comes first")
        << QStringList() << QStringList() << QStringList { remote("GetBlockNum"), remote("SetMeasTime 0 1") }
        << QStringList { ans("GetBlockNum", "4"), ans("SetMeasTime", ok) };

    for (const char *cmd : { "RemoteOn", "SetZentrel 1", "SelectAtom 29", "SelectEdge 3", "SelectXafsMeasMode 3",
             "SetXafsFileName run 1.dat", "SetXafsMeasComment Cu foil, 2nd try", "SelectXafsMeasType 3",
             "SetBlockUnit 2", "SetBlockNum 2", "SetMeasTime 3 2.5", "SetMeasDarkTime 10", "SetMeasDarkMode 1",
             "Stop" }) {
        const QString c = QString::fromLatin1(cmd);
        // The answer names the command word alone, so the parameters are cut off: "SetMeasTime 3
        // 2.5" is answered with "@SetMeasTime Ok:".
        QTest::newRow(qPrintable(c + " is answered Ok:")) << QStringList() << QStringList() << QStringList { remote(c) }
                                                          << QStringList { ans(c.section(' ', 0, 0), ok) };
    }
    // Blocks are counted from 0, so 1 is the last one after SetBlockNum 2.
    QTest::newRow("SetBlock within SetBlockNum is answered Ok:")
        << QStringList() << QStringList { "SetBlockNum 2" }
        << QStringList { remote("SetBlock 1 8679.123456 8979 0 1.5 300") } << QStringList { ans("SetBlock", ok) };

    QTest::newRow("an unknown command") << QStringList() << QStringList() << QStringList { remote("Foo 1") }
                                        << QStringList { ans("Foo", "Er: Unknown command [Foo].") };
    QTest::newRow("command words are case-sensitive")
        << QStringList() << QStringList() << QStringList { remote("start") }
        << QStringList { ans("start", "Er: Unknown command [start].") };
    // The points must be written as a plain whole number. Block 0 exists thanks to the setup, so
    // the refusal can come from the points alone.
    QTest::newRow("points written as 3e+05 are refused")
        << QStringList() << QStringList { "SetBlockNum 1" } << QStringList { remote("SetBlock 0 1 2 0 1 3e+05") }
        << QStringList { ans("SetBlock", "Er: Bad parameters [0 1 2 0 1 3e+05].") };
    // The first index past the end: with two blocks, 0 and 1 are taken and 2 is refused.
    QTest::newRow("a block beyond SetBlockNum")
        << QStringList() << QStringList { "SetBlockNum 2" } << QStringList { remote("SetBlock 2 1 2 0 1 10") }
        << QStringList { ans("SetBlock", "Er: Block [2] is not among the 2 blocks set.") };
    QTest::newRow("SetBlock with five parameters")
        << QStringList() << QStringList { "SetBlockNum 1" } << QStringList { remote("SetBlock 0 1 2 0 1") }
        << QStringList { ans("SetBlock", "Er: Bad parameters [0 1 2 0 1].") };
    // The comma is no decimal point here. Since expected holds the answer only, a move begun in
    // spite of it would fail the row.
    QTest::newRow("SetCurrentEnergy without a number moves nothing")
        << QStringList() << QStringList() << QStringList { remote("SetCurrentEnergy 8,979") }
        << QStringList { ans("SetCurrentEnergy", "Er: Bad parameters [8,979].") };
    QTest::newRow("MoveSHolderTo without a holder moves nothing")
        << QStringList() << QStringList() << QStringList { remote("MoveSHolderTo") }
        << QStringList { ans("MoveSHolderTo", "Er: Bad parameters [].") };
    QTest::newRow("a negative measurement time")
        << QStringList() << QStringList() << QStringList { remote("SetMeasTime 0 -1") }
        << QStringList { ans("SetMeasTime", "Er: Bad parameters [0 -1].") };
    QTest::newRow("SetXafsMode with a word")
        << QStringList() << QStringList() << QStringList { remote("SetXafsMode quick") }
        << QStringList { ans("SetXafsMode", "Er: Bad parameters [quick].") };

    // The error comes from the address that was written to, here the bare node, and names the
    // channel that takes commands.
    QTest::newRow("a request to the node itself")
        << QStringList() << QStringList() << QStringList { "Pelnor>Dravik SetZentrel 1" }
        << QStringList { "Dravik>Pelnor @SetZentrel Er: Commands go to [Dravik.remote]." };
    QTest::newRow("a request to another channel")
        << QStringList() << QStringList() << QStringList { "Pelnor>Dravik.local Start" }
        << QStringList { "Dravik.local>Pelnor @Start Er: Commands go to [Dravik.remote]." };
    QTest::newRow("an answer goes back to the sender's channel")
        << QStringList() << QStringList() << QStringList { "Pelnor.ch>Dravik.remote SetZentrel 1" }
        << QStringList { "Dravik.remote>Pelnor.ch @SetZentrel Ok:" };
    // Lines beginning with @ or _ are answers and events. If the target answered them, two nodes
    // could go on replying to each other; so nothing at all is expected.
    QTest::newRow("answers and events to the target ask nothing")
        << QStringList() << QStringList()
        << QStringList { "Pelnor>Dravik.remote @Start Ok:", "Pelnor>Dravik.remote _EvEndMeas" } << QStringList();

    const QStringList strayStart { "--stray-after", "Start" };
    // The stray carries the same event as the true end but comes from another sender and before
    // it, so only the sender tells a listener that the measurement is still running.
    QTest::newRow("a stray step end from Dravik.stray follows Start")
        << strayStart << QStringList() << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvStartMeas"), "Dravik.stray>Pelnor _EvEndMeas", ev("EvEndMeas") };
    QTest::newRow("a stray quick end follows a quick Start")
        << strayStart << QStringList { "SetXafsMode 1" } << QStringList { remote("Start") }
        << QStringList { ans("Start", ok), ev("EvStartQMeas"), "Dravik.stray>Pelnor _EvEndQMeas", ev("EvEndQMeas") };
    QTest::newRow("a stray holder stop from a chosen sender")
        << QStringList { "--stray-after", "MoveSHolderTo", "--stray-sender", "Dravik.x" } << QStringList()
        << QStringList { remote("MoveSHolderTo 3") }
        << QStringList { ans("MoveSHolderTo", ok), ev("EvChangerMoving 1"), "Dravik.x>Pelnor _EvChangerMoving 0",
               ev("EvChangerMoving 0") };
    QTest::newRow("a stray monochromator stop") << QStringList { "--stray-after", "SetCurrentEnergy" } << QStringList()
                                                << QStringList { remote("SetCurrentEnergy 9") }
                                                << QStringList { ans("SetCurrentEnergy", ok), ev("EvMovingCurTh 1"),
                                                       "Dravik.stray>Pelnor _EvMovingCurTh 0", ev("EvMovingCurTh 0") };
    // MeasDark has no event for its start, so the stray follows the answer directly.
    QTest::newRow("a stray dark end") << QStringList { "--stray-after", "MeasDark" } << QStringList()
                                      << QStringList { remote("MeasDark") }
                                      << QStringList { ans("MeasDark", ok), "Dravik.stray>Pelnor _EvEndDarkMeas",
                                             ev("EvEndDarkMeas") };
}

void tst_SimTarget::commands()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    // The options of the row come last, so that they prevail over QuickTimes: the row with a
    // running measurement relies on its 60000 replacing the 30 for --meas-time.
    QVERIFY(startTarget(QuickTimes + options));

    QStringList sent;
    for (const QString &cmd : setup) {
        pelnor->send(remote(cmd));
        sent << remote(cmd);
    }
    const std::optional<QStringList> setupLines = sync();
    QVERIFY(setupLines);
    sent << remote("Sync");
    // The Sync answer is not in the returned list but is in the target's journal, so it is put
    // back for the comparison at the end.
    QStringList received = *setupLines + QStringList { SyncAnswer };

    for (const QString &line : lines)
        pelnor->send(line);
    sent << lines;
    // Waits for the delayed events, which come some 30 ms after the answers. Without this the Sync
    // answer could arrive first and the list taken by sync would lack them. The lines are only
    // counted here and remain for sync to take.
    QVERIFY(pelnor->waitForLines(int(expected.size())));
    const std::optional<QStringList> got = sync();
    QVERIFY(got);
    sent << remote("Sync");
    QCOMPARE(*got, expected);

    received << *got << SyncAnswer;
    checkJournal(sent, received);
}

// The limits are in milliseconds and both included; a fixed delay has the same value twice.
void tst_SimTarget::durations_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");

    // The last two parameters of SetBlock are the seconds for a point and the number of points:
    // 100 x 1 s and 50 x 2 s make 200 s, which the factor 0.001 turns into 200 ms.
    const QStringList userBlocks { "SetBlockNum 2", "SetBlock 0 1 2 0 1 100", "SetBlock 1 2 3 0 2 50" };
    const QStringList factor { "--meas-factor", "0.001" };
    QTest::newRow("a holder move of the default 2 s")
        << QStringList() << QStringList() << "MoveSHolderTo 3" << 2000 << 2000;
    // 300 ms times 0.5 is 150 ms: the scale applies to a time given by option too.
    QTest::newRow("a holder move, time-scaled") << QStringList { "--move-time", "300", "--time-scale", "0.5" }
                                                << QStringList() << "MoveSHolderTo 3" << 150 << 150;
    QTest::newRow("a holder move within its range")
        << QStringList { "--move-time", "100-200" } << QStringList() << "MoveSHolderTo 3" << 100 << 200;
    QTest::newRow("a monochromator move of the default 1 s")
        << QStringList() << QStringList() << "SetCurrentEnergy 8.979" << 1000 << 1000;
    QTest::newRow("a monochromator move as asked")
        << QStringList { "--energy-time", "40" } << QStringList() << "SetCurrentEnergy 8.979" << 40 << 40;
    QTest::newRow("a dark measurement of the first 10 s")
        << QStringList() << QStringList() << "MeasDark" << 10000 << 10000;
    // The later of the two commands counts, and its fraction is kept: 2.5 s are 2500 ms.
    QTest::newRow("a dark measurement of the last SetMeasDarkTime")
        << QStringList() << QStringList { "SetMeasDarkTime 3", "SetMeasDarkTime 2.5" } << "MeasDark" << 2500 << 2500;
    QTest::newRow("the dark time option wins over SetMeasDarkTime")
        << QStringList { "--dark-time", "70" } << QStringList { "SetMeasDarkTime 2.5" } << "MeasDark" << 70 << 70;
    QTest::newRow("a fixed measurement time wins over the blocks")
        << QStringList { "--meas-time", "50" } << userBlocks << "Start" << 50 << 50;
    QTest::newRow("user blocks: points x time x factor") << factor << userBlocks << "Start" << 200 << 200;
    QTest::newRow("user blocks, time-scaled")
        << factor + QStringList { "--time-scale", "0.5" } << userBlocks << "Start" << 100 << 100;
    // Of three blocks only block 0 is filled in, with 100 points of 1 s; the other two add
    // nothing, which leaves 100 ms after the factor.
    QTest::newRow("a user block never set counts nothing")
        << factor << QStringList { "SetBlockNum 3", "SetBlock 0 1 2 0 1 100" } << "Start" << 100 << 100;
    QTest::newRow("the XAFS set of the default tables, one second a point")
        << factor << QStringList() << "Start" << 620 << 620;
    // Type 3 takes the second entries: 3 blocks, and the points 20 and 30, the last of which also
    // serves for the third block. With times of 1, 2 and the untouched 1 s that is 20 + 60 + 30 =
    // 110 s, or 110 ms. The 100 s are set for block 3, which lies beyond the count.
    QTest::newRow("a standard set: the type's count and points, SetMeasTime's times")
        << factor + QStringList { "--block-counts", "4,3,4", "--block-points", "1/20,30/1" }
        << QStringList { "SelectXafsMeasType 3", "SetMeasTime 0 1", "SetMeasTime 1 2", "SetMeasTime 3 100" } << "Start"
        << 110 << 110;
    // Type 2 takes the third entries: 2 blocks of 5 points at 1 s each, so 10 s or 10 ms. The user
    // blocks sent before no longer count.
    QTest::newRow("SelectXafsMeasType after user blocks measures the standard set")
        << factor + QStringList { "--block-counts", "1,1,2", "--block-points", "1/1/5" }
        << userBlocks + QStringList { "SelectXafsMeasType 2" } << "Start" << 10 << 10;
    // The same commands as above the other way round: whichever of the two choices comes last
    // decides what is measured.
    QTest::newRow("SetBlockNum after SelectXafsMeasType measures the user blocks")
        << factor << QStringList { "SelectXafsMeasType 2" } + userBlocks << "Start" << 200 << 200;
}

// Does not time anything. The target notes a delay when it begins, so the Sync answer is enough to
// find the note in the journal, and a row of 10 s costs no 10 s.
void tst_SimTarget::durations()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, setup);
    QFETCH(QString, command);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    QVERIFY(startTarget(options));
    for (const QString &cmd : setup)
        pelnor->send(remote(cmd));
    pelnor->send(remote(command));
    QVERIFY(sync());
    const QList<int> ms = notedDurations(journalPath);
    // Exactly one note: the setup commands must not start a delay, or it would be unclear which
    // number belongs to the command.
    QCOMPARE(ms.size(), 1);
    QVERIFY2(minMs <= ms.first() && ms.first() <= maxMs, qPrintable(QString::number(ms.first())));
}

// Runs one target from start to stop and gives the delays it noted for five moves. On a failure
// the list is empty, which the caller notices by its size. The moves are not waited for, so delays
// of up to 200 s do no harm.
QList<int> tst_SimTarget::holderMoves(quint32 seed, const QString &journal)
{
    if (!startTarget({ "--move-time", "100-200000", "--seed", QString::number(seed) }, journal))
        return {};
    for (int i = 0; i < 5; ++i)
        pelnor->send(remote(QStringLiteral("MoveSHolderTo %1").arg(i)));
    if (!sync() || !stopTarget())
        return {};
    return notedDurations(journal);
}

// The wide range from 100 to 200000 ms makes it most unlikely that two draws agree by chance, so
// equal lists point to the seed. Each run has a journal of its own, as the notes of all runs would
// otherwise mix.
void tst_SimTarget::randomDelaysFollowTheSeed()
{
    const QList<int> first = holderMoves(7, tmp->filePath("first.txt"));
    const QList<int> again = holderMoves(7, tmp->filePath("again.txt"));
    const QList<int> other = holderMoves(8, tmp->filePath("other.txt"));
    // The size comes first, because two failed runs would give two empty lists, and those are
    // equal.
    QCOMPARE(first.size(), 5);
    QCOMPARE(again, first);
    QCOMPARE(other.size(), 5);
    QVERIFY(other != first);
    for (int ms : first + other)
        QVERIFY(100 <= ms && ms <= 200000);
    QVERIFY(std::adjacent_find(first.cbegin(), first.cend()) == first.cend()); // drawn anew for each move
}

void tst_SimTarget::stopEndsTheMeasurementOnly()
{
    // A first measurement of 60 s into a.dat, stopped; then one of 10 ms into b.dat.
    QVERIFY(startTarget({ "--meas-factor", "0.001", "--move-time", "100" }));
    // 60000 points of 1 s with the factor 0.001 give 60 s, far longer than the test lasts, so this
    // measurement can end through Stop only.
    for (const char *cmd : { "SetBlockNum 1", "SetBlock 0 1 2 0 1 60000", "SetXafsFileName a.dat" })
        pelnor->send(remote(cmd));
    QVERIFY(sync());
    // The move is begun before the measurement, so that Stop finds both going on and can be seen
    // to leave the move alone.
    pelnor->send(remote("MoveSHolderTo 3"));
    pelnor->send(remote("Start"));
    pelnor->send(remote("Stop"));
    // The holder move goes on to its end; the measurement ends without an end event.
    const std::optional<QStringList> before = pelnor->takeUntil(ev("EvChangerMoving 0"));
    QVERIFY(before);
    QCOMPARE(*before,
        (QStringList { ans("MoveSHolderTo", "Ok:"), ev("EvChangerMoving 1"), ans("Start", "Ok:"), ev("EvStartMeas"),
            ans("Stop", "Ok:") }));

    // Ended, so a new Start is no "already running", and only the new measurement reports its end.
    for (const char *cmd : { "SetBlock 0 1 2 0 1 10", "SetXafsFileName b.dat", "Start" })
        pelnor->send(remote(cmd));
    const std::optional<QStringList> second = pelnor->takeUntil(ev("EvEndMeas"));
    QVERIFY(second);
    // takeUntil has used up the end event, so the list stops at the start event. The name b.dat
    // and the 10 points now belong to the second measurement, which ends after 10 ms.
    QCOMPARE(*second,
        (QStringList {
            ans("SetBlock", "Ok:"), ans("SetXafsFileName", "Ok:"), ans("Start", "Ok:"), ev("EvStartMeas") }));
    const QStringList notes = TargetJournal::notes(journalPath);
    QVERIFY(notes.contains("measurement into [a.dat] stopped"));
    QVERIFY(notes.contains("measurement into [b.dat] ended"));
    QVERIFY(!notes.contains("measurement into [a.dat] ended"));
    // Counts the end events in the journal of the whole test, so one for the stopped measurement
    // would show even if Pelnor had not taken it yet.
    QCOMPARE(TargetJournal::sent(journalPath).filter("_EvEnd").size(), 1);
}

void tst_SimTarget::dropAfterCommands_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("comes back after the delay") << QStringList { "--reconnect-delay", "50" } << true;
    QTest::newRow("stays away") << QStringList { "--stay-away" } << false;
}

// Two drops are set, after 3 and after 5 commands. The count runs on across the connections, so
// after coming back it takes only two more commands to reach the second.
void tst_SimTarget::dropAfterCommands()
{
    QFETCH(QStringList, options);
    QFETCH(bool, comesBack);
    QVERIFY(startTarget(QStringList { "--drop-after", "3", "--drop-after", "5", "--move-time", "200" } + options));
    pelnor->send(remote("SetZentrel 1"));
    pelnor->send(remote("SelectAtom 29"));
    pelnor->send(remote("MoveSHolderTo 3"));
    // The third command is still answered, then the connection goes.
    const std::optional<QStringList> before = pelnor->takeUntil(ev("Disconnected"));
    QVERIFY(before);
    // The move of 200 ms has begun but not ended when the connection goes, which leaves an event
    // due while the target is away.
    QCOMPARE(*before,
        (QStringList { ans("SetZentrel", "Ok:"), ans("SelectAtom", "Ok:"), ans("MoveSHolderTo", "Ok:"),
            ev("EvChangerMoving 1") }));

    if (comesBack) {
        QVERIFY(target->waitForLogin());
        // waitForLogin speaks for the target's side only; the Connected event shows that the relay
        // has it back before commands are sent to it.
        QVERIFY(pelnor->takeUntil(ev("Connected")));
        pelnor->send(remote("SelectEdge 0"));
        pelnor->send(remote("SetZentrel 0"));
        const std::optional<QStringList> second = pelnor->takeUntil(ev("Disconnected"));
        QVERIFY(second);
        QStringList answers = *second;
        answers.removeAll(ev("EvChangerMoving 0")); // sent or lost, as the reconnection's timing has it
        QCOMPARE(answers, (QStringList { ans("SelectEdge", "Ok:"), ans("SetZentrel", "Ok:") }));
        const QStringList notes = TargetJournal::notes(journalPath);
        QVERIFY(notes.contains("dropping the connection after 3 commands"));
        QVERIFY(notes.contains("dropping the connection after 5 commands"));
        QCOMPARE(notes.count("connection lost; coming back"), 2);
        // Lists the commands of both connections in one journal, which shows that the journal goes
        // on after a reconnection and that no command was received twice.
        QCOMPARE(TargetJournal::commands(journalPath),
            (QStringList { "SetZentrel 1", "SelectAtom 29", "MoveSHolderTo 3", "SelectEdge 0", "SetZentrel 0" }));
    } else {
        // The move ends while away: its event is noted as lost.
        QTRY_VERIFY(
            TargetJournal::notes(journalPath).contains("not connected, not sent: Dravik>System _EvChangerMoving 0"));
        QVERIFY(TargetJournal::notes(journalPath).contains("connection lost; staying away"));
        pelnor->send("Pelnor>System listnodes");
        // Asks the relay who is connected, so that staying away does not rest on the target's own
        // notes.
        QVERIFY(pelnor->takeUntil("System>Pelnor @listnodes Pelnor"));
        // Staying away means disconnected, not ended: the process must still be there.
        QCOMPARE(target->proc.state(), QProcess::Running);
    }
}

void tst_SimTarget::serverLostAndBack()
{
    QVERIFY(startTarget({ "--reconnect-delay", "50" }));
    // Kept before the relay is killed, because the target knows only the port it was started with
    // and the new relay has to listen there.
    const quint16 port = relay->port;
    relay->proc.kill();
    QVERIFY(relay->proc.waitForFinished(5000));

    // Restarted only once the target has tried in vain, so that the retry is what brings it back.
    QByteArray err;
    // The condition is evaluated again and again, and each time it adds what has newly arrived.
    // Reading takes the bytes out of the process, so without the collecting in err a message that
    // came in two parts would be missed.
    QTRY_VERIFY((err += target->proc.readAllStandardError()).contains("cannot log in"));
    QVERIFY(relay->start(keyDir, port));
    QVERIFY(target->waitForLogin());
    // Fetches what was written up to the new login, so that the count below covers the whole
    // outage.
    err += target->proc.readAllStandardError();
    QCOMPARE(err.count("cannot log in"), 1); // once per outage, not once per try

    // The old connection ended with the relay, so Pelnor logs in anew. It does not subscribe
    // again, as only an answer is awaited from here on.
    pelnor = std::make_unique<RawStarsNode>();
    QVERIFY(pelnor->login(relay->port, "Pelnor", PelnorKeys));
    pelnor->send(remote("SetZentrel 1"));
    QVERIFY(pelnor->takeUntil(ans("SetZentrel", "Ok:")));
    QCOMPARE(TargetJournal::notes(journalPath).count("connection lost; coming back"), 1);
}

// With --stray-direct the stray goes straight to the node that sent the command and not through
// System to the subscribers. Two nodes show the difference: Other sends Start without a
// subscription, Pelnor is subscribed but sends nothing. The 60 s keep the true end event out of
// both lists.
void tst_SimTarget::strayDirectReachesTheSenderOnly()
{
    QVERIFY(startTarget({ "--stray-after", "Start", "--stray-direct", "--meas-time", "60000" }));
    RawStarsNode other; // not subscribed to the target's events
    QVERIFY(other.login(relay->port, "Other", OtherKeys));
    other.send("Other>Dravik.remote Start");
    const std::optional<QStringList> before = other.takeUntil("Dravik.stray>Other _EvEndMeas");
    QVERIFY(before);
    // The start event is missing here on purpose: it went to the subscribers, and Other is none.
    QCOMPARE(*before, QStringList { "Dravik.remote>Other @Start Ok:" });

    const std::optional<QStringList> atPelnor = sync();
    QVERIFY(atPelnor);
    // Pelnor has the start event but no stray, although Other has already received its own.
    QCOMPARE(*atPelnor, QStringList { ev("EvStartMeas") });
}

void tst_SimTarget::endsWithItsStandardInput()
{
    QVERIFY(startTarget({}));
    // The target sees the end of its standard input and has to take that as the order to quit,
    // with exit code 0 and without being killed.
    target->proc.closeWriteChannel();
    QVERIFY(target->proc.waitForFinished(5000));
    QCOMPARE(target->proc.exitStatus(), QProcess::NormalExit);
    QCOMPARE(target->proc.exitCode(), 0);
    QVERIFY(pelnor->takeUntil(ev("Disconnected")));
}

// The test class is declared in this source file, so its moc output has to be included here as
// well.
QTEST_MAIN(tst_SimTarget)
#include "tst_simtarget.moc"
