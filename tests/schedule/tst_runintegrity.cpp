// What a run trusts, through the main window against the stand-in relay and the simulated
// target: the set-up an entry is compared with is what was sent and confirmed, not the boxes
// above it; Resume finds the stopped entry wherever it went; a measurement that ended before
// a Stop counts; colours and the number beside Start follow the entries; an error answer
// stops the run; a 9809 block file is told; the prompt window stays while prompts wait. And
// a soak: 50 entries ticked, unticked, cut, inserted and moved at random while the run goes,
// stopped and resumed, checked against the target's journal.
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/prompt.h"
#include "exec/prompter.h"
#include "exec/targetprotocol.h"
#include "schedule/body.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace RunStyle;

namespace {

const QStringList QuickTarget { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "30" };
const QStringList SlowMeasurement { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time",
    "400" };

// A step scan of the standard XAFS set of element at holder h, into file.
QString row(const QString &h, const QString &file, const QString &element = QStringLiteral("Cu"))
{
    return QStringLiteral("%1,S%1,,,%2,%3,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n").arg(h, file, element);
}

QString energyOf(const ScheduleEdit *e)
{
    return TargetProtocol::number(e->activeBlocks()->node(0)->energy() / 1000);
}

// Where the target stood at each "Start" it received: file, holder and energy last sent.
struct StartAt
{
    QString file, holder, energy;
};

QList<StartAt> startsOf(const QStringList &commands)
{
    StartAt now;
    QList<StartAt> out;
    for (const QString &c : commands) {
        const QString word = c.section(QLatin1Char(' '), 0, 0), arg = c.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("MoveSHolderTo"))
            now.holder = arg;
        else if (word == QLatin1String("SetCurrentEnergy"))
            now.energy = arg;
        else if (word == QLatin1String("SetXafsFileName"))
            now.file = arg;
        else if (word == QLatin1String("Start"))
            out << now;
    }
    return out;
}

QString promptText(const Prompt *p)
{
    return p->findChild<QLabel *>(QStringLiteral("PromptMsg"))->text();
}

ScheduleEdit *entryOf(const QList<ScheduleEdit *> &list, const QString &file)
{
    for (ScheduleEdit *e : list) {
        if (e->ui->DataFile->text() == file)
            return e;
    }
    return nullptr;
}

} // namespace

class tst_RunIntegrity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void setUpFromWhatWasSent_data();
    void setUpFromWhatWasSent();
    void resumeFindsTheEntry_data();
    void resumeFindsTheEntry();
    void stopJustAfterTheEnd();
    void coloursFollowTheEntries();
    void errorAnswerStopsTheRun();
    void blockFile9809();
    void promptWindowStays();
    void soak();

private:
    bool up(const QStringList &targetOptions, const QString &rows);
    // Clicks OK on every open prompt, keeping the set-up each one asked for.
    void answerPrompts();
    void answerPromptsAsTheyCome();
    bool waitForMeasurement(const QString &file);
    bool clickAndWaitForTheEnd(QAbstractButton *button, int timeoutMs = 20000);
    ScheduleEdit *entry(const QString &file) const { return entryOf(body->entries(), file); }
    // The prompts raised while the entry writing into file ran: "type second line".
    QStringList promptsOf(const QString &file) const { return m_prompts.value(file); }
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }
    // The "file holder energy" of every Start into a data file that was measured to its end.
    QStringList measuredAt() const;
    QString expectedAt(const QString &file) const
    {
        const ScheduleEdit *e = entryOf(body->entries() + body->cutEntries(), file);
        return e ? QStringList { file, e->ui->HolderNo->text(), energyOf(e) }.join(QLatin1Char(' ')) : file;
    }

    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<Body> body;
    QMap<QString, QStringList> m_prompts;
    // What the answered prompts set up: "gases" ("Cu-K"), "mirror" and "mono" (mode numbers).
    QMap<QString, QString> m_confirmed;
};

void tst_RunIntegrity::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false"));
    LinkRig::loadElements();
}

void tst_RunIntegrity::cleanup()
{
    body.reset();
    target.reset();
    rig.reset();
    m_prompts.clear();
    m_confirmed.clear();
}

bool tst_RunIntegrity::up(const QStringList &targetOptions, const QString &rows)
{
    rig = std::make_unique<LinkRig>();
    target = std::make_unique<TargetProcess>();
    if (!rig->start()
        || !target->start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")),
            QStringList { "--journal", journal() } + targetOptions))
        return false;
    const QString path = rig->dir.filePath(QStringLiteral("schedule.csv"));
    if (!ScratchFiles::writeFile(path, rows.toUtf8()))
        return false;
    body = std::make_unique<Body>();
    body->show();
    connect(&body->engine(), &Exec::newPrompt, body.get(), [this](const QString &msg, PromptType t) {
        const ScheduleEdit *e = body->engine().current();
        m_prompts[e ? e->ui->DataFile->text() : QString()]
            << QString::number(t) + QLatin1Char(' ') + msg.section(QLatin1Char('\n'), 1, 1);
    });
    if (!rows.isEmpty()
        && !(body->openSchedule(path, true)
            && QTest::qWaitFor([this] { return !body->isLoading() && !body->entries().isEmpty(); }, 20000)))
        return false;
    return QTest::qWaitFor([this] { return body->engine().ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
}

void tst_RunIntegrity::answerPrompts()
{
    static const QStringList kinds { "gases", "mirror", "mono" };
    const QList<Prompt *> open = body->prompter()->prompts();
    for (Prompt *p : open) {
        const QString line = promptText(p).section(QLatin1Char('\n'), 1, 1);
        // "... (from Fe-K to Cu-K)." or "from Mode 0(...) to Mode 1(...).".
        const QString to = line.section(QStringLiteral(" to "), 1);
        m_confirmed[kinds.value(p->pType)] = p->pType == PromptICGases
            ? to.section(QLatin1Char(')'), 0, 0)
            : to.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), 1);
        p->findChild<QPushButton *>(QStringLiteral("PromptOk"))->click();
    }
}

void tst_RunIntegrity::answerPromptsAsTheyCome()
{
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(); }); });
}

bool tst_RunIntegrity::waitForMeasurement(const QString &file)
{
    return QTest::qWaitFor(
        [this, file] {
            const ScheduleEdit *e = body->engine().current();
            return e && e->ui->DataFile->text() == file && body->engine().measurementUnderWay()
                && TargetJournal::commands(journal()).endsWith(QStringLiteral("Start"));
        },
        10000);
}

bool tst_RunIntegrity::clickAndWaitForTheEnd(QAbstractButton *button, int timeoutMs)
{
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(button, Qt::LeftButton);
    return body->engine().running() && finished.wait(timeoutMs);
}

QStringList tst_RunIntegrity::measuredAt() const
{
    // The target notes the end or Stop of each measurement in turn; its Start is the next
    // one into that file (a Start the target refused has no such note).
    const QList<StartAt> starts = startsOf(TargetJournal::commands(journal()));
    QStringList out;
    int next = 0;
    for (const TargetJournal::Measurement &m : TargetJournal::measurements(journal())) {
        while (next < starts.size() && starts[next].file != m.file)
            ++next;
        if (next == starts.size())
            return out << QStringLiteral("no Start into ") + m.file;
        const StartAt &s = starts[next++];
        if (m.complete)
            out << QStringList { s.file, s.holder, s.energy }.join(QLatin1Char(' '));
    }
    return out;
}

void tst_RunIntegrity::setUpFromWhatWasSent_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("nobody touches the run") << "";
    QTest::newRow("b unticked while b measures") << "untick b in its measurement";
    QTest::newRow("b unticked while c waits at its prompts") << "untick b at c's prompts";
    QTest::newRow("a skipped Cu entry above c ticked while c waits") << "tick s at c's prompts";
    QTest::newRow("c's start fails, b unticked, This(here)") << "c fails, untick b, resume";
}

// a Cu at holder 1, b Fe at holder 2, s Cu at holder 1 (left out), c Cu at holder 1: c is
// measured on holder 1 at the Cu energy, with the prompts for Cu after Fe.
void tst_RunIntegrity::setUpFromWhatWasSent()
{
    QFETCH(QString, action);
    const bool fails = action.startsWith(QLatin1String("c fails"));
    QVERIFY(up(SlowMeasurement + (fails ? QStringList { "--fail-file", "c" } : QStringList {}),
        row("1", "a") + row("2", "b", "Fe") + row("1", "s") + row("1", "c")));
    entry("s")->ui->Exec->setChecked(false);
    const bool holdCPrompts = action.endsWith(QLatin1String("at c's prompts"));
    connect(&body->engine(), &Exec::newPrompt, body.get(), [this, holdCPrompts] {
        QTimer::singleShot(0, body.get(), [this, holdCPrompts] {
            if (!(holdCPrompts && body->engine().current() == entry("c")))
                answerPrompts();
        });
    });
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    if (action == QLatin1String("untick b in its measurement")) {
        QVERIFY(waitForMeasurement("b"));
        entry("b")->ui->Exec->click();
    } else if (holdCPrompts) {
        QTRY_VERIFY(body->engine().current() == entry("c") && !body->prompter()->prompts().isEmpty());
        if (action.startsWith(QLatin1String("untick b")))
            entry("b")->ui->Exec->click();
        else
            entry("s")->ui->Exec->click();
        answerPrompts();
    } else if (fails) {
        QVERIFY(finished.wait(10000));
        QVERIFY(!finished.at(0).at(0).toBool());
        QCOMPARE(TargetJournal::measured(journal()), (QStringList { "a", "b" }));
        entry("b")->ui->Exec->click();
        entry("c")->ui->DataFile->setText(QStringLiteral("c2"));
        QTest::mouseClick(bodyUi(*body)->ResumeFromHere, Qt::LeftButton);
        QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!body->engine().running(), 10000);
    QVERIFY(!body->engine().ctrl()->flag(ExecCtrl::ErrStartingXafsMeas));
    const QString c = fails ? QStringLiteral("c2") : QStringLiteral("c");
    QCOMPARE(measuredAt(), (QStringList { expectedAt("a"), expectedAt("b"), expectedAt(c) }));
    QCOMPARE(expectedAt(c), c + QStringLiteral(" 1 ") + energyOf(entry("a")));
    // The gases (and the monochromator when its mode differs) are asked for Cu after Fe; after
    // the failed start they are confirmed for c already.
    const QStringList asked = promptsOf(QStringLiteral("c"));
    QVERIFY2(asked.contains(QStringLiteral("0 The Target Edge is changing (from Fe-K to Cu-K).")),
        qPrintable(asked.join('\n')));
    QCOMPARE(asked.size(), 1 + (Exec::monoModeOf(entry("a")) != Exec::monoModeOf(entry("b")))
            + (Exec::hocmModeOf(entry("a")) != Exec::hocmModeOf(entry("b"))));
    QCOMPARE(promptsOf(QStringLiteral("c2")), QStringList());
}

void tst_RunIntegrity::resumeFindsTheEntry_data()
{
    QTest::addColumn<QString>("change"); // made while the run is stopped in c's measurement
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("measured"); // after the resume; empty: refused

    QTest::newRow("a cut, This(here)") << "cut a" << "ResumeFromHere" << QStringList { "c", "d" };
    QTest::newRow("x inserted on top, This(here)") << "x on top" << "ResumeFromHere" << QStringList { "c", "d" };
    QTest::newRow("x inserted on top, Next") << "x on top" << "ResumeFromNext" << QStringList { "d" };
    QTest::newRow("c moved to the top, Next") << "c on top" << "ResumeFromNext" << QStringList { "a", "b", "d" };
    QTest::newRow("c cut: refused until it is back") << "cut c" << "ResumeFromHere" << QStringList {};
}

void tst_RunIntegrity::resumeFindsTheEntry()
{
    QFETCH(QString, change);
    QFETCH(QString, radio);
    QFETCH(QStringList, measured);
    QVERIFY(up(SlowMeasurement, row("1", "a") + row("2", "b") + row("3", "c") + row("4", "d") + row("5", "x")));
    QVERIFY(body->moveEntry(entry("x"), Body::InCutBuffer, 0));
    answerPromptsAsTheyCome();
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(waitForMeasurement("c"));
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QCOMPARE(shownStyle(entry("c")), Stopped);
    QTRY_VERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [c] stopped")));

    ScheduleEdit *c = entry("c");
    if (change == QLatin1String("cut a") || change == QLatin1String("cut c"))
        QTest::mouseClick(entry(change.mid(4))->ui->Cut, Qt::LeftButton);
    else if (change == QLatin1String("x on top"))
        QVERIFY(body->moveEntry(body->cutEntries().value(0), Body::InList, 0));
    else
        QVERIFY(body->moveEntry(c, Body::InList, 0));
    QTest::mouseClick(body->findChild<QRadioButton *>(radio), Qt::LeftButton);
    const QStringList before = TargetJournal::measured(journal());
    if (measured.isEmpty()) {
        const int sent = int(TargetJournal::commands(journal()).size());
        QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
        QVERIFY(!body->engine().running());
        ExecCtrl *ctrl = body->engine().ctrl();
        QVERIFY(ctrl->errMsg().startsWith(QStringLiteral("The entry the run stopped at is no longer in the schedule")));
        QTest::qWait(100);
        QCOMPARE(TargetJournal::commands(journal()).size(), sent);
        // Put back, it is resumed where it now stands.
        QVERIFY(body->moveEntry(c, Body::InList, 3));
        measured = QStringList { "c" };
    }
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Resume));
    QCOMPARE(TargetJournal::measured(journal()).mid(before.size()), measured);
    QCOMPARE(shownStyle(entry(measured.last())), Done);
}

// The Stop comes as the end of b's measurement does, before the engine's next tick: b is
// measured, and This(here) goes on with c.
void tst_RunIntegrity::stopJustAfterTheEnd()
{
    QVERIFY(up(QuickTarget, row("1", "a") + row("2", "b") + row("3", "c")));
    answerPromptsAsTheyCome();
    ExecCtrl *ctrl = body->engine().ctrl();
    connect(ctrl, &ExecCtrl::flagChanged, body.get(), [this](ExecCtrl::Flag f, bool on) {
        if (f == ExecCtrl::InXafsMeas && !on && body->engine().running() && body->engine().current() == entry("b"))
            QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    });
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "a", "b" }));
    QCOMPARE(shownStyle(entry("b")), Done);
    QVERIFY(body->engine().currentMeasured());
    QTest::mouseClick(bodyUi(*body)->ResumeFromHere, Qt::LeftButton);
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Resume));
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "a", "b", "c" }));
}

// An entry above the running one is cut: the number beside Start and the colours follow
// the entries; the last one measured turns grey at the end.
void tst_RunIntegrity::coloursFollowTheEntries()
{
    QVERIFY(up(SlowMeasurement, row("1", "a") + row("2", "b") + row("3", "c")));
    answerPromptsAsTheyCome();
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(waitForMeasurement("b"));
    QTRY_COMPARE(shownStyle(entry("b")), Running);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("2"));
    ScheduleEdit *a = entry("a");
    QTest::mouseClick(a->ui->Cut, Qt::LeftButton);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("1"));
    QCOMPARE(shownStyle(entry("b")), Running);
    QVERIFY(waitForMeasurement("c"));
    QTRY_COMPARE(shownStyle(entry("c")), Running);
    QCOMPARE(shownStyle(entry("b")), QString());
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("2"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(shownStyle(entry("c")), Done);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("-"));
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "a", "b", "c" }));
}

// b's holder is emptied before its turn: the target answers its move with "Er:"; the run
// stops with that text instead of waiting for ever, and resumes once the holder is typed in.
void tst_RunIntegrity::errorAnswerStopsTheRun()
{
    QVERIFY(up(SlowMeasurement, row("1", "a") + row("2", "b") + row("3", "c")));
    answerPromptsAsTheyCome();
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(waitForMeasurement("a"));
    entry("b")->ui->HolderNo->setText(QString());
    QVERIFY(finished.wait(10000));
    QVERIFY(!finished.at(0).at(0).toBool());
    ExecCtrl *ctrl = body->engine().ctrl();
    QCOMPARE(ctrl->errMsg(), QStringLiteral("The target refused MoveSHolderTo: Er: Bad parameters []."));
    QVERIFY(!ctrl->flag(ExecCtrl::SHolderMoving));
    QCOMPARE(shownStyle(entry("b")), Failed);
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "a" });

    entry("b")->ui->HolderNo->setText(QStringLiteral("2"));
    QTest::mouseClick(bodyUi(*body)->ResumeFromHere, Qt::LeftButton);
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Resume));
    QVERIFY(finished.last().at(0).toBool());
    QCOMPARE(measuredAt(), (QStringList { expectedAt("a"), expectedAt("b"), expectedAt("c") }));
}

// A 9809 data file named as the block file: the entry warns, the run measures the blocks
// shown and says so in the log.
void tst_RunIntegrity::blockFile9809()
{
    QVERIFY(up(QuickTarget, QString()));
    const QString file = rig->dir.filePath(QStringLiteral("scan.dat"));
    QVERIFY(ScratchFiles::writeFile(file, "  9809  Aichi XAFS data\n1 2 3\n"));
    const QString rows = QStringLiteral(
        "1,S1,,,a,Cu,K,-,-,-,Step,Trans,\"Def. File\",XAFS,%1,\"1,1\",2,eV,8879,20,5,8979,40,1,9179,40,5\n")
                             .arg(file);
    const QString path = rig->dir.filePath(QStringLiteral("s9809.csv"));
    QVERIFY(ScratchFiles::writeFile(path, rows.toUtf8()));
    QVERIFY(body->openSchedule(path, true));
    QTRY_VERIFY(!body->isLoading() && body->entries().size() == 1);
    ScheduleEdit *e = body->entries().first();
    const QString warning = QStringLiteral(
        "Block file [%1] is a 9809 data file: no blocks are read from it, so the entry measures the blocks it shows.")
                                .arg(file);
    QTRY_VERIFY2(e->warningList().contains(warning), qPrintable(e->warningList().join('\n')));
    answerPromptsAsTheyCome();
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go));
    QVERIFY(LogWindow::lines(*body).contains(
        QStringLiteral("ExecP = 0, a: block file [%1] is a 9809 data file: no blocks are read from it; the blocks "
                       "shown are sent.")
            .arg(file)));
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "a" });
    QVERIFY(TargetJournal::commands(journal()).contains(QStringLiteral("SetBlock 0 8879 8979 0 1 20")));
}

// Closing the prompt window while the run waits on its prompts leaves it open, and the
// status panel says what the run waits for.
void tst_RunIntegrity::promptWindowStays()
{
    QVERIFY(up(QuickTarget, row("1", "a")));
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);
    Prompter *p = body->prompter();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    ExecCtrl *ctrl = body->engine().ctrl();
    QVERIFY(!ctrl->promptNote().isEmpty());
    QVERIFY(!p->close());
    QVERIFY(p->isVisible());
    QTest::qWait(50);
    QVERIFY(p->isVisible());
    QVERIFY(body->engine().running());
    QCOMPARE(ctrl->promptNote(),
        QStringLiteral("The run waits until the set-up prompts are answered with OK in the prompt window."));
    answerPrompts();
    QCOMPARE(ctrl->promptNote(), QString());
    QTRY_VERIFY(!body->engine().running());
    QVERIFY(p->isHidden());
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "a" });
}

// 50 entries, 8 more in the cut buffer; while the run goes, entries are ticked, unticked,
// cut, inserted and moved at random, and the run is stopped (now and then just as a
// measurement ends) and resumed with This(here). At every entry the engine begins, the
// entries it passed over are unticked and it is ticked; every turn ends measured or by a
// Stop; by the journal the measurements that ended are those turns, once each, each on its
// entry's holder and energy, after the prompts that set the beamline up for it.
void tst_RunIntegrity::soak()
{
    constexpr int Listed = 50, Spare = 8, Actions = 200, MaxStops = 12;
    QString rows;
    for (int i = 0; i < Listed + Spare; ++i) {
        rows += row(QString::number(i % 9 + 1), QStringLiteral("e%1").arg(i + 1, 2, 10, QLatin1Char('0')),
            i % 7 < 4 ? QStringLiteral("Cu") : QStringLiteral("Fe"));
    }
    QVERIFY(up(QuickTarget, rows));
    for (int i = 0; i < Spare; ++i)
        QVERIFY(body->moveEntry(body->entries().last(), Body::InCutBuffer, 0));
    QCOMPARE(body->entries().size(), Listed);
    answerPromptsAsTheyCome();
    QRandomGenerator random(20270102);
    Exec &exec = body->engine();

    QStringList faults; // what the oracle saw wrong
    QStringList turns; // data files of the entries the engine began, in order
    QStringList measuredTurns; // those it counted measured
    QList<ScheduleEdit *> runList; // the list the run was handed
    int from = 0; // the first place in runList the engine may begin next
    const auto passedOver = [&](int to) {
        for (int i = from; i < to && i < runList.size(); ++i) {
            if (runList[i]->ui->Exec->isChecked())
                faults << QStringLiteral("%1 was ticked when its turn came, and left out")
                              .arg(runList[i]->ui->DataFile->text());
        }
    };
    connect(&exec, &Exec::executing, body.get(), [&](int step) {
        if (step < 0)
            return;
        passedOver(step);
        ScheduleEdit *e = runList.value(step);
        if (!e || e != exec.entries().value(step) || !e->ui->Exec->isChecked())
            faults << QStringLiteral("began %1, not ticked or not the list's").arg(step);
        turns << (e ? e->ui->DataFile->text() : QString());
        from = step + 1;
    });
    int cutOff = 0; // turns a Stop ended before their measurement did
    connect(&exec, &Exec::entryMeasured, body.get(), [&](int step) {
        measuredTurns << exec.entries().value(step)->ui->DataFile->text();
        if (!exec.running())
            --cutOff; // its end came after the Stop: the target had ended it first
    });
    connect(&exec, &Exec::sendCmd, body.get(), [&](const QString &, const QString &, const QString &cmd) {
        if (cmd != QLatin1String("Start"))
            return;
        const ScheduleEdit *e = exec.current();
        const QString want = QStringLiteral("%1-K %2 %3")
                                 .arg(e->ui->TargetElm->text())
                                 .arg(Exec::hocmModeOf(e))
                                 .arg(Exec::monoModeOf(e));
        const QString have = QStringLiteral("%1 %2 %3").arg(m_confirmed["gases"], m_confirmed["mirror"], m_confirmed["mono"]);
        if (want != have)
            faults << QStringLiteral("%1 started set up for %2, not %3").arg(e->ui->DataFile->text(), have, want);
    });
    bool stopAtTheEnd = false;
    connect(exec.ctrl(), &ExecCtrl::flagChanged, body.get(), [&](ExecCtrl::Flag f, bool on) {
        if (f == ExecCtrl::InXafsMeas && !on && stopAtTheEnd && exec.running()) {
            stopAtTheEnd = false;
            QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
        }
    });

    const auto start = [&](QAbstractButton *button) {
        runList = body->entries();
        if (button == bodyUi(*body)->Go)
            from = 0;
        else
            from = qMax(0, int(runList.indexOf(exec.current())) + (exec.currentMeasured() ? 1 : 0));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    QSignalSpy finished(&exec, &Exec::finished);
    int stops = 0, refusals = 0;
    connect(&exec, &Exec::finished, body.get(), [&] {
        if (exec.execP() >= exec.entries().size())
            passedOver(int(runList.size())); // past the last entry
        else if (turns.size() > measuredTurns.size() + cutOff)
            ++cutOff;
    });
    QTest::mouseClick(bodyUi(*body)->ResumeFromHere, Qt::LeftButton);
    start(bodyUi(*body)->Go);

    const auto pick = [&](const QList<ScheduleEdit *> &list) { return list.value(int(random.bounded(int(list.size())))); };
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; clock.elapsed() < 90000; ++n) {
        QTest::qWait(int(random.bounded(10, 40)));
        if (!exec.running()) {
            if (exec.execP() >= exec.entries().size())
                break; // the run went past its last entry
            // The target has answered the Stop: an end it sent before is in by then.
            const auto answered = [this] {
                return TargetJournal::sent(journal()).filter(QStringLiteral("@SetZentrel")).size()
                    == TargetJournal::commands(journal()).filter(QStringLiteral("SetZentrel")).size();
            };
            if (!QTest::qWaitFor(answered, 10000))
                faults << QStringLiteral("the target did not answer the Stop");
            QTest::qWait(30);
            if (!body->entries().contains(exec.current())) {
                // Resume refuses a cut entry; put back, it goes on from there.
                QSignalSpy sent(&exec, &Exec::sendCmd);
                QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
                if (exec.running() || !exec.ctrl()->errMsg().startsWith(QStringLiteral("The entry the run stopped at")))
                    faults << QStringLiteral("a resume at a cut entry was not refused");
                if (!sent.isEmpty())
                    faults << QStringLiteral("a refused resume sent commands");
                ++refusals;
                body->moveEntry(exec.current(), Body::InList, int(random.bounded(int(body->entries().size()) / 2 + 1)));
            }
            start(bodyUi(*body)->Resume);
            continue;
        }
        if (n >= Actions)
            continue;
        const QList<ScheduleEdit *> list = body->entries();
        switch (random.bounded(10)) {
        case 0:
        case 1:
        case 7:
            pick(list)->ui->Exec->click();
            break;
        case 2:
            if (list.size() > 30)
                QTest::mouseClick(pick(list)->ui->Cut, Qt::LeftButton);
            break;
        case 3:
            if (!body->cutEntries().isEmpty())
                QTest::mouseClick(pick(list)->ui->InsertDown, Qt::LeftButton);
            break;
        case 4:
            body->moveEntry(pick(list), Body::InList, int(random.bounded(int(list.size()))));
            break;
        case 5:
            // The running entry itself, cut or moved up (moved down, the run would soon be over).
            if (ScheduleEdit *e = exec.current(); e && list.contains(e)) {
                if (random.bounded(2))
                    QTest::mouseClick(e->ui->Cut, Qt::LeftButton);
                else
                    body->moveEntry(e, Body::InList, int(random.bounded(int(list.indexOf(e)) + 1)));
            }
            break;
        default:
            if (stops < MaxStops && random.bounded(3) == 0) {
                ++stops;
                if (random.bounded(3) == 0)
                    stopAtTheEnd = true;
                else
                    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
            }
            break;
        }
    }
    QVERIFY2(!exec.running(), "the run did not end");
    QVERIFY(stops > 3);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Every turn ended measured, or by a Stop before its measurement ended.
    QCOMPARE(int(turns.size()), int(measuredTurns.size()) + cutOff);
    QVERIFY(cutOff <= stops);

    // What the engine counted measured is what the target measured to its end, in order,
    // each on its entry's own holder and energy.
    QTRY_COMPARE(TargetJournal::measured(journal()), measuredTurns);
    QStringList expected;
    for (const QString &f : std::as_const(measuredTurns))
        expected << expectedAt(f);
    QCOMPARE(measuredAt(), expected);
    qInfo("%d turns, %d measured, %d stops, %d refused resumes", int(turns.size()), int(measuredTurns.size()), stops,
        refusals);
}

QTEST_MAIN(tst_RunIntegrity)
#include "tst_runintegrity.moc"
