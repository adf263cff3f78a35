// The main window's target link over TCP: the window's Stars client logged in to the
// stand-in relay, and a bare-socket node "Dravik" standing in for the target, so that
// every event, answer and request can be sent as it stands on the wire.
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/rawstarsnode.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "schedule/setupnote.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace RunStyle;

// Works the window from both ends: a bare node writes raw lines and keeps what it receives, while
// the test reads the engine's flags, the entries' styles and the log directly. The relay rig comes
// first, then the node where one is used, then the window, made by up() or by a test that needs
// its own order, and cleanup() drops them in reverse after each data row. Lines cross the relay
// asynchronously, so a check that something did or did not happen waits for a visible effect or
// calls sync() first. Display tests turn the connection off and drive the engine or the window by
// direct calls.
class tst_BodyTargetLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Qt Test runs a slot ending in _data before the slot of the same name, and then calls that
    // slot once for each row. A pair must keep its names in step, and the column names must match
    // those in QFETCH.
    void greetings_data();
    void greetings();
    void listnodesAnswer_data();
    void listnodesAnswer();
    void events_data();
    void events();
    void errorEvents_data();
    void errorEvents();
    void blockNumAnswers_data();
    void blockNumAnswers();
    void requests();
    void requestFloodIsCounted();
    void startChecks_data();
    void startChecks();
    void resumeModes_data();
    void resumeModes();
    void droppedCommandsAreShown();
    void progressDisplay_data();
    void progressDisplay();
    void runningEntryComesIntoViewDownwardsOnly();
    void stopWhileIdle();
    void statusPanel();
    void setupNote_data();
    void setupNote();
    void unreadConfigurationNote();

private:
    // The relay, then the target node when withTarget, then the window, connected.
    bool up(const QByteArray &extraConfig = QByteArray(), bool withTarget = true);
    // Everything the target node sent before this has been handled by the window.
    bool sync(RawStarsNode &node, const QString &name = QStringLiteral("Dravik"));
    ScheduleEdit *addEntry(const QString &holder);
    // A run of one entry started and held at its moves, the prompts answered.
    bool runHeldAtTheMoves();

    // Declared in the order they are made, so that implicit destruction also takes the window
    // first, then the node, then the rig. A test that needs no target node leaves dravik empty, so
    // shared code must check it before use.
    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<RawStarsNode> dravik;
    std::unique_ptr<Body> body;
};

// Runs once, before the first test, while the three members are made anew for each row. What is
// loaded here therefore has to serve every test.
void tst_BodyTargetLink::initTestCase()
{
    LinkRig::loadElements();
}

// Runs after each data row, also when a failed check has left the test function early, so tests
// need no clean-up of their own. The window goes first, while its link partners still exist.
// Resetting a pointer that was never filled does nothing.
void tst_BodyTargetLink::cleanup()
{
    body.reset();
    dravik.reset();
    rig.reset();
}

// Returns as soon as the window is logged in to the relay. The target is greeted later, once the
// node list has been answered, so a caller that needs ExecCtrl::TargetReady has to wait for that
// flag as well. On false the members may be partly filled, which cleanup() copes with.
bool tst_BodyTargetLink::up(const QByteArray &extraConfig, bool withTarget)
{
    rig = std::make_unique<LinkRig>();
    if (!rig->start(extraConfig))
        return false;
    // The node logs in before the window exists, so the window finds it in the answer to
    // "listnodes". With withTarget false a test can log the node in later and have it arrive as a
    // "Connected" event instead.
    if (withTarget) {
        dravik = std::make_unique<RawStarsNode>();
        if (!dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys))
            return false;
    }
    body = std::make_unique<Body>();
    return QTest::qWaitFor([this] { return body->stars()->isConnected(); }, 10000);
}

// A barrier made of a request the window does not know: its error answer shows that the lines sent
// before it on the same socket have been handled. With name "Other" the node sends "Other>Pelnor
// Sync" and waits for "Pelnor>Other @Sync Er: Unknown Command". The name must be the one the node
// logged in with, since the answer is addressed to it. It orders only that node's lines, so sync
// with the node that sent the event under test.
bool tst_BodyTargetLink::sync(RawStarsNode &node, const QString &name)
{
    // The window answers in turn, so its answer comes after what it sent before.
    const QString answer = QStringLiteral("Pelnor>%1 @Sync Er: Unknown Command").arg(name);
    node.send(name + QStringLiteral(">Pelnor Sync"));
    const bool answered = QTest::qWaitFor([&] { return node.lines.contains(answer); }, 10000);
    // The answer is taken out again for two reasons: the next sync() must not be satisfied by an
    // old answer, and tests that compare node.lines with an exact list must see only the traffic
    // they caused.
    node.lines.removeAll(answer);
    return answered;
}

// Appends one entry, sets its holder number and validates it at once. The holder number reappears
// in the engine's command, so "1" leads to "MoveSHolderTo 1". The pointer is the window's own
// entry: callers do not delete it, and it must not be used after body is reset.
ScheduleEdit *tst_BodyTargetLink::addEntry(const QString &holder)
{
    body->newAtBottom();
    ScheduleEdit *e = body->entries().last();
    e->ui->HolderNo->setText(holder);
    e->validate();
    return e;
}

// Brings a run to a known standstill. The node acts only when told to, so no event reports the end
// of a move and the engine stays at this stage until the test sends one. A test can then inject an
// error, a stop or the end of the moves with the engine in a defined state.
bool tst_BodyTargetLink::runHeldAtTheMoves()
{
    addEntry(QStringLiteral("1"));
    // Go is refused with "Dravik is not connected." until the target has been greeted, and up()
    // does not wait for that.
    if (!QTest::qWaitFor([this] { return body->engine().ctrl()->flag(ExecCtrl::TargetReady); }, 10000))
        return false;
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    // The first entry of a run asks for every set-up change.
    if (!body->engine().running()
        || !QTest::qWaitFor([this] { return body->prompter()->prompts().size() == 3; }, 10000))
        return false;
    // The three prompts must all be there before they are answered, because one that came up later
    // would stay open and hold the run back from the state the callers expect.
    answerPrompts(*body);
    return QTest::qWaitFor(
        [this] { return targetCommandsIn(dravik->lines).contains(QStringLiteral("MoveSHolderTo 1")); }, 10000);
}

// Each row gives configuration lines and the full list of requests they lead to. The order counts:
// first the node list and the subscription to the target, then the commands for the connection to
// Stars, then "RemoteOn", and last the commands for the target's arrival.
void tst_BodyTargetLink::greetings_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("sent"); // every request the window sent, in order

    QTest::newRow("server, then the target found in the node list")
        << QByteArray()
        << QStringList { "Pelnor>System listnodes", "Pelnor>System flgon Dravik", targetCommandLine("RemoteOn") };
    // The two kinds of commands keep their file order within their own group. The run of blanks in
    // "Dravik   Hello there" shrinks to one on the wire, and the quoted "Dravik.remote" is used
    // without its quotes. A command may address a node other than the target, as "Other Hello"
    // does.
    QTest::newRow("initial commands in file order, a quoted node")
        << QByteArray("INIT_CMDS_ON_CONNECTED_TO_STARS System flgon Other\n"
                      "INIT_CMDS_ON_CONNECTED_TO_STARS Dravik   Hello there\n"
                      "INIT_CMDS_ON_CONNECTED_TO_TARGET \"Dravik.remote\" SetMeasDarkMode 0\n"
                      "INIT_CMDS_ON_CONNECTED_TO_TARGET Other Hello\n")
        << QStringList { "Pelnor>System listnodes", "Pelnor>System flgon Dravik", "Pelnor>System flgon Other",
               "Pelnor>Dravik Hello there", targetCommandLine("RemoteOn"), targetCommandLine("SetMeasDarkMode 0"),
               "Pelnor>Other Hello" };
    // Node Dravik is logged in here too, but the configured target is "Other", which is not. The
    // list therefore ends after the subscription: neither "RemoteOn" nor the configured "Other
    // Hello" goes out.
    QTest::newRow("another target: not in the node list")
        << QByteArray("TARGET_NAME_ON_STARS Other\nINIT_CMDS_ON_CONNECTED_TO_TARGET Other Hello\n")
        << QStringList { "Pelnor>System listnodes", "Pelnor>System flgon Other" };
}

// Builds the trio by hand instead of calling up(), because the spy has to be attached before the
// first request leaves. up() returns only after the log-in, when "listnodes" may already have been
// sent.
void tst_BodyTargetLink::greetings()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, sent);
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start(config));
    dravik = std::make_unique<RawStarsNode>();
    QVERIFY(dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys));
    body = std::make_unique<Body>();
    QSignalSpy asks(body->stars(), &Stars::sendingAskToStars);
    const auto sentLines = [&asks] {
        QStringList l;
        for (const QList<QVariant> &a : asks)
            l << a.at(0).toString();
        return l;
    };
    // This passes at the moment the list equals the expected one, so it needs the long timeout
    // only when something goes wrong. The comparison of the node's lines after sync() then covers
    // what was sent to the target up to that later point.
    QTRY_COMPARE_WITH_TIMEOUT(sentLines(), sent, 10000);
    const bool ready = sent.contains(targetCommandLine("RemoteOn"));
    QCOMPARE(body->engine().ctrl()->flag(ExecCtrl::TargetReady), ready);
    // What the target node received of them.
    QVERIFY(sync(*dravik));
    // The prefix "Pelnor>Dravik" matches the node itself and its channel "Dravik.remote", as the
    // relay delivers both to this socket. In the row with initial commands, three of the seven
    // requests qualify: "Hello there", "RemoteOn" and "SetMeasDarkMode 0". "Pelnor>System flgon
    // Dravik" does not, as it is addressed to the server.
    QStringList toDravik;
    for (const QString &l : sent) {
        if (l.startsWith(QLatin1String("Pelnor>Dravik")))
            toDravik << l;
    }
    QCOMPARE(dravik->lines, toDravik);
}

void tst_BodyTargetLink::listnodesAnswer_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<int>("remoteOns");

    // The answer is read name by name without dropping duplicates, so two mentions of the target
    // give two greetings.
    QTest::newRow("the target named twice: ready twice") << "Dravik Pelnor Dravik" << 2;
    // The name must match whole and in case. A longer name, a shorter one, a different case or a
    // name with a channel must not count as the target's arrival.
    QTest::newRow("names that only look like the target") << "dravik DravikX Dravik.remote Drav" << 0;
    QTest::newRow("no node") << "" << 0;
}

// Separates the two ways a target can be found. The greeting that follows the log-in is waited for
// and consumed first, so that what is counted at the end comes only from the forged "@listnodes"
// answer.
void tst_BodyTargetLink::listnodesAnswer()
{
    QFETCH(QString, nodes);
    QFETCH(int, remoteOns);
    // The target node first logs in after the window, so the server's list does not name it.
    QVERIFY(up(QByteArray(), false));
    dravik = std::make_unique<RawStarsNode>();
    QVERIFY(dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys));
    // The window subscribed to the target, so its log-in arrives as "Connected": ready once.
    QVERIFY(dravik->takeUntil(targetCommandLine("RemoteOn")));
    QVERIFY(sync(*dravik));
    // Answers are taken from any sender.
    dravik->send(QStringLiteral("Dravik>Pelnor @listnodes ") + nodes);
    QVERIFY(sync(*dravik));
    // Counting starts from zero because takeUntil() has already removed the "RemoteOn" of the
    // log-in. The row that names the target twice must therefore give exactly two more.
    QCOMPARE(targetCommandsIn(dravik->lines).count(QStringLiteral("RemoteOn")), remoteOns);
}

// The column "before" is chosen so that a wrong result shows. In rows where the event works, it is
// the opposite of "after". In rows where the message is to be ignored, both are the value that
// handling the message would have changed: an end event is tried on a flag that is set, a start of
// moving on one that is clear.
void tst_BodyTargetLink::events_data()
{
    QTest::addColumn<QString>("sender"); // "Dravik", "Dravik.ch" or "dravik"
    QTest::addColumn<QString>("message");
    QTest::addColumn<ExecCtrl::Flag>("flag");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");

    const QString t = QStringLiteral("Dravik");
    QTest::newRow("EvChangerMoving 1 sets the holder moving")
        << t << "_EvChangerMoving 1" << ExecCtrl::SHolderMoving << false << true;
    QTest::newRow("EvChangerMoving 0 clears it")
        << t << "_EvChangerMoving 0" << ExecCtrl::SHolderMoving << true << false;
    QTest::newRow("EvChangerMoving without parameters clears it")
        << t << "_EvChangerMoving" << ExecCtrl::SHolderMoving << true << false;
    // The parameter is read as an integer and compared with 1. Text that is no number, no
    // parameter at all, 0 and 2 all clear the flag, while "01" sets it because it is compared by
    // value and not as text.
    QTest::newRow("EvChangerMoving x: no integer clears it")
        << t << "_EvChangerMoving x" << ExecCtrl::SHolderMoving << true << false;
    QTest::newRow("EvChangerMoving 2 clears it")
        << t << "_EvChangerMoving 2" << ExecCtrl::SHolderMoving << true << false;
    QTest::newRow("EvChangerMoving 01 reads as 1")
        << t << "_EvChangerMoving 01" << ExecCtrl::SHolderMoving << false << true;
    QTest::newRow("EvMovingCurTh 1 sets the monochromator moving")
        << t << "_EvMovingCurTh 1" << ExecCtrl::MainThMoving << false << true;
    QTest::newRow("EvMovingCurTh 0 clears it") << t << "_EvMovingCurTh 0" << ExecCtrl::MainThMoving << true << false;
    QTest::newRow("EvStartMeas") << t << "_EvStartMeas" << ExecCtrl::InXafsMeas << false << true;
    QTest::newRow("EvStartQMeas") << t << "_EvStartQMeas" << ExecCtrl::InXafsMeas << false << true;
    QTest::newRow("EvEndMeas") << t << "_EvEndMeas" << ExecCtrl::InXafsMeas << true << false;
    QTest::newRow("EvEndQMeas") << t << "_EvEndQMeas" << ExecCtrl::InXafsMeas << true << false;
    QTest::newRow("EvEndDarkMeas") << t << "_EvEndDarkMeas" << ExecCtrl::DarkMeasuring << true << false;
    QTest::newRow("Disconnected: the target is gone") << t << "_Disconnected" << ExecCtrl::TargetReady << true << false;
    QTest::newRow("Connected: the target is ready") << t << "_Connected" << ExecCtrl::TargetReady << false << true;
    QTest::newRow("EvErrRemote") << t << "_EvErrRemote no remote" << ExecCtrl::ErrRemote << false << true;
    // Events count only when the sender is the bare node name. This is stricter than for the
    // answer to GetBlockNum, which is accepted from "Dravik.remote" as well as from "Dravik".
    QTest::newRow("from the target's node with a channel: ignored")
        << "Dravik.ch"
        << "_EvEndMeas" << ExecCtrl::InXafsMeas << true << true;
    QTest::newRow("Disconnected from a channel: ignored") << "Dravik.ch"
                                                          << "_Disconnected" << ExecCtrl::TargetReady << true << true;
    // This node differs from the target only in the case of its first letter, so the row fails if
    // senders are ever compared without regard to case.
    QTest::newRow("from another node: ignored") << "dravik"
                                                << "_EvChangerMoving 1" << ExecCtrl::SHolderMoving << false << false;
    QTest::newRow("an answer named like an event: ignored")
        << t << "@EvEndMeas" << ExecCtrl::InXafsMeas << true << true;
    QTest::newRow("a request named like an event: ignored") << t << "EvEndMeas" << ExecCtrl::InXafsMeas << true << true;
    QTest::newRow("an unknown event: ignored") << t << "_EvEndAll" << ExecCtrl::InXafsMeas << true << true;
    QTest::newRow("names are case-sensitive") << t << "_evendmeas" << ExecCtrl::InXafsMeas << true << true;
}

// Sets one flag by hand, sends one line and reads the flag back after a sync. No run is started,
// so the engine does not change the flag by itself in between.
void tst_BodyTargetLink::events()
{
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(ExecCtrl::Flag, flag);
    QFETCH(bool, before);
    QFETCH(bool, after);
    QVERIFY(up());
    // The greeting has to be over before the flag is preset. Otherwise a late node list answer
    // could set TargetReady after the test had put it to false, and the count of "RemoteOn" at the
    // end would not be settled.
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
    RawStarsNode other;
    QVERIFY(other.login(rig->relay.port, QStringLiteral("dravik"), LinkRig::OtherKeys));
    RawStarsNode &from = sender == QLatin1String("dravik") ? other : *dravik;

    body->engine().ctrl()->setFlag(flag, before);
    from.send(sender + QStringLiteral(">Pelnor ") + message);
    // The sync must use the socket that sent the event, since only lines from the same node keep
    // their order. The channel is cut off for it, so "Dravik.ch" becomes "Dravik", the name the
    // node is logged in under.
    QVERIFY(sync(from, sender.section(QLatin1Char('.'), 0, 0)));
    QCOMPARE(body->engine().ctrl()->flag(flag), after);
    // Two greetings in all: the first when the target was found in the node list, the second for
    // this event. Nothing has been taken out of the node's lines, so both are still there to be
    // counted.
    if (message == QLatin1String("_Connected") && sender == QLatin1String("Dravik"))
        QCOMPARE(targetCommandsIn(dravik->lines).count(QStringLiteral("RemoteOn")), 2);
}

// Three kinds of outcome are told apart. A failed start stops the run and keeps its text, a failed
// holder move stops it with only a flag and no text, and a remote error is recorded while the run
// goes on.
void tst_BodyTargetLink::errorEvents_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<QString>("errMsg");
    QTest::addColumn<QString>("errRemoteMsg");
    QTest::addColumn<bool>("holderError");

    // The texts are everything after the message name, blanks included.
    QTest::newRow("EvErrStartXAFSMeas stops, its text shown")
        << "Dravik"
        << "_EvErrStartXAFSMeas Cannot open the data file [a b]." << true << " Cannot open the data file [a b]."
        << "" << false;
    QTest::newRow("EvErrChangerMove stops") << "Dravik"
                                            << "_EvErrChangerMove stuck at 3" << true << ""
                                            << "" << true;
    QTest::newRow("EvErrRemote is shown only") << "Dravik"
                                               << "_EvErrRemote Remote is off" << false << ""
                                               << " Remote is off" << false;
    // The debug line is written before the sender is looked at, so it appears for a foreign node
    // as well, but no flag changes and the run continues.
    QTest::newRow("EvErrChangerMove from another node: only the debug line") << "dravik"
                                                                             << "_EvErrChangerMove stuck" << false << ""
                                                                             << "" << false;
    QTest::newRow("EvErrStartXAFSMeas from a channel: ignored") << "Dravik.x"
                                                                << "_EvErrStartXAFSMeas no" << false << ""
                                                                << "" << false;
}

void tst_BodyTargetLink::errorEvents()
{
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(bool, stops);
    QFETCH(QString, errMsg);
    QFETCH(QString, errRemoteMsg);
    QFETCH(bool, holderError);
    QVERIFY(up());
    RawStarsNode other;
    QVERIFY(other.login(rig->relay.port, QStringLiteral("dravik"), LinkRig::OtherKeys));
    QVERIFY(runHeldAtTheMoves());
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("1"));

    RawStarsNode &from = sender == QLatin1String("dravik") ? other : *dravik;
    // Qt Test fails the test if an announced message does not come, so this line also checks that
    // the debug line is written. It has to stand before the event is sent.
    if (message.startsWith(QLatin1String("_EvErrChangerMove")))
        QTest::ignoreMessage(QtDebugMsg, "Err Changer Move");
    from.send(sender + QStringLiteral(">Pelnor ") + message);
    QVERIFY(sync(from, sender.section(QLatin1Char('.'), 0, 0)));

    ExecCtrl *ctrl = body->engine().ctrl();
    QCOMPARE(body->engine().running(), !stops);
    QCOMPARE(ctrl->errMsg(), errMsg);
    // Expected from the text column and not from "stops": a holder that does not move ends the run
    // too, but leaves this flag clear and the text empty.
    QCOMPARE(ctrl->flag(ExecCtrl::ErrStartingXafsMeas), !errMsg.isEmpty());
    QCOMPARE(ctrl->errRemoteMsg(), errRemoteMsg);
    QCOMPARE(ctrl->flag(ExecCtrl::ErrRemote), !errRemoteMsg.isEmpty());
    QCOMPARE(ctrl->flag(ExecCtrl::ErrSHolderMove), holderError);
    // A run that stops on an error marks its entry as failed.
    QCOMPARE(shownStyle(body->entries().first()), stops ? Failed : Running);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), stops ? QStringLiteral("-") : QStringLiteral("1"));
    // Both calls take lines off the front of what the node received, so they also check the order:
    // "Stop" first, then "SetZentrel 0".
    if (stops) {
        QVERIFY(dravik->takeUntil(targetCommandLine("Stop")));
        QVERIFY(dravik->takeUntil(targetCommandLine("SetZentrel 0")));
    }
}

// An entry holds at most 10 blocks, and the rows sit on both sides of that limit: 10 gives ten
// "SetMeasTime" commands, 11 stops the run. Foreign rows expect 4, because that is what the real
// target answers afterwards.
void tst_BodyTargetLink::blockNumAnswers_data()
{
    QTest::addColumn<QString>("answer"); // the line sent
    QTest::addColumn<bool>("foreign"); // sent by another node; the target's own answer 4 follows
    QTest::addColumn<bool>("stops");
    QTest::addColumn<int>("measTimes"); // "SetMeasTime" commands that follow
    QTest::addColumn<QString>("errMsg");

    QTest::newRow("a count") << "Dravik.remote>Pelnor @GetBlockNum 4" << false << false << 4 << "";
    QTest::newRow("from the target's node") << "Dravik>Pelnor @GetBlockNum 2" << false << false << 2 << "";
    // Text that is no number counts as 0 blocks and does not stop the run: the measurement starts
    // with no "SetMeasTime" before it.
    QTest::newRow("no integer reads as 0") << "Dravik.remote>Pelnor @GetBlockNum four" << false << false << 0 << "";
    QTest::newRow("an error answer stops the run")
        << "Dravik.remote>Pelnor @GetBlockNum Er: No standard block set for type [0]." << false << true << 0
        << "Er: No standard block set for type [0].";
    // The blanks before "Er:" are dropped both for recognising the error and in the text shown.
    // This differs from the error events, whose text keeps its leading blank.
    QTest::newRow("an error answer after blanks")
        << "Dravik.remote>Pelnor @GetBlockNum   Er: Dravik is down" << false << true << 0 << "Er: Dravik is down";
    QTest::newRow("as many blocks as an entry can have")
        << "Dravik.remote>Pelnor @GetBlockNum 10" << false << false << 10 << "";
    QTest::newRow("one block more stops the run")
        << "Dravik.remote>Pelnor @GetBlockNum 11" << false << true << 0
        << "The target answered GetBlockNum with 11: an entry has at most 10 blocks.";
    QTest::newRow("the largest int stops the run")
        << "Dravik.remote>Pelnor @GetBlockNum 2147483647" << false << true << 0
        << "The target answered GetBlockNum with 2147483647: an entry has at most 10 blocks.";
    // The number does not fit an int, yet it must not fall back to 0 as "four" does, or the run
    // would go on. It is refused as too many blocks, and the message quotes the digits as they
    // came.
    QTest::newRow("a count past 32 bits stops the run")
        << "Dravik.remote>Pelnor @GetBlockNum 99999999999999999999" << false << true << 0
        << "The target answered GetBlockNum with 99999999999999999999: an entry has at most 10 blocks.";
    QTest::newRow("a negative count stops the run")
        << "Dravik.remote>Pelnor @GetBlockNum -1" << false << true << 0
        << "The target answered GetBlockNum with -1: an entry has at most 10 blocks.";
    QTest::newRow("another node's count changes nothing") << "Other>Pelnor @GetBlockNum 7" << true << false << 4 << "";
    QTest::newRow("another node's huge count changes nothing")
        << "Other>Pelnor @GetBlockNum 2147483647" << true << false << 4 << "";
    QTest::newRow("another node's error answer changes nothing")
        << "Other>Pelnor @GetBlockNum Er: no such set" << true << false << 4 << "";
}

// Takes a run past its moves to the point where the engine waits for the block count, then plays
// one answer. A refused count must end the run before any time is set, an accepted one must lead
// to exactly that many times and then to the start.
void tst_BodyTargetLink::blockNumAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, foreign);
    QFETCH(bool, stops);
    QFETCH(int, measTimes);
    QFETCH(QString, errMsg);
    QVERIFY(up());
    RawStarsNode other;
    QVERIFY(other.login(rig->relay.port, QStringLiteral("Other"), LinkRig::OtherKeys));
    QVERIFY(runHeldAtTheMoves());
    // A standard block set: the engine asks the target for its block count.
    ScheduleEdit *e = body->entries().first();
    QCOMPARE(e->ui->BlockDefType->currentIndex(), 0);
    // The engine waits for both moves, monochromator and holder, before it asks for the block
    // count, so both ends have to be reported.
    dravik->send(QStringLiteral("Dravik>Pelnor _EvMovingCurTh 0"));
    dravik->send(QStringLiteral("Dravik>Pelnor _EvChangerMoving 0"));
    QVERIFY(dravik->takeUntil(targetCommandLine("GetBlockNum")));
    ExecCtrl *ctrl = body->engine().ctrl();
    // The command can reach the node before this flag is seen here. Waiting for it makes sure that
    // the answer under test meets an engine that is waiting for one.
    QTRY_VERIFY(ctrl->flag(ExecCtrl::BusyAskingBlockNum));

    if (foreign) {
        other.send(answer);
        QVERIFY(sync(other, QStringLiteral("Other")));
        // Told in the log as another node's, and the engine still waits for the target.
        QVERIFY(LogWindow::lines(*body).filter(QStringLiteral("from Other, not the target, was ignored")).size() == 1);
        QVERIFY(ctrl->flag(ExecCtrl::BusyAskingBlockNum));
        QVERIFY(body->engine().running());
        // Without the target's own answer the engine would stay in its wait and the check that
        // follows would time out. The 4 here is the number the foreign rows expect as measTimes.
        dravik->send(QStringLiteral("Dravik.remote>Pelnor @GetBlockNum 4"));
    } else {
        dravik->send(answer);
    }
    // An accepted answer and a refused one both end the wait, so this holds for every row. Only
    // after it can the two outcomes be told apart.
    QTRY_VERIFY(!ctrl->flag(ExecCtrl::BusyAskingBlockNum));
    if (stops) {
        QVERIFY(dravik->takeUntil(targetCommandLine("SetZentrel 0")));
        QVERIFY(!body->engine().running());
        QCOMPARE(ctrl->errMsg(), errMsg);
        QVERIFY(ctrl->flag(ExecCtrl::ErrStartingXafsMeas));
        QCOMPARE(shownStyle(e), Failed);
        QVERIFY(!targetCommandsIn(dravik->lines).contains(QStringLiteral("Start")));
        QVERIFY(targetCommandsIn(dravik->lines).filter(QStringLiteral("SetMeasTime ")).isEmpty());
        return;
    }
    QCOMPARE(body->engine().blockNum(), measTimes);
    // Dark set to "-": the measurement starts after the times.
    const std::optional<QStringList> before = dravik->takeUntil(targetCommandLine("Start"));
    QVERIFY(before);
    // The filter text ends in a blank so that it matches the command with its parameter and not a
    // longer command name. Only the lines up to "Start" are counted, which shows that the times
    // were set before the measurement began.
    QCOMPARE(targetCommandsIn(*before).filter(QStringLiteral("SetMeasTime ")).size(), measTimes);
    QVERIFY(body->engine().running());
}

// A request the window does not know gets an error answer and one black log line that carries only
// the command name, without the parameters "1 2".
void tst_BodyTargetLink::requests()
{
    QVERIFY(up());
    dravik->send(QStringLiteral("Dravik>Pelnor DoThis 1 2"));
    QVERIFY(dravik->takeUntil(QStringLiteral("Pelnor>Dravik @DoThis Er: Unknown Command")));
    QTRY_VERIFY(LogWindow::lines(*body).contains(QStringLiteral("**** Er: DoThis")));
    QCOMPARE(LogWindow::colourOf(*body, QStringLiteral("**** Er: DoThis")), QColor(Qt::black));
    // The client answers its own requests; they never reach the link.
    dravik->send(QStringLiteral("Dravik>Pelnor Hello"));
    QVERIFY(dravik->takeUntil(QStringLiteral("Pelnor>Dravik @Hello Hello! I am Pelnor. Nice to meet you!")));
    QVERIFY(!LogWindow::lines(*body).contains(QStringLiteral("**** Er: Hello")));
}

// Checks that a flood shortens the log but not the service: all 300 requests are answered, while
// the log holds two lines for each of the first 10 and one line for the other 300 - 10 = 290.
void tst_BodyTargetLink::requestFloodIsCounted()
{
    QVERIFY(up());
    body->stars()->requestLog()->setLimits({ 10, 60000, 300 });
    RawStarsNode other;
    QVERIFY(other.login(rig->relay.port, QStringLiteral("Other"), LinkRig::OtherKeys));
    QByteArray burst;
    for (int i = 0; i < 300; ++i)
        burst += "Other>Pelnor Flood " + QByteArray::number(i) + '\n';
    // Written in one go so that the requests arrive as one burst. With pauses between them the
    // counting could end midway, and the sum of 290 would be split over several lines.
    other.socket.write(burst);
    // Every request is answered; ten get their lines (the answer sent and the unknown
    // request), the rest one line together.
    const QString answer = QStringLiteral("Pelnor>Other @Flood Er: Unknown Command");
    QTRY_COMPARE_WITH_TIMEOUT(other.lines.count(answer), 300, 10000);
    const QString summed
        = QStringLiteral("290 more request(s) from other nodes were answered without lines of their own in the log.");
    QTRY_VERIFY(LogWindow::lines(*body).contains(summed));
    QCOMPARE(LogWindow::lines(*body).filter(QStringLiteral("**** Er: Flood")).size(), 10);
    QCOMPARE(LogWindow::lines(*body).filter(QStringLiteral("---- Snd ") + answer).size(), 10);
    QCOMPARE(LogWindow::lines(*body).filter(QStringLiteral("without lines of their own")).size(), 1);
    // The engine's commands are logged as ever.
    QVERIFY(!LogWindow::lines(*body).filter(QStringLiteral("---- Snd Pelnor>Dravik.remote RemoteOn")).isEmpty());
    // A quiet interval later, requests are logged one by one again.
    QTRY_VERIFY(!body->stars()->requestLog()->counting());
    other.send(QStringLiteral("Other>Pelnor Again"));
    QTRY_VERIFY(LogWindow::lines(*body).contains(QStringLiteral("**** Er: Again")));
}

// The checks behind Go and Resume, one refusal in each row. An empty message stands for a run that
// starts. The text in "problem" is matched by parts, so "unchecked error" makes the same faulty
// entry as "error" and unticks it as well.
void tst_BodyTargetLink::startChecks_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("withTarget");
    QTest::addColumn<QString>("problem"); // "error" or "warning" in entry 2, or none
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message"); // empty: the run starts

    QTest::newRow("not connected to Stars") << QByteArray("CONNECT_TO_STARS 0\n") << true << ""
                                            << "Go"
                                            << "Not connected to Stars.";
    QTest::newRow("Resume, not connected to Stars") << QByteArray("CONNECT_TO_STARS 0\n") << true << ""
                                                    << "Resume"
                                                    << "Not connected to Stars.";
    QTest::newRow("target not ready") << QByteArray() << false << ""
                                      << "Go"
                                      << "Dravik is not connected.";
    // The configured target is "Other", which is not logged in, while Dravik is. The refusal still
    // names Dravik, so its text does not follow the configuration.
    QTest::newRow("another target not ready: the same text") << QByteArray("TARGET_NAME_ON_STARS Other\n") << true << ""
                                                             << "Go"
                                                             << "Dravik is not connected.";
    QTest::newRow("an entry with an error") << QByteArray() << true << "error"
                                            << "Go"
                                            << "Some invalid values are in the Schedule.";
    QTest::newRow("Resume, an entry with an error") << QByteArray() << true << "error"
                                                    << "Resume"
                                                    << "Some invalid values are in the Schedule.";
    QTest::newRow("an unchecked entry with an error counts too") << QByteArray() << true << "unchecked error"
                                                                 << "Go"
                                                                 << "Some invalid values are in the Schedule.";
    QTest::newRow("warnings do not stop a run") << QByteArray() << true << "warning"
                                                << "Go"
                                                << "";
}

// Built by hand because some rows never connect, and up() would wait for a connection and fail. In
// the connected rows the start-up traffic is let through first, so that only what the button
// causes is judged.
void tst_BodyTargetLink::startChecks()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, withTarget);
    QFETCH(QString, problem);
    QFETCH(QString, button);
    QFETCH(QString, message);
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start(config));
    if (withTarget) {
        dravik = std::make_unique<RawStarsNode>();
        QVERIFY(dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys));
    }
    body = std::make_unique<Body>();
    QSignalSpy asks(body->stars(), &Stars::sendingAskToStars);
    const bool connects = !config.contains("CONNECT_TO_STARS 0");
    if (connects) {
        QTRY_VERIFY_WITH_TIMEOUT(body->stars()->isConnected(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(asks.count() >= 2, 10000); // listnodes, flgon
        // Only a present node that is also the configured target becomes ready. With another
        // target configured there is no flag to wait for, so a sync with the node takes its place,
        // and with no node the two requests counted above must do.
        if (withTarget && !config.contains("TARGET_NAME_ON_STARS"))
            QTRY_VERIFY_WITH_TIMEOUT(body->engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
        else if (dravik)
            QVERIFY(sync(*dravik));
    }
    addEntry(QStringLiteral("1"));
    ScheduleEdit *second = addEntry(QStringLiteral("2"));
    // An empty holder number makes an error, an empty sample id further down only a warning. This
    // difference decides whether the run may start.
    if (problem.contains(QLatin1String("error")))
        second->ui->HolderNo->setText(QString());
    if (problem == QLatin1String("unchecked error"))
        second->ui->Exec->setChecked(false);
    if (problem == QLatin1String("warning"))
        second->ui->SampleId->setText(QString());
    if (dravik) {
        // What the window sent on the target's arrival ("RemoteOn") may still be on its way.
        if (connects)
            QVERIFY(sync(*dravik));
        // Start-up lines are cleared so that the list can be compared with an empty one at the
        // end. The sync before it matters: a "RemoteOn" still on its way would otherwise arrive
        // after the clearing and look like a command of the refused start.
        dravik->lines.clear();
    }

    QTest::mouseClick(body->findChild<QPushButton *>(button), Qt::LeftButton);
    ExecCtrl *ctrl = body->engine().ctrl();
    if (message.isEmpty()) {
        QVERIFY(body->engine().running());
        QCOMPARE(bodyUi(*body)->Go->styleSheet(), RunningGo);
        QVERIFY(!ctrl->flag(ExecCtrl::ErrStartingXafsMeas));
        QVERIFY(!second->warningList().isEmpty());
        QVERIFY(dravik->takeUntil(targetCommandLine("SetZentrel 1")));
        return;
    }
    QVERIFY(!body->engine().running());
    QCOMPARE(ctrl->errMsg(), message);
    QVERIFY(ctrl->flag(ExecCtrl::ErrStartingXafsMeas));
    QVERIFY(!ctrl->flag(ExecCtrl::InXafsMeas));
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), IdleGo);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("-"));
    // A refused start must send nothing to the target. The sync gives a stray command time to
    // arrive and removes its own answer, so an empty list is a real result. Without a connection
    // no sync could be answered, so that case is left out.
    if (dravik && connects) {
        QVERIFY(sync(*dravik));
        QCOMPARE(dravik->lines, QStringList());
    }
}

void tst_BodyTargetLink::resumeModes_data()
{
    QTest::addColumn<QString>("radio"); // the button checked; empty: none
    QTest::addColumn<int>("mode");

    QTest::newRow("Next") << "ResumeFromNext" << int(Exec::FromNext);
    QTest::newRow("This(here)") << "ResumeFromHere" << int(Exec::FromHere);
    QTest::newRow("This(Begin)") << "ResumeFromInit" << int(Exec::FromInit);
    QTest::newRow("none checked: this entry from its first stage") << "" << int(Exec::FromHere);
}

// The chosen mode is read from the signal that the window emits and not from what the engine then
// does. The signal must come once and carry all entries in their order, with the enum compared as
// int because the data column holds an int.
void tst_BodyTargetLink::resumeModes()
{
    QFETCH(QString, radio);
    QFETCH(int, mode);
    QVERIFY(up());
    addEntry(QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
    if (radio.isEmpty()) {
        uncheckResumeModes(*body);
    } else {
        QTest::mouseClick(body->findChild<QRadioButton *>(radio), Qt::LeftButton);
    }
    QSignalSpy started(body.get(), &Body::startExec);
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    QCOMPARE(started.count(), 1);
    QCOMPARE(int(started.at(0).at(0).value<Exec::ResumeMode>()), mode);
    QCOMPARE(started.at(0).at(1).value<QList<ScheduleEdit *>>(), body->entries());
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), RunningGo);
}

// Follows one outage from end to end: loss, a stop whose commands cannot be sent, a refused start,
// and the return. The run is held at its moves so that Stop has something to stop.
void tst_BodyTargetLink::droppedCommandsAreShown()
{
    QVERIFY(up());
    QVERIFY(runHeldAtTheMoves());
    // Kept before the relay stops, because the window goes on trying the port it was configured
    // with. A relay on another port would not be found.
    const quint16 port = rig->relay.port;
    rig->relay.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!body->stars()->isConnected(), 10000);
    // Losing Stars says nothing about the target.
    QVERIFY(body->engine().ctrl()->flag(ExecCtrl::TargetReady));

    // Stop sends "Stop" and "SetZentrel 0": both are lost, the first is named once, in red.
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QVERIFY(!body->engine().running());
    QCOMPARE(body->droppedCommands(), 2);
    const QString first = QStringLiteral("Not connected to Stars: [Pelnor>Dravik.remote Stop] was not sent; no command "
                                         "is sent until the connection returns.");
    QCOMPARE(LogWindow::lines(*body).filter(QStringLiteral("Not connected to Stars:")), QStringList { first });
    QCOMPARE(LogWindow::colourOf(*body, first), QColor(255, 0, 0));

    // Start while disconnected is refused, and sends nothing.
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QCOMPARE(body->engine().ctrl()->errMsg(), QStringLiteral("Not connected to Stars."));
    // Still 2, from "Stop" and "SetZentrel 0": Go is turned down before any command is made, so a
    // refused start adds nothing to the count.
    QCOMPARE(body->droppedCommands(), 2);

    // The connection returns: the count is told, and the next outage is named again.
    // The client comes back by itself once the server is there again.
    QVERIFY(rig->relay.start(rig->dir.filePath("keys"), port));
    QTRY_VERIFY_WITH_TIMEOUT(body->stars()->isConnected(), 20000);
    const QString back
        = QStringLiteral("Connected to Stars again: 2 command(s) were not sent while the connection was down.");
    QVERIFY(LogWindow::lines(*body).contains(back));
    QCOMPARE(LogWindow::colourOf(*body, back), QColor(255, 0, 0));
    // The count starts again at zero once it has been told, so that the next outage reports only
    // its own losses.
    QCOMPARE(body->droppedCommands(), 0);
}

// The ticked entries are those from index "skipped" on: with 2 only the third runs, with 1 the
// second runs and the third stays ticked. In the stopped and failed rows the later ticked entries
// must keep an empty style, as the run does not go on to them.
void tst_BodyTargetLink::progressDisplay_data()
{
    QTest::addColumn<int>("skipped"); // entries above left unticked: the one after them runs
    QTest::addColumn<QString>("end"); // "measured", "stop" or "error"
    QTest::addColumn<QString>("currentNo"); // while it runs
    QTest::addColumn<QStringList>("whileRunning"); // styles of the three entries: "", "run", "done", "failed"
    QTest::addColumn<QStringList>("atTheEnd");

    QTest::newRow("entry 3 runs to its end") << 2 << "measured"
                                             << "3" << QStringList { "", "", "run" } << QStringList { "", "", "done" };
    QTest::newRow("entry 2 is stopped before its end")
        << 1 << "stop"
        << "2" << QStringList { "", "run", "" } << QStringList { "", "stopped", "" };
    QTest::newRow("entry 1 fails") << 0 << "error"
                                   << "1" << QStringList { "run", "", "" } << QStringList { "failed", "", "" };
}

// Through the engine, without Stars: its commands are dropped and the test gives the
// events by the engine's flag slots.
void tst_BodyTargetLink::progressDisplay()
{
    QFETCH(int, skipped);
    QFETCH(QString, end);
    QFETCH(QString, currentNo);
    QFETCH(QStringList, whileRunning);
    QFETCH(QStringList, atTheEnd);
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start("CONNECT_TO_STARS 0\n"));
    body = std::make_unique<Body>();
    for (int i = 0; i < 3; ++i)
        addEntry(QString::number(i + 1))->ui->Exec->setChecked(i >= skipped);
    // Turns the style sheets into short words for comparing with the table. A style that is none
    // of the known ones is passed through as it is, so a failed comparison shows its text.
    const auto styles = [this] {
        QStringList s;
        for (const ScheduleEdit *e : body->entries()) {
            const QString style = shownStyle(e);
            s << (style.isEmpty()      ? QString()
                    : style == Running ? QStringLiteral("run")
                    : style == Done    ? QStringLiteral("done")
                    : style == Failed  ? QStringLiteral("failed")
                    : style == Stopped ? QStringLiteral("stopped")
                                       : style);
        }
        return s;
    };
    // Colours left from another run go.
    Body::showEntryState(body->entries().first(), Body::EntryState::Done);
    // The first entry was just coloured as done. In the rows that skip it, its style is expected
    // to be empty from start to end, which holds only if this call wipes the old colour.
    body->prepareEntries();
    Exec &exec = body->engine();
    QSignalSpy finished(&exec, &Exec::finished);
    // Started on the engine directly because the window's Go would refuse without a connection to
    // Stars.
    exec.start(Exec::FromInit, body->entries());
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), currentNo);
    QTRY_COMPARE(styles(), whileRunning);
    body->noticedCurrentExecStage(QStringLiteral("In Meas."));
    QCOMPARE(bodyUi(*body)->StageName->text(), QStringLiteral("In Meas."));
    if (end == QLatin1String("stop")) {
        body->stopMeas();
    } else if (end == QLatin1String("error")) {
        exec.setErrStartingXAFSMeas(true, QStringLiteral("no beam"));
    } else {
        // Every wait of the entry ends as the target's events and the user's OKs would end it.
        QVERIFY(QTest::qWaitFor([&] {
            exec.setMainThIsMoving(false);
            exec.setSHolderIsMoving(false);
            for (const PromptType t : { PromptICGases, PromptHOCMMode, PromptMonoMode })
                exec.noticedPromptOk(t);
            exec.setReceivedBlockNum(1);
            exec.setInDarkMeas(false);
            exec.setInXafsMeas(false);
            return !finished.isEmpty();
        }));
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(styles(), atTheEnd);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("-"));
}

// Scrolling to the running entry may move the view down but not sideways, or a user who has
// scrolled to some column would lose the place.
void tst_BodyTargetLink::runningEntryComesIntoViewDownwardsOnly()
{
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start("CONNECT_TO_STARS 0\n"));
    body = std::make_unique<Body>();
    body->show();
    QVERIFY(QTest::qWaitForWindowExposed(body.get()));
    for (int i = 0; i < 12; ++i)
        addEntry(QString::number(i + 1));
    QScrollBar *down = bodyUi(*body)->MainScroll->verticalScrollBar();
    QScrollBar *sideways = bodyUi(*body)->MainScroll->horizontalScrollBar();
    // Both bars need room to move, or the checks below would hold without any scrolling. Twelve
    // entries in a shown window provide the height.
    QTRY_VERIFY(down->maximum() > 0 && sideways->maximum() > 0);
    // Tried from the left edge and from the middle, since a view already at the left edge could
    // hide an unwanted jump back to it.
    for (const int x : { 0, sideways->maximum() / 2 }) {
        down->setValue(0);
        sideways->setValue(x);
        ScheduleEdit *e = body->entries()[10];
        body->followRunningEntry(e);
        QWidget *viewport = bodyUi(*body)->MainScroll->viewport();
        const QRect shown(e->mapTo(viewport, QPoint(0, 0)), e->size());
        QVERIFY(down->value() > 0);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so "less than
        // the height" means that the entry is wholly in view.
        QVERIFY(shown.top() >= 0 && shown.bottom() < viewport->height());
        QCOMPARE(sideways->value(), x);
    }
}

// Go is given its running look by hand while no run exists, so the test shows that Stop restores
// the button without having a run to end. There is no connection, so a command tried here would
// raise droppedCommands(), and zero shows that none was.
void tst_BodyTargetLink::stopWhileIdle()
{
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start("CONNECT_TO_STARS 0\n"));
    body = std::make_unique<Body>();
    QSignalSpy asks(body->stars(), &Stars::sendingAskToStars);
    bodyUi(*body)->Go->setStyleSheet(RunningGo);
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), IdleGo);
    QCOMPARE(asks.count(), 0);
    QCOMPARE(body->droppedCommands(), 0);
}

void tst_BodyTargetLink::statusPanel()
{
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start("CONNECT_TO_STARS 0\n"));
    body = std::make_unique<Body>();
    body->show();
    ExecCtrl *panel = body->engine().ctrl();
    // The engine's control object is itself the status panel and has the first place in the
    // layout. indexOf() would give -1 if it were not there at all.
    QCOMPARE(bodyUi(*body)->InfoLayout->indexOf(panel), 0);
    QVERIFY(panel->isVisible());
    QTest::mouseClick(bodyUi(*body)->ShowExecStat, Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(bodyUi(*body)->ShowExecStat, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    // The engine knows the node its commands go to, and the prompt window's count.
    QCOMPARE(body->engine().targetCh(), QStringLiteral("Dravik.remote"));
    QCOMPARE(body->engine().prompterCount(), 0);
    QVERIFY(body->prompter()->isHidden());
}

// The two causes differ in how they end: a server that is down is tried again without help, while
// a missing key file needs a new connect by hand. The text of each note tells the user which it
// is.
void tst_BodyTargetLink::setupNote_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("note"); // %1 the relay's port, %2 the key file's path

    QTest::newRow("the server is down") << "server"
                                        << "No connection to Stars at 127.0.0.1:%1: Connection refused. It is tried "
                                           "again by itself.";
    QTest::newRow("the key file is missing")
        << "key"
        << "No connection to Stars at 127.0.0.1:%1: no key in [%2]. Press Connect in the Stars panel (Show Stars "
           "Stat) once it is mended.";
}

// The line in the window names why there is no connection, and goes once it is up.
void tst_BodyTargetLink::setupNote()
{
    QFETCH(QString, cause);
    QFETCH(QString, note);
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start());
    const quint16 port = rig->relay.port;
    const QString key = rig->keyFile(QStringLiteral("Pelnor"));
    // After a successful rename a QFile refers to the new name. The same object can therefore move
    // the key away here and bring it back later with rename(key).
    QFile hidden(key);
    // The fault is in place before the window is made, so that its first attempt to connect
    // already fails.
    if (cause == "server")
        rig->relay.stop();
    else
        QVERIFY(hidden.rename(key + QStringLiteral(".away")));
    body = std::make_unique<Body>();
    body->stars()->setLinkTimes({ 2000, 100, 400 });
    body->show();
    QLabel *line = body->setupNote();
    QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 10000);
    QCOMPARE(line->text(), note.arg(port).arg(key));

    // With the server back, nothing more is done, which checks that the window retries by itself.
    // With the key back, connectToStars() is called in place of the user's press on Connect.
    if (cause == "server") {
        QVERIFY(rig->relay.start(rig->dir.filePath(QStringLiteral("keys")), port));
    } else {
        QVERIFY(hidden.rename(key));
        body->stars()->connectToStars();
    }
    QTRY_VERIFY_WITH_TIMEOUT(body->stars()->isConnected(), 10000);
    QVERIFY(!line->isVisible());
}

// The window is connected here, so the line is hidden to begin with, and an unread configuration
// must bring it up all the same. The relative name is shown as a full path from the current
// directory.
void tst_BodyTargetLink::unreadConfigurationNote()
{
    QVERIFY(up());
    body->show();
    SetupNote *line = body->setupNote();
    QVERIFY(!line->isVisible());
    line->setUnreadConfiguration(QStringLiteral("none.cfg"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(),
        QStringLiteral("The configuration file [%1] could not be read: every setting has its default.")
            .arg(QDir::current().absoluteFilePath(QStringLiteral("none.cfg"))));
}

// Makes the main() that runs the private slots above. The class uses Q_OBJECT inside a source
// file, so the moc output has to be included after it, as the next line does.
QTEST_MAIN(tst_BodyTargetLink)
#include "tst_bodytargetlink.moc"
