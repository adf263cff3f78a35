// Whole runs through the main window: the schedule loaded through its dialog, the
// buttons clicked, the set-up prompts answered in the prompt window, against the
// stand-in relay and the simulated target over TCP; what was measured is read
// from the target's journal.
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace RunStyle;

namespace {

// Short enough for a run of 50 entries to take seconds; long enough to stop a measurement.
const QStringList QuickTarget { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "20" };
const QStringList SlowMeasurement { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time",
    "500" };

// A step scan of the standard XAFS set at holder h, into file (empty: generated).
QString row(int h, const QString &file, const QString &element = QStringLiteral("Cu"),
    const QString &stdType = QStringLiteral("XAFS"))
{
    return QStringLiteral("%1,S%1,,,%2,%3,K,-,-,-,Step,Trans,Standard,%4,,\"1,1,1,1\",4,eV\n")
        .arg(h)
        .arg(file, element, stdType);
}

QStringList dataFiles(const QList<ScheduleEdit *> &entries)
{
    QStringList files;
    for (const ScheduleEdit *e : entries)
        files << e->ui->DataFile->text();
    return files;
}

} // namespace

class tst_BodyRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void runThroughTheWindow();
    void stopAndResume_data();
    void stopAndResume();
    void targetGoneAndBack();
    void blockNumErrorStopsTheRun();
    void fiftyEntriesOnceEachInOrder();
    void closeDuringARun_data();
    void closeDuringARun();

private:
    // The relay, the target with the given options, and the window with the
    // schedule rows loaded through its dialog.
    bool up(const QStringList &targetOptions, const QString &rows);
    bool loadThroughTheDialog(const QString &path);
    // From now on every set-up prompt is answered with OK in the prompt window.
    void answerPromptsAsTheyCome();
    bool clickAndWaitForTheEnd(QAbstractButton *button, int timeoutMs = 20000);
    // Waits until entry no (1-based) is being measured.
    bool waitForMeasurement(int no);
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }

    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<Body> body;
};

void tst_BodyRun::initTestCase()
{
    LinkRig::loadElements();
}

void tst_BodyRun::cleanup()
{
    body.reset();
    target.reset();
    rig.reset();
}

bool tst_BodyRun::up(const QStringList &targetOptions, const QString &rows)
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
    return loadThroughTheDialog(path)
        && QTest::qWaitFor([this] { return body->engine().ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
}

bool tst_BodyRun::loadThroughTheDialog(const QString &path)
{
    QTest::mouseClick(bodyUi(*body)->LoadSchedule, Qt::LeftButton);
    QFileDialog *d = body->scheduleDialog();
    if (!d->isVisible())
        return false;
    // As the user's OK would: the dialog's own accept, through the public slot.
    d->selectFile(path);
    static_cast<QDialog *>(d)->accept();
    return QTest::qWaitFor([this] { return !body->isLoading() && !body->entries().isEmpty(); }, 20000);
}

void tst_BodyRun::answerPromptsAsTheyCome()
{
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); }); });
}

bool tst_BodyRun::clickAndWaitForTheEnd(QAbstractButton *button, int timeoutMs)
{
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(button, Qt::LeftButton);
    return body->engine().running() && finished.wait(timeoutMs);
}

bool tst_BodyRun::waitForMeasurement(int no)
{
    return QTest::qWaitFor(
        [this, no] {
            return bodyUi(*body)->CurrentNo->text() == QString::number(no)
                && body->engine().ctrl()->flag(ExecCtrl::InXafsMeas)
                && TargetJournal::commands(journal()).endsWith(QStringLiteral("Start"));
        },
        10000);
}

void tst_BodyRun::runThroughTheWindow()
{
    QVERIFY(up(QuickTarget, row(1, "A.dat") + row(2, "") + row(3, "C.dat", "Fe")));
    QCOMPARE(body->entries().size(), 3);
    QCOMPARE(bodyUi(*body)->ScheduleFile->text(), rig->dir.filePath(QStringLiteral("schedule.csv")));
    const QList<ScheduleEdit *> e = body->entries();

    QSignalSpy finished(&body->engine(), &Exec::finished);
    // The engine's first commands of an entry go out before the list is restyled for it.
    QStringList colouredAtSelectAtom;
    connect(&body->engine(), &Exec::sendCmd, body.get(), [&](const QString &, const QString &, const QString &cmd) {
        if (cmd.startsWith(QLatin1String("SelectAtom")))
            colouredAtSelectAtom << shownStyle(e[body->engine().execP()]);
    });
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), RunningGo);
    // The first entry waits for its three prompts; its row shows that it runs.
    QTRY_COMPARE(body->prompter()->prompts().size(), 3);
    QVERIFY(body->prompter()->isVisible());
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("1"));
    QTRY_COMPARE(shownStyle(e[0]), Running);
    QCOMPARE(shownStyle(e[1]), QString());
    QCOMPARE(TargetJournal::commands(journal()).filter(QStringLiteral("MoveSHolderTo")), QStringList());
    // Entry 2's data file was filled in before the run went to the target.
    const QString generated = e[1]->ui->DataFile->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{6}-\\d{6}-00002-Cu-K$")).match(generated).hasMatch(),
        qPrintable(generated));
    answerPrompts(*body);
    QTRY_VERIFY(body->prompter()->isHidden());

    // Entry 3 changes the element: one more prompt.
    QTRY_COMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("2"));
    QTRY_COMPARE(shownStyle(e[1]), Running);
    QCOMPARE(shownStyle(e[0]), QString());
    QTRY_COMPARE_WITH_TIMEOUT(body->prompter()->prompts().size(), 1, 10000);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("3"));
    answerPrompts(*body);

    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("-"));
    QCOMPARE(shownStyle(e[2]), Done);
    QCOMPARE(shownStyle(e[0]), QString());
    QCOMPARE(shownStyle(e[1]), QString());
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), RunningGo);
    QCOMPARE(bodyUi(*body)->StageName->text(), QStringLiteral("Not In Exec"));
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "A.dat", generated, "C.dat" }));
    QCOMPARE(colouredAtSelectAtom, (QStringList { QString(), QString(), QString() }));
    QTRY_COMPARE(TargetJournal::commands(journal()).last(2), (QStringList { "Stop", "SetZentrel 0" }));
    // Go stays yellow until Stop.
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), IdleGo);
}

void tst_BodyRun::stopAndResume_data()
{
    QTest::addColumn<QString>("radio"); // empty: none checked
    QTest::addColumn<QStringList>("measured");

    QTest::newRow("Next: the stopped entry is left out") << "ResumeFromNext" << QStringList { "A", "C" };
    QTest::newRow("This(here): the stopped entry again") << "ResumeFromHere" << QStringList { "A", "B", "C" };
    QTest::newRow("This(Begin): from the first entry") << "ResumeFromInit" << QStringList { "A", "A", "B", "C" };
    QTest::newRow("none checked: the stopped entry again") << "" << QStringList { "A", "B", "C" };
}

void tst_BodyRun::stopAndResume()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, measured);
    QVERIFY(up(SlowMeasurement, row(1, "A") + row(2, "B") + row(3, "C")));
    answerPromptsAsTheyCome();
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(waitForMeasurement(2));

    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QVERIFY(!body->engine().running());
    QCOMPARE(bodyUi(*body)->Go->styleSheet(), IdleGo);
    QCOMPARE(bodyUi(*body)->CurrentNo->text(), QStringLiteral("-"));
    // Cut off: neither done nor failed.
    QCOMPARE(shownStyle(body->entries()[1]), Stopped);
    QTRY_VERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [B] stopped")));

    if (radio.isEmpty()) {
        uncheckResumeModes(*body);
    } else {
        QTest::mouseClick(body->findChild<QRadioButton *>(radio), Qt::LeftButton);
    }
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Resume));
    QCOMPARE(TargetJournal::measured(journal()), measured);
    QCOMPARE(shownStyle(body->entries()[2]), Done);
    QCOMPARE(shownStyle(body->entries()[1]), QString());
}

void tst_BodyRun::targetGoneAndBack()
{
    QVERIFY(up(SlowMeasurement, row(1, "A") + row(2, "B")));
    answerPromptsAsTheyCome();
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(waitForMeasurement(2));

    // The server reports the target gone.
    target->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!body->engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
    // The run waits for an end that will not come; Start cannot interfere.
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(body->engine().running());
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QTest::mouseClick(bodyUi(*body)->ResumeFromHere, Qt::LeftButton);
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    QVERIFY(!body->engine().running());
    QCOMPARE(body->engine().ctrl()->errMsg(), QStringLiteral("Dravik is not connected."));

    // It comes back: greeted again, and the stopped entry is measured whole.
    const int remoteOns = TargetJournal::commands(journal()).count(QStringLiteral("RemoteOn"));
    target = std::make_unique<TargetProcess>();
    QVERIFY(target->start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")),
        QStringList { "--journal", journal() } + SlowMeasurement));
    QTRY_VERIFY_WITH_TIMEOUT(body->engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
    QTRY_COMPARE(TargetJournal::commands(journal()).count(QStringLiteral("RemoteOn")), remoteOns + 1);
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Resume));
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "A", "B" }));
    QCOMPARE(shownStyle(body->entries()[1]), Done);
}

void tst_BodyRun::blockNumErrorStopsTheRun()
{
    // The target has no standard set for XANES (type 3): it answers GetBlockNum with "Er:".
    QVERIFY(up(
        QuickTarget + QStringList { "--no-block-table", "3" }, row(1, "A") + row(2, "B", "Cu", "XANES") + row(3, "C")));
    answerPromptsAsTheyCome();
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go));
    ExecCtrl *ctrl = body->engine().ctrl();
    QCOMPARE(ctrl->errMsg(), QStringLiteral("Er: No standard block set for type [3]."));
    QVERIFY(ctrl->flag(ExecCtrl::ErrStartingXafsMeas));
    QCOMPARE(shownStyle(body->entries()[1]), Failed);
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "A" });
    // Nothing was started for B: no measurement whose times were never sent.
    QTRY_COMPARE(TargetJournal::commands(journal()).last(3), (QStringList { "GetBlockNum", "Stop", "SetZentrel 0" }));
    QCOMPARE(TargetJournal::commands(journal()).count(QStringLiteral("Start")), 1);

    // The run can go on with the next entry: nothing is left waiting for the count.
    QVERIFY(!ctrl->flag(ExecCtrl::BusyAskingBlockNum));
    QTest::mouseClick(bodyUi(*body)->ResumeFromNext, Qt::LeftButton);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Resume));
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "A", "C" }));
    QCOMPARE(shownStyle(body->entries()[2]), Done);
}

void tst_BodyRun::fiftyEntriesOnceEachInOrder()
{
    // The demo schedule repeated to 50 entries, each with a data file of its own
    // (the demo's entry without one gets a generated name).
    QFile demo(QDir(LinkRig::demoDir()).filePath(QStringLiteral("demo.csv")));
    QVERIFY(demo.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList demoRows;
    for (const QString &line : QString::fromUtf8(demo.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            demoRows << line;
    }
    QCOMPARE(demoRows.size(), 6);
    QString rows;
    for (int i = 0; i < 50; ++i) {
        QStringList fields = demoRows[i % demoRows.size()].split(QLatin1Char(','));
        if (!fields[4].isEmpty())
            fields[4] = QStringLiteral("%1-%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(fields[4]);
        rows += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    QVERIFY(up(QuickTarget, rows));
    QCOMPARE(body->entries().size(), 50);
    // Three entries are left out of the run, their boxes toggled from the keyboard.
    QTRY_VERIFY(body->entries().last()->isVisible());
    QList<ScheduleEdit *> checked;
    for (ScheduleEdit *e : body->entries()) {
        const int no = e->ui->No->text().toInt();
        if (no == 5 || no == 17 || no == 50) {
            bodyUi(*body)->MainScroll->ensureWidgetVisible(e->ui->Exec);
            QTest::keyClick(e->ui->Exec, Qt::Key_Space);
        }
        if (e->ui->Exec->isChecked())
            checked << e;
    }
    QCOMPARE(checked.size(), 47);
    answerPromptsAsTheyCome();
    QVERIFY(clickAndWaitForTheEnd(bodyUi(*body)->Go, 60000));

    const QStringList expected = dataFiles(checked);
    QCOMPARE(TargetJournal::measured(journal()), expected);
    QCOMPARE(TargetJournal::commands(journal()).count(QStringLiteral("Start")), 47);
    QCOMPARE(shownStyle(checked.last()), Done);
    QVERIFY(!body->engine().ctrl()->flag(ExecCtrl::ErrStartingXafsMeas));
}

void tst_BodyRun::closeDuringARun_data()
{
    QTest::addColumn<bool>("edited"); // a field changed since the load: the unsaved changes are asked about too
    QTest::addColumn<int>("runAnswer");
    QTest::addColumn<int>("saveAnswer"); // 0: not asked
    QTest::addColumn<bool>("closes");

    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    QTest::newRow("No keeps the run going") << false << no << 0 << false;
    QTest::newRow("Yes stops the run as Stop does") << false << yes << 0 << true;
    QTest::newRow("Yes, then Cancel for the unsaved changes: the run goes on")
        << true << yes << int(QMessageBox::Cancel) << false;
    QTest::newRow("Yes, then Discard: stopped") << true << yes << int(QMessageBox::Discard) << true;
}

void tst_BodyRun::closeDuringARun()
{
    QFETCH(bool, edited);
    QFETCH(int, runAnswer);
    QFETCH(int, saveAnswer);
    QFETCH(bool, closes);
    QVERIFY(up({ "--move-time", "10", "--energy-time", "10", "--meas-time", "1500" }, row(1, "A") + row(2, "B")));
    answerPromptsAsTheyCome();
    if (edited)
        body->entries()[1]->ui->Comment->setText(QStringLiteral("changed"));
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(waitForMeasurement(1));

    // Each question is answered once it shows; the run question comes first.
    QStringList asked;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, body.get(), [&] {
        for (auto [box, name, button] : { std::tuple { body->runClosePrompt(), "run", runAnswer },
                 std::tuple { body->closePrompt(), "unsaved", saveAnswer } }) {
            if (box && box->isVisible() && box->button(QMessageBox::StandardButton(button))) {
                asked << QLatin1String(name);
                box->button(QMessageBox::StandardButton(button))->click();
            }
        }
    });
    answerer.start(10);
    QSignalSpy closed(body.get(), &Body::closed);
    QCOMPARE(body->close(), closes);
    answerer.stop();
    QCOMPARE(asked, saveAnswer ? (QStringList { "run", "unsaved" }) : QStringList { "run" });
    QCOMPARE(body->runClosePrompt()->text(), QStringLiteral("A run is under way (entry 1)."));
    QCOMPARE(closed.count(), closes ? 1 : 0);

    if (closes) {
        // Gone at once, and the event loop never turns again, as at the end of the program:
        // the commands of Stop must have left already. Hence a wait that lets no event through.
        QVERIFY(!body->engine().running());
        body.reset();
        const QDeadlineTimer deadline(5000);
        while (!TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] stopped"))
            && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY(TargetJournal::notes(journal()).contains(QStringLiteral("measurement into [A] stopped")));
        QTRY_COMPARE(TargetJournal::commands(journal()).last(2), (QStringList { "Stop", "SetZentrel 0" }));
        QCOMPARE(TargetJournal::measured(journal()), QStringList());
        return;
    }
    // Kept: the measurement goes on to its end and the next entry starts.
    QVERIFY(body->isVisible() && body->engine().running());
    QVERIFY(!TargetJournal::commands(journal()).contains(QStringLiteral("Stop")));
    QVERIFY(waitForMeasurement(2));
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "A" });
    QVERIFY(!TargetJournal::commands(journal()).contains(QStringLiteral("Stop")));
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
}

QTEST_MAIN(tst_BodyRun)
#include "tst_bodyrun.moc"
