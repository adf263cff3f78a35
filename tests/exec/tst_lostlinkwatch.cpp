// A run that waits for a target event while the link to the target is lost: first the
// watch on its own beside a bare engine, then through the window against the stand-in
// relay, with a bare-socket node "Dravik" as the target.
#include "common/bodyform.h"
#include "common/entrybuilder.h"
#include "common/faketarget.h"
#include "common/linkrig.h"
#include "common/rawstarsnode.h"
#include "exec/execctrl.h"
#include "exec/lostlinkwatch.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// The engine and the watch are both given this node name, and the Stop test checks that the
// commands sent late are addressed to it.
const QString Remote = QStringLiteral("Dravik.remote");
const QColor Red(255, 0, 0);
using Flags = QList<ExecCtrl::Flag>;

// The engine without Stars and the watch beside it, as the window links them.
struct Bench
{
    // The plans reach the engine only when a test calls exec.start() with schedule.list. A test
    // that just sets flags therefore reads "Entry 1 ()" in the note, while a started run gives
    // "Entry 1 (cu-foil.dat)".
    explicit Bench(const QList<EntryPlan> &plans = { EntryPlan().named(QStringLiteral("cu-foil.dat")) })
        : schedule(plans)
        , target(exec)
    {
        exec.setup(nullptr, Remote);
        // The watch only asks for the stop. This link carries it out and hands the reason to the
        // engine, where it can be read back from errMsg(). The watch's own sendCmd is left
        // unconnected, so a test that needs it has to spy on it.
        QObject::connect(&watch, &LostLinkWatch::stopRun, &exec,
            [this](const QString &reason) { exec.setErrStartingXAFSMeas(true, reason); });
    }

    // Both helpers call the watch directly, so the link state has changed when they return and no
    // event loop has to run. Tests call back() first, because a link has to be up before it can be
    // lost.
    void loseStars() { watch.starsLost(); }
    void back() { watch.targetReadyChanged(true); }
    // Puts the engine into a wait without running an entry. Whether the link is up or down at the
    // time of the call matters: only waits caught by a loss count as lost.
    void setFlags(const Flags &flags)
    {
        for (ExecCtrl::Flag f : flags)
            exec.ctrl()->setFlag(f, true);
    }

    // The engine has to stay the first member: the watch and the target are built on it, and
    // members are destroyed in reverse order, so it also outlives both.
    Exec exec;
    LostLinkWatch watch { exec, QStringLiteral("Dravik"), Remote };
    Schedule schedule;
    FakeTarget target;
};

// Collects one argument from each recorded emission, in order. The default 0 is the text of log,
// noteChanged and stopRun; for sendCmd, argument 2 is the command and 1 its addressee.
QStringList texts(const QSignalSpy &spy, int arg = 0)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(arg).toString();
    return out;
}

} // namespace

// The tests beside the bare engine each build a Bench of their own and leave the three pointers
// below null. The window tests call up() first to fill them. No run is shared between tests or
// data rows, since cleanup() follows each one.
class tst_LostLinkWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // The watch beside a bare engine.
    void waitsUnderWayWhenTheLinkGoes_data();
    void waitsUnderWayWhenTheLinkGoes();
    void waitBegunWhileDownThenTheEventComes();
    void resumeGivesUpOnlyTheLostWaits();
    void stopThatCouldNotReachTheTarget_data();
    void stopThatCouldNotReachTheTarget();
    void commandsThatWentNowhereStopTheRun();
    void japaneseNote();

    // Through the window.
    void inTheWindow_data();
    void inTheWindow();
    void targetBackWhileThePromptsWait();

private:
    // Gives false as soon as a step fails, and the pointers may then be partly filled, so callers
    // wrap it in QVERIFY before they touch the window.
    bool up();
    // Waits for the next command the target node receives that begins with `prefix`.
    bool waitForCommand(const QString &prefix, int from = 0);
    QStringList logLines(const QString &containing) { return LogWindow::lines(*body).filter(containing); }

    // Declared in the order up() fills them, so that even without cleanup() the window would go
    // first and the relay last.
    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<RawStarsNode> dravik;
    std::unique_ptr<Body> body;
};

void tst_LostLinkWatch::initTestCase()
{
    LinkRig::loadElements();
    // The bare engine takes the demo beamline too.
    Config::clear();
    QVERIFY(Config::readFile(QDir(LinkRig::demoDir()).filePath(QStringLiteral("demo.cfg"))));
    // The tables are shared by the whole process and cleanup() does not touch them, so building
    // them once here serves every test.
    SetupTables::instance().clear();
    SetupTables::instance().build();
}

void tst_LostLinkWatch::cleanup()
{
    // The reverse of up(): the window goes while its relay still exists. After a bare engine test
    // the pointers are null and the resets do nothing.
    body.reset();
    dravik.reset();
    rig.reset();
}

void tst_LostLinkWatch::waitsUnderWayWhenTheLinkGoes_data()
{
    QTest::addColumn<Flags>("set");
    QTest::addColumn<bool>("starsLost"); // else the target leaves
    // The waits the watch has to report, in the order it lists them. An empty list means that the
    // loss must pass without a note.
    QTest::addColumn<Flags>("lost");
    QTest::addColumn<QString>("awaited");

    // The flags are set in one order and expected in the other: the list and the wording put the
    // sample holder first whatever the order of setting.
    QTest::newRow("holder and monochromator moving, Stars lost")
        << Flags { ExecCtrl::MainThMoving, ExecCtrl::SHolderMoving } << true
        << Flags { ExecCtrl::SHolderMoving, ExecCtrl::MainThMoving }
        << "the end of the sample holder move and the end of the monochromator move";
    QTest::newRow("measurement, the target leaves")
        << Flags { ExecCtrl::InXafsMeas } << false << Flags { ExecCtrl::InXafsMeas } << "the end of the measurement";
    QTest::newRow("dark measurement, Stars lost")
        << Flags { ExecCtrl::DarkMeasuring } << true << Flags { ExecCtrl::DarkMeasuring }
        << "the end of the dark measurement";
    QTest::newRow("block count, the target leaves")
        << Flags { ExecCtrl::BusyAskingBlockNum } << false << Flags { ExecCtrl::BusyAskingBlockNum }
        << "the block count of the standard set";
    QTest::newRow("a set-up prompt waits for the user, not the target")
        << Flags { ExecCtrl::ICGasesChanging, ExecCtrl::MonoChanging } << true << Flags {} << "";
    QTest::newRow("nothing under way") << Flags {} << false << Flags {} << "";
}

void tst_LostLinkWatch::waitsUnderWayWhenTheLinkGoes()
{
    QFETCH(Flags, set);
    QFETCH(bool, starsLost);
    QFETCH(Flags, lost);
    QFETCH(QString, awaited);

    Bench b;
    b.back();
    b.setFlags(set);
    // The spies start after the link came up and the flags were set, so the counts below belong to
    // the loss alone.
    QSignalSpy waiting(&b.watch, &LostLinkWatch::waitingChanged);
    QSignalSpy logged(&b.watch, &LostLinkWatch::log);
    QSignalSpy notes(&b.watch, &LostLinkWatch::noteChanged);
    if (starsLost)
        b.loseStars();
    else
        b.watch.targetReadyChanged(false);
    // The client's further failed tries change nothing.
    b.watch.starsLost();

    QVERIFY(!b.watch.linkUp());
    QCOMPARE(b.watch.lostWaits(), lost);
    QCOMPARE(b.watch.waiting(), !lost.isEmpty());
    // With nothing lost the watch must stay silent: no signal, no log line and an empty note,
    // although linkUp() is already false.
    if (lost.isEmpty()) {
        QCOMPARE(waiting.count(), 0);
        QCOMPARE(logged.count(), 0);
        QCOMPARE(b.watch.note(), QString());
        return;
    }
    // In the rows where the target left, the extra starsLost() came afterwards. TargetLeft here
    // shows that the first cause stands and is not overwritten.
    QCOMPARE(b.watch.cause(), starsLost ? LostLinkWatch::StarsLost : LostLinkWatch::TargetLeft);
    // For a wait already under way at the loss, the note gives the same moment twice: as the start
    // of the lost wait and as the time of the loss.
    const QString since = b.watch.since().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString cause = starsLost ? QStringLiteral("the connection to Stars was lost at ") + since
                                    : QStringLiteral("Dravik left Stars at ") + since;
    // No run was started on this bench, so the note says that the run is stopped and offers Resume
    // at once. A running engine gets a different ending, which asks for Stop first.
    QCOMPARE(b.watch.note(),
        QStringLiteral("Entry 1 () has waited since %1 for %2, but %3: the event may never come. The run is stopped. "
                       "Once the link is back, Resume with \"This(here)\" to measure entry 1 again or with \"Next\" "
                       "to go on after it.")
            .arg(since, awaited, cause));
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    // The signal counts entries from 0, the texts from 1: index 0 here is "Entry 1" in the note.
    QCOMPARE(waiting.at(0).at(1).toInt(), 0);
    QCOMPARE(waiting.at(0).at(2).toDateTime(), b.watch.since());
    QCOMPARE(texts(notes), QStringList { b.watch.note() });
    // Told once, in red.
    QCOMPARE(texts(logged), QStringList { b.watch.note() });
    QCOMPARE(logged.at(0).at(1).value<QColor>(), Red);
    for (ExecCtrl::Flag f : set)
        QVERIFY(b.exec.ctrl()->flag(f)); // nothing is given up before the user resumes
}

void tst_LostLinkWatch::waitBegunWhileDownThenTheEventComes()
{
    Bench b;
    // The fake target keeps back its answer to these commands until release(). The words stay in
    // force after a release, so the moves sent once the prompts are answered are held in their
    // turn.
    b.target.held = { FakeTarget::PromptWord, QStringLiteral("SetCurrentEnergy"), QStringLiteral("MoveSHolderTo") };
    b.back();
    QSignalSpy waiting(&b.watch, &LostLinkWatch::waitingChanged);
    b.exec.start(Exec::FromInit, b.schedule.list);
    QTRY_COMPARE(b.target.heldCount(), 3); // the prompts of the first entry

    // Waiting for the user is not waiting for the target.
    b.watch.targetReadyChanged(false);
    QVERIFY(!b.watch.waiting());
    // Once answered, the moves are asked for with the target away: their ends cannot come.
    b.target.release();
    QTRY_VERIFY(b.watch.waiting());
    // These waits began after the loss, yet they count as lost too: the moves were asked for while
    // nobody was there to receive them.
    QCOMPARE(b.watch.lostWaits(), (Flags { ExecCtrl::SHolderMoving, ExecCtrl::MainThMoving }));
    QCOMPARE(b.watch.entry(), 0);
    QVERIFY2(b.watch.note().startsWith(QStringLiteral("Entry 1 (cu-foil.dat) has waited since ")),
        qPrintable(b.watch.note()));
    // The engine is still running here, so the note has to ask for Stop before Resume.
    QVERIFY(b.watch.note().endsWith(QStringLiteral("Once the link is back, press Stop, then Resume with \"This(here)\" "
                                                   "to measure entry 1 again or with \"Next\" to go on after it.")));
    QCOMPARE(waiting.count(), 1);

    // The return of the link does not end the lost waits. The note gains a sentence and the watch
    // goes on waiting, because the events may have been missed for good.
    b.back();
    QVERIFY(b.watch.note().contains(QStringLiteral("The link is back since ")));
    QVERIFY(b.exec.running()); // the commands sent meanwhile are part of the lost waits
    // The events come after all: the run goes on by itself.
    QSignalSpy logged(&b.watch, &LostLinkWatch::log);
    b.target.release();
    QVERIFY(!b.watch.waiting());
    // One line for each event, in the order the events arrive, which is not the order of
    // lostWaits().
    QCOMPARE(texts(logged),
        (QStringList { "Entry 1 no longer waits for the end of the monochromator move.",
            "Entry 1 no longer waits for the end of the sample holder move." }));
    // Two events but only one further signal: waitingChanged reports the end once, when the last
    // lost wait is over. The two counted are the true and the false.
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);
    QCOMPARE(b.watch.note(), QString());
    QTRY_VERIFY(b.target.commands.contains(QStringLiteral("Start")));
}

void tst_LostLinkWatch::resumeGivesUpOnlyTheLostWaits()
{
    Bench b;
    b.back();
    // Only this flag is set when the link goes, so it is the only lost wait. The return of the
    // link leaves it lost.
    b.setFlags({ ExecCtrl::SHolderMoving });
    b.loseStars();
    b.back();
    // Set with the link up, these are no lost waits.
    b.setFlags({ ExecCtrl::MainThMoving, ExecCtrl::ICGasesChanging });
    QSignalSpy logged(&b.watch, &LostLinkWatch::log);
    QSignalSpy waiting(&b.watch, &LostLinkWatch::waitingChanged);

    // Giving up a wait clears its flag in the engine, which frees the run to go on. Clearing the
    // other two flags as well would make the engine pass over a move or a set-up prompt that is
    // still under way.
    b.watch.releaseLostWaits();
    ExecCtrl *ctrl = b.exec.ctrl();
    QVERIFY(!ctrl->flag(ExecCtrl::SHolderMoving));
    QVERIFY(ctrl->flag(ExecCtrl::MainThMoving));
    QVERIFY(ctrl->flag(ExecCtrl::ICGasesChanging));
    QVERIFY(!b.watch.waiting());
    QCOMPARE(texts(logged),
        QStringList {
            "Entry 1 no longer waits for the end of the sample holder move: the run was resumed by the user." });
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    // Nothing lost: nothing to give up, nothing told.
    b.watch.releaseLostWaits();
    // The count is still the one from the first call, so a second release adds no line and leaves
    // the live waits alone.
    QCOMPARE(logged.count(), 1);
    QVERIFY(ctrl->flag(ExecCtrl::MainThMoving));
}

void tst_LostLinkWatch::stopThatCouldNotReachTheTarget_data()
{
    QTest::addColumn<bool>("stopWhileDown");
    // The commands expected from the watch itself when the link returns, in sending order.
    QTest::addColumn<QStringList>("sentOnReturn");
    QTest::newRow("stopped while the link is down: sent when it returns")
        << true << QStringList { "Stop", "SetZentrel 0" };
    QTest::newRow("stopped with the link up: nothing owed") << false << QStringList {};
}

void tst_LostLinkWatch::stopThatCouldNotReachTheTarget()
{
    QFETCH(bool, stopWhileDown);
    QFETCH(QStringList, sentOnReturn);
    Bench b;
    // Holding the prompts keeps the run at its first entry, so it is still running when it is
    // stopped, before or after the loss.
    b.target.held = { FakeTarget::PromptWord };
    b.back();
    b.exec.start(Exec::FromInit, b.schedule.list);
    if (!stopWhileDown)
        b.exec.stop(true);
    b.loseStars();
    if (stopWhileDown)
        b.exec.stop(true);
    QVERIFY(!b.exec.running());
    // The spies are set before the link returns, because the owed commands go out from within
    // back().
    QSignalSpy sent(&b.watch, &LostLinkWatch::sendCmd);
    QSignalSpy logged(&b.watch, &LostLinkWatch::log);
    b.back();
    QCOMPARE(texts(sent, 2), sentOnReturn);
    for (const QList<QVariant> &args : sent)
        QCOMPARE(args.at(1).toString(), Remote);
    // One log line covers both commands, so the count is 1 and not 2.
    QCOMPARE(logged.count(), sentOnReturn.isEmpty() ? 0 : 1);
    // Owed once.
    b.loseStars();
    // A second loss and return must send nothing more: the spy still holds just the commands of
    // the first return.
    b.back();
    QCOMPARE(texts(sent, 2), sentOnReturn);
}

void tst_LostLinkWatch::commandsThatWentNowhereStopTheRun()
{
    Bench b;
    b.back();
    // The target leaves as the engine begins the settings of the entry, and is back before
    // the engine waits for anything: no lost event holds the run, yet the target never got
    // the data file name or the blocks.
    connect(&b.exec, &Exec::sendCmd, &b.watch, [&b](const QString &, const QString &, const QString &c) {
        // Qt calls slots in the order they were connected, and the count of 5 relies on the watch
        // seeing each command before this lambda does. SetXafsMode is then still sent with the
        // link up, while SetBlockNum counts as lost although it brings the link back.
        if (c.startsWith(QLatin1String("SetXafsMode")))
            b.watch.targetReadyChanged(false);
        else if (c.startsWith(QLatin1String("SetBlockNum")))
            b.watch.targetReadyChanged(true);
    });
    QSignalSpy stopped(&b.watch, &LostLinkWatch::stopRun);
    QSignalSpy finished(&b.exec, &Exec::finished);
    b.exec.start(Exec::FromInit, b.schedule.list);
    QTRY_COMPARE(finished.count(), 1);
    // The first argument of finished is false for a run that was broken off.
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // SelectXafsMeasMode, SetXafsFileName, SetXafsMeasComment, SetBlockUnit, SetBlockNum.
    const QString reason
        = QStringLiteral("5 command(s) of entry 1 went nowhere while the link was down, so the run stopped. Resume "
                         "with \"This(here)\" to measure entry 1 again or with \"Next\" to go on after it.");
    QCOMPARE(texts(stopped), QStringList { reason });
    // The reason arrives here through the connection made in Bench, so this checks the whole way
    // from the watch to the engine.
    QCOMPARE(b.exec.ctrl()->errMsg(), reason);
    // The filter matches anywhere in a command, so this demands that no command containing "Start"
    // went out at all.
    QCOMPARE(b.target.commands.filter(QStringLiteral("Start")), QStringList());
    QVERIFY(!b.watch.waiting());
}

void tst_LostLinkWatch::japaneseNote()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    // The translator has to be installed before the link goes, because the note is put into words
    // at that point.
    QVERIFY(QCoreApplication::installTranslator(&ja));
    Bench b;
    b.back();
    b.setFlags({ ExecCtrl::InXafsMeas });
    b.watch.targetReadyChanged(false);
    const QString note = b.watch.note();
    // Removed before the comparison: a failing QCOMPARE leaves the function at once, and the
    // Japanese texts would then still be in force for the tests that follow.
    QCoreApplication::removeTranslator(&ja);
    const QString since = b.watch.since().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(note,
        QStringLiteral(
            "エントリー 1 () は %1 から測定の終了を待っていますが、Dravik が %1 に STARS から切断されました。"
            "このイベントは届かないかもしれません。 測定は停止中です。接続が戻ったら、「この測定(途中から)」で"
            "エントリー 1 をもう一度測定するか、「次から」でその次へ進むよう「再開」を押してください。")
            .arg(since));
}

bool tst_LostLinkWatch::up()
{
    // The relay has to run before the node can log in, and the node is logged in before the window
    // appears, so the target is there when the window connects.
    rig = std::make_unique<LinkRig>();
    dravik = std::make_unique<RawStarsNode>();
    if (!rig->start() || !dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys))
        return false;
    body = std::make_unique<Body>();
    body->show();
    body->stars()->setLinkTimes({ Stars::HandshakeTimeoutMs, 50, 200 });
    // Two entries are needed so that "Next" has somewhere to go. Each gets its own holder number,
    // so the argument of MoveSHolderTo tells which entry is being measured.
    for (const QString &h : { QStringLiteral("1"), QStringLiteral("2") }) {
        body->newAtBottom();
        ScheduleEdit *e = body->entries().last();
        e->ui->HolderNo->setText(h);
        e->ui->DataFile->setText(QStringLiteral("entry%1.dat").arg(h));
        e->validate();
    }
    // Waits for the watch itself to see the target. A loss caused earlier than this would not be a
    // change from up to down.
    return QTest::qWaitFor([this] { return body->lostLinkWatch()->linkUp(); }, 10000);
}

bool tst_LostLinkWatch::waitForCommand(const QString &prefix, int from)
{
    // Each try reads the whole list again from index `from`, so a command that came before the
    // call counts too. A test that wants only new ones has to clear dravik->lines first.
    return QTest::qWaitFor(
        [&] {
            const QStringList cmds = targetCommandsIn(dravik->lines);
            for (int i = from; i < cmds.size(); ++i) {
                if (cmds[i].startsWith(prefix))
                    return true;
            }
            return false;
        },
        10000);
}

void tst_LostLinkWatch::inTheWindow_data()
{
    QTest::addColumn<bool>("starsLost"); // else the target leaves
    QTest::addColumn<bool>("measuring"); // else moving
    // The object name of the radio button, by which the test finds it in the window.
    QTest::addColumn<QString>("radio");
    // The number is the holder of the entry the run goes on with: "This(here)" repeats entry 1 and
    // so moves to holder 1, "Next" goes on to entry 2 and holder 2.
    QTest::addColumn<QString>("nextMove"); // the first move after the resume

    QTest::newRow("the target leaves during the moves, This(here)") << false << false << "ResumeFromHere"
                                                                    << "MoveSHolderTo 1";
    QTest::newRow("Stars lost during the measurement, Next") << true << true << "ResumeFromNext"
                                                             << "MoveSHolderTo 2";
    QTest::newRow("the target leaves during the measurement, Next") << false << true << "ResumeFromNext"
                                                                    << "MoveSHolderTo 2";
    QTest::newRow("Stars lost during the moves, This(here)") << true << false << "ResumeFromHere"
                                                             << "MoveSHolderTo 1";
}

void tst_LostLinkWatch::inTheWindow()
{
    QFETCH(bool, starsLost);
    QFETCH(bool, measuring);
    QFETCH(QString, radio);
    QFETCH(QString, nextMove);
    QVERIFY(up());
    LostLinkWatch *watch = body->lostLinkWatch();
    ExecCtrl *ctrl = body->engine().ctrl();
    QSignalSpy waiting(body.get(), &Body::runWaitingOnLostLink);

    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);
    answerPrompts(*body);
    QVERIFY(waitForCommand(QStringLiteral("MoveSHolderTo 1")));
    if (measuring) {
        // The engine asks for the block count only after both moves have ended, and starts the
        // measurement only after the answer. The node therefore has to play these steps in order.
        dravik->send(QStringLiteral("Dravik>System _EvMovingCurTh 0"));
        dravik->send(QStringLiteral("Dravik>System _EvChangerMoving 0"));
        QVERIFY(waitForCommand(QStringLiteral("GetBlockNum")));
        dravik->send(QStringLiteral("Dravik.remote>Pelnor @GetBlockNum 4"));
        QVERIFY(waitForCommand(QStringLiteral("Start")));
        dravik->send(QStringLiteral("Dravik>System _EvStartMeas"));
        // The start event must have been taken in before the link is cut, or the lost wait would
        // not yet be the end of the measurement.
        QTRY_VERIFY(ctrl->flag(ExecCtrl::InXafsMeas));
    }

    // Kept for the restart below: the window goes on trying the same port, so the relay has to
    // come back there.
    const quint16 port = rig->relay.port;
    if (starsLost)
        rig->relay.stop();
    else
        dravik->socket.abort();
    QTRY_VERIFY_WITH_TIMEOUT(watch->waiting(), 10000);
    // Without measuring, neither end of move was ever sent, so both moves are still awaited when
    // the link goes.
    const Flags lost
        = measuring ? Flags { ExecCtrl::InXafsMeas } : Flags { ExecCtrl::SHolderMoving, ExecCtrl::MainThMoving };
    QCOMPARE(watch->lostWaits(), lost);
    QLabel *note = body->lostLinkNote();
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), watch->note());
    QVERIFY2(
        note->text().startsWith(QStringLiteral("Entry 1 (entry1.dat) has waited since ")), qPrintable(note->text()));
    QVERIFY(note->text().contains(
        starsLost ? QStringLiteral("the connection to Stars was lost at ") : QStringLiteral("Dravik left Stars at ")));
    // The log has exactly one such line, the same text as the label, however often the client has
    // tried to connect since.
    QCOMPARE(logLines(QStringLiteral("Entry 1 (entry1.dat) has waited since ")), QStringList { note->text() });
    QCOMPARE(LogWindow::colourOf(*body, QStringLiteral("Entry 1 (entry1.dat) has waited since ")), Red);
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    QCOMPARE(waiting.at(0).at(1).toInt(), 0);
    QCOMPARE(waiting.at(0).at(3).toString(), note->text());

    // While the link is down a Resume is refused.
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QTest::mouseClick(body->findChild<QRadioButton *>(radio), Qt::LeftButton);
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    // A refused Resume must change nothing: the engine stays stopped and the lost waits are kept
    // for the Resume that succeeds.
    QVERIFY(!body->engine().running());
    QVERIFY(watch->waiting());
    if (starsLost) {
        QCOMPARE(ctrl->errMsg(), QStringLiteral("Not connected to Stars."));
        // Stars comes back without the target: the panel still shows the target ready, but
        // nothing says it is there.
        QVERIFY(rig->relay.start(rig->dir.filePath("keys"), port));
        QTRY_VERIFY_WITH_TIMEOUT(body->stars()->isConnected(), 10000);
        QVERIFY(ctrl->flag(ExecCtrl::TargetReady));
        QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
        QVERIFY(!body->engine().running());
    }
    // Both kinds of loss meet here. With the relay running but the target absent, the refusal
    // names the target; with Stars itself gone it named Stars.
    QCOMPARE(ctrl->errMsg(), QStringLiteral("Dravik is not connected."));

    QVERIFY(dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys));
    QTRY_VERIFY(watch->linkUp());
    QVERIFY(note->text().contains(QStringLiteral("The run is stopped and the link is back")));
    // The Stop pressed while the link was down reaches the target now, after the greeting.
    QTRY_COMPARE(targetCommandsIn(dravik->lines).mid(0, 3), (QStringList { "RemoteOn", "Stop", "SetZentrel 0" }));
    QCOMPARE(logLines(QStringLiteral("the Stop of the run, which could not reach it, is sent now")).size(), 1);

    // The resumed run does not wait for the lost events: it goes on where the user chose.
    dravik->lines.clear();
    // The record of commands was emptied just before, so whatever is found from here on was sent
    // by the resumed run.
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    QVERIFY(body->engine().running());
    QVERIFY(!watch->waiting());
    QVERIFY(note->isHidden());
    // Two signals for the whole test: the loss and this Resume. The Stop, the refused tries and
    // the return of the link added none.
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);
    // The set-up by hand was confirmed for entry 1 before the link went: no prompt again.
    QCOMPARE(body->prompter()->prompts().size(), 0);
    QVERIFY(waitForCommand(QStringLiteral("MoveSHolderTo")));
    // Compares the full list of holder moves, so a stray move to the other entry's holder would
    // fail as well.
    QCOMPARE(targetCommandsIn(dravik->lines).filter(QStringLiteral("MoveSHolderTo")), QStringList { nextMove });
    // The resumed run must take in fresh events as usual. Reaching GetBlockNum shows that no
    // leftover of the lost waits holds it.
    dravik->send(QStringLiteral("Dravik>System _EvMovingCurTh 0"));
    dravik->send(QStringLiteral("Dravik>System _EvChangerMoving 0"));
    QVERIFY(waitForCommand(QStringLiteral("GetBlockNum")));
}

// The window greets the returning target ("RemoteOn"): no lost command of the run, which
// goes on once the prompts are answered.
void tst_LostLinkWatch::targetBackWhileThePromptsWait()
{
    QVERIFY(up());
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);
    // The link is cut while the engine waits for the user only, so there is no event to lose and
    // no run command on its way.
    dravik->socket.abort();
    QTRY_VERIFY(!body->lostLinkWatch()->linkUp());
    QVERIFY(dravik->login(rig->relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys));
    QTRY_VERIFY(body->lostLinkWatch()->linkUp());
    QVERIFY(waitForCommand(QStringLiteral("RemoteOn")));
    QVERIFY(body->engine().running());
    QVERIFY(!body->lostLinkWatch()->waiting());
    // An empty message shows that the greeting was not counted as a lost command, which would have
    // stopped the run with a reason.
    QCOMPARE(body->engine().ctrl()->errMsg(), QString());
    answerPrompts(*body);
    QVERIFY(waitForCommand(QStringLiteral("MoveSHolderTo 1")));
}

// The window tests need the application object this macro creates. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_LostLinkWatch)
#include "tst_lostlinkwatch.moc"
