// A run cut off by killing the program: the program, started as a beamline would start a
// night's schedule, is killed mid-run; a window started afterwards offers to resume the
// entry that was running, and the resumed run measures each entry left once, as the
// simulated target's journal tells.
#include "app/mainwindow.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "history/resumeofferdialog.h"
#include "history/runhistory.h"
#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "schedule/body.h"

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString row(int h, const QString &file)
{
    return QStringLiteral("%1,S%1,,,%2,Cu,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n").arg(h).arg(file);
}

} // namespace

class tst_CrashResume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedMidRunThenResumed();
};

void tst_CrashResume::initTestCase()
{
    LinkRig::loadElements();
}

void tst_CrashResume::killedMidRunThenResumed()
{
    LinkRig rig;
    QVERIFY(rig.start());
    const QString journal = rig.dir.filePath(QStringLiteral("journal.txt"));
    TargetProcess target;
    QVERIFY(target.start(rig.relay.port, rig.keyFile(QStringLiteral("Dravik")),
        { "--journal", journal, "--move-time", "10", "--energy-time", "10", "--meas-time", "400" }));
    const QString schedule = rig.dir.filePath(QStringLiteral("night.csv"));
    QVERIFY(ScratchFiles::writeFile(schedule, (row(1, "A") + row(2, "B") + row(3, "C") + row(4, "D")).toUtf8()));
    const QString config = rig.dir.filePath(QStringLiteral("beamline.cfg"));
    QVERIFY(ScratchFiles::writeFile(config,
        QStringLiteral("INCLUDE \"%1\"\nINCLUDE \"%2\"\n")
            .arg(rig.dir.filePath(QStringLiteral("demo.cfg")), rig.dir.filePath(QStringLiteral("link.cfg")))
            .toUtf8()));

    // The night's run, killed while entry 2 is measured.
    QProcess program;
    program.setWorkingDirectory(rig.dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZENTREL_PATH),
        { "-e", "-c", config, "-schedule", schedule, "-start", "-accept-prompts", "-quit-at-end" });
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(
        QTest::qWaitFor([&] { return TargetJournal::commands(journal).count(QStringLiteral("Start")) == 2; }, 20000));
    program.kill();
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // The target, which never knew, ends the measurement under way by itself.
    QVERIFY(QTest::qWaitFor([&] { return TargetJournal::measured(journal).size() == 2; }, 5000));
    QCOMPARE(TargetJournal::measured(journal), (QStringList { "A", "B" }));

    // The program again, with a person at the window.
    MainWindow body;
    body.show();
    connect(&body.engine(), &Exec::newPrompt, &body,
        [&body] { QTimer::singleShot(0, &body, [&body] { answerPrompts(body); }); });
    ResumeOfferDialog *offer = body.runMonitor()->offerResume();
    QVERIFY(offer);
    QVERIFY2(offer->text().contains(QStringLiteral("with the schedule %1.").arg(schedule)), qPrintable(offer->text()));
    QVERIFY(offer->text().contains(QStringLiteral("Entry 2 was running since ")));
    QVERIFY(offer->text().contains(QStringLiteral("Measured to the end: entries 1.")));
    QVERIFY(offer->text().contains(QStringLiteral("The schedule is the one that ran.")));
    QCOMPARE(offer->button(ResumeOfferDialog::ResumeThat)->text(), QStringLiteral("Resume from entry 2"));
    QSignalSpy finished(&body.engine(), &Exec::finished);
    QTest::mouseClick(offer->button(ResumeOfferDialog::ResumeThat), Qt::LeftButton);
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.at(0).at(0).toBool());

    // B again, then C and D, each once; A is not measured again.
    QCOMPARE(TargetJournal::measured(journal), (QStringList { "A", "B", "B", "C", "D" }));
    QCOMPARE(TargetJournal::commands(journal).count(QStringLiteral("Start")), 5);
    body.runMonitor()->recorder().flush();
    RunHistory h;
    QVERIFY(h.open(rig.historyFile()));
    const QList<RunHistory::Run> runs = h.runs();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].result, RunHistory::Result::Abandoned);
    QCOMPARE(runs[1].result, RunHistory::Result::Ok);
    QList<int> indices;
    for (const RunHistory::Entry &e : h.entries(runs[1].id))
        indices << e.record.index;
    QCOMPARE(indices, (QList<int> { 1, 2, 3 }));
}

QTEST_MAIN(tst_CrashResume)
#include "tst_crashresume.moc"
