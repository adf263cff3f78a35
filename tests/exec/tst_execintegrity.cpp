// What a run trusts: the engine compares an entry with the set-up it last sent and the user
// last confirmed, resumes by entry object, counts a measurement that ended before a Stop,
// stops on an error answer to a command it waits on, and keeps to its stage table, whatever
// the user does to the entries meanwhile. Through the recording stand-in target.
#include "app/config.h"
#include "app/setuptables.h"
#include "common/entrybuilder.h"
#include "common/faketarget.h"
#include "common/testdata.h"
#include "exec/exec.h"
#include "exec/execctrl.h"
#include "physics/xraydatabase.h"
#include "schedule/scheduleedit.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Target = QStringLiteral("Dravik.remote");

// One run with all it needs: the entries, the engine, the target that answers it, and records of
// what was told. Members are built in the order declared and destroyed in reverse, so the fake
// target, which refers to the engine, goes before it.
struct Rig
{
    explicit Rig(const QList<EntryPlan> &entries)
        : schedule(entries)
    {
        exec.setup(nullptr, Target);
        // Only the second line of a prompt is kept, behind its type number. A prompt of type 0
        // whose second line tells of the edge change is recorded as "0 The Target Edge is changing
        // (from Fe-K to Cu-K).".
        QObject::connect(&exec, &Exec::newPrompt, &exec, [this](const QString &msg, PromptType t) {
            prompts << QString::number(t) + QLatin1Char(' ') + msg.section(QLatin1Char('\n'), 1, 1);
        });
        // The step is an index into the engine's own list, not into the rig's schedule, which
        // matters when a test resumes with a changed list.
        QObject::connect(&exec, &Exec::entryMeasured, &exec,
            [this](int step) { measured << exec.entries().value(step)->ui->DataFile->text(); });
    }
    // This hands over the rig's unchanged list; a test that reorders or cuts entries has to call
    // exec.start() with its own.
    void start(Exec::ResumeMode mode = Exec::FromInit) { exec.start(mode, schedule.list); }
    // Lets the run go on until a reply to `word` is held while the entry writing into `file` runs.
    bool runUntilHeld(const QString &word, const QString &file)
    {
        // To wait for "Start" at b.dat, the Start held for a.dat is released and polling goes on
        // until the one for b.dat is held. On success that reply is still held and the word stays
        // listed, so later replies to it are held too. False means the wait timed out.
        fake.held = { word };
        return QTest::qWaitFor([&] {
            if (fake.heldCount() == 0)
                return false;
            // current() is tested first because it is a pointer that may be null when no entry is
            // being run.
            if (exec.current() && exec.current()->ui->DataFile->text() == file)
                return true;
            fake.release();
            return false;
        });
    }
    // Lets the held replies and every later one go.
    void goOn()
    {
        // The words are cleared before the release, so that a command sent because of it finds
        // nothing listed that would hold its reply.
        fake.held.clear();
        fake.release();
    }

    Schedule schedule;
    Exec exec;
    FakeTarget fake { exec };
    QSignalSpy finished { &exec, &Exec::finished };
    QStringList prompts; // "type second line" of each prompt raised
    QStringList measured; // data files of the entries measured to their end
};

// Where the target stood at each "Start": "file holder energy".
QStringList starts(const QStringList &commands)
{
    // These carry over from one Start to the next, as the real position does. An entry that sends
    // no move is thus listed where the one before left the target. Fed only the commands after a
    // resume, a value not sent again shows up as blank.
    QString holder, energy, file;
    QStringList out;
    for (const QString &c : commands) {
        // The first word is the command and all the rest its argument, spaces included:
        // "MoveSHolderTo 2", "SetCurrentEnergy 6.9", "SetXafsFileName b.dat" and "Start" give
        // "b.dat 2 6.9".
        const QString word = c.section(QLatin1Char(' '), 0, 0), arg = c.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("MoveSHolderTo"))
            holder = arg;
        else if (word == QLatin1String("SetCurrentEnergy"))
            energy = arg;
        else if (word == QLatin1String("SetXafsFileName"))
            file = arg;
        else if (word == QLatin1String("Start"))
            out << QStringList { file, holder, energy }.join(QLatin1Char(' '));
    }
    return out;
}

// Picks from the recorded stage signals those of one entry, where argument 0 is the step and
// argument 1 the stage, and keeps their order. Stages become text so that QCOMPARE can print a
// list that differs.
QStringList stageRun(const QSignalSpy &spy, int step)
{
    QStringList stages;
    for (const QList<QVariant> &args : spy) {
        if (args.at(0).toInt() == step)
            stages << QString::number(args.at(1).toInt());
    }
    return stages;
}

// The leading digit is the prompt type that the rig puts in front of the text.
const QString GasesFeToCu = QStringLiteral("0 The Target Edge is changing (from Fe-K to Cu-K).");
const QString MonoFeToCu = QStringLiteral("2 from Mode 0(4000[eV]-8000[eV]) to Mode 1(8000[eV]-30000[eV]).");
// Three energies in eV bound two blocks, 6900 to 7100 and 7100 to 7300. The first is where the
// entry starts, seen as 6.9 in what starts() returns.
const QStringList FeBlocks { "6900", "7100", "7300" };

} // namespace

// Most tests follow one pattern: hold a reply to freeze the run at a known point, stop it or
// change the entries, then let it go on and compare the commands, prompts and measured files.
class tst_ExecIntegrity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void setUpFromWhatWasSent_data();
    void setUpFromWhatWasSent();
    void promptsAfterAResume_data();
    void promptsAfterAResume();
    void resumeFollowsTheEntry_data();
    void resumeFollowsTheEntry();
    void stopAfterTheEndOfAMeasurement_data();
    void stopAfterTheEndOfAMeasurement();
    void lateStartEvent();
    void errorAnswers_data();
    void errorAnswers();
    void blockFile9809();
    void stageTable_data();
    void stageTable();

private:
    // Holds the block file one test writes; the directory is deleted together with the test
    // object.
    QTemporaryDir m_dir;
};

void tst_ExecIntegrity::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false"));
    const QString data = TestData::dir();
    // Runs once, before the tests, because the configuration, the tables and the element data are
    // shared by the whole process. Emptying the configuration first makes exec.cfg its only
    // source.
    Config::clear();
    QVERIFY(Config::readFile(data + QStringLiteral("/exec.cfg")));
    SetupTables::instance().build();
    XrayDataBase::load(data + QStringLiteral("/elements.txt"));
    QVERIFY(m_dir.isValid());
}

// The test matches these action texts by their wording. One that is neither empty nor begins with
// "untick b" or "tick s" ends up editing b, so a reworded row may silently test something else.
void tst_ExecIntegrity::setUpFromWhatWasSent_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("nobody touches the run") << "";
    QTest::newRow("b unticked while it measures") << "untick b at its Start";
    QTest::newRow("b unticked while c waits at its prompts") << "untick b at c's prompts";
    QTest::newRow("a skipped Cu entry above c ticked while c waits") << "tick s at c's prompts";
    QTest::newRow("done b edited to Cu at holder 1 while c waits") << "edit b at c's prompts";
}

// a Cu at holder 1, b Fe at holder 2, s Cu at holder 1 (not ticked), c Cu at holder 1: c is
// set up from Fe at holder 2 whatever the list shows by then.
void tst_ExecIntegrity::setUpFromWhatWasSent()
{
    QFETCH(QString, action);
    Rig rig({ EntryPlan().named("a.dat"),
        EntryPlan().target("Fe").at("2").named("b.dat").blocks(0, FeBlocks, { "10", "10" }),
        EntryPlan().named("s.dat").unchecked(), EntryPlan().named("c.dat") });
    ScheduleEdit *b = rig.schedule[1], *s = rig.schedule[2];
    rig.start();
    if (action == QLatin1String("untick b at its Start")) {
        // With the answer to its Start held, b is the entry being measured when it is unticked.
        QVERIFY(rig.runUntilHeld(QStringLiteral("Start"), QStringLiteral("b.dat")));
        b->ui->Exec->setChecked(false);
    } else if (!action.isEmpty()) {
        QVERIFY(rig.runUntilHeld(FakeTarget::PromptWord, QStringLiteral("c.dat")));
        if (action.startsWith(QLatin1String("untick b"))) {
            b->ui->Exec->setChecked(false);
        } else if (action.startsWith(QLatin1String("tick s"))) {
            s->ui->Exec->setChecked(true);
        } else {
            // After this edit b looks just like c: Cu at holder 1, starting at 8679 eV. An engine
            // comparing c with the list would find nothing to change and would leave out the move
            // and the prompts.
            b->ui->HolderNo->setText(QStringLiteral("1"));
            b->ui->TargetElm->setText(QStringLiteral("Cu"));
            // setText() does not emit editingFinished, so the signal is raised by hand to make the
            // form react as it does to typing.
            Q_EMIT b->ui->TargetElm->editingFinished();
            b->activeBlocks()->restoreBlocks(2, { "8679", "8979", "9279" }, { "100", "200" }, {});
        }
    }
    rig.goOn();
    QTRY_COMPARE(rig.finished.count(), 1);
    QVERIFY(rig.finished.at(0).at(0).toBool());

    QCOMPARE(rig.measured, (QStringList { "a.dat", "b.dat", "c.dat" }));
    // The expected result is the same for each action: b left the target at holder 2 and 6.9, so c
    // has to bring it back to 1 and 8.679.
    QCOMPARE(starts(rig.fake.commands), (QStringList { "a.dat 1 8.679", "b.dat 2 6.9", "c.dat 1 8.679" }));
    // a's three prompts, then Cu after Fe: the gases and the monochromator, twice.
    QCOMPARE(rig.prompts.size(), 7);
    // The first five prompts belong to a and b, so the part from index 5 on is what c asked.
    QCOMPARE(rig.prompts.mid(5), (QStringList { GasesFeToCu, MonoFeToCu }));
}

void tst_ExecIntegrity::promptsAfterAResume_data()
{
    QTest::addColumn<QString>("stopAt"); // the reply held when the run is stopped
    QTest::addColumn<QString>("stopFile"); // at this entry
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("prompts"); // raised after the resume

    // Fe was the last edge confirmed, so c asks about the gases and the monochromator. There is no
    // prompt of type 1, as Fe-K and Cu-K both lie in its Mode 0, from 4000 to 10000 eV.
    QTest::newRow("stopped at b's Start, b unticked, This(here): c asks for Cu after Fe")
        << "Start"
        << "b.dat" << int(Exec::FromHere) << QStringList { GasesFeToCu, MonoFeToCu };
    QTest::newRow("stopped at c's open prompts, b unticked, This(here): they hold it, none again")
        << FakeTarget::PromptWord << "c.dat" << int(Exec::FromHere) << QStringList {};
    QTest::newRow("stopped at c's Start, b unticked, This(here): confirmed for c already")
        << "Start"
        << "c.dat" << int(Exec::FromHere) << QStringList {};
    // Starting from the beginning asks everything again, even where old and new are equal, because
    // c had already been confirmed as Cu. All three prompts come from a; c has the same set-up and
    // adds none.
    QTest::newRow("stopped at c's Start, Start again: all three, old as new")
        << "Start"
        << "c.dat" << int(Exec::FromInit)
        << QStringList { "0 The Target Edge is changing (from Cu-K to Cu-K).",
               "1 from Mode 0(4000[eV]-10000[eV]) to Mode 0(4000[eV]-10000[eV]).",
               "2 from Mode 1(8000[eV]-30000[eV]) to Mode 1(8000[eV]-30000[eV])." };
}

void tst_ExecIntegrity::promptsAfterAResume()
{
    QFETCH(QString, stopAt);
    QFETCH(QString, stopFile);
    QFETCH(int, mode);
    QFETCH(QStringList, prompts);
    Rig rig(
        { EntryPlan().named("a.dat"), EntryPlan().target("Fe").at("2").named("b.dat"), EntryPlan().named("c.dat") });
    rig.start();
    QVERIFY(rig.runUntilHeld(stopAt, stopFile));
    rig.exec.stop(true);
    rig.schedule[1]->ui->Exec->setChecked(false);
    // A cut-off measurement sends no end; the prompts left open are answered after the resume.
    rig.fake.held.clear();
    // The flag holds the engine back while it is set, and no end event will clear it for a
    // measurement that was cut off.
    rig.exec.setInXafsMeas(false);
    // Prompts raised before the stop stay in the list, so the comparison begins after them.
    const int before = int(rig.prompts.size());
    rig.exec.start(Exec::ResumeMode(mode), rig.schedule.list);
    // Released only after the resume, so that prompts still open at the stop are answered while
    // the new run is waiting on them.
    rig.fake.release();
    // The stop itself emitted finished once, so the resumed run is the second signal, at index 1.
    QTRY_COMPARE(rig.finished.count(), 2);
    QVERIFY(rig.finished.at(1).at(0).toBool());
    QCOMPARE(rig.prompts.mid(before), prompts);
    // Positions after a resume are unknown: c moves to its own holder and energy.
    QCOMPARE(starts(rig.fake.commands).last(), QStringLiteral("c.dat 1 8.679"));
}

// The run stops at c, index 2 of a, b, c, d. With a removed, c is at index 1, and an engine that
// remembered the number 2 would resume at d instead.
void tst_ExecIntegrity::resumeFollowsTheEntry_data()
{
    QTest::addColumn<QString>("change"); // made to the list while the run is stopped at c
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("measured"); // after the resume; empty with refused
    QTest::addColumn<bool>("refused");

    QTest::newRow("a removed, This(here)") << "remove a" << int(Exec::FromHere) << QStringList { "c", "d" } << false;
    QTest::newRow("a removed, Next") << "remove a" << int(Exec::FromNext) << QStringList { "d" } << false;
    QTest::newRow("x inserted on top, This(here)")
        << "insert x" << int(Exec::FromHere) << QStringList { "c", "d" } << false;
    QTest::newRow("x inserted on top, Next") << "insert x" << int(Exec::FromNext) << QStringList { "d" } << false;
    QTest::newRow("c moved to the end, This(here)")
        << "c to the end" << int(Exec::FromHere) << QStringList { "c" } << false;
    // Next means whatever follows c in the list as it is now, so a and b are measured a second
    // time.
    QTest::newRow("c moved to the top, Next")
        << "c to the top" << int(Exec::FromNext) << QStringList { "a", "b", "d" } << false;
    QTest::newRow("c cut, This(here): refused") << "cut c" << int(Exec::FromHere) << QStringList {} << true;
    QTest::newRow("c cut, Next: refused") << "cut c" << int(Exec::FromNext) << QStringList {} << true;
    // A start from the beginning does not need the entry the run stopped at, so a cut c is no
    // ground for refusal.
    QTest::newRow("c cut, This(Begin)") << "cut c" << int(Exec::FromInit) << QStringList { "a", "b", "d" } << false;
}

void tst_ExecIntegrity::resumeFollowsTheEntry()
{
    QFETCH(QString, change);
    QFETCH(int, mode);
    QFETCH(QStringList, measured);
    QFETCH(bool, refused);
    Rig rig({ EntryPlan().named("a"), EntryPlan().at("2").named("b"), EntryPlan().at("3").named("c"),
        EntryPlan().at("4").named("d") });
    // x belongs to a schedule of its own, which has to outlive the resumed run because the list
    // holds plain pointers.
    Schedule extra({ EntryPlan().at("5").named("x") });
    rig.start();
    QVERIFY(rig.runUntilHeld(QStringLiteral("Start"), QStringLiteral("c")));
    rig.exec.stop(true);
    rig.fake.held.clear(); // the cut-off measurement sends no end
    rig.exec.setInXafsMeas(false); // as the window does before every start

    // The changes are made to a copy, which is then passed to start(); the rig's own list keeps
    // its four entries.
    QList<ScheduleEdit *> list = rig.schedule.list;
    ScheduleEdit *c = list[2];
    if (change == QLatin1String("remove a")) {
        list.removeFirst();
    } else if (change == QLatin1String("insert x")) {
        list.prepend(extra[0]);
    } else if (change == QLatin1String("cut c")) {
        list.removeOne(c);
    } else {
        list.removeOne(c);
        change.endsWith(QLatin1String("end")) ? list.append(c) : list.prepend(c);
    }
    // a and b were measured before the stop and would otherwise be taken for part of the resumed
    // run.
    rig.measured.clear();
    const QStringList sent = rig.fake.commands;
    rig.exec.start(Exec::ResumeMode(mode), list);
    // A refused start must leave no trace on the target: the command list is the same as before,
    // and the only finished signal is that of the stop. The reason is told through the error flag
    // and its message.
    if (refused) {
        QVERIFY(!rig.exec.running());
        QCOMPARE(rig.fake.commands, sent);
        QCOMPARE(rig.finished.count(), 1);
        QVERIFY(rig.exec.ctrl()->flag(ExecCtrl::ErrStartingXafsMeas));
        QVERIFY(rig.exec.ctrl()->errMsg().startsWith(
            QStringLiteral("The entry the run stopped at is no longer in the schedule")));
        return;
    }
    QTRY_COMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.measured, measured);
}

// Both flags false means b was cut off and has to be measured again. If either is true, b counts
// as done, and "here" moves on to c and "next" to d.
void tst_ExecIntegrity::stopAfterTheEndOfAMeasurement_data()
{
    QTest::addColumn<bool>("ended"); // b's measurement ended before the Stop
    QTest::addColumn<bool>("lateEnd"); // its end comes after the Stop
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("measured"); // after the resume

    QTest::newRow("ended, This(here): the entry after it")
        << true << false << int(Exec::FromHere) << QStringList { "c", "d" };
    QTest::newRow("ended, Next: the one after that") << true << false << int(Exec::FromNext) << QStringList { "d" };
    QTest::newRow("cut off, This(here): b again")
        << false << false << int(Exec::FromHere) << QStringList { "b", "c", "d" };
    QTest::newRow("its end after the Stop, This(here): the entry after it")
        << false << true << int(Exec::FromHere) << QStringList { "c", "d" };
}

// The Stop comes in the tick between the end event and stage 9.
void tst_ExecIntegrity::stopAfterTheEndOfAMeasurement()
{
    QFETCH(bool, ended);
    QFETCH(bool, lateEnd);
    QFETCH(int, mode);
    QFETCH(QStringList, measured);
    Rig rig({ EntryPlan().named("a"), EntryPlan().at("2").named("b"), EntryPlan().at("3").named("c"),
        EntryPlan().at("4").named("d") });
    rig.start();
    QVERIFY(rig.runUntilHeld(QStringLiteral("Start"), QStringLiteral("b")));
    rig.fake.held.clear();
    // Without this release the Start reply stays held to the end of the test, which is how a
    // cut-off measurement looks to the engine.
    if (ended)
        rig.fake.release(); // "EvStartMeas", "EvEndMeas"
    rig.exec.stop(true);
    QCOMPARE(rig.measured, ended ? (QStringList { "a", "b" }) : (QStringList { "a" }));
    // No event loop turns between the release and the stop, so the end must have been counted at
    // the event itself and not at a later stage.
    QCOMPARE(rig.exec.currentMeasured(), ended);
    if (lateEnd) {
        rig.exec.measurementEndedAfterStop();
        // The second call must not add b again, or the list below would be a, b, b.
        rig.exec.measurementEndedAfterStop(); // told once
        QCOMPARE(rig.measured, (QStringList { "a", "b" }));
        QVERIFY(rig.exec.currentMeasured());
    }
    // Even when its measurement counts as done, b stays the current entry, and the resume is
    // reckoned from it.
    QCOMPARE(rig.exec.current(), rig.schedule[1]);

    rig.measured.clear();
    rig.exec.setInXafsMeas(false); // as the window does before every start
    rig.start(Exec::ResumeMode(mode));
    QTRY_COMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.measured, measured);
}

// The start event of the measurement a Stop cut off comes after the resume: it is no wait,
// or the run would wait for ever on an end that never comes.
void tst_ExecIntegrity::lateStartEvent()
{
    Rig rig({ EntryPlan().named("a"), EntryPlan().at("2").named("b") });
    rig.start();
    QVERIFY(rig.runUntilHeld(QStringLiteral("Start"), QStringLiteral("b")));
    rig.exec.stop(true);
    rig.fake.held.clear();
    rig.exec.setInXafsMeas(false); // as the window does before every start
    rig.start(Exec::FromHere);
    rig.exec.setInXafsMeas(true); // "EvStartMeas" of the stopped measurement
    // The resumed run has not yet reached its own Start, so the flag has to stay down.
    QVERIFY(!rig.exec.ctrl()->flag(ExecCtrl::InXafsMeas));
    rig.fake.release();
    QTRY_COMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.measured, (QStringList { "a", "b" }));
}

// A row with stops set names a command together with the flag that waits for it. The value -1 is
// no flag at all; the test returns before it would turn that into one.
void tst_ExecIntegrity::errorAnswers_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("wait"); // the flag the command set; -1: none
    QTest::addColumn<bool>("stops");

    QTest::newRow("MoveSHolderTo") << "MoveSHolderTo" << int(ExecCtrl::SHolderMoving) << true;
    QTest::newRow("SetCurrentEnergy") << "SetCurrentEnergy" << int(ExecCtrl::MainThMoving) << true;
    QTest::newRow("MeasDark") << "MeasDark" << int(ExecCtrl::DarkMeasuring) << true;
    QTest::newRow("Start") << "Start" << int(ExecCtrl::InXafsMeas) << true;
    QTest::newRow("a command nothing waits on") << "SetXafsMode" << -1 << false;
}

void tst_ExecIntegrity::errorAnswers()
{
    QFETCH(QString, word);
    QFETCH(int, wait);
    QFETCH(bool, stops);
    // The dark setting on a makes the engine send MeasDark in the first entry, so that each of the
    // rows meets its command there.
    Rig rig({ EntryPlan().named("a").withDark(1), EntryPlan().at("2").named("b") });
    const QString answer = QStringLiteral("Er: Bad parameters [].");
    // For the command nothing waits on, Start is held instead, which keeps the run alive at a
    // known point while the error is told.
    rig.fake.held = { stops ? word : QStringLiteral("Start") };
    rig.start();
    QTRY_COMPARE(rig.fake.heldCount(), 1);
    rig.exec.setErrAnswer(word, answer);
    rig.fake.held.clear();
    if (!stops) {
        rig.fake.release();
        QTRY_COMPARE(rig.finished.count(), 1);
        QVERIFY(rig.finished.at(0).at(0).toBool());
        QCOMPARE(rig.measured, (QStringList { "a", "b" }));
        return;
    }
    // This is compared without waiting, so the run must end inside setErrAnswer() itself.
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(0).toBool(), false);
    QCOMPARE(rig.exec.ctrl()->errMsg(), QStringLiteral("The target refused %1: %2").arg(word, answer));
    // A wait flag left set would hold back the resumed run below, as no answer will come to clear
    // it.
    QVERIFY(!rig.exec.ctrl()->flag(ExecCtrl::Flag(wait)));
    QVERIFY(rig.measured.isEmpty());
    // Once stopped, another error answer changes nothing.
    rig.exec.setErrAnswer(word, QStringLiteral("Er: again"));
    QCOMPARE(rig.exec.ctrl()->errMsg(), QStringLiteral("The target refused %1: %2").arg(word, answer));

    // Resumable: the entry is measured whole, moved again.
    const int before = int(rig.fake.commands.size());
    rig.start(Exec::FromHere);
    QTRY_COMPARE(rig.finished.count(), 2);
    QVERIFY(rig.finished.at(1).at(0).toBool());
    QCOMPARE(rig.measured, (QStringList { "a", "b" }));
    QCOMPARE(starts(rig.fake.commands.mid(before)), (QStringList { "a 1 8.679", "b 2 8.679" }));
}

void tst_ExecIntegrity::blockFile9809()
{
    const QString file = m_dir.filePath(QStringLiteral("scan.dat"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file begins with the 9809 mark and holds numbers after it, so there is something that
    // could be wrongly read as blocks.
    f.write("  9809  Aichi XAFS data\n1 2 3\n");
    f.close();
    Rig rig({ EntryPlan().named("a").fromFile(file).blocks(0, { "8000", "8500" }, { "30" }) });
    ScheduleEdit *e = rig.schedule[0];
    e->ui->BlockDefType->setCurrentIndex(EntryPlan::FileSet);
    e->ui->BlockDefFile->setText(file);
    // The entry has to warn about such a file when it is validated, before a run, and with this
    // one warning only.
    e->validate();
    QCOMPARE(e->warningList(),
        QStringList { QStringLiteral("Block file [%1] is a 9809 data file: no blocks are read from it, so the entry "
                                     "measures the blocks it shows.")
                          .arg(file) });
    // The spy must exist before the start, as it records only what is emitted after it was made.
    QSignalSpy log(&rig.exec, &Exec::log);
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QStringList lines;
    for (const QList<QVariant> &args : log)
        lines << args.at(0).toString();
    QVERIFY(lines.contains(QStringLiteral("ExecP = 0, a: block file [%1] is a 9809 data file: no blocks are read "
                                          "from it; the blocks shown are sent.")
                               .arg(file)));
    // The block shown on the form, 8000 to 8500 with 30, reaches the target, so the file's "1 2 3"
    // was not used.
    QVERIFY(rig.fake.commands.contains(QStringLiteral("SetBlock 0 8000 8500 0 1 30")));
    QCOMPARE(rig.measured, QStringList { "a" });
}

// The two paths differ in a single stage: a standard set goes through 6, whereas the other entries
// go from 5 straight to 7. A dark setting changes neither path.
void tst_ExecIntegrity::stageTable_data()
{
    QTest::addColumn<EntryPlan>("plan");
    QTest::addColumn<QStringList>("stages");

    const QStringList standard { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    const QStringList blocks { "0", "1", "2", "3", "4", "5", "7", "8", "9" };
    QTest::newRow("standard set") << EntryPlan().standard(0) << standard;
    QTest::newRow("standard set with dark") << EntryPlan().standard(1).withDark(1) << standard;
    QTest::newRow("user blocks") << EntryPlan() << blocks;
    QTest::newRow("user blocks, dark mode only") << EntryPlan().withDark(2) << blocks;
    QTest::newRow("a type without commands") << EntryPlan().defType(EntryPlan::OtherSet) << blocks;
}

// Every stage an entry goes through is one the table lets follow the one before, and the
// table refuses the others.
void tst_ExecIntegrity::stageTable()
{
    QFETCH(EntryPlan, plan);
    QFETCH(QStringList, stages);
    Rig rig({ plan });
    // Connected before the start so that stage 0 is not missed.
    QSignalSpy started(&rig.exec, &Exec::stageStarted);
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QVERIFY(rig.finished.at(0).at(0).toBool());
    // The rig holds a single entry, so its step is 0.
    const QStringList ran = stageRun(started, 0);
    QCOMPARE(ran, stages);
    for (int i = 1; i < ran.size(); ++i)
        QVERIFY2(Exec::stageMayFollow(ran[i - 1].toInt(), ran[i].toInt()), qPrintable(ran[i - 1] + "→" + ran[i]));
    // Now the table is checked on its own, over every pair of stages. Two successors are the most
    // a stage may have, as with 5, which leads to 6 or 7. Only NotInExec has none, so no other
    // stage is a dead end.
    for (int from = Exec::Initialize; from <= Exec::NotInExec; ++from) {
        int allowed = 0;
        for (int to = Exec::Initialize; to <= Exec::NotInExec; ++to)
            allowed += Exec::stageMayFollow(from, to);
        QVERIFY(allowed <= 2);
        QCOMPARE(allowed == 0, from == Exec::NotInExec);
    }
    // Two jumps the table must refuse: from the block parameters straight into the measurement,
    // and from the end of one measurement back to selecting the edge.
    QVERIFY(!Exec::stageMayFollow(Exec::SettingBlockParams, Exec::InMeas));
    QVERIFY(!Exec::stageMayFollow(Exec::OneMeasEnd, Exec::SelectingEdge));
}

QTEST_MAIN(tst_ExecIntegrity)
#include "tst_execintegrity.moc"
