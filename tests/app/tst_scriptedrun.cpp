// Runs without a person at the window: -start, -accept-prompts and -quit-at-end on
// the main window, against the stand-in relay and the simulated target over TCP.
#include "app/config.h"
#include "app/scriptedrun.h"
#include "app/startup.h"
#include "common/argvlist.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "series/series.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Short times keep whole runs quick. Tests that must catch a measurement under way pass their own
// options with a longer --meas-time, such as 400 or 5000.
const QStringList QuickTarget { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "20" };

// A step scan of the standard XAFS set at holder h into file; an empty holder is an error.
QString row(const QString &h, const QString &file)
{
    // Both texts are filled in by one arg() call, so a percent sign in the file name cannot be
    // taken for a place marker. The list 1,1,1,1 is quoted because its commas would otherwise
    // split the CSV field.
    return QStringLiteral("%1,S,,,%2,Cu,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n").arg(h, file);
}

// The same with the XANES standard set.
QString xanesRow(const QString &h, const QString &file)
{
    return QStringLiteral("%1,S,,,%2,Cu,K,-,-,-,Step,Trans,Standard,XANES,,\"1,1,1\",3,eV\n").arg(h, file);
}

// Blocks from the block file blocks, a name taken from the working directory.
QString fileRow(const QString &h, const QString &file, const QString &blocks)
{
    return QStringLiteral("%1,S,,,%2,Cu,K,-,-,-,Step,Trans,\"Def. File\",XAFS,%3,\"1,1,1,1\",4,eV\n")
        .arg(h, file, blocks);
}

// Wait reports within a test's patience.
const ScriptedRun::ReportTimes QuickReports { 150, 300, 600 };

// Compared with whole log lines, so it has to match the program's wording exactly. quitAtEnd()
// expects it, and promptsWaitWithoutTheOption() expects it to be missing.
const QString AcceptLine = QStringLiteral("Every set-up prompt is answered with OK at once (-accept-prompts): the "
                                          "beamline set-up is not changed by hand.");

} // namespace

// Runs schedules through a real window, relay and target process, which are kept as members and
// built by up(). The ScriptedRun objects and signal spies are locals of the test functions, so
// they are gone before cleanup() deletes the window they were made for. Most checks compare the
// signal over (status and reason), the window's log and the target's journal.
class tst_ScriptedRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fromConfig_data();
    void fromConfig();
    void seriesOptions_data();
    void seriesOptions();
    void quitAtEnd_data();
    void quitAtEnd();
    void seriesRun();
    void startWaitsForTheTarget();
    void serverDownAtLaunch();
    void boundedWait_data();
    void boundedWait();
    void maxWaitOption_data();
    void maxWaitOption();
    void programWritesToStandardError();
    void promptsWaitWithoutTheOption();
    void stopIsNoEnd();
    void windowClosedBeforeTheEnd();
    void closesWithoutQuestions();

private:
    // The relay, the target unless targetOptions is null, the window with the rows loaded.
    bool up(const std::optional<QStringList> &targetOptions, const QString &rows);
    bool startTarget(const QStringList &options);
    // The journal lies in the rig's directory, so the rig must exist before this is called.
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }

    // The order of these members matters: destruction goes backwards, so window, target and rig go
    // in the same order as in cleanup().
    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<Body> body;
};

void tst_ScriptedRun::initTestCase()
{
    LinkRig::loadElements();
}

void tst_ScriptedRun::cleanup()
{
    // Called after every test function and data row, failed ones included. The window goes before
    // the target and the relay it talks to, and the rig goes last because its directory holds the
    // schedule and the journal.
    body.reset();
    target.reset();
    rig.reset();
}

bool tst_ScriptedRun::startTarget(const QStringList &options)
{
    // Replacing the pointer destroys an earlier TargetProcess, if there is one. The rig has to be
    // started already, since the port and the key file come from it.
    target = std::make_unique<TargetProcess>();
    return target->start(
        rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), QStringList { "--journal", journal() } + options);
}

bool tst_ScriptedRun::up(const std::optional<QStringList> &targetOptions, const QString &rows)
{
    // The relay is started before the target that logs in to it, and the first step that fails
    // ends the set-up with false. A null targetOptions starts no target, while an empty list would
    // start one with the journal option alone.
    rig = std::make_unique<LinkRig>();
    if (!rig->start() || (targetOptions && !startTarget(*targetOptions)))
        return false;
    const QString path = rig->dir.filePath(QStringLiteral("schedule.csv"));
    if (!ScratchFiles::writeFile(path, rows.toUtf8()))
        return false;
    body = std::make_unique<Body>();
    // As -schedule does: the load runs while the connection is made.
    return body->openSchedule(path, true);
}

void tst_ScriptedRun::fromConfig_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("acceptPrompts");
    QTest::addColumn<bool>("quitAtEnd");

    QTest::newRow("none: a person runs it") << QStringList { "zentrel", "-e" } << false << false << false;
    QTest::newRow("all three") << QStringList { "zentrel", "-start", "-accept-prompts", "-quit-at-end" } << true << true
                               << true;
    QTest::newRow("among other options") << QStringList { "zentrel", "-schedule", "a.csv", "-start", "-c", "x.cfg" }
                                         << true << false << false;
    // Each name is off by a little: a capital letter, a second minus, a missing s. None of them
    // may switch anything on.
    QTest::newRow("names are exact") << QStringList { "zentrel", "-Start", "--quit-at-end", "-accept-prompt" } << false
                                     << false << false;
}

void tst_ScriptedRun::fromConfig()
{
    QFETCH(QStringList, args);
    QFETCH(bool, start);
    QFETCH(bool, acceptPrompts);
    QFETCH(bool, quitAtEnd);
    // Config is shared by the whole process, so without this a -start from an earlier row would
    // still count in the next one.
    Config::clear();
    ArgvList argv(args);
    Config::parseArgs(argv.argc(), argv.argv());
    const ScriptedRun::Options o = ScriptedRun::fromConfig();
    QCOMPARE(o.start, start);
    QCOMPARE(o.acceptPrompts, acceptPrompts);
    QCOMPARE(o.quitAtEnd, quitAtEnd);
}

void tst_ScriptedRun::seriesOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scans");
    QTest::addColumn<QString>("bad");

    // For both counts -1 stands for an option that is absent or refused. For passes 0 is a real
    // setting, until stopped, so it cannot serve as the mark for none.
    QTest::newRow("none") << QStringList { "zentrel", "-start" } << -1 << -1 << "";
    QTest::newRow("both") << QStringList { "zentrel", "-passes", "3", "-scans", "2" } << 3 << 2 << "";
    QTest::newRow("until stopped by word") << QStringList { "zentrel", "-passes", "until-stopped" } << 0 << -1 << "";
    QTest::newRow("until stopped by 0") << QStringList { "zentrel", "-passes", "0" } << 0 << -1 << "";
    // 0 is valid for -passes but not for -scans, whose range starts at 1. The refused text is
    // quoted in brackets.
    QTest::newRow("no scans of 0") << QStringList { "zentrel", "-scans", "0" } << -1 << -1
                                   << "-scans needs a count from 1 to 99, not [0].";
    QTest::newRow("too many passes") << QStringList { "zentrel", "-passes", "10000" } << -1 << -1
                                     << "-passes needs a count from 0 to 9999, not [10000].";
    // The word after -scans begins an option itself, so -scans has an empty value and the message
    // shows [].
    QTest::newRow("no value") << QStringList { "zentrel", "-scans", "-start" } << -1 << -1
                              << "-scans needs a count from 1 to 99, not [].";
}

void tst_ScriptedRun::seriesOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, passes);
    QFETCH(int, scans);
    QFETCH(QString, bad);
    Config::clear();
    ArgvList argv(args);
    Config::parseArgs(argv.argc(), argv.argv());
    const ScriptedRun::Options o = ScriptedRun::fromConfig();
    QCOMPARE(o.passes, passes);
    QCOMPARE(o.scans, scans);
    QCOMPARE(o.problem, bad);
}

void tst_ScriptedRun::quitAtEnd_data()
{
    QTest::addColumn<QStringList>("targetOptions");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("measured");

    const QString rows = row("1", "A") + row("2", "B") + row("3", "C");
    QTest::newRow("finished ok: 0") << QuickTarget << rows << 0 << "" << QStringList { "A", "B", "C" };
    // The last column lists the files whose measurement ended. B fails at entry 2, so only A is
    // listed and C is not reached.
    QTest::newRow("a measurement that cannot start: 1")
        << QuickTarget + QStringList { "--fail-file", "B" } << rows << 1
        << "The run stopped at entry 2: Cannot open the data file [B]." << QStringList { "A" };
    QTest::newRow("a holder that does not move: 1")
        << QuickTarget + QStringList { "--fail-holder", "3" } << rows << 1
        << "The run stopped at entry 3: the sample holder did not move: Cannot move the sample holder to [3]."
        << QStringList { "A", "B" };
    // The second row has no holder. The checks refuse the schedule as a whole, so the valid first
    // row is not measured either.
    QTest::newRow("refused by the start checks: 1")
        << QuickTarget << row("1", "A") + row("", "B") << 1
        << "The run was not started: Some invalid values are in the Schedule." << QStringList();
    // The only line is a comment, so there is nothing to measure, and that counts as a good end:
    // status 0 and no reason.
    QTest::newRow("an empty schedule: 0") << QuickTarget << QString("# no entry\n") << 0 << "" << QStringList();
    // Stops of the engine's own: %WD% stands for the working directory.
    QTest::newRow("a block file that cannot be read: 1")
        << QuickTarget << row("1", "A") + fileRow("2", "B", "missing.prm") << 1
        << "The run stopped at entry 2: Block file [missing.prm] cannot be read: a relative name is taken from the "
           "working directory [%WD%]."
        << QStringList { "A" };
    // Only the second row uses the XANES set, for which the target is told to answer with an
    // error, so entry 1 is still measured.
    QTest::newRow("an error answer to the block count: 1")
        << QuickTarget + QStringList { "--no-block-table", "3" } << row("1", "A") + xanesRow("2", "B") << 1
        << "The run stopped at entry 2: Er: No standard block set for type [3]." << QStringList { "A" };
}

void tst_ScriptedRun::quitAtEnd()
{
    QFETCH(QStringList, targetOptions);
    QFETCH(QString, rows);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QStringList, measured);
    QVERIFY(up(targetOptions, rows));
    // The three flags are start, acceptPrompts and quitAtEnd, in this order.
    ScriptedRun script(*body, { true, true, true });
    // The spy is attached before the event loop runs again. wait() succeeds only for a signal that
    // arrives while it is waiting.
    QSignalSpy over(&script, &ScriptedRun::over);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), status);
    // Rows without %WD% pass through unchanged; replace() alters only this function's own copy.
    QCOMPARE(over.at(0).at(1).toString(), reason.replace(QLatin1String("%WD%"), QDir::currentPath()));
    QCOMPARE(script.exitStatus(0), status);

    QStringList ended;
    // Picks the file name out of the journal notes: "measurement into [B] ended" is cut to "B]
    // ended" after the first bracket, then to "B" before the closing one. Notes of stopped
    // measurements end differently and are left out.
    for (const QString &note : TargetJournal::notes(journal())) {
        if (note.startsWith(QLatin1String("measurement into [")) && note.endsWith(QLatin1String("] ended")))
            ended << note.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    }
    QCOMPARE(ended, measured);
    // Every prompt was answered, each with a line in the log.
    QVERIFY(body->prompter()->prompts().isEmpty());
    const QStringList log = LogWindow::lines(*body);
    QVERIFY(log.contains(AcceptLine));
    // Three prompts are answered in a run however many entries it measures, and none when nothing
    // was measured, as with a refused or empty schedule.
    QCOMPARE(log.filter(QStringLiteral("Answered with OK (-accept-prompts): ")).size(), measured.isEmpty() ? 0 : 3);
    QVERIFY(log.contains(QStringLiteral("Answered with OK (-accept-prompts): ICGases Changing. The Target Edge is "
                                        "changing (from Cu-K to Cu-K). Do any action for that. Then Click Ok."))
        || measured.isEmpty());
    // The end is told once, also after the checks above.
    QCOMPARE(over.count(), 1);
}

// A scripted series: the options set it over the schedule's plain setting, and the program
// ends once the last scan of the last pass is measured.
void tst_ScriptedRun::seriesRun()
{
    QVERIFY(up(QuickTarget, row("1", "A.dat") + row("2", "B.dat")));
    Series series;
    // The series is joined to the window before the script exists, and applySeries() sets the
    // counts before the event loop gets a chance to start the run.
    Startup::addSeries(*body, series);
    ScriptedRun::Options o { true, true, true };
    o.passes = 2;
    o.scans = 2;
    ScriptedRun script(*body, o);
    script.applySeries(series);
    QSignalSpy over(&script, &ScriptedRun::over);
    QVERIFY(over.wait(30000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    // Two files, two scans and two passes make eight measurements. Scans change fastest, then
    // files, then passes. The first scan and the first pass add nothing to the name, and the pass
    // mark comes before the scan mark: A_p2_s2.dat.
    QCOMPARE(TargetJournal::measured(journal()),
        QStringList(
            { "A.dat", "A_s2.dat", "B.dat", "B_s2.dat", "A_p2.dat", "A_p2_s2.dat", "B_p2.dat", "B_p2_s2.dat" }));
}

void tst_ScriptedRun::startWaitsForTheTarget()
{
    QVERIFY(up(std::nullopt, row("1", "A")));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    // Waits until the connection and the load are both done, so that the missing target is the
    // only thing left that holds the run back.
    QTRY_VERIFY_WITH_TIMEOUT(body->stars()->isConnected() && !body->isLoading(), 10000);
    QVERIFY(!body->engine().running());
    // Waiting for the target must not be recorded as a failed start.
    QVERIFY(!body->engine().ctrl()->flag(ExecCtrl::ErrStartingXafsMeas));
    QVERIFY(LogWindow::lines(*body).contains(
        QStringLiteral("The run starts by itself once Stars is connected and the target is ready (-start).")));
    // The target comes up later: the run starts then.
    QVERIFY(startTarget(QuickTarget));
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    QVERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] ended")));
}

void tst_ScriptedRun::serverDownAtLaunch()
{
    // Used here to write the schedule and start the rig; the target and the window are dropped at
    // once, so that a new window can meet a server that is down.
    QVERIFY(up(QuickTarget, row("1", "A") + row("2", "B")));
    target.reset();
    body.reset();
    // The relay has to come back on the same port, since the waiting window goes on trying that
    // address.
    const quint16 port = rig->relay.port;
    rig->relay.stop();
    body = std::make_unique<Body>();
    // Set before openSchedule(), so that the first attempt already runs with these times.
    body->stars()->setLinkTimes({ 2000, 100, 400 });
    QVERIFY(body->openSchedule(rig->dir.filePath(QStringLiteral("schedule.csv")), true));
    ScriptedRun::Options options { true, true, true };
    options.reports = QuickReports;
    ScriptedRun script(*body, options);
    QSignalSpy report(&script, &ScriptedRun::report);
    QSignalSpy over(&script, &ScriptedRun::over);

    // The first failure is told at once, then again at growing intervals, with the reason.
    QTRY_VERIFY_WITH_TIMEOUT(report.count() >= 3, 10000);
    // The prefix stops at the opening bracket, and what follows it in a report is not compared.
    const QString waiting = QStringLiteral("Waiting for the connection to the Stars server at 127.0.0.1:%1, which "
                                           "failed: Connection refused; it is tried again by itself (")
                                .arg(port);
    for (const QList<QVariant> &line : report)
        QVERIFY2(line.at(0).toString().startsWith(waiting), qPrintable(line.at(0).toString()));
    QVERIFY(body->stars()->isReconnecting());
    QCOMPARE(over.count(), 0);

    // The server comes: the series connects, the target logs in, the run goes.
    QVERIFY(rig->relay.start(rig->dir.filePath(QStringLiteral("keys")), port));
    QVERIFY(startTarget(QuickTarget));
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    QCOMPARE(over.at(0).at(1).toString(), QString());
    // Copies the first argument of every report into a plain list, so that the lines can be
    // filtered by pattern below.
    const QStringList lines = [&] {
        QStringList out;
        for (const QList<QVariant> &line : report)
            out << line.at(0).toString();
        return out;
    }();
    // Exactly one report says that the wait is over. The number of seconds varies from run to run,
    // hence the pattern.
    QCOMPARE(lines
                 .filter(QRegularExpression(QStringLiteral("^Stars and the target Dravik are ready after \\d+ s: "
                                                           "the run starts\\.$")))
                 .size(),
        1);
    QVERIFY2(QRegularExpression(QStringLiteral("^The run ended ok: 2 entries measured in \\d+ s\\.$"))
                 .match(lines.last())
                 .hasMatch(),
        qPrintable(lines.last()));
    QCOMPARE(TargetJournal::notes(journal()).filter(QRegularExpression(QStringLiteral("^measurement into .* ended$"))),
        (QStringList { "measurement into [A] ended", "measurement into [B] ended" }));
}

void tst_ScriptedRun::boundedWait_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason"); // %PORT% the relay's, %KEY% the key file's path

    QTest::newRow("the server is down") << "server"
                                        << "Gave up after waiting 1 s (-max-wait) for the connection to the Stars "
                                           "server at 127.0.0.1:%PORT%, which failed: Connection refused; it is tried "
                                           "again by itself.";
    // Unlike a refused connection, a missing key is not tried again by itself, and the reason has
    // to say so.
    QTest::newRow("the key file is missing")
        << "key"
        << "Gave up after waiting 1 s (-max-wait) for the connection to the Stars server at 127.0.0.1:%PORT%, which "
           "failed: no key in [%KEY%]; it is not tried again until Connect is pressed in the Stars panel.";
    QTest::newRow("the target is not there") << "target"
                                             << "Gave up after waiting 1 s (-max-wait) for the target Dravik, which is "
                                                "not logged in to the Stars server at 127.0.0.1:%PORT%.";
}

void tst_ScriptedRun::boundedWait()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QVERIFY(up(std::nullopt, row("1", "A")));
    // The window from up() is dropped and a new one is made after the cause is in place, so it
    // meets the trouble from its first attempt. The cause "target" needs no step of its own,
    // because up() started no target.
    body.reset();
    const QString key = rig->dir.filePath(QStringLiteral("keys/none.key"));
    if (cause == "server")
        rig->relay.stop();
    if (cause == "key")
        QVERIFY(rig->configure(QStringLiteral("KEY_ON_STARS \"%1\"\n").arg(key).toUtf8()));
    body = std::make_unique<Body>();
    body->stars()->setLinkTimes({ 2000, 100, 400 });
    // quitAtEnd is off here, yet giving up must still be told through over with status 1.
    ScriptedRun::Options options { true, true, false };
    // The expected reasons give this wait as 1 s, so a limit below a second must not be told as 0
    // s.
    options.maxWaitMs = 700;
    options.reports = QuickReports;
    ScriptedRun script(*body, options);
    QSignalSpy over(&script, &ScriptedRun::over);
    QSignalSpy report(&script, &ScriptedRun::report);
    QVERIFY(over.wait(10000));
    QCOMPARE(over.count(), 1);
    QCOMPARE(over.at(0).at(0).toInt(), 1);
    // All three reasons name the port, but only the one about the key file holds %KEY%.
    QCOMPARE(
        over.at(0).at(1).toString(), reason.replace("%PORT%", QString::number(rig->relay.port)).replace("%KEY%", key));
    QCOMPARE(script.exitStatus(0), 1);
    QVERIFY(report.count() >= 1);
    QVERIFY(!body->engine().running());
}

void tst_ScriptedRun::maxWaitOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<qint64>("maxWaitMs");
    QTest::addColumn<QString>("problem");

    // -1 means no limit, and it is also what a refused value leaves behind, so only the problem
    // text tells the two apart.
    QTest::newRow("none: as long as it takes") << QStringList { "zentrel", "-start" } << qint64(-1) << "";
    QTest::newRow("seconds") << QStringList { "zentrel", "-start", "-max-wait", "90" } << qint64(90000) << "";
    // The option is in seconds and may have a fraction, while the field is in milliseconds: 0.5
    // gives 500.
    QTest::newRow("a fraction") << QStringList { "zentrel", "-max-wait", "0.5" } << qint64(500) << "";
    QTest::newRow("no number") << QStringList { "zentrel", "-max-wait", "soon" } << qint64(-1)
                               << "-max-wait needs a number of seconds from 0 to 2000000, not [soon].";
    // A minus followed by a digit is read as a value, so -5 reaches the range check and is quoted.
    // In the next row -start is an option, which leaves the value empty.
    QTest::newRow("negative") << QStringList { "zentrel", "-max-wait", "-5" } << qint64(-1)
                              << "-max-wait needs a number of seconds from 0 to 2000000, not [-5].";
    QTest::newRow("missing") << QStringList { "zentrel", "-max-wait", "-start" } << qint64(-1)
                             << "-max-wait needs a number of seconds from 0 to 2000000, not [].";
}

void tst_ScriptedRun::maxWaitOption()
{
    QFETCH(QStringList, args);
    QFETCH(qint64, maxWaitMs);
    QFETCH(QString, problem);
    Config::clear();
    ArgvList argv(args);
    Config::parseArgs(argv.argc(), argv.argv());
    const ScriptedRun::Options o = ScriptedRun::fromConfig();
    QCOMPARE(o.maxWaitMs, maxWaitMs);
    QCOMPARE(o.problem, problem);
}

// The program itself: what a script sees on standard error, and the exit status.
void tst_ScriptedRun::programWritesToStandardError()
{
    QVERIFY(up(std::nullopt, row("1", "A") + row("2", "B")));
    // Only the rig and the schedule file are needed from up(); the window would otherwise be a
    // second client beside the started program.
    body.reset();
    const QString cfg = rig->dir.filePath(QStringLiteral("run.cfg"));
    QVERIFY(ScratchFiles::writeFile(cfg, "INCLUDE demo.cfg\nINCLUDE link.cfg\n"));
    // The list ends with -max-wait on purpose: each start below adds its own number of seconds,
    // first 1 and then 20.
    const QStringList args { "-e", "-c", cfg, "-schedule", rig->dir.filePath(QStringLiteral("schedule.csv")), "-start",
        "-accept-prompts", "-quit-at-end", "-max-wait" };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program open its window on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    // The two INCLUDE names in run.cfg are relative, so the program must start in the rig's
    // directory to find them.
    p.setWorkingDirectory(rig->dir.path());

    // Nobody logs in as the target: the bounded wait ends the program.
    p.start(QStringLiteral(ZENTREL_PATH), args + QStringList { "1" });
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    QStringList err = QString::fromLocal8Bit(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Only lines with the program's own prefix are compared; others, such as messages from Qt, may
    // be mixed in.
    err = err.filter(QRegularExpression(QStringLiteral("^zentrel: ")));
    QVERIFY2(!err.isEmpty(), qPrintable(err.join('\n')));
    QCOMPARE(err.last(),
        QStringLiteral("zentrel: Gave up after waiting 1 s (-max-wait) for the target Dravik, which is not logged in "
                       "to the Stars server at 127.0.0.1:%1.")
            .arg(rig->relay.port));

    // With the target there, one closing line and status 0.
    QVERIFY(startTarget(QuickTarget));
    p.start(QStringLiteral(ZENTREL_PATH), args + QStringList { "20" });
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    err = out.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^zentrel: ")));
    // No waiting line may appear before the closing one when the target is there from the
    // beginning.
    QCOMPARE(err.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^zentrel: The run ended ok: 2 entries measured in \\d+ s\\.$"))
                 .match(err.first())
                 .hasMatch(),
        qPrintable(out));
}

void tst_ScriptedRun::promptsWaitWithoutTheOption()
{
    QVERIFY(up(QuickTarget, row("1", "A")));
    ScriptedRun script(*body, { true, false, true });
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().running(), 10000);
    // The run has started but stands still at its three prompts, since acceptPrompts is off.
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);
    QVERIFY(!LogWindow::lines(*body).contains(AcceptLine));
    // Held before the moves until a person answers.
    QVERIFY(body->engine().ctrl()->flag(ExecCtrl::ICGasesChanging));
    QCOMPARE(TargetJournal::commands(journal()).filter(QStringLiteral("MoveSHolderTo")), QStringList());
    // The spy can be attached this late because the run cannot end while its prompts are
    // unanswered.
    QSignalSpy over(&script, &ScriptedRun::over);
    answerPrompts(*body);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
}

void tst_ScriptedRun::stopIsNoEnd()
{
    // The longer measurement time leaves room to press Stop while entry 1 is still being measured.
    QVERIFY(up(QStringList { "--move-time", "10", "--energy-time", "10", "--meas-time", "400" },
        row("1", "A") + row("2", "B")));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    QTRY_VERIFY_WITH_TIMEOUT(
        bodyUi(*body)->CurrentNo->text() == QStringLiteral("1") && body->engine().ctrl()->flag(ExecCtrl::InXafsMeas),
        10000);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    // No event loop runs between the click and this check, so the engine must report its end
    // within the click itself.
    QCOMPARE(finished.count(), 1);
    // Stop is a pause for the person at the window, who may Resume.
    QTRY_VERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] stopped")));
    QCOMPARE(over.count(), 0);
    // As long as no end has been told, exitStatus() hands back what it is given;
    // windowClosedBeforeTheEnd() shows the other case, where 0 becomes 1.
    QCOMPARE(script.exitStatus(5), 5);
    QTest::mouseClick(bodyUi(*body)->ResumeFromHere, Qt::LeftButton);
    // The script is still in charge after the resume: the end of the resumed run is what finally
    // brings over.
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
}

void tst_ScriptedRun::windowClosedBeforeTheEnd()
{
    // The measurement is long enough to be still under way when the window is closed.
    QVERIFY(up(QStringList { "--meas-time", "5000" }, row("1", "A")));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().running(), 10000);
    body->show();
    // Nobody is asked: the run stops as Stop does, its commands on the wire.
    QVERIFY(body->close());
    QCOMPARE(body->runClosePrompt(), nullptr);
    QVERIFY(!body->engine().running());
    // Checked without waiting, so over must have been sent during close().
    QCOMPARE(over.count(), 1);
    QCOMPARE(over.at(0).at(0).toInt(), 1);
    QCOMPARE(over.at(0).at(1).toString(), QStringLiteral("The window was closed before the run ended."));
    QCOMPARE(script.exitStatus(0), 1);
    // Retried, because the commands travel over TCP to another process before they show up in the
    // journal.
    QTRY_COMPARE(TargetJournal::commands(journal()).last(2), (QStringList { "Stop", "SetZentrel 0" }));
    QVERIFY(!TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] ended")));
}

void tst_ScriptedRun::closesWithoutQuestions()
{
    // An empty data file name is filled in at Start: the schedule then differs from its file.
    QVERIFY(up(QuickTarget, row("1", "")));
    // The same window asks before the script is made and no longer asks afterwards, so it is
    // ScriptedRun with quitAtEnd that switches the questions off.
    QVERIFY(body->asksOnClose());
    ScriptedRun script(*body, { true, true, true });
    QVERIFY(!body->asksOnClose());
    QSignalSpy over(&script, &ScriptedRun::over);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    // Makes sure there really is something unsaved; otherwise closing without a question would
    // prove nothing.
    QVERIFY(body->hasUnsavedChanges());
    body->show();
    QVERIFY(body->close());
    QCOMPARE(body->closePrompt(), nullptr);
    // Without -quit-at-end a person is there to answer.
    Body other;
    ScriptedRun person(other, { true, true, false });
    QVERIFY(other.asksOnClose());
}

// A full QApplication is needed, since the tests create real windows.
QTEST_MAIN(tst_ScriptedRun)
#include "tst_scriptedrun.moc"
