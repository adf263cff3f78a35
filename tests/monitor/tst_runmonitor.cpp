// The window's runs in the run history, their estimates and progress, alerts, and the
// offer to resume a run that did not end: through the main window against the stand-in
// relay and the simulated target over TCP, checked against the target's journal.
#include "app/mainwindow.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/rawstarsnode.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "history/durationestimate.h"
#include "history/entryrecord.h"
#include "history/resumeofferdialog.h"
#include "history/runhistory.h"
#include "history/runrecorder.h"
#include "monitor/runalerts.h"
#include "monitor/runmonitor.h"
#include "monitor/runprogress.h"
#include "monitor/timeline.h"
#include "monitor/timelinemodel.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

using State = TimelineModel::State;
Q_DECLARE_METATYPE(ResumeOfferDialog::Choice)

namespace {

// Times in ms for the simulated target, short enough for a whole run to fit well within the waits
// used below.
const QStringList QuickTarget { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "20" };

// A step scan of the standard XAFS set at holder h, into file (empty: generated).
QString row(int h, const QString &file, const QString &element = QStringLiteral("Cu"))
{
    // The holder number fills both %1 places, and the line break at the end lets rows be joined
    // with + into a schedule. row(2, "") begins "2,S2,,,,Cu,K": the empty field makes the run
    // choose the data file name.
    return QStringLiteral("%1,S%1,,,%2,%3,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n")
        .arg(h)
        .arg(file, element);
}

// A step scan of three user blocks of 20, 40 and 20 points, with the times given per block.
QString userRow(int h, const QString &file, const QString &times)
{
    // The quotes keep the comma-separated times in one CSV field. Times "5,1,5" give 20 × 5 + 40 ×
    // 1 + 20 × 5 = 240 point-seconds, the measure the estimate test works with.
    return QStringLiteral("%1,S%1,,,%2,Cu,K,-,-,-,Step,Trans,Def. User,XAFS,,\"%3\",3,eV,"
                          "8879,20,5,8979,40,1,9019,20,5\n")
        .arg(h)
        .arg(file, times);
}

// The events the target sent, as the history writes them ("EvChangerMoving 0").
QStringList sentEvents(const QString &journal)
{
    // An event is known by the space and underscore before its name; both are dropped, and lines
    // without them, such as answers, are passed over.
    QStringList events;
    for (const QString &line : TargetJournal::sent(journal)) {
        const int mark = int(line.indexOf(QLatin1String(" _")));
        if (mark > 0)
            events << line.mid(mark + 2);
    }
    return events;
}

// Keeps the order of the messages, so the result can be compared with the journal's lists as a
// whole.
QStringList messagesOf(const QList<RunHistory::Message> &msgs, RunHistory::Kind kind)
{
    QStringList texts;
    for (const RunHistory::Message &m : msgs) {
        if (m.kind == kind)
            texts << m.text;
    }
    return texts;
}

} // namespace

// A test calls up() for a relay, a target process and a main window with a schedule loaded, works
// the window as a person would, and compares three accounts: what the window shows, what the
// history file holds and what the target wrote into its journal. Some tests drop only the window
// and make another on the same files, which stands for a new start of the program.
class tst_RunMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void historyOfARun();
    void progressAndTimelineFollowTheRun();
    void timelineAfterAFailure_data();
    void timelineAfterAFailure();
    void estimateWithinATenthAfterOneRun();
    void estimateFollowsEveryEdit_data();
    void estimateFollowsEveryEdit();
    void promptAlertRaisedAndCleared();
    void lostTargetAndSilenceAlerts();
    void resumeOffer_data();
    void resumeOffer();
    void resumeOfferOfASeries();
    void scriptedStartUpMakesNoOffer();
    void startUpOpensTheHistoryBehindTheWindow();
    void anUnusableHistoryAtStartUpIsToldOnce();
    void aFullDiskIsToldOnceAndTheRunGoesOn();

private:
    // series: the schedule's series side file, none when empty.
    bool up(const QStringList &targetOptions, const QString &rows, const QByteArray &config = QByteArray(),
        const QByteArray &series = QByteArray());
    void answerPromptsAsTheyCome();
    bool clickAndWaitForTheEnd(QAbstractButton *button, int timeoutMs = 20000);
    // The history file as another program reads it, after everything queued is written.
    std::unique_ptr<RunHistory> history();
    // Leaves a run that did not end, recorded by a program that is gone: the window is
    // closed while entry `at` (0-based) is being measured. A series (its side file) is left in
    // its measurement after `measuredBefore` others.
    bool leaveAnUnfinishedRun(
        const QString &rows, int at, const QByteArray &series = QByteArray(), int measuredBefore = -1);
    // These paths lie in the rig's scratch folder, so they are valid only while a rig exists.
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }
    QString schedulePath() const { return rig->dir.filePath(QStringLiteral("schedule.csv")); }
    // Belongs to the window: after body has been replaced, it is another monitor with nothing
    // carried over but the files.
    RunMonitor &monitor() const { return *body->runMonitor(); }

    // Declared from the ground up: the target needs the rig's relay and keys, and the window needs
    // both. Members are destroyed in reverse, the same order cleanup() uses.
    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<MainWindow> body;
};

void tst_RunMonitor::initTestCase()
{
    LinkRig::loadElements();
    qRegisterMetaType<ResumeOfferDialog::Choice>();
}

void tst_RunMonitor::cleanup()
{
    // The window goes first, while the relay and the history's folder are still there for it.
    // Pointers may be null here, as after an up() that gave up half-way.
    body.reset();
    target.reset();
    rig.reset();
}

bool tst_RunMonitor::up(
    const QStringList &targetOptions, const QString &rows, const QByteArray &config, const QByteArray &series)
{
    rig = std::make_unique<LinkRig>();
    target = std::make_unique<TargetProcess>();
    // The order counts: the relay has to listen before the target is given its port, and the
    // configuration, the schedule and its side file have to be in place before the window is made
    // and opens them. The first failure ends the chain.
    if (!rig->start(config)
        || !target->start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")),
            QStringList { "--journal", journal() } + targetOptions)
        || !ScratchFiles::writeFile(schedulePath(), rows.toUtf8())
        || (!series.isEmpty() && !ScratchFiles::writeFile(schedulePath() + QStringLiteral(".series"), series)))
        return false;
    body = std::make_unique<MainWindow>();
    body->show();
    // True only once the schedule is loaded and the target has reported ready, so that a click on
    // Go right after it starts a run.
    return body->openSchedule(schedulePath(), true)
        && QTest::qWaitFor(
            [this] { return !body->isLoading() && body->engine().ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
}

void tst_RunMonitor::answerPromptsAsTheyCome()
{
    // The answer is put off to the event loop, so it is not given from inside the engine's own
    // signal. Both connections hang on the window and end with it: a test that makes a new window
    // has to call this again.
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); }); });
}

bool tst_RunMonitor::clickAndWaitForTheEnd(QAbstractButton *button, int timeoutMs)
{
    // The spy exists before the click, so an early end is not missed. If the click started no run,
    // running() is false and the helper returns at once without using up the timeout. True means
    // that the run ended, not that it ended well.
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(button, Qt::LeftButton);
    return body->engine().running() && finished.wait(timeoutMs);
}

std::unique_ptr<RunHistory> tst_RunMonitor::history()
{
    // Recording is queued, so the file may lag behind the window. Without a window there is
    // nothing left to flush.
    if (body)
        monitor().recorder().flush();
    auto h = std::make_unique<RunHistory>();
    // Null when the file cannot be opened; a separate object reads it, so that the tests see what
    // was stored and not what the recorder holds in memory.
    return h->open(rig->historyFile()) ? std::move(h) : nullptr;
}

void tst_RunMonitor::historyOfARun()
{
    // Entry 2 gets no file name and entry 3 another element: the first shows that the stored rows
    // are those of the run, the second that an element change asks for a person again.
    QVERIFY(up(QuickTarget, row(1, "A.dat") + row(2, "") + row(3, "C.dat", "Fe")));
    answerPromptsAsTheyCome();
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go));
    // The journal is written by another process and may still lack the last command when
    // finished() arrives; the lists compared below need it.
    QTRY_COMPARE(TargetJournal::commands(journal()).last(), QStringLiteral("SetZentrel 0"));
    const std::unique_ptr<RunHistory> h = history();
    QVERIFY(h);

    const QList<RunHistory::Run> runs = h->runs();
    QCOMPARE(runs.size(), 1);
    const RunHistory::Run &run = runs[0];
    QCOMPARE(run.result, RunHistory::Result::Ok);
    QCOMPARE(run.scheduleFile, schedulePath());
    QCOMPARE(run.startMode, int(Exec::FromInit));
    // The rows as they ran, with the data file name the run gave entry 2.
    const QList<QStringList> rows = Csv::rowsOf(body->entries());
    QCOMPARE(h->rows(run.id), rows);
    // The hash is taken over the rows as they ran, with the generated file name filled in.
    QCOMPARE(run.scheduleHash, RunHistory::scheduleHash(rows));
    QVERIFY(run.started < run.ended);

    const QList<RunHistory::Entry> entries = h->entries(run.id);
    QCOMPARE(entries.size(), 3);
    // Lives outside the loop on purpose: the first stage of an entry is compared with the last one
    // of the entry before, so entries may not overlap or be out of order either.
    QDateTime last = run.started;
    for (int i = 0; i < 3; ++i) {
        const RunHistory::Entry &e = entries[i];
        QCOMPARE(e.record.index, i);
        QCOMPARE(e.result, RunHistory::Result::Ok);
        QCOMPARE(e.record.dataFile, body->entries()[i]->ui->DataFile->text());
        // Every stage of a standard set, in order, one after the other.
        const QList<RunHistory::Stage> stages = h->stages(e.id);
        QList<int> numbers;
        for (const RunHistory::Stage &s : stages) {
            numbers << s.stage;
            QVERIFY(s.started >= last);
            QVERIFY(s.ended >= s.started);
            last = s.started;
        }
        QCOMPARE(numbers, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        QCOMPARE(stages[2].name, QStringLiteral("Move Mono. and S. Holder"));
        // No gaps: a stage ends at the very moment the next one starts, so the stages account for
        // the entry's time without a hole.
        for (int s = 0; s + 1 < stages.size(); ++s)
            QCOMPARE(stages[s].ended, stages[s + 1].started);
        QVERIFY(stages.last().ended <= e.ended);
    }
    QCOMPARE(entries[1].record.element, QStringLiteral("Cu"));
    QCOMPARE(entries[2].record.element, QStringLiteral("Fe"));

    // Every command of the run and every event of the target, as the target's journal has them.
    const QList<RunHistory::Message> msgs = h->messages(run.id);
    const QStringList commands = TargetJournal::commands(journal());
    // What was sent while connecting comes before "SetZentrel 1" in the journal and belongs to no
    // run, so it is cut off.
    QCOMPARE(messagesOf(msgs, RunHistory::Kind::Command), commands.mid(commands.indexOf("SetZentrel 1")));
    QCOMPARE(messagesOf(msgs, RunHistory::Kind::Event), sentEvents(journal()));
    // Three prompts before the first entry and one more, ICGases again, for the change from Cu to
    // Fe in entry 3.
    QCOMPARE(messagesOf(msgs, RunHistory::Kind::Prompt).size(), 4);
    QCOMPARE(messagesOf(msgs, RunHistory::Kind::PromptAnswered),
        (QStringList { "ICGases", "HOCMMode", "MonoMode", "ICGases" }));
    // One question per entry, each answered with the four blocks of the standard set.
    QCOMPARE(messagesOf(msgs, RunHistory::Kind::Answer).filter("GetBlockNum"),
        (QStringList { "GetBlockNum 4", "GetBlockNum 4", "GetBlockNum 4" }));
    for (int i = 1; i < msgs.size(); ++i)
        QVERIFY(msgs[i].time >= msgs[i - 1].time);
    // An event belongs to the entry under way when it came.
    for (const RunHistory::Message &m : msgs) {
        // Checks the link and the time together: the entry with the message's id must also have
        // been running when the message came.
        if (m.text == QLatin1String("EvEndMeas")) {
            QVERIFY(std::any_of(entries.cbegin(), entries.cend(), [&m](const RunHistory::Entry &e) {
                return e.id == m.entryId && e.started <= m.time && m.time <= e.ended;
            }));
        }
    }
}

void tst_RunMonitor::progressAndTimelineFollowTheRun()
{
    QString rows;
    for (int i = 1; i <= 6; ++i)
        rows += row(i, QStringLiteral("E%1").arg(i));
    // A measurement of 400 ms leaves time to look at the window while the third entry is running.
    QVERIFY(up({ "--move-time", "10", "--energy-time", "10", "--meas-time", "400" }, rows));
    RunProgress *p = monitor().progress();
    TimelineModel &tl = monitor().timelineModel();
    // Idle: what the schedule takes.
    QVERIFY2(p->summary()->text().startsWith(QStringLiteral("Entries to measure: 6, about ")),
        qPrintable(p->summary()->text()));
    // The prompts before the first entry count as one set-up change, as they are met together; the
    // other five entries use the same set-up.
    QVERIFY(p->summary()->text().endsWith(QStringLiteral("; set-up changes by hand: 1")));
    QVERIFY(p->endsAt()->text().startsWith(QStringLiteral("ends about ")));
    QVERIFY(p->endsAt()->text().endsWith(QStringLiteral(" if started now")));
    QVERIFY(!p->entryBar()->isVisible());
    QCOMPARE(tl.count(), 6);
    QCOMPARE(tl.bars()[0].state, State::ToCome);
    // The wait for a person is drawn on the entry it comes before.
    QVERIFY(tl.bars()[0].personWait);
    // Entry 4 is left out.
    body->entries()[3]->ui->Exec->click();
    // refresh() brings the model up to date at once, where the test would otherwise have to wait
    // for the monitor's own update.
    monitor().refresh();
    QCOMPARE(tl.bars()[3].state, State::Skipped);
    // The number of an entry tells its estimate.
    const QString tip = monitor().entryToolTip(body->entries()[1]);
    QVERIFY2(tip.startsWith(QStringLiteral("2 Cu-K: about ")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("\nMoves 15 s, dark 0 s, measurement ")), qPrintable(tip));
    // Hovered, below the hint the number has for dragging.
    QLabel *no = body->entries()[1]->ui->No;
    // The event is made by hand, so no real pointer is needed. The estimate is added only in the
    // text shown: the label's own tool tip stays the drag hint, as the comparison tells.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), no->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(no, &hover);
    QTRY_COMPARE(QToolTip::text(), no->toolTip() + QLatin1Char('\n') + tip);

    answerPromptsAsTheyCome();
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    // The third entry running: two done, the one left out not counted.
    QTRY_VERIFY_WITH_TIMEOUT(bodyUi(*body)->CurrentNo->text() == QStringLiteral("3"), 10000);
    // The number label and the model are not updated in the same step, so the first state is
    // waited for; the others can then be read directly.
    QTRY_COMPARE(tl.bars()[2].state, State::Running);
    QCOMPARE(tl.bars()[0].state, State::Done);
    QCOMPARE(tl.bars()[1].state, State::Done);
    QCOMPARE(tl.bars()[2].state, State::Running);
    QCOMPARE(tl.bars()[4].state, State::ToCome);
    // 5 counts the entries that will run, without entry 4; the number in brackets is the place in
    // the schedule.
    QVERIFY2(
        p->summary()->text().startsWith(QStringLiteral("Entry 3 of 5 (No. 3): ")), qPrintable(p->summary()->text()));
    QVERIFY(p->entryBar()->isVisible() && p->runBar()->isVisible());
    QVERIFY(p->entryBar()->format().contains(QStringLiteral(" of about ")));
    QVERIFY(p->runBar()->format().startsWith(QStringLiteral("about ")));
    QVERIFY(p->runBar()->value() > 0);
    QVERIFY(p->endsAt()->text().startsWith(QStringLiteral("ends about ")));

    // A click on the last bar brings its entry into view, with its number.
    QScrollArea *scroll = bodyUi(*body)->MainScroll;
    ScheduleEdit *sixth = body->entries()[5];
    const auto inView = [scroll, sixth] {
        return scroll->viewport()->rect().intersects(
            QRect(sixth->mapTo(scroll->viewport(), QPoint(0, 0)), sixth->size()));
    };
    // Makes the click mean something: if the entry were in view already, the check after it would
    // pass without any scrolling.
    QVERIFY(!inView());
    // Scrolled fully to the right first, since the entry's number stands at the left edge; the
    // click has to bring the bar back to 0.
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    Timeline *picture = p->timeline();
    // The place to click comes from the model and the picture's own bar area, so the test does not
    // depend on the window's size.
    const QPointF centre = tl.barRect(5, picture->barArea()).center();
    QTest::mouseClick(picture, Qt::LeftButton, {}, centre.toPoint());
    QVERIFY(inView());
    QCOMPARE(scroll->horizontalScrollBar()->value(), 0);

    QVERIFY(finished.wait(20000));
    // Idle again, the summary speaks of the schedule and no longer of the run: five entries, as
    // entry 4 is still left out.
    monitor().refresh();
    for (int i : { 0, 1, 2, 4, 5 })
        QCOMPARE(tl.bars()[i].state, State::Done);
    QCOMPARE(tl.bars()[3].state, State::Skipped);
    QVERIFY(p->summary()->text().startsWith(QStringLiteral("Entries to measure: 5, about ")));
}

void tst_RunMonitor::timelineAfterAFailure_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("whileFourthRuns"); // the bars' states while entry 4 runs
    QTest::addColumn<QString>("atTheEnd");

    // D done, F failed, R running, T to come.
    QTest::newRow("Next leaves the failed entry as it is") << int(Exec::FromNext) << "DDTRT"
                                                           << "DDTDD";
    // Beginning again meets the same unreachable holder: entries 1 and 2 are measured, 3 fails,
    // and entry 4 is never reached, so there is nothing to look at while it runs.
    QTest::newRow("Begin measures everything again") << int(Exec::FromInit) << ""
                                                     << "DDFTT";
}

// Entry 3's holder cannot be reached: the run stops there, and a Resume starts from where its mode says.
void tst_RunMonitor::timelineAfterAFailure()
{
    QFETCH(int, mode);
    QFETCH(QString, whileFourthRuns);
    QFETCH(QString, atTheEnd);
    QString rows;
    for (int i = 1; i <= 5; ++i)
        rows += row(i, QStringLiteral("E%1").arg(i));
    QVERIFY(up({ "--fail-holder", "3", "--meas-time", "200" }, rows));
    TimelineModel &tl = monitor().timelineModel();
    // One letter per bar, so a whole timeline is compared and reported as one word. A state not
    // expected here becomes "?" and makes the comparison fail.
    const auto states = [&tl] {
        QString s;
        for (const TimelineModel::Bar &b : tl.bars()) {
            switch (b.state) {
            case State::Done: s += QLatin1Char('D'); break;
            case State::Failed: s += QLatin1Char('F'); break;
            case State::Running: s += QLatin1Char('R'); break;
            case State::ToCome: s += QLatin1Char('T'); break;
            default: s += QLatin1Char('?');
            }
        }
        return s;
    };
    answerPromptsAsTheyCome();
    // finished() also comes for a run that failed, so this holds although entry 3 stops the run.
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go));
    QTRY_COMPARE(states(), QStringLiteral("DDFTT"));

    body->setResumeMode(Exec::ResumeMode(mode));
    // The click is made by hand and not through clickAndWaitForTheEnd(), as the bars have to be
    // looked at before the run is over.
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    // With Next, entry 3 turns from F to T as soon as the new run starts, since that run does not
    // cover it: "DDFTT" becomes "DDTRT" while entry 4 runs and "DDTDD" at the end.
    if (!whileFourthRuns.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(bodyUi(*body)->CurrentNo->text() == QStringLiteral("4"), 10000);
        QTRY_COMPARE(states(), whileFourthRuns);
    }
    QVERIFY(finished.wait(20000));
    QTRY_COMPARE(states(), atTheEnd);
}

// Known times: moves of 150 ms and 100 ms, a measurement of 2 ms per point-second.
void tst_RunMonitor::estimateWithinATenthAfterOneRun()
{
    // The scale shortens all times: 15000 ms × 0.01 = 150 ms for a move, and 0.2 s × 0.01 = 2 ms
    // for each point-second. A measurement of 240 point-seconds takes 480 ms.
    const QStringList known { "--move-time", "15000", "--energy-time", "10000", "--meas-factor", "0.2", "--time-scale",
        "0.01" };
    // Three entries of different lengths to learn from: 240, 300 and 480 point-seconds.
    QVERIFY(up(known, userRow(1, "L1", "5,1,5") + userRow(2, "L2", "1,6,2") + userRow(3, "L3", "10,3,8")));
    answerPromptsAsTheyCome();
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go));
    // Learning follows the end of the run, so it is waited for; an estimate made earlier would
    // rest on fewer than the three measurements.
    QTRY_VERIFY(monitor().recorder().model().learntMeasurements == 3);

    // Another schedule: 380, 480, 240 and 400 point-seconds.
    const QString other = rig->dir.filePath(QStringLiteral("other.csv"));
    // Other lengths than those learnt from, so that the rate has to be right and not just a
    // remembered duration. They add up to 1500 point-seconds, which is 3 s of measuring.
    QVERIFY(ScratchFiles::writeFile(other,
        (userRow(4, "M1", "2,5,7") + userRow(5, "M2", "9,6,3") + userRow(6, "M3", "3,2,5") + userRow(7, "M4", "8,4,4"))
            .toUtf8()));
    QVERIFY(body->openSchedule(other, true));
    QTRY_VERIFY(!body->isLoading());
    monitor().refresh();
    // Taken before the run starts, because the run itself would teach the model the very times it
    // is to predict.
    const double expected = monitor().estimate().totalSeconds();
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go));

    const std::unique_ptr<RunHistory> h = history();
    QVERIFY(h);
    const RunHistory::Run run = h->runs().last();
    QCOMPARE(run.result, RunHistory::Result::Ok);
    // The history's own times are the reference; they are in ms, the estimate is in seconds.
    const double took = (run.ended.toMSecsSinceEpoch() - run.started.toMSecsSinceEpoch()) / 1000.0;
    QVERIFY2(qAbs(expected - took) <= 0.1 * took,
        qPrintable(QStringLiteral("estimated %1 s, took %2 s").arg(expected).arg(took)));
}

void tst_RunMonitor::estimateFollowsEveryEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("times set, not typed") << "times";
    QTest::newRow("Exec box") << "exec";
    QTest::newRow("block count") << "blocks";
    QTest::newRow("scan type") << "scan";
    QTest::newRow("a block's points typed") << "points";
    QTest::newRow("blocks read from a block file") << "file";
}

// The estimate shown follows an edit of one entry by itself, as one made afresh from
// every entry would; the entries not edited are not read again for it.
void tst_RunMonitor::estimateFollowsEveryEdit()
{
    QFETCH(QString, edit);
    QVERIFY(up(QuickTarget, userRow(1, "A", "5,1,5") + userRow(2, "B", "1,6,2") + userRow(3, "C", "2,2,2")));
    // The reference: reads every entry anew and estimates with the same learnt model, so the two
    // differ only if the monitor missed an edit.
    const auto afresh = [this] {
        QList<EntryRecord> records;
        for (int i = 0; i < body->entries().size(); ++i)
            records << EntryRecord::fromEntry(*body->entries()[i], i);
        return DurationEstimate(records, monitor().recorder().model(), 0).totalSeconds();
    };
    QTRY_COMPARE(monitor().estimate().totalSeconds(), afresh());
    const double before = afresh();
    // Kept to show at the end that the text on screen moved too, not only the number behind it.
    const QString summary = monitor().progress()->summary()->text();

    ScheduleEdit *e = body->entries()[1];
    if (edit == QLatin1String("times")) {
        // Set by the program, not typed, so nothing that waits for a keystroke or for the field to
        // be left would notice it.
        e->ui->MeasTimes->setText(QStringLiteral("9,9,9"));
    } else if (edit == QLatin1String("exec")) {
        e->ui->Exec->click();
    } else if (edit == QLatin1String("blocks")) {
        // From three blocks down to one, which leaves 20 of the 80 points.
        e->ui->Blocks->setValue(1);
    } else if (edit == QLatin1String("scan")) {
        e->ui->ScanType->setCurrentIndex(e->ui->ScanType->findText(QStringLiteral("Quick")));
    } else if (edit == QLatin1String("file")) {
        // The first entry's blocks, with their times, written and read into the second.
        const QString file = rig->dir.filePath(QStringLiteral("blocks.prm"));
        // Entry 1 has times 5,1,5 and entry 2 has 1,6,2, which is 240 against 300 point-seconds,
        // so reading the file is bound to change the estimate.
        QVERIFY(body->entries()[0]->saveBlockFile(file));
        e->readBlockFromNormal(file);
    } else {
        OneBlock *node = e->activeBlocks()->node(1);
        // Has to come before the search below, which finds the block's field only once its form
        // exists.
        node->ensureForm();
        auto *points = node->findChild<QLineEdit *>(QStringLiteral("Points"));
        QVERIFY(points);
        points->setText(QStringLiteral("400"));
        // setText() does not emit editingFinished(), the signal that follows when a person leaves
        // the field, so it is sent by hand.
        emit points->editingFinished();
    }
    // Guards the next check: if the edit changed nothing, the old estimate would match and a
    // monitor that never looked would pass.
    QVERIFY2(afresh() != before, "the edit changes the estimate");
    // No refresh() here on purpose: the monitor has to take up the edit by itself.
    QTRY_COMPARE(monitor().estimate().totalSeconds(), afresh());
    QVERIFY(monitor().progress()->summary()->text() != summary);
}

void tst_RunMonitor::promptAlertRaisedAndCleared()
{
    // With a delay of 0, the notification comes with the alert and the test need not wait for it.
    // The node named Other is played by the raw connection below.
    QVERIFY(up(QuickTarget, row(1, "A"), "ALERT_NOTIFY_AFTER 0\nALERT_STARS_NODE Other\n"));
    RawStarsNode pager;
    QVERIFY(pager.login(rig->relay.port, QStringLiteral("Other"), LinkRig::OtherKeys));
    QSignalSpy notified(&monitor(), &RunMonitor::alertNotified);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    // The prompts are left open: unlike most tests here, this one has not arranged for them to be
    // answered.
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);

    // Within a refresh: the title, the alert line, a notification and the pager's event.
    const QString waiting = QStringLiteral("Waiting for a set-up change by hand for ");
    QTRY_VERIFY(body->windowTitle().startsWith(QStringLiteral("Zentrel – ") + waiting));
    RunProgress *p = monitor().progress();
    QVERIFY(p->alertLine()->isVisible());
    QVERIFY(p->alertLine()->text().startsWith(waiting));
    QTRY_COMPARE(notified.count(), 1);
    QVERIFY(notified.at(0).at(0).toString().startsWith(waiting));
    QVERIFY(pager.takeUntil(QStringLiteral("Pelnor>Other _EvZentrelAlert 1 prompt 1")));
    // Exactly one line, although the alert lasts and its text goes on counting the seconds.
    QVERIFY(LogWindow::lines(*body).filter(QStringLiteral("Alert: ") + waiting).size() == 1);
    QCOMPARE(LogWindow::colourOf(*body, QStringLiteral("Alert: ")), QColor(255, 0, 0));

    answerPrompts(*body);
    // The end of the alert is sent to the same node as its start, with 0 in place of 1.
    QVERIFY(pager.takeUntil(QStringLiteral("Pelnor>Other _EvZentrelAlert 0 prompt 1")));
    QCOMPARE(body->windowTitle(), QStringLiteral("Zentrel"));
    QVERIFY(!p->alertLine()->isVisible());
    QVERIFY(LogWindow::lines(*body).filter(QStringLiteral("Alert over: ") + waiting).size() == 1);
    QVERIFY(finished.wait(10000));
    // Notified once in all: neither the end of the alert nor the rest of the run calls anyone
    // again.
    QCOMPARE(notified.count(), 1);
    // The history tells of it.
    const std::unique_ptr<RunHistory> h = history();
    // The history keeps the cause as a word and the text as a person saw it, each as a note of the
    // run in which it came.
    const QStringList notes = messagesOf(h->messages(h->runs().last().id), RunHistory::Kind::Note);
    QVERIFY(notes.filter(QRegularExpression(QStringLiteral("^alert prompt: Waiting"))).size() == 1);
    QVERIFY(notes.contains(QStringLiteral("alert over prompt")));
}

void tst_RunMonitor::lostTargetAndSilenceAlerts()
{
    // No word for more than 1 s is late, whatever the estimate; off for prompts.
    QVERIFY(up({ "--move-time", "10", "--energy-time", "10", "--meas-time", "2500" }, row(1, "A") + row(2, "B"),
        "ALERT_NOTIFY_AFTER 0\nALERT_SILENCE_FACTOR 0\nALERT_SILENCE_MARGIN 1\nALERT_ON_PROMPT 0\n"));
    // The allowance here is 0 × estimate + 1 s, so the measurement of 2.5 s is late whatever the
    // model has learnt.
    answerPromptsAsTheyCome();
    QSignalSpy raised(&monitor().alerts(), &RunAlerts::raised);
    QSignalSpy cleared(&monitor().alerts(), &RunAlerts::cleared);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    // The first measurement is silent for 2.5 s: late after 1 s, over at its end.
    QTRY_VERIFY_WITH_TIMEOUT(monitor().alerts().isActive(RunAlerts::NoEvent), 5000);
    QVERIFY(body->windowTitle().contains(QStringLiteral("No word from the target for ")));
    QTRY_VERIFY_WITH_TIMEOUT(bodyUi(*body)->CurrentNo->text() == QStringLiteral("2"), 5000);
    // The next word from the target ends the silence; it is waited for, since the number of the
    // entry can change before the alerts are looked at again.
    QTRY_VERIFY(!monitor().alerts().isActive(RunAlerts::NoEvent));

    // The target goes during the second measurement: the alert names it, the silence is not told twice.
    QTRY_VERIFY(body->engine().ctrl()->flag(ExecCtrl::InXafsMeas));
    // Stopped while measuring, when the target is waited for and a silence alert would be due as
    // well.
    target->stop();
    QTRY_VERIFY_WITH_TIMEOUT(monitor().alerts().isActive(RunAlerts::TargetGone), 10000);
    QVERIFY(body->windowTitle().startsWith(QStringLiteral("Zentrel – Waiting for the target Dravik, gone for ")));
    // Longer than the 1 s allowed, so silence would be active by now if the lost target did not
    // already explain it.
    QTest::qWait(1500);
    monitor().refresh();
    QVERIFY(!monitor().alerts().isActive(RunAlerts::NoEvent));
    // It comes back: cleared.
    target = std::make_unique<TargetProcess>();
    // A new process with the same name and key takes the old one's place. The run is not expected
    // to go on; it is stopped below.
    QVERIFY(target->start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), { "--journal", journal() }));
    QTRY_VERIFY_WITH_TIMEOUT(!monitor().alerts().isActive(RunAlerts::TargetGone), 10000);
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    monitor().refresh();
    // Stopping ends the run, and with it whatever alert was left, such as one for the measurement
    // that never reported back.
    QVERIFY(monitor().alerts().active().isEmpty());
    QCOMPARE(body->windowTitle(), QStringLiteral("Zentrel"));

    QStringList raisedWords, clearedWords;
    for (const QList<QVariant> &a : raised)
        raisedWords << RunAlerts::word(a.at(0).value<RunAlerts::Cause>());
    for (const QList<QVariant> &a : cleared)
        clearedWords << RunAlerts::word(a.at(0).value<RunAlerts::Cause>());
    // One alert for the whole absence, although the state was looked at several times while the
    // target was away.
    QCOMPARE(raisedWords.filter("target"), QStringList { "target" });
    QCOMPARE(clearedWords.filter("target"), QStringList { "target" });
    QVERIFY(raisedWords.contains("silence") && clearedWords.contains("silence"));
    QVERIFY(!raisedWords.contains("prompt"));
}

bool tst_RunMonitor::leaveAnUnfinishedRun(const QString &rows, int at, const QByteArray &series, int measuredBefore)
{
    if (!up({ "--move-time", "10", "--energy-time", "10", "--meas-time", "300" }, rows, QByteArray(), series))
        return false;
    // In a plain schedule entry `at` has `at` measurements before it. A series measures entries
    // several times, so the number has to be given: entry 2 in pass 2 has 3 × 2 from pass 1 and 2
    // from entry 1 before it, which is 8.
    const int before = measuredBefore < 0 ? at : measuredBefore;
    answerPromptsAsTheyCome();
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    const bool reached = QTest::qWaitFor(
        [this, at, before] {
            // All three are needed. The entry number alone would match before the measurement
            // starts and, in a series, already in the first pass.
            return bodyUi(*body)->CurrentNo->text() == QString::number(at + 1)
                && body->engine().ctrl()->flag(ExecCtrl::InXafsMeas)
                && TargetJournal::measured(journal()).size() == before;
        },
        20000);
    // Closed in the middle of the run, so the history gets no end for it.
    body.reset();
    // The measurement under way ends by itself at the target.
    if (!reached
        || !QTest::qWaitFor([this, before] { return TargetJournal::measured(journal()).size() == before + 1; }, 5000))
        return false;
    // As if another program, now gone, had recorded it (no process has this id on Linux).
    bool marked = false;
    {
        // A connection of its own name, apart from those the program uses.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(rig->historyFile());
        QSqlQuery q(db);
        // Reaches every run in the file; the scratch folder is new for each test, so there is just
        // the one.
        marked = db.open() && q.exec(QStringLiteral("UPDATE runs SET pid = 2147483000"));
    }
    // Comes after the inner block, because a connection may be removed only when no database or
    // query object uses it any more.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return marked;
}

void tst_RunMonitor::resumeOffer_data()
{
    QTest::addColumn<QString>("change"); // what happens to the schedule file before the next start
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QStringList>("measuredAfter");

    // The column holds int and Qt Test checks the type of each value put into a row, so the
    // enumerators are turned into int.
    const int that = ResumeOfferDialog::ResumeThat;
    // B is measured again from its start: the target finished it, but the program was gone by then
    // and has no end recorded for it.
    QTest::newRow("the same schedule, from the entry that ran")
        << "none" << that << "The schedule is the one that ran." << QStringList { "B", "C" };
    QTest::newRow("from the next one") << "none" << int(ResumeOfferDialog::ResumeNext)
                                       << "The schedule is the one that ran." << QStringList { "C" };
    // Entry 3 now writes X: the rows come from the file as it is, only the place to start comes
    // from the history.
    QTest::newRow("a changed schedule runs as it is now")
        << "changed" << that << "The schedule has changed since that run" << QStringList { "B", "X" };
    QTest::newRow("a schedule file gone: the run's copy")
        << "gone" << that << "The schedule file cannot be read." << QStringList { "B", "C" };
    // The list is not looked at, as the test returns before any run.
    QTest::newRow("not at all") << "none" << int(ResumeOfferDialog::DoNotResume) << "The schedule is the one that ran."
                                << QStringList {};
}

void tst_RunMonitor::resumeOffer()
{
    QFETCH(QString, change);
    QFETCH(int, choice);
    QFETCH(QString, says);
    QFETCH(QStringList, measuredAfter);
    QVERIFY(leaveAnUnfinishedRun(row(1, "A") + row(2, "B") + row(3, "C"), 1));
    if (change == QLatin1String("changed"))
        QVERIFY(ScratchFiles::writeFile(schedulePath(), (row(1, "A") + row(2, "B") + row(3, "X")).toUtf8()));
    else if (change == QLatin1String("gone"))
        QVERIFY(QFile::remove(schedulePath()));
    // Two by now, A and B, since the target finished B after the window had closed.
    const int before = int(TargetJournal::measured(journal()).size());

    body = std::make_unique<MainWindow>();
    body->show();
    // Needed for this window too, and before the offer is taken: the resumed run can ask for
    // set-up changes.
    answerPromptsAsTheyCome();
    ResumeOfferDialog *offer = monitor().offerResume();
    QVERIFY(offer);
    QVERIFY(offer->isVisible());
    QVERIFY2(offer->text().contains(QStringLiteral("Entry 2 was running since ")), qPrintable(offer->text()));
    QVERIFY(offer->text().contains(QStringLiteral("at the stage \"In Meas.\"")));
    QVERIFY(offer->text().contains(QStringLiteral("Measured to the end: entries 1.")));
    QVERIFY2(offer->text().contains(says), qPrintable(offer->text()));
    // Entries are counted from 1 for the person and from 0 in leaveAnUnfinishedRun(), where this
    // one was 1.
    QCOMPARE(offer->button(ResumeOfferDialog::ResumeThat)->text(), QStringLiteral("Resume from entry 2"));
    QCOMPARE(offer->button(ResumeOfferDialog::ResumeNext)->text(), QStringLiteral("Resume from entry 3"));

    // Made before the choice, because the run then starts by itself once the schedule is loaded
    // and the target ready.
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(offer->button(ResumeOfferDialog::Choice(choice)), Qt::LeftButton);
    QVERIFY(!offer->isVisible());
    if (choice == ResumeOfferDialog::DoNotResume) {
        QVERIFY(!monitor().resumePending());
        // Declining settles the matter for good: the old run is marked as abandoned in the
        // history, so no later look finds it unfinished.
        QVERIFY(!monitor().offerResume()); // offered once
        const std::unique_ptr<RunHistory> h = history();
        QCOMPARE(h->runs().last().result, RunHistory::Result::Abandoned);
        return;
    }
    // Loaded, and started once the target is ready.
    QVERIFY(finished.wait(20000));
    // The first argument tells whether the run went through; the signal alone would also come
    // after a failure.
    QVERIFY(finished.at(0).at(0).toBool());
    // Leaves out the measurements from before the restart, so the second B counts as a new one.
    QCOMPARE(TargetJournal::measured(journal()).mid(before), measuredAfter);
    const QString loaded = bodyUi(*body)->ScheduleFile->text();
    const std::unique_ptr<RunHistory> h = history();
    if (change == QLatin1String("gone")) {
        // With the file gone, the rows kept in the history are written to a new file named after
        // the first run's id, and that one is loaded.
        const QString copy = QStringLiteral("recovered-run-%1.csv").arg(h->runs().first().id);
        QVERIFY2(loaded.endsWith(copy), qPrintable(loaded));
    } else {
        QCOMPARE(loaded, schedulePath());
    }
    const QList<RunHistory::Run> runs = h->runs();
    QCOMPARE(runs.size(), 2);
    // The old run does not become Ok when its rest is measured: it stays abandoned, and what
    // follows is a run of its own.
    QCOMPARE(runs[0].result, RunHistory::Result::Abandoned);
    QCOMPARE(runs[1].result, RunHistory::Result::Ok);
    // Resuming "that" entry is FromHere for the engine, the one after it FromNext.
    QCOMPARE(runs[1].startMode, int(choice == ResumeOfferDialog::ResumeNext ? Exec::FromNext : Exec::FromHere));
    // The same schedule: the resumed run's rows are the first run's.
    if (change != QLatin1String("changed"))
        QCOMPARE(runs[1].scheduleHash, runs[0].scheduleHash);
    QVERIFY(!monitor().offerResume());
}

// A series left in pass 2 of 2 at the first scan of the second entry: the offer names the
// pass and scan, and the resumed run measures that scan and the rest of the pass.
void tst_RunMonitor::resumeOfferOfASeries()
{
    // Eight measurements come before the one to stop in: six in pass 1 and two scans of A in pass
    // 2.
    QVERIFY(leaveAnUnfinishedRun(row(1, "A") + row(2, "B") + row(3, "C"), 1, "PASSES 2\nSCANS 2\n", 8));
    const int before = int(TargetJournal::measured(journal()).size());
    // The file names tell the place: _p2 for the second pass, _s2 for the second scan, and no scan
    // mark for the first.
    QCOMPARE(TargetJournal::measured(journal()).mid(before - 3), (QStringList { "A_p2", "A_p2_s2", "B_p2" }));

    body = std::make_unique<MainWindow>();
    body->show();
    answerPromptsAsTheyCome();
    ResumeOfferDialog *offer = monitor().offerResume();
    QVERIFY(offer);
    QVERIFY2(
        offer->text().contains(QStringLiteral("The run is a series: it goes on at entry 2, pass 2 of 2, scan 1 of 2.")),
        qPrintable(offer->text()));
    QCOMPARE(offer->button(ResumeOfferDialog::ResumeThat)->text(),
        QStringLiteral("Resume from entry 2, pass 2 of 2, scan 1 of 2"));
    // Going on with the next entry keeps the pass but starts again at its first scan.
    QCOMPARE(offer->button(ResumeOfferDialog::ResumeNext)->text(),
        QStringLiteral("Resume from entry 3, pass 2 of 2, scan 1 of 2"));

    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(offer->button(ResumeOfferDialog::ResumeThat), Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.at(0).at(0).toBool());
    // B_p2 is measured once more, then what is left of pass 2, four measurements in all; pass 1 is
    // not repeated.
    QCOMPARE(TargetJournal::measured(journal()).mid(before), (QStringList { "B_p2", "B_p2_s2", "C_p2", "C_p2_s2" }));
    // Idle again, the estimate is that of the series the loaded schedule keeps.
    QTRY_VERIFY(
        monitor().progress()->summary()->text().contains(QStringLiteral("; passes: 2; scans of each entry: 2")));
    const std::unique_ptr<RunHistory> h = history();
    const QList<RunHistory::Run> runs = h->runs();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].passes, 2);
    QCOMPARE(runs[1].scans, 2);
    QList<QList<int>> steps;
    // The index counts from 0, pass and scan from 1: { 1, 2, 1 } is entry 2, pass 2, scan 1.
    for (const RunHistory::Entry &e : h->entries(runs[1].id))
        steps << QList<int> { e.record.index, e.pass, e.scan };
    QCOMPARE(steps, (QList<QList<int>> { { 1, 2, 1 }, { 1, 2, 2 }, { 2, 2, 1 }, { 2, 2, 2 } }));
}

void tst_RunMonitor::scriptedStartUpMakesNoOffer()
{
    QVERIFY(leaveAnUnfinishedRun(row(1, "A") + row(2, "B"), 1));
    body = std::make_unique<MainWindow>();
    const QString line = QStringLiteral("The last run (schedule %1) did not end; a scripted run does not offer to resume it.")
                             .arg(schedulePath());
    // True stands for a scripted start: no one is there to answer, so a line in the log takes the
    // dialog's place.
    monitor().startUp(true);
    // The window goes on at once; the history is opened on its own thread.
    QVERIFY(!monitor().recorder().isOpen());
    QTRY_VERIFY(LogWindow::lines(*body).contains(line));
    QVERIFY(!monitor().resumeDialog());
    // Still there for a start with a person at the window, and said once.
    monitor().startUp(false);
    // Not waited for: the history is open since the first call, so the second can make the offer
    // directly.
    QVERIFY(monitor().resumeDialog());
    QVERIFY(monitor().resumeDialog()->isVisible());
    // The second start-up must not log the line again.
    QCOMPARE(LogWindow::lines(*body).count(line), 1);
}

void tst_RunMonitor::startUpOpensTheHistoryBehindTheWindow()
{
    QVERIFY(leaveAnUnfinishedRun(row(1, "A") + row(2, "B"), 1));
    body = std::make_unique<MainWindow>();
    monitor().startUp(false);
    // No event has been handled since startUp() returned, so nothing can have come back from the
    // thread that opens the history.
    QVERIFY(!monitor().resumeDialog());
    QVERIFY(!monitor().recorder().isOpen());
    // A run started meanwhile waits for the open: the offer comes once, before the run.
    QVERIFY(monitor().openHistory());
    // The dialog is there as soon as openHistory() returns, so whoever waits for the history also
    // gets the offer before going on.
    QVERIFY(monitor().resumeDialog());
    ResumeOfferDialog *offer = monitor().resumeDialog();
    // Time for the result of the opening begun by startUp() to arrive; it must not lead to a
    // second offer.
    QTest::qWait(50);
    QCOMPARE(monitor().resumeDialog(), offer);
    int shown = 0;
    // The pointer shows only the monitor's latest dialog, so the windows themselves are counted to
    // find one left behind.
    for (QWidget *w : QApplication::topLevelWidgets())
        shown += w->objectName() == QLatin1String("ResumeOffer") && w->isVisible();
    QCOMPARE(shown, 1);
}

void tst_RunMonitor::anUnusableHistoryAtStartUpIsToldOnce()
{
    // Built by hand and not with up(): the history is opened without a schedule or a target, and
    // the path has to be known before the configuration is written.
    rig = std::make_unique<LinkRig>();
    const QString blocker = rig->dir.filePath(QStringLiteral("not-a-folder"));
    QVERIFY(ScratchFiles::writeFile(blocker, "x"));
    // The history's folder would have to be where an ordinary file is, so neither the folder nor
    // the database can be made.
    QVERIFY(rig->start("RUN_HISTORY_FILE " + blocker.toUtf8() + "/history.sqlite\n"));
    body = std::make_unique<MainWindow>();
    const auto told = [this] {
        return LogWindow::lines(*body).filter(QStringLiteral("Runs go on without it")).size();
    };
    monitor().startUp(false);
    QTRY_COMPARE(told(), 1);
    QVERIFY(!monitor().resumeDialog());
    // Asking again fails again, and quietly: what a run would do at its start must not repeat the
    // message.
    QVERIFY(!monitor().openHistory());
    monitor().startUp(false);
    QTest::qWait(50);
    // Told once over three attempts, the last of them given 50 ms to report.
    QCOMPARE(told(), 1);
}

void tst_RunMonitor::aFullDiskIsToldOnceAndTheRunGoesOn()
{
    QVERIFY(up(QuickTarget, row(1, "A") + row(2, "B") + row(3, "C")));
    answerPromptsAsTheyCome();
    // Opened and written out before the limit is set, so that what fails later is the recording of
    // the run and not the opening.
    QVERIFY(monitor().openHistory());
    monitor().recorder().flush();
    QSignalSpy failed(&monitor().recorder(), &RunRecorder::failed);
    // The failure stays in sight while it lasts: the window's title and the alerts.
    QStringList titles;
    bool alerted = false;
    // The alerts are looked at whenever the title changes, while the failure lasts: by the end of
    // the run they may have been cleared again.
    connect(body.get(), &QWidget::windowTitleChanged, this, [&](const QString &t) {
        titles << t;
        for (const RunAlerts::Alert &a : monitor().alerts().active())
            alerted = alerted || a.cause == RunAlerts::HistoryFailing;
    });
    bool ended = false;
    {
        // No room left in the history's files.
        const qint64 wal = QFileInfo(rig->historyFile() + QStringLiteral("-wal")).size();
        // The limit is the size of the larger of the two files, the database and its write-ahead
        // log, so that one cannot grow at all. The target is a process of its own and keeps
        // writing its journal.
        ScratchFiles::FileSizeLimit limit(std::max(wal, QFileInfo(rig->historyFile()).size()));
        ended = clickAndWaitForTheEnd(bodyUi(*body)->Go);
        // Still under the limit, so that writes left in the queue meet the full disk as well and
        // are not saved by the limit's end.
        monitor().recorder().flush();
    }
    QVERIFY(ended);
    // The run is judged by the target's journal, as the history cannot tell of it.
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "A", "B", "C" }));
    // Many writes fail during three entries, but the failure is signalled and logged just once.
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(LogWindow::lines(*body).filter(QStringLiteral("Recording into the run history failed: ")).size(), 1);
    QVERIFY2(!titles.filter(QStringLiteral("The run history cannot be written for ")).isEmpty(), qPrintable(titles.join('\n')));
    QVERIFY(alerted);
}

// The tests show and click real widgets, so this one needs a full QApplication.
QTEST_MAIN(tst_RunMonitor)
#include "tst_runmonitor.moc"
