// Rehearsals against the stand-in relay and the simulated target as child processes:
// the problems found, what is sent against what a real run sends, a target that stops
// answering, missing stand-ins, cancelling, the report saved, and the window.
#include "app/mainwindow.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "rehearsal/rehearsal.h"
#include "rehearsal/rehearsalwindow.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"

#include "ui_rehearsalwindow.h"
#include "ui_scheduleedit.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <memory>

using Report = RehearsalReport;
// These types are used as columns in the data tables, which needs them known to Qt's meta-type
// system. The macro specialises a template and has to stand outside any namespace.
Q_DECLARE_METATYPE(RehearsalReport::Kind)
Q_DECLARE_METATYPE(RehearsalReport::Outcome)

namespace {

// The relay comes first and the target second; both paths are set by the build. Tests of missing
// or failing helpers pass their own pair instead.
const Rehearsal::Tools StandIns { QStringLiteral(STARSRELAY_PATH), QStringLiteral(SIMTARGET_PATH) };

// A step scan of the standard XAFS set; times and block kind may be changed.
QString row(const QString &holder, const QString &id, const QString &file, const QString &element = "Cu",
    const QString &blocks = "Standard,XAFS,", const QString &times = "\"1,1,1,1\",4,eV")
{
    // The blocks text carries two commas of its own, so it fills three columns, the last being the
    // block file; it is empty for a standard set. The default times are in quotes because the four
    // numbers form a single CSV field.
    return QStringLiteral("%1,%2,,,%3,%4,K,-,-,-,Step,Trans,%5,%6\n").arg(holder, id, file, element, blocks, times);
}

// One schedule with every kind of problem, an entry each; entry 10 is not ticked.
const QString EveryProblem = row("1", "fine", "shared.dat") // the first: three set-up prompts
    + row("", "no holder", "b.dat") // an error
    + row("3", "", "shared.dat") // a warning, and the data file of entry 1
    + row("4", "missing", "d.dat", "Fe", "Def. File,XAFS,nowhere.prm") // block file not there
    + row("5", "folder", "e.dat", "Fe", "Def. File,XAFS,folder.prm") // block file that is a folder
    + row("6", "data", "f.dat", "Fe", "Def. File,XAFS,scan9809.dat") // a 9809 data file
    + QStringLiteral("7,reach,,,g.dat,Cu,K,-,-,Si(111),Step,Trans,Def. User,XAFS,,1,2,eV,8800,50,2,8900,100,80\n")
    + row("8", "exists", "already.dat") // in the data folder
    + row("9", "negative", "i.dat", "Cu", "Standard,XAFS,", "-1,4,eV") // a time the target refuses
    + row("10", "off", "j.dat", "Fe", "Def. File,XAFS,nowhere.prm"); // not ticked: not looked at

QList<ScheduleEdit *> entriesOf(const QString &csv, const QString &path)
{
    // The caller owns the entries and has to delete them. If the file cannot be written the list
    // stays empty, which the callers notice by their counts or outcomes.
    QList<ScheduleEdit *> entries;
    if (ScratchFiles::writeFile(path, csv.toUtf8()))
        Csv().readCsv(path, entries);
    return entries;
}

// The problems of kind k, as "No. N Severity: text", in report order.
QStringList problemsOf(const Report &r, Report::Kind k)
{
    QStringList out;
    const auto add = [&out, k](int no, const QList<Report::Problem> &list) {
        for (const Report::Problem &p : list) {
            if (p.kind == k)
                out << QStringLiteral("%1 %2: %3").arg(no).arg(Report::severityName(p.severity), p.text);
        }
    };
    // Problems of the rehearsal as a whole belong to no entry and are listed under number 0, ahead
    // of the entries.
    add(0, r.general);
    for (const Report::Entry &e : r.entries)
        add(e.no, e.problems);
    return out;
}

// Signal 0 delivers nothing and only asks whether the process exists. The check for a positive
// number matters: 0 would address the test's own process group and mean that no helper was
// started. A child that has ended but has not been waited for still counts as existing.
bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

// One rehearsal of the schedule with every problem is made in initTestCase(), and several tests
// only read its report. The others start rehearsals of their own, with helpers that are slow,
// missing or given bad options. They share one scratch folder and configuration, so files that
// would disturb a later test have to be removed again.
class tst_Rehearsal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void findsEachKindOfProblem_data();
    void findsEachKindOfProblem();
    void checkListsWhatTheRehearsalFinds();
    void outcomesWaitsAndEstimates();
    void sendsWhatARunSends();
    void aSeriesIsRehearsedUnderItsNames_data();
    void aSeriesIsRehearsedUnderItsNames();
    void targetThatStopsAnswering();
    void nothingToRun_data();
    void nothingToRun();
    void withoutStandIns_data();
    void withoutStandIns();
    void toolSearch_data();
    void toolSearch();
    void cancelEndsTheHelpers();
    void reportSaved_data();
    void reportSaved();
    void windowShowsAndSaves();
    void japanese();

private:
    // Rehearses the entries; false when it does not end in time.
    bool rehearse(Rehearsal &r, const QList<ScheduleEdit *> &entries, int timeoutMs = 30000);

    // Made in initTestCase(), once the elements are loaded, and then used for its relay, scratch
    // folder and configuration.
    std::unique_ptr<LinkRig> rig;
    Report m_everyProblem; // the rehearsal of EveryProblem
    // The folder configured as DATA_FILE_DIR, where a rehearsal looks for data files that already
    // exist.
    QString m_dataDir;
};

void tst_Rehearsal::initTestCase()
{
    LinkRig::loadElements();
    rig = std::make_unique<LinkRig>();
    m_dataDir = rig->dir.filePath(QStringLiteral("data"));
    // folder.prm is made as a directory on purpose: the name exists but cannot be read as a block
    // file, which has to be told apart from a file that is not there.
    QVERIFY(QDir().mkpath(m_dataDir) && QDir().mkpath(rig->dir.filePath(QStringLiteral("folder.prm"))));
    QVERIFY(ScratchFiles::writeFile(QDir(m_dataDir).filePath(QStringLiteral("already.dat")), "measured\n"));
    QVERIFY(ScratchFiles::writeFile(rig->dir.filePath(QStringLiteral("scan9809.dat")), "  9809  AichiSR\n"));
    QVERIFY(rig->start(QStringLiteral("DATA_FILE_DIR \"%1\"\n").arg(m_dataDir).toUtf8()));

    QList<ScheduleEdit *> entries = entriesOf(EveryProblem, rig->dir.filePath(QStringLiteral("every.csv")));
    QCOMPARE(entries.size(), 10);
    // The CSV file still has this entry ticked. A test that opens the file again has to untick it
    // once more to get the same schedule.
    entries.last()->ui->Exec->setChecked(false);
    Rehearsal r;
    r.setTools(StandIns);
    QVERIFY(rehearse(r, entries));
    // The report is copied because the rehearsal ends with this function and the entries are
    // deleted on the next line, while later tests go on reading it.
    m_everyProblem = r.report();
    qDeleteAll(entries);
}

void tst_Rehearsal::cleanup()
{
    // The rig stays for the whole test; its configuration is the one of initTestCase.
    QVERIFY(rig->configure(QStringLiteral("DATA_FILE_DIR \"%1\"\n").arg(m_dataDir).toUtf8()));
}

bool tst_Rehearsal::rehearse(Rehearsal &r, const QList<ScheduleEdit *> &entries, int timeoutMs)
{
    // The spy has to exist before start(), so that no signal can be missed and an early one is
    // noticed.
    QSignalSpy finished(&r, &Rehearsal::finished);
    r.start(entries, QStringLiteral("every.csv"));
    // Nothing is done before the event loop turns: the window stays responsive.
    if (!r.isActive() || !finished.isEmpty())
        return false;
    // False stands for a timeout as well as for a rehearsal that still calls itself active after
    // announcing its end.
    return finished.wait(timeoutMs) && !r.isActive();
}

void tst_Rehearsal::findsEachKindOfProblem_data()
{
    QTest::addColumn<Report::Kind>("kind");
    QTest::addColumn<QStringList>("found"); // "No. Severity: text"; a text ending in * is a beginning

    // The block file goes into the first place and the reason into the second, which the rows
    // below fill in. Each row has to give the complete list for its kind, since the test compares
    // the counts too.
    const QString stops = QStringLiteral(
        "The run stops here: Block file [%1] cannot be read%2. The rehearsal went on with the next entry, as Resume "
        "with \"Next\" would.");
    // A relative name is taken from the working directory, which the texts name.
    const QString fromWorkDir
        = QStringLiteral(": a relative name is taken from the working directory [%1]").arg(QDir::currentPath());
    QTest::newRow("an entry's own error and warning")
        << Report::InvalidEntry
        << QStringList { "2 Error: Holder No. must be specified.", "3 Warning: Sample ID is not specified.",
               "6 Warning: Block file [scan9809.dat] is a 9809 data file: no blocks are read from it, so the entry "
               "measures the blocks it shows." };
    QTest::newRow("Start would refuse the schedule")
        << Report::StartRefused
        << QStringList { "0 Error: Start refuses this schedule as it is, since these entries have errors: 2. The "
                         "rehearsal leaves them out of its run." };
    // Entry 10 names the same missing file but is not ticked. If it turned up here as well, the
    // rehearsal would be looking at entries that do not run.
    QTest::newRow("a block file that is not there")
        << Report::BlockFileMissing
        << QStringList { "4 Error: Block file [nowhere.prm] is not there" + fromWorkDir + "." };
    // The star leaves the end of the text open, because the reason comes from the operating
    // system.
    QTest::newRow("a block file that cannot be read")
        << Report::BlockFileUnreadable << QStringList { "5 Error: Block file [folder.prm] cannot be read: *" };
    // An empty list is a real expectation: the warning for entry 6 already stands in the first row
    // and must not appear a second time.
    QTest::newRow("a 9809 block file is told once, as the entry's own warning")
        << Report::BlockFileUnused << QStringList {};
    QTest::newRow("both stop the run") << Report::RunStopped
                                       << QStringList { "4 Error: " + stops.arg("nowhere.prm", fromWorkDir),
                                              "5 Error: " + stops.arg("folder.prm", fromWorkDir) };
    // The second block of entry 7 starts at 8900 eV and takes 80 steps of 100 eV, so it ends at
    // 8900 + 80 * 100 = 16900 eV. The first block ends at 8800 + 2 * 50 = 8900 eV and is in range.
    QTest::newRow("a position the crystal cannot reach")
        << Report::AngleOutOfReach
        << QStringList { "7 Error: Block 2 ends at 16900.0 eV, outside the range of crystal Si(111) (2000.0 to "
                         "15000.0 eV): the monochromator cannot reach its angle." };
    QTest::newRow("a data file that is already there")
        << Report::DataFileExists
        << QStringList { QStringLiteral("8 Error: Data file [already.dat] is already there: %1.")
                             .arg(QDir(m_dataDir).filePath("already.dat")) };
    // The later of the two entries carries the problem and points back to the first, which stays
    // without one.
    QTest::newRow("the same data file twice")
        << Report::DataFileTwice << QStringList { "3 Error: Data file [shared.dat] is also written by entry 1." };
    // The measuring time of -1 applies to each of the four blocks of the standard set, numbered 0
    // to 3, so the target refuses four commands and none of them may be merged.
    QTest::newRow("a command the target refuses, each time")
        << Report::CommandRefused
        << QStringList { "9 Error: The target refused [SetMeasTime 0 -1]: Er: Bad parameters [0 -1].",
               "9 Error: The target refused [SetMeasTime 1 -1]: Er: Bad parameters [1 -1].",
               "9 Error: The target refused [SetMeasTime 2 -1]: Er: Bad parameters [2 -1].",
               "9 Error: The target refused [SetMeasTime 3 -1]: Er: Bad parameters [3 -1]." };
    QTest::newRow("where data files were looked for")
        << Report::DataFolder
        << QStringList { QStringLiteral("0 Note: Data files already on disk are looked for in [%1].").arg(m_dataDir) };
    QTest::newRow("nothing stalls") << Report::NoProgress << QStringList();
}

void tst_Rehearsal::findsEachKindOfProblem()
{
    QFETCH(Report::Kind, kind);
    QFETCH(QStringList, found);
    QCOMPARE(m_everyProblem.state, Report::Complete);
    const QStringList actual = problemsOf(m_everyProblem, kind);
    // A failed comparison leaves the test here, so the loop cannot index past the shorter list.
    QCOMPARE(actual.size(), found.size());
    for (int i = 0; i < found.size(); ++i) {
        if (found[i].endsWith(QLatin1Char('*')))
            QVERIFY2(actual[i].startsWith(found[i].chopped(1)), qPrintable(actual[i]));
        else
            QCOMPARE(actual[i], found[i]);
    }
}

void tst_Rehearsal::checkListsWhatTheRehearsalFinds()
{
    // Check in the window, before any run, lists the problems of block files, the crystal's
    // reach and data files that the rehearsal's report holds for the same schedule.
    Body b;
    // Opening goes on after openSchedule() has returned. The spy is set up first, and the entries
    // may be counted only once it has fired.
    QSignalSpy loaded(&b, &Body::scheduleLoaded);
    QVERIFY(b.openSchedule(rig->dir.filePath(QStringLiteral("every.csv")), true));
    QVERIFY(loaded.wait(10000));
    QCOMPARE(b.entries().size(), 10);
    b.entries().last()->ui->Exec->setChecked(false);
    QTest::mouseClick(bodyUi(b)->Check, Qt::LeftButton);
    QVERIFY(b.noticeBox());
    // The notice may hold other lines as well; those starting with an entry number are the ones to
    // compare.
    QStringList listed
        = b.noticeBox()->text().split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^No. \\d+: ")));

    QStringList reported;
    for (const Report::Entry &e : std::as_const(m_everyProblem.entries)) {
        for (const Report::Problem &p : e.problems) {
            // This relies on the order of the enumeration: the kinds that Check can find stand
            // before InvalidEntry. A new kind has to be placed on the right side of it. For this
            // schedule five problems remain: the shared name of entry 3, the block files of 4 and
            // 5, the reach of 7 and the existing file of 8.
            if (p.kind < Report::InvalidEntry && p.severity != Report::Note)
                reported << QStringLiteral("No. %1: %2").arg(e.no).arg(p.text);
        }
    }
    // Every kind the checks find is among them.
    QCOMPARE(reported.size(), 5);
    // Both lists are sorted because only their contents have to agree, not the order in which the
    // two places report them.
    listed.sort();
    reported.sort();
    QCOMPARE(listed, reported);
}

void tst_Rehearsal::outcomesWaitsAndEstimates()
{
    const Report &r = m_everyProblem;
    // Entry 9 ends as measured although the target refused four of its commands: a refusal is
    // reported but does not stop the run. Entry 2 is left out for its missing holder, and 4 and 5
    // stop at their block files.
    QList<Report::Outcome> outcomes;
    QList<bool> estimated;
    for (const Report::Entry &e : r.entries) {
        outcomes << e.outcome;
        estimated << e.estimated;
    }
    QCOMPARE(outcomes,
        (QList<Report::Outcome> { Report::Measured, Report::LeftOut, Report::Measured, Report::Stopped, Report::Stopped,
            Report::Measured, Report::Measured, Report::Measured, Report::Measured, Report::NotTicked }));
    // The estimate is the run's once the errors are mended: every ticked entry.
    QCOMPARE(estimated, (QList<bool> { true, true, true, true, true, true, true, true, true, false }));
    // The total has to be the plain sum over the entries. It therefore includes those that were
    // left out or stopped, and the unticked one adds 0.
    double sum = 0;
    for (const Report::Entry &e : r.entries)
        sum += e.estimateSeconds;
    QVERIFY(r.entries[0].estimateSeconds > 0);
    QCOMPARE(r.entries[9].estimateSeconds, 0.0);
    QCOMPARE(r.estimateSeconds, sum);

    // The first entry's three set-up prompts, answered by the rehearsal; the unticked entry is not run.
    QCOMPARE(r.entries[0].waits.size(), 3);
    QVERIFY(r.entries[0].waits[0].startsWith(QLatin1String("ICGases Changing.")));
    QVERIFY(r.entries[9].waits.isEmpty() && r.entries[9].commands.isEmpty() && r.entries[9].problems.isEmpty());
    QVERIFY(r.entries[1].commands.isEmpty());
    // Only a lower bound is checked, as later entries may bring prompts of their own.
    QVERIFY(r.waitCount >= 3);
    QCOMPARE(r.openingCommands, QStringList { "SetZentrel 1" });
    QCOMPARE(r.closingCommands, (QStringList { "Stop", "SetZentrel 0" }));
    // A stopped entry ends with the stop, and the resume's start begins the next one.
    QCOMPARE(r.entries[3].commands.mid(r.entries[3].commands.size() - 2), (QStringList { "Stop", "SetZentrel 0" }));
    QCOMPARE(r.entries[4].commands.first(), QStringLiteral("SetZentrel 1"));
    QVERIFY(r.entries[7].commands.contains(QStringLiteral("SetXafsFileName already.dat")));
}

void tst_Rehearsal::sendsWhatARunSends()
{
    // The demo schedule with every data file named, run through the window against a target
    // of the test, then rehearsed: the same commands in the same order.
    QList<QStringList> rows;
    QVERIFY(Csv().readRows(rig->dir.filePath(QStringLiteral("demo.csv")), rows));
    // Column 4, counted from 0, holds the data file name, the same place that row() fills.
    rows[1][4] = QStringLiteral("CuO-K.dat");
    const QString path = rig->dir.filePath(QStringLiteral("named.csv"));
    QVERIFY(Csv().writeRows(path, rows));
    const QString journal = rig->dir.filePath(QStringLiteral("real-journal.txt"));
    TargetProcess target;
    // The four short times only make the run quick. The comparison looks at commands and their
    // order, so they need not match the times used in the rehearsal.
    QVERIFY(target.start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")),
        { "--journal", journal, "--move-time", "5", "--energy-time", "5", "--dark-time", "5", "--meas-time", "5" }));
    MainWindow body;
    body.rehearsalWindow()->rehearsal().setTools(StandIns);
    // The queued connection lets the code that raised the prompt finish first; the answer is given
    // from the event loop afterwards.
    connect(
        &body.engine(), &Exec::newPrompt, &body, [&body] { answerPrompts(body); }, Qt::QueuedConnection);
    QVERIFY(body.openSchedule(path, true));
    // Go is pressed only when the target has reported ready and the entries are loaded, since both
    // happen in the background.
    QTRY_VERIFY_WITH_TIMEOUT(body.engine().ctrl()->flag(ExecCtrl::TargetReady) && !body.isLoading(), 10000);
    QSignalSpy ran(&body.engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(body)->Go, Qt::LeftButton);
    QVERIFY(ran.wait(20000));
    QVERIFY(ran.at(0).at(0).toBool());
    // The run's last commands leave as it ends.
    QTRY_COMPARE(TargetJournal::commands(journal).value(TargetJournal::commands(journal).size() - 1),
        QStringLiteral("SetZentrel 0"));
    // RemoteOn is in the target's journal but not in the command lists of the report, so it is
    // taken out before the two are compared.
    QStringList real = TargetJournal::commands(journal);
    real.removeAll(QStringLiteral("RemoteOn"));

    // Rehearsed from the button, with the window linked to the beamline's (test) relay.
    QSignalSpy lost(body.stars(), &Stars::starsIsNotReady);
    Rehearsal &r = body.rehearsalWindow()->rehearsal();
    QSignalSpy rehearsed(&r, &Rehearsal::finished);
    QTest::mouseClick(body.findChild<QPushButton *>(QStringLiteral("Rehearse")), Qt::LeftButton);
    QVERIFY(r.isActive());
    QVERIFY(rehearsed.wait(30000));
    QCOMPARE(r.report().state, Report::Complete);
    // The full sequence is put together again from its three parts: what precedes the first entry,
    // each entry's commands in turn, and what follows the last.
    QStringList sent = r.report().openingCommands;
    for (const Report::Entry &e : r.report().entries)
        sent += e.commands;
    sent += r.report().closingCommands;
    QCOMPARE(sent, real);

    // Nothing reached the window's target or touched the window's link and engine.
    QStringList after = TargetJournal::commands(journal);
    // A second look at the same journal: had the rehearsal sent anything to the real link, the
    // list would now be longer than before.
    after.removeAll(QStringLiteral("RemoteOn"));
    QCOMPARE(after, real);
    QVERIFY(body.stars()->isConnected());
    QCOMPARE(lost.count(), 0);
    QVERIFY(!body.engine().running());
    QVERIFY(body.engine().ctrl()->flag(ExecCtrl::TargetReady));
    QVERIFY(!body.engine().ctrl()->holdsBack());
    // The engine's position stays past the last entry, where the finished run left it; a rehearsal
    // that used this engine would have moved it.
    QCOMPARE(body.engine().execP(), int(body.entries().size()));
}

void tst_Rehearsal::aSeriesIsRehearsedUnderItsNames_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scans");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("names"); // of the first entry; the second's begin with s2
    // Scans come first and passes second: both scans of pass 1 are named before pass 2 begins. The
    // first scan and the first pass add nothing to the name, so the very first file keeps the name
    // in the schedule.
    QTest::newRow("2 passes of 2 scans")
        << 2 << 2 << "0 Note: The series runs 2 passes with 2 scans of each entry; the rehearsal runs all of them."
        << QStringList { "s1.dat", "s1_s2.dat", "s1_p2.dat", "s1_p2_s2.dat" };
    // Zero passes means until stopped. Since that would never end, the rehearsal is expected to
    // cut it to two, enough to show how the names go on.
    QTest::newRow("until stopped: two passes")
        << 0 << 1
        << "0 Note: The series goes on until stopped, with 1 scans of each entry: the rehearsal runs 2 passes of it."
        << QStringList { "s1.dat", "s1_p2.dat" };
}

// A series: every pass and scan is run under its own name, the names are listed entry by
// entry, and one already in the data folder is found.
void tst_Rehearsal::aSeriesIsRehearsedUnderItsNames()
{
    QFETCH(int, passes);
    QFETCH(int, scans);
    QFETCH(QString, note);
    QFETCH(QStringList, names);
    // Both rows produce this name, so a single file serves them both.
    const QString there = QDir(m_dataDir).filePath(QStringLiteral("s1_p2.dat"));
    QVERIFY(ScratchFiles::writeFile(there, "measured\n"));
    const QList<ScheduleEdit *> entries
        = entriesOf(row("1", "one", "s1.dat") + row("2", "two", "s2.dat"), rig->dir.filePath(QStringLiteral("s.csv")));
    Rehearsal r;
    r.setTools(StandIns);
    r.setSeries({ passes, scans });
    const bool ended = rehearse(r, entries);
    qDeleteAll(entries);
    // The entries and the file are removed before the result is checked. A failed check returns at
    // once, and the file would then be found by later rehearsals.
    QFile::remove(there);
    QVERIFY(ended);
    const Report &report = r.report();
    QCOMPARE(report.state, Report::Complete);
    QCOMPARE(problemsOf(report, Report::SeriesRehearsed), QStringList { note });
    QCOMPARE(problemsOf(report, Report::DataFileExists),
        QStringList { QStringLiteral("1 Error: Data file [s1_p2.dat] is already there: %1.").arg(there) });
    QCOMPARE(problemsOf(report, Report::DataFileTwice), QStringList());
    QStringList second = names;
    second.replaceInStrings(QStringLiteral("s1"), QStringLiteral("s2"));
    QCOMPARE(report.entries[0].seriesFiles, names);
    QCOMPARE(report.entries[1].seriesFiles, second);
    for (int i = 0; i < 2; ++i) {
        // Each scan measured under its name, in order.
        QStringList started;
        // Keeps the name set last. A "SetXafsFileName s1_s2.dat" followed by "Start" adds
        // s1_s2.dat, while a Start without a new name would add the old one again and break the
        // comparison.
        QString named;
        for (const QString &c : report.entries[i].commands) {
            if (c.startsWith(QLatin1String("SetXafsFileName ")))
                named = c.section(QLatin1Char(' '), 1);
            else if (c == QLatin1String("Start"))
                started << named;
        }
        QCOMPARE(started, report.entries[i].seriesFiles);
        QCOMPARE(report.entries[i].outcome, Report::Measured);
    }
    QVERIFY(report.toPlainText().contains("Data files of the series: " + names.join(QStringLiteral(", "))));
    QVERIFY(report.toHtml().contains("Data files of the series: " + second.join(QStringLiteral(", "))));
}

void tst_Rehearsal::targetThatStopsAnswering()
{
    // Measurements that last days even at the rehearsal's speed.
    const QString csv = row("1", "a", "a.dat") + row("2", "b", "b.dat") + row("3", "c", "c.dat");
    QList<ScheduleEdit *> entries = entriesOf(csv, rig->dir.filePath(QStringLiteral("stall.csv")));
    Rehearsal r;
    r.setTools(StandIns);
    r.setExtraTargetArguments({ "--meas-time", "1e12" });
    // The 300 ms replace the normal waiting time and appear in the expected text as 0.3 s. The
    // time counts from the last word of the target, so it has to be longer than the pauses before
    // the measurement.
    r.setStallTimeoutMs(300);
    QVERIFY(rehearse(r, entries));
    qDeleteAll(entries);
    const QStringList stalls = problemsOf(r.report(), Report::NoProgress);
    // Three entries stall but only two are listed: the third ends the whole rehearsal and is told
    // as a failed tool instead.
    QCOMPARE(stalls.size(), 2);
    QVERIFY2(stalls[0].startsWith(QLatin1String("1 Error: No word from the simulated target for 0.3 s at the stage "
                                                "\"In Meas.\": the entry was given up.")),
        qPrintable(stalls[0]));
    QVERIFY(stalls[1].startsWith(QLatin1String("2 Error: ")));
    // The third in a row: the target is taken as gone.
    QCOMPARE(r.report().state, Report::Failed);
    QCOMPARE(
        problemsOf(r.report(), Report::ToolFailed), QStringList { "0 Error: The simulated target stopped answering." });
    QCOMPARE(r.report().entries[0].outcome, Report::Stopped);
    QCOMPARE(r.report().entries[1].outcome, Report::Stopped);
}

void tst_Rehearsal::nothingToRun_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QList<Report::Outcome>>("outcomes");

    QTest::newRow("an empty schedule") << QString() << true << QList<Report::Outcome>();
    QTest::newRow("no entry ticked") << row("1", "a", "a.dat") << false << QList<Report::Outcome> { Report::NotTicked };
    // One holder number is missing and the other is 0; both count as errors, so nothing is left to
    // run although the entries are ticked.
    QTest::newRow("every ticked entry has errors") << row("", "a", "a.dat") + row("0", "b", "b.dat") << true
                                                   << QList<Report::Outcome> { Report::LeftOut, Report::LeftOut };
}

void tst_Rehearsal::nothingToRun()
{
    QFETCH(QString, csv);
    QFETCH(bool, ticked);
    QFETCH(QList<Report::Outcome>, outcomes);
    QList<ScheduleEdit *> entries;
    // An empty text stands for a schedule without entries, so no file is written or read for it.
    if (!csv.isEmpty())
        entries = entriesOf(csv, rig->dir.filePath(QStringLiteral("nothing.csv")));
    for (ScheduleEdit *e : entries)
        e->ui->Exec->setChecked(ticked);
    // No stand-in is needed when nothing runs.
    Rehearsal r;
    // Neither path exists. If the rehearsal tried to start a helper it would report ToolFailed,
    // which the test below rules out.
    r.setTools({ rig->dir.filePath("none/starsrelay"), rig->dir.filePath("none/simtarget") });
    QVERIFY(rehearse(r, entries));
    qDeleteAll(entries);
    QCOMPARE(r.report().state, Report::Complete);
    QList<Report::Outcome> actual;
    for (const Report::Entry &e : r.report().entries)
        actual << e.outcome;
    QCOMPARE(actual, outcomes);
    QVERIFY(problemsOf(r.report(), Report::ToolFailed).isEmpty());
    QVERIFY(r.report().openingCommands.isEmpty());
    // Entries with errors count in the estimate: it is the run's once they are mended.
    QCOMPARE(r.report().estimateSeconds > 0, outcomes.contains(Report::LeftOut));
}

void tst_Rehearsal::withoutStandIns_data()
{
    QTest::addColumn<QString>("relay");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Report::Kind>("kind");
    QTest::addColumn<QString>("text");

    // An empty path means that the search found nothing and gives ToolMissing with the list of
    // places. A path that is there but does not start gives ToolFailed, as in the third row.
    QTest::newRow("no relay found") << QString() << QString(SIMTARGET_PATH) << Report::ToolMissing
                                    << "The rehearsal needs the stand-in programs starsrelay and simtarget, which are "
                                       "installed with this program; starsrelay was not found in: *";
    QTest::newRow("no target found") << QString(STARSRELAY_PATH) << QString() << Report::ToolMissing
                                     << "The rehearsal needs the stand-in programs starsrelay and simtarget, which "
                                        "are installed with this program; simtarget was not found in: *";
    // The rig can be used here because Qt Test calls the data functions after initTestCase().
    QTest::newRow("a relay that cannot start")
        << rig->dir.filePath("none/starsrelay") << QString(SIMTARGET_PATH) << Report::ToolFailed
        << QStringLiteral("Cannot start %1: *").arg(rig->dir.filePath("none/starsrelay"));
    QTest::newRow("a target that ends at once: a bad option")
        << QString(STARSRELAY_PATH) << QString(SIMTARGET_PATH) << Report::ToolFailed
        << "simtarget ended during the rehearsal (exit status 2). simtarget: bad *";
}

void tst_Rehearsal::withoutStandIns()
{
    QFETCH(QString, relay);
    QFETCH(QString, target);
    QFETCH(Report::Kind, kind);
    QFETCH(QString, text);
    QList<ScheduleEdit *> entries = entriesOf(row("1", "", "a.dat"), rig->dir.filePath(QStringLiteral("one.csv")));
    Rehearsal r;
    r.setTools({ relay, target });
    // This row is recognised by its name, so renaming it needs the same change here. Otherwise the
    // target would get no bad option and would simply work.
    if (QTest::currentDataTag() == QLatin1String("a target that ends at once: a bad option"))
        r.setExtraTargetArguments({ "--move-time", "soon" });
    QVERIFY(rehearse(r, entries));
    qDeleteAll(entries);
    QCOMPARE(r.report().state, Report::Failed);
    const QStringList failures = problemsOf(r.report(), kind);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures[0].startsWith("0 Error: " + text.chopped(1)), qPrintable(failures[0]));
    // The checks before the run are in the report all the same.
    QCOMPARE(problemsOf(r.report(), Report::InvalidEntry), QStringList { "1 Warning: Sample ID is not specified." });
    // The helpers failed before any entry had its turn, so the entry is neither stopped nor left
    // out.
    QCOMPARE(r.report().entries[0].outcome, Report::NotReached);
}

void tst_Rehearsal::toolSearch_data()
{
    QTest::addColumn<QString>("appDir"); // relative to a scratch folder
    QTest::addColumn<QStringList>("files"); // made executable unless marked "-x"
    QTest::addColumn<QString>("configured"); // REHEARSAL_TOOLS_DIR, relative
    QTest::addColumn<QString>("relay"); // found, relative; empty for none
    QTest::addColumn<QString>("target");

    QTest::newRow("installed: libexec/zentrel beside bin")
        << "usr/bin" << QStringList { "usr/libexec/zentrel/starsrelay", "usr/libexec/zentrel/simtarget" } << ""
        << "usr/libexec/zentrel/starsrelay"
        << "usr/libexec/zentrel/simtarget";
    QTest::newRow("the build tree") << "build/src"
                                    << QStringList { "build/tools/starsrelay/starsrelay",
                                           "build/tools/simtarget/simtarget" }
                                    << ""
                                    << "build/tools/starsrelay/starsrelay"
                                    << "build/tools/simtarget/simtarget";
    QTest::newRow("next to the program") << "opt" << QStringList { "opt/starsrelay", "opt/simtarget" } << ""
                                         << "opt/starsrelay"
                                         << "opt/simtarget";
    // The configured folder holds just the relay, so the target has to come from the installed
    // place: each program is looked for on its own, not the pair in one folder.
    QTest::newRow("the configured folder comes first")
        << "usr/bin"
        << QStringList { "usr/libexec/zentrel/starsrelay", "usr/libexec/zentrel/simtarget", "mine/starsrelay" }
        << "mine"
        << "mine/starsrelay"
        << "usr/libexec/zentrel/simtarget";
    QTest::newRow("a file that cannot be run is passed over")
        << "usr/bin" << QStringList { "usr/libexec/zentrel/starsrelay -x", "usr/bin/starsrelay" } << ""
        << "usr/bin/starsrelay"
        << "";
    QTest::newRow("none") << "usr/bin" << QStringList() << ""
                          << ""
                          << "";
}

void tst_Rehearsal::toolSearch()
{
    QFETCH(QString, appDir);
    QFETCH(QStringList, files);
    QFETCH(QString, configured);
    QFETCH(QString, relay);
    QFETCH(QString, target);
    QTemporaryDir scratch;
    const QDir root(scratch.path());
    QVERIFY(root.mkpath(appDir));
    // The name is taken by value because the mark is cut off it below.
    for (QString f : files) {
        const bool runnable = !f.endsWith(QLatin1String(" -x"));
        f = f.section(QLatin1Char(' '), 0, 0);
        QVERIFY(root.mkpath(QFileInfo(f).path()));
        QVERIFY(ScratchFiles::writeFile(root.filePath(f), "#!/bin/sh\n"));
        // Setting permissions replaces the old ones completely, so the file can be run only if the
        // bit is added. This is how a row makes a program that has to be passed over.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (runnable)
            p |= QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(root.filePath(f), p));
    }
    // Without this, a tools folder read for an earlier row would still be in force. It also drops
    // the data folder setting, which cleanup() writes back.
    Config::clear();
    const QString cfg = root.filePath(QStringLiteral("tools.cfg"));
    QVERIFY(ScratchFiles::writeFile(
        cfg, QStringLiteral("REHEARSAL_TOOLS_DIR \"%1\"\n").arg(root.filePath(configured)).toUtf8()));
    if (!configured.isEmpty())
        QVERIFY(Config::readFile(cfg));
    const Rehearsal::Tools found = Rehearsal::findTools(root.filePath(appDir));
    QCOMPARE(found.relay, relay.isEmpty() ? QString() : root.filePath(relay));
    QCOMPARE(found.target, target.isEmpty() ? QString() : root.filePath(target));
    // Every place is named, so that a message can list them.
    const QStringList places = Rehearsal::toolPlaces(QStringLiteral("simtarget"), root.filePath(appDir));
    // Three places are fixed, and a configured folder adds a fourth in front. The build tree comes
    // last: from build/src it leads to build/tools/simtarget/simtarget.
    QCOMPARE(places.size(), configured.isEmpty() ? 3 : 4);
    QCOMPARE(places.last(), QDir::cleanPath(root.filePath(appDir + "/../tools/simtarget/simtarget")));
}

void tst_Rehearsal::cancelEndsTheHelpers()
{
    QList<ScheduleEdit *> entries = entriesOf(row("1", "a", "a.dat"), rig->dir.filePath(QStringLiteral("c.csv")));
    Rehearsal r;
    r.setTools(StandIns);
    r.setExtraTargetArguments({ "--meas-time", "1e12" });
    QSignalSpy finished(&r, &Rehearsal::finished);
    r.start(entries);
    // Waits until the entry has sent a command, so that the cancel meets a run in progress. The
    // very long measuring time keeps it from ending by itself.
    QTRY_VERIFY_WITH_TIMEOUT(r.stage() == Rehearsal::Running && !r.report().entries[0].commands.isEmpty(), 10000);
    // The process numbers and the scratch folder are noted now, because the rehearsal forgets them
    // once it has ended.
    const qint64 relay = r.relayPid(), target = r.targetPid();
    const QString scratch = r.scratchDir();
    QVERIFY(relay > 0 && target > 0 && QFileInfo::exists(scratch));
    r.cancel();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).value<Report::State>(), Report::Cancelled);
    QCOMPARE(problemsOf(r.report(), Report::RehearsalCancelled), QStringList { "0 Note: Cancelled at entry 1." });
    // The helpers must be gone by the time finished is emitted, since nothing waits for them here.
    QVERIFY(processGone(relay) && processGone(target));
    QVERIFY(!QFileInfo::exists(scratch));
    QVERIFY(r.scratchDir().isEmpty());
    QCOMPARE(r.report().entries[0].outcome, Report::NotReached);
    qDeleteAll(entries);

    // Cancelled while the entries are being copied: no copy is left behind.
    QString many;
    for (int i = 1; i <= 40; ++i)
        many += row(QString::number(i), "s", QStringLiteral("%1.dat").arg(i));
    entries = entriesOf(many, rig->dir.filePath(QStringLiteral("many.csv")));
    // Counts the entries alive in the whole program, the originals included. The 40 expected below
    // therefore also require that earlier tests have deleted theirs.
    const auto copies = [] {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            n += qobject_cast<ScheduleEdit *>(w) != nullptr;
        return n;
    };
    QCOMPARE(copies(), 40);
    // Once the first copies are made (the stage's own announcement comes first).
    int announced = 0, copiesAtCancel = 0;
    // The cancel comes from inside the rehearsal's own progress signal, so it is tested while the
    // copying code is still at work.
    connect(&r, &Rehearsal::progress, &r, [&] {
        if (++announced == 2 && r.stage() == Rehearsal::Copying) {
            copiesAtCancel = copies();
            r.cancel();
        }
    });
    r.start(entries);
    QVERIFY(finished.wait(10000));
    // Above 40 means that copying had begun and below 80 that it was not finished, so the cancel
    // did fall in between.
    QVERIFY(copiesAtCancel > 40 && copiesAtCancel < 80);
    QCOMPARE(
        problemsOf(r.report(), Report::RehearsalCancelled), QStringList { "0 Note: Cancelled before the run began." });
    QCOMPARE(r.relayPid(), 0);
    // Copies given up for later deletion still exist until the event loop deals with them. Doing
    // it here makes the count below reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(copies(), 40);
    qDeleteAll(entries);
}

void tst_Rehearsal::reportSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("html");

    // The ending of the name chooses the format, in capitals or not; anything else, or no ending
    // at all, gives plain text.
    QTest::newRow("html") << "report.html" << true;
    QTest::newRow("htm, in capitals") << "report.HTM" << true;
    QTest::newRow("text") << "report.txt" << false;
    QTest::newRow("no suffix: text") << "report" << false;
}

void tst_Rehearsal::reportSaved()
{
    QFETCH(QString, name);
    QFETCH(bool, html);
    const QString path = rig->dir.filePath(name);
    QString error;
    QVERIFY(m_everyProblem.save(path, &error));
    const QString saved = QString::fromUtf8(ScratchFiles::readAll(path));
    QCOMPARE(saved.startsWith(QLatin1String("<html>")), html);
    QCOMPARE(saved.contains(QLatin1String("<pre>")), html);
    // The summary, a problem (escaped in HTML) and a command.
    QVERIFY(saved.contains(m_everyProblem.summary()));
    const QString twice = QStringLiteral("Data file [shared.dat] is also written by entry 1.");
    QVERIFY(saved.contains(html ? twice.toHtmlEscaped() : twice));
    // This text contains quotation marks, which HTML writes as entities. The one above has nothing
    // to escape and would not show a missing conversion.
    const QString quoted = QStringLiteral("as Resume with \"Next\" would");
    QVERIFY(saved.contains(html ? quoted.toHtmlEscaped() : quoted));
    QVERIFY(saved.contains(QLatin1String("SetXafsFileName shared.dat")));
    // Makes sure that no such file is there. Its folder does not exist either, which is what makes
    // the save below fail.
    QVERIFY(!QFile::remove(rig->dir.filePath("none/" + name)));
    QVERIFY(!m_everyProblem.save(rig->dir.filePath("none/" + name), &error));
    QVERIFY(!error.isEmpty());
}

void tst_Rehearsal::windowShowsAndSaves()
{
    QList<ScheduleEdit *> entries = entriesOf(row("1", "a", "a.dat"), rig->dir.filePath(QStringLiteral("w.csv")));
    RehearsalWindow w;
    w.rehearsal().setTools(StandIns);
    QSignalSpy finished(&w.rehearsal(), &Rehearsal::finished);
    w.rehearse(entries, rig->dir.filePath(QStringLiteral("w.csv")));
    QVERIFY(w.isVisible());
    // The two buttons change places: during a rehearsal it can be cancelled but there is no report
    // to save, and afterwards it is the other way round.
    QVERIFY(w.ui->Cancel->isEnabled() && !w.ui->SaveReport->isEnabled());
    QVERIFY(finished.wait(20000));
    QVERIFY(!w.ui->Cancel->isEnabled() && w.ui->SaveReport->isEnabled());
    QVERIFY(w.ui->Status->text().startsWith(QLatin1String("Rehearsal complete. Entries: 1, rehearsed: 1.")));
    QVERIFY(w.ui->Report->toPlainText().contains(QLatin1String("SetXafsFileName a.dat")));

    // Saved through the dialog, by default as HTML next to the schedule; a failed save says why.
    QTest::mouseClick(w.ui->SaveReport, Qt::LeftButton);
    // The click returns while the dialog is still open, so the test can go on working with it.
    QFileDialog *d = w.saveDialog();
    QVERIFY(d->isVisible());
    QCOMPARE(d->directory().absolutePath(), QFileInfo(rig->dir.path()).absoluteFilePath());
    // The name is given without an ending, and the file is then looked for with .html added.
    d->selectFile(rig->dir.filePath(QStringLiteral("from-window")));
    // accept() is protected in QFileDialog, so it is called by name. The call is direct, and the
    // file is written when it returns.
    QMetaObject::invokeMethod(d, "accept");
    QVERIFY(ScratchFiles::readAll(rig->dir.filePath(QStringLiteral("from-window.html"))).startsWith("<html>"));
    QVERIFY(w.ui->Status->text().startsWith(QLatin1String("The report is saved in ")));
    QVERIFY(!w.saveReport(rig->dir.filePath(QStringLiteral("none/r.txt"))));
    QVERIFY(w.ui->Status->text().startsWith(QLatin1String("Cannot write the report to ")));

    // Closing the window during a rehearsal cancels it.
    w.rehearsal().setExtraTargetArguments({ "--meas-time", "1e12" });
    w.rehearse(entries, QString());
    QTRY_VERIFY_WITH_TIMEOUT(w.rehearsal().stage() == Rehearsal::Running, 10000);
    const qint64 target = w.rehearsal().targetPid();
    w.close();
    QVERIFY(finished.wait(10000));
    // The spy also holds the end of the first rehearsal, so the last signal is the one to look at.
    QCOMPARE(finished.last().at(0).value<Report::State>(), Report::Cancelled);
    QVERIFY(processGone(target));
    qDeleteAll(entries);
}

void tst_Rehearsal::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QVERIFY(QCoreApplication::installTranslator(&ja));
    RehearsalWindow w;
    // The texts are fetched while the translation is installed, since they are looked up at the
    // moment of the call. It is removed before the first comparison, so a failing one does not
    // leave it installed.
    const QString button = RehearsalWindow::rehearseButtonText();
    const QString error = Report::severityName(Report::Error);
    const QString stage = Rehearsal::stageName(Rehearsal::Running);
    const QString summary = m_everyProblem.summary();
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(button, QStringLiteral("リハーサル"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Zentrel / リハーサル"));
    QCOMPARE(w.ui->SaveReport->text(), QStringLiteral("報告を保存..."));
    QCOMPARE(error, QStringLiteral("エラー"));
    QCOMPARE(stage, QStringLiteral("スケジュールを実行中"));
    QVERIFY2(summary.startsWith(QStringLiteral("エントリー: 10")), qPrintable(summary));
}

QTEST_MAIN(tst_Rehearsal)
#include "tst_rehearsal.moc"
