// Runs without a person at the window: -start, -accept-prompts and -quit-at-end on
// the main window, against the stand-in relay and the simulated target over TCP.
#include "app/config.h"
#include "app/scriptedrun.h"
#include "app/startup.h"
#include "common/argvlist.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "series/series.h"

#include "ui_body.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QStringList QuickTarget { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "20" };

// A step scan of the standard XAFS set at holder h into file; an empty holder is an error.
QString row(const QString &h, const QString &file)
{
    return QStringLiteral("%1,S,,,%2,Cu,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n").arg(h, file);
}

const QString AcceptLine = QStringLiteral("Every set-up prompt is answered with OK at once (-accept-prompts): the "
                                          "beamline set-up is not changed by hand.");

} // namespace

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
    void promptsWaitWithoutTheOption();
    void stopIsNoEnd();
    void windowClosedBeforeTheEnd();
    void closesWithoutQuestions();

private:
    // The relay, the target unless targetOptions is null, the window with the rows loaded.
    bool up(const std::optional<QStringList> &targetOptions, const QString &rows);
    bool startTarget(const QStringList &options);
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }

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
    body.reset();
    target.reset();
    rig.reset();
}

bool tst_ScriptedRun::startTarget(const QStringList &options)
{
    target = std::make_unique<TargetProcess>();
    return target->start(
        rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), QStringList { "--journal", journal() } + options);
}

bool tst_ScriptedRun::up(const std::optional<QStringList> &targetOptions, const QString &rows)
{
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
    QTest::newRow("names are exact") << QStringList { "zentrel", "-Start", "--quit-at-end", "-accept-prompt" } << false
                                     << false << false;
}

void tst_ScriptedRun::fromConfig()
{
    QFETCH(QStringList, args);
    QFETCH(bool, start);
    QFETCH(bool, acceptPrompts);
    QFETCH(bool, quitAtEnd);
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

    QTest::newRow("none") << QStringList { "zentrel", "-start" } << -1 << -1 << "";
    QTest::newRow("both") << QStringList { "zentrel", "-passes", "3", "-scans", "2" } << 3 << 2 << "";
    QTest::newRow("until stopped by word") << QStringList { "zentrel", "-passes", "until-stopped" } << 0 << -1 << "";
    QTest::newRow("until stopped by 0") << QStringList { "zentrel", "-passes", "0" } << 0 << -1 << "";
    QTest::newRow("no scans of 0") << QStringList { "zentrel", "-scans", "0" } << -1 << -1
                                   << "-scans takes a count from 1 to 99, not \"0\".";
    QTest::newRow("too many passes") << QStringList { "zentrel", "-passes", "10000" } << -1 << -1
                                     << "-passes takes a count from 0 to 9999, not \"10000\".";
    QTest::newRow("no value") << QStringList { "zentrel", "-scans", "-start" } << -1 << -1
                              << "-scans takes a count from 1 to 99, not \"\".";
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
    QCOMPARE(o.badOption, bad);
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
    QTest::newRow("a measurement that cannot start: 1")
        << QuickTarget + QStringList { "--fail-file", "B" } << rows << 1
        << "The run stopped at entry 2: Cannot open the data file [B]." << QStringList { "A" };
    QTest::newRow("a holder that does not move: 1")
        << QuickTarget + QStringList { "--fail-holder", "3" } << rows << 1
        << "The run stopped at entry 3: the sample holder did not move: Cannot move the sample holder to [3]."
        << QStringList { "A", "B" };
    QTest::newRow("refused by the start checks: 1")
        << QuickTarget << row("1", "A") + row("", "B") << 1
        << "The run was not started: Some invalid values are in the Schedule." << QStringList();
    QTest::newRow("an empty schedule: 0") << QuickTarget << QString("# no entry\n") << 0 << "" << QStringList();
}

void tst_ScriptedRun::quitAtEnd()
{
    QFETCH(QStringList, targetOptions);
    QFETCH(QString, rows);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QStringList, measured);
    QVERIFY(up(targetOptions, rows));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), status);
    QCOMPARE(over.at(0).at(1).toString(), reason);
    QCOMPARE(script.exitStatus(0), status);

    QStringList ended;
    for (const QString &note : TargetJournal::notes(journal())) {
        if (note.startsWith(QLatin1String("measurement into [")) && note.endsWith(QLatin1String("] ended")))
            ended << note.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    }
    QCOMPARE(ended, measured);
    // Every prompt was answered, each with a line in the log.
    QVERIFY(body->prompter()->prompts().isEmpty());
    const QStringList log = LogWindow::lines(*body);
    QVERIFY(log.contains(AcceptLine));
    QCOMPARE(log.filter(QStringLiteral("Answered with OK (-accept-prompts): ")).size(), measured.isEmpty() ? 0 : 3);
    QVERIFY(log.contains(QStringLiteral("Answered with OK (-accept-prompts): ICGases Changing. The Target Edge is "
                                        "changing (from Cu-K to Cu-K). Do any action for that. Then Click Ok."))
        || measured.isEmpty());
    QCOMPARE(over.count(), 1);
}

// A scripted series: the options set it over the schedule's plain setting, and the program
// ends once the last scan of the last pass is measured.
void tst_ScriptedRun::seriesRun()
{
    QVERIFY(up(QuickTarget, row("1", "A.dat") + row("2", "B.dat")));
    Series series;
    Startup::addSeries(*body, series);
    ScriptedRun::Options o { true, true, true };
    o.passes = 2;
    o.scans = 2;
    ScriptedRun script(*body, o);
    script.applySeries(series);
    QSignalSpy over(&script, &ScriptedRun::over);
    QVERIFY(over.wait(30000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    QCOMPARE(TargetJournal::measured(journal()),
        QStringList(
            { "A.dat", "A_s2.dat", "B.dat", "B_s2.dat", "A_p2.dat", "A_p2_s2.dat", "B_p2.dat", "B_p2_s2.dat" }));
}

void tst_ScriptedRun::startWaitsForTheTarget()
{
    QVERIFY(up(std::nullopt, row("1", "A")));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    QTRY_VERIFY_WITH_TIMEOUT(body->stars()->isConnected() && !body->isLoading(), 10000);
    QVERIFY(!body->engine().running());
    QVERIFY(!body->engine().ctrl()->flag(ExecCtrl::ErrStartingXafsMeas));
    QVERIFY(LogWindow::lines(*body).contains(
        QStringLiteral("The run starts by itself once Stars is connected and the target is ready (-start).")));
    // The target comes up later: the run starts then.
    QVERIFY(startTarget(QuickTarget));
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    QVERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] ended")));
}

void tst_ScriptedRun::promptsWaitWithoutTheOption()
{
    QVERIFY(up(QuickTarget, row("1", "A")));
    ScriptedRun script(*body, { true, false, true });
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().running(), 10000);
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);
    QVERIFY(!LogWindow::lines(*body).contains(AcceptLine));
    // Held before the moves until a person answers.
    QVERIFY(body->engine().ctrl()->flag(ExecCtrl::ICGasesChanging));
    QCOMPARE(TargetJournal::commands(journal()).filter(QStringLiteral("MoveSHolderTo")), QStringList());
    QSignalSpy over(&script, &ScriptedRun::over);
    answerPrompts(*body);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
}

void tst_ScriptedRun::stopIsNoEnd()
{
    QVERIFY(up(QStringList { "--move-time", "10", "--energy-time", "10", "--meas-time", "400" },
        row("1", "A") + row("2", "B")));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    QTRY_VERIFY_WITH_TIMEOUT(
        body->ui->CurrentNo->text() == QStringLiteral("1") && body->engine().ctrl()->flag(ExecCtrl::InXafsMeas), 10000);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(body->ui->Stop, Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    // Stop is a pause for the person at the window, who may Resume.
    QTRY_VERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] stopped")));
    QCOMPARE(over.count(), 0);
    QCOMPARE(script.exitStatus(5), 5);
    QTest::mouseClick(body->ui->ResumeFromHere, Qt::LeftButton);
    QTest::mouseClick(body->ui->Resume, Qt::LeftButton);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
}

void tst_ScriptedRun::windowClosedBeforeTheEnd()
{
    QVERIFY(up(QStringList { "--meas-time", "5000" }, row("1", "A")));
    ScriptedRun script(*body, { true, true, true });
    QSignalSpy over(&script, &ScriptedRun::over);
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().running(), 10000);
    body->show();
    // Nobody is asked: the run stops as Stop does, its commands on the wire.
    QVERIFY(body->close());
    QCOMPARE(body->runClosePrompt(), nullptr);
    QVERIFY(!body->engine().running());
    QCOMPARE(over.count(), 1);
    QCOMPARE(over.at(0).at(0).toInt(), 1);
    QCOMPARE(over.at(0).at(1).toString(), QStringLiteral("The window was closed before the run ended."));
    QCOMPARE(script.exitStatus(0), 1);
    QTRY_COMPARE(TargetJournal::commands(journal()).last(2), (QStringList { "Stop", "SetZentrel 0" }));
    QVERIFY(!TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] ended")));
}

void tst_ScriptedRun::closesWithoutQuestions()
{
    // An empty data file name is filled in at Start: the schedule then differs from its file.
    QVERIFY(up(QuickTarget, row("1", "")));
    QVERIFY(body->asksOnClose());
    ScriptedRun script(*body, { true, true, true });
    QVERIFY(!body->asksOnClose());
    QSignalSpy over(&script, &ScriptedRun::over);
    QVERIFY(over.wait(20000));
    QCOMPARE(over.at(0).at(0).toInt(), 0);
    QVERIFY(body->hasUnsavedChanges());
    body->show();
    QVERIFY(body->close());
    QCOMPARE(body->closePrompt(), nullptr);
    // Without -quit-at-end a person is there to answer.
    Body other;
    ScriptedRun person(other, { true, true, false });
    QVERIFY(other.asksOnClose());
}

QTEST_MAIN(tst_ScriptedRun)
#include "tst_scriptedrun.moc"
