// A night in a few minutes: 200 entries through the window against the simulated target
// with random move, dark and measurement times, while the relay is killed and started
// again, the target drops its connection and comes back, and error events arrive, and
// another node floods the window with events and answers only the target may send (end
// events, block counts, one far beyond any entry), logging in again after each kill. After
// each fault the test goes on as a user would: it waits for the link, stops a run that
// waits on a lost event, looks at the target (its journal) to see whether the cut-off
// entry was measured, and resumes with "This(here)" or "Next"; an entry whose holder
// cannot move is unticked, one whose data file cannot be opened is renamed. In the end,
// by the target's journal, every ticked entry was measured to its end exactly once, in
// order, and none of the keys reached any log, output, history file or the journal.
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/lostlinkwatch.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

constexpr int Entries = 200;
constexpr quint32 Seed = 20250301;
// Entries the target refuses: a holder that does not move, a data file it cannot open.
constexpr int StuckHolderEntry = 88; // list index
constexpr int BadFileEntry = 121;
// Entries left out of the run.
constexpr int UncheckedEvery = 41;
// Entries whose measurement takes some 20 times longer than the others.
constexpr int LongEvery = 45;
constexpr int LongFirst = 30;
// The relay is killed as the measurement of these entries starts: one long, one short.
constexpr int KilledInLongMeasurement = LongFirst + LongEvery;
constexpr int KilledInShortMeasurement = 140;
// The other node's lines a second, each echoing this program's keys (the target's it cannot know).
constexpr int FloodRate = 1000;
constexpr int FaultWaitMs = 30000; // the longest a fault may take to show or to clear
// The target's measurement: this factor x points x seconds per point (some 30 ms for a standard set).
const QString MeasFactor = QStringLiteral("0.00005");

QString dataFile(int i)
{
    return QStringLiteral("soak-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

// Kinds of entries in turn: standard step sets with and without a dark measurement, a
// quick scan; the element changes every 25 entries, which asks for set-up prompts.
QString row(int i)
{
    const QString element = (i / 25) % 2 ? QStringLiteral("Fe") : QStringLiteral("Cu");
    const QString head = QStringLiteral("%1,S%1,,,%2,%3,K,").arg(i + 1).arg(dataFile(i), element);
    const bool long_ = i % LongEvery == LongFirst;
    switch (i % 3) {
    case 0:
        return head
            + QStringLiteral("Y,-,-,Step,Trans,Standard,XAFS,,\"%1\",4,eV\n")
                  .arg(long_ ? QStringLiteral("20,20,20,20") : QStringLiteral("1,1,1,1"));
    case 1:
        return head
            + QStringLiteral("N,-,-,Step,Trans,Standard,XANES,,\"%1\",3,eV\n")
                  .arg(long_ ? QStringLiteral("20,40,20") : QStringLiteral("1,2,1"));
    default:
        return head + QStringLiteral("-,-,-,Quick,Trans,Standard,XAFS,,%1,1,eV\n").arg(long_ ? 20 : 1);
    }
}

QStringList debugOutput;
void keepDebugOutput(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    debugOutput << msg;
}

} // namespace

class tst_BodySoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aNightOfFaults();

private:
    bool up(const QStringList &targetOptions);
    bool startOtherNode();
    void killRelay();
    // The user's answer to a run that stopped, or that waits on a lost event.
    bool resumeAfterStop(const QString &why);
    bool stopWaitingRun();
    bool waitForStopsAtTheTarget();
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }
    QString logFile() const { return rig->dir.filePath(QStringLiteral("zentrel-log.txt")); }

    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<Body> body;
    QProcess other; // floodnode
    QRandomGenerator random { Seed };
    QList<int> killAt; // entry indices at whose start (and a random time later) the relay is killed
    QList<int> killAtMeasurement { KilledInLongMeasurement, KilledInShortMeasurement };
    std::unique_ptr<QSignalSpy> finished; // the engine's ends not yet answered
    quint16 relayPort = 0;
    QByteArray relayOutput;
    int stopsIssued = 0;

    // Figures.
    int relayKills = 0;
    int lostMarks = 0;
    int errorStops = 0;
    int resumesHere = 0;
    int resumesNext = 0;
};

void tst_BodySoak::initTestCase()
{
    LinkRig::loadElements();
}

void tst_BodySoak::cleanupTestCase()
{
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished(5000);
    }
    body.reset();
    target.reset();
    rig.reset();
}

bool tst_BodySoak::up(const QStringList &targetOptions)
{
    rig = std::make_unique<LinkRig>();
    if (!rig->start(QStringLiteral("RUN_HISTORY_FILE \"%1\"\n")
                        .arg(QDir::current().filePath(QStringLiteral("history.sqlite")))
                        .toUtf8()))
        return false;
    relayPort = rig->relay.port;
    target = std::make_unique<TargetProcess>();
    if (!target->start(
            relayPort, rig->keyFile(QStringLiteral("Dravik")), QStringList { "--journal", journal() } + targetOptions))
        return false;
    QString rows;
    for (int i = 0; i < Entries; ++i)
        rows += row(i);
    const QString path = rig->dir.filePath(QStringLiteral("night.csv"));
    if (!ScratchFiles::writeFile(path, rows.toUtf8()))
        return false;

    body = std::make_unique<Body>();
    body->show();
    body->stars()->setLinkTimes({ Stars::HandshakeTimeoutMs, 50, 400 });
    // Everything the log window can show goes to the view and the log file.
    LogArea *log = body->logWindow();
    log->findChild<QCheckBox *>(QStringLiteral("Verbose"))->setChecked(true);
    log->findChild<QLineEdit *>(QStringLiteral("LogFileName"))->setText(logFile());
    log->findChild<QCheckBox *>(QStringLiteral("IsWriteTo"))->setChecked(true);
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); }); });
    if (!body->openSchedule(path, true)
        || !QTest::qWaitFor([this] { return !body->isLoading() && body->entries().size() == Entries; }, 60000))
        return false;
    for (int i = UncheckedEvery - 1; i < Entries; i += UncheckedEvery)
        body->entries()[i]->ui->Exec->setChecked(false);
    return QTest::qWaitFor([this] { return body->lostLinkWatch()->linkUp(); }, 10000);
}

bool tst_BodySoak::startOtherNode()
{
    other.setProgram(QStringLiteral(FLOODNODE_PATH));
    other.setArguments({ "--port", QString::number(relayPort), "--key-file", rig->keyFile(QStringLiteral("Other")),
        "--rate", QString::number(FloodRate), "--kind", "hostile", "--reconnect", "--text",
        LinkRig::PelnorKeys.join(QLatin1Char(' ')) });
    other.start();
    return other.waitForStarted(5000) && QTest::qWaitFor([this] { return other.canReadLine(); }, 10000)
        && other.readLine().trimmed() == "logged in as Other";
}

void tst_BodySoak::killRelay()
{
    relayOutput += rig->relay.proc.readAllStandardOutput() + rig->relay.proc.readAllStandardError();
    rig->relay.proc.kill();
    rig->relay.proc.waitForFinished(5000);
    relayOutput += rig->relay.proc.readAllStandardOutput() + rig->relay.proc.readAllStandardError();
    ++relayKills;
    // Down for a moment, then back on the same port.
    QTimer::singleShot(int(random.bounded(50, 300)), this,
        [this] { QVERIFY(rig->relay.start(rig->dir.filePath(QStringLiteral("keys")), relayPort)); });
}

bool tst_BodySoak::waitForStopsAtTheTarget()
{
    // Each end of the engine sends one Stop, at once or, when the link was down, on its return.
    return QTest::qWaitFor(
        [this] { return TargetJournal::commands(journal()).count(QStringLiteral("Stop")) >= stopsIssued; },
        FaultWaitMs);
}

bool tst_BodySoak::resumeAfterStop(const QString &why)
{
    LostLinkWatch *watch = body->lostLinkWatch();
    if (!QTest::qWaitFor([watch] { return watch->linkUp(); }, FaultWaitMs) || !waitForStopsAtTheTarget()) {
        qWarning("no link or no Stop at the target after: %s", qPrintable(why));
        return false;
    }
    Exec &exec = body->engine();
    ScheduleEdit *e = exec.entries().value(exec.execP());
    if (!e)
        return false;
    QRadioButton *mode = bodyUi(*body)->ResumeFromHere;
    if (exec.ctrl()->flag(ExecCtrl::ErrSHolderMove)) {
        // The holder does not move: the entry cannot be measured tonight.
        e->ui->Exec->setChecked(false);
        mode = bodyUi(*body)->ResumeFromNext;
    } else if (exec.ctrl()->errMsg().contains(QLatin1String("Cannot open the data file"))) {
        e->ui->DataFile->setText(e->ui->DataFile->text() + QStringLiteral("-b"));
    } else {
        // A look at the target: was the cut-off entry measured to its end?
        for (const TargetJournal::Measurement &m : TargetJournal::measurements(journal())) {
            if (m.complete && m.file == e->ui->DataFile->text())
                mode = bodyUi(*body)->ResumeFromNext;
        }
    }
    (mode == bodyUi(*body)->ResumeFromNext ? resumesNext : resumesHere)++;
    finished->clear();
    QTest::mouseClick(mode, Qt::LeftButton);
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    if (!exec.running())
        qWarning("Resume refused after %s: %s", qPrintable(why), qPrintable(exec.ctrl()->errMsg()));
    return exec.running();
}

bool tst_BodySoak::stopWaitingRun()
{
    ++lostMarks;
    LostLinkWatch *watch = body->lostLinkWatch();
    // The event may yet come once the link is back; if the run still waits, the user stops it.
    if (!QTest::qWaitFor([watch] { return watch->linkUp() || !watch->waiting(); }, FaultWaitMs))
        return false;
    if (!watch->waiting() || !body->engine().running())
        return true;
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    ++stopsIssued;
    return resumeAfterStop(QStringLiteral("a wait on a lost link"));
}

void tst_BodySoak::aNightOfFaults()
{
    // Three target drops spread over the night (the target counts some 17 commands an entry).
    QStringList options { "--move-time", "5-30", "--energy-time", "5-20", "--dark-time", "5-20", "--meas-factor",
        MeasFactor, "--seed", QString::number(Seed), "--reconnect-delay", "100", "--fail-holder",
        QString::number(StuckHolderEntry + 1), "--fail-file", dataFile(BadFileEntry) };
    for (int d = 0; d < 3; ++d)
        options << "--drop-after" << QString::number(600 + d * 900 + int(random.bounded(400)));
    killAt << 15 + int(random.bounded(45)) << 150 + int(random.bounded(45));
    debugOutput.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugOutput);
    const bool ready = up(options);
    QVERIFY(ready);
    QVERIFY(startOtherNode());

    Exec &exec = body->engine();
    // The relay dies at random moments of some entries, and as some measurements start.
    connect(&exec, &Exec::executing, this, [this](int idx) {
        if (killAt.removeAll(idx) > 0)
            QTimer::singleShot(int(random.bounded(250)), this, [this] { killRelay(); });
    });
    connect(body->stars(), &Stars::anyEvent, this, [this, &exec](const AMsg &m) {
        const bool started = m.msg == QLatin1String("EvStartMeas") || m.msg == QLatin1String("EvStartQMeas");
        if (started && killAtMeasurement.removeAll(exec.execP()) > 0)
            QTimer::singleShot(0, this, [this] { killRelay(); });
    });
    finished = std::make_unique<QSignalSpy>(&exec, &Exec::finished);
    QElapsedTimer night;
    night.start();
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(exec.running());

    LostLinkWatch *watch = body->lostLinkWatch();
    for (;;) {
        // Something happens within the time a fault takes, or the run hangs.
        const bool moved = QTest::qWaitFor(
            [&] { return !finished->isEmpty() || (watch->waiting() && exec.running()); }, 2 * FaultWaitMs);
        QVERIFY2(moved,
            qPrintable(QStringLiteral("the run hangs at entry %1, stage %2").arg(exec.execP() + 1).arg(exec.stage())));
        if (finished->isEmpty()) {
            QVERIFY(stopWaitingRun());
            continue;
        }
        // The run ended by itself: at the end of the schedule, or stopped by an error.
        const bool ok = finished->takeFirst().at(0).toBool();
        ++stopsIssued;
        if (ok && exec.execP() >= Entries)
            break;
        ++errorStops;
        QVERIFY(resumeAfterStop(exec.ctrl()->errMsg()));
    }
    const qint64 nightMs = night.elapsed();
    qInstallMessageHandler(previous);
    QVERIFY(waitForStopsAtTheTarget());

    // Every ticked entry measured to its end once, in order; a cut-off measurement is
    // always of the entry measured whole right after it.
    QStringList expected;
    for (ScheduleEdit *e : body->entries()) {
        if (e->ui->Exec->isChecked())
            expected << e->ui->DataFile->text();
    }
    const QList<TargetJournal::Measurement> seen = TargetJournal::measurements(journal());
    QStringList complete;
    int cutOff = 0;
    for (int i = 0; i < seen.size(); ++i) {
        if (seen[i].complete) {
            complete << seen[i].file;
            continue;
        }
        ++cutOff;
        QVERIFY2(
            i + 1 < seen.size() && seen[i + 1].complete && seen[i + 1].file == seen[i].file, qPrintable(seen[i].file));
    }
    QCOMPARE(complete, expected);
    QVERIFY(!body->entries()[StuckHolderEntry]->ui->Exec->isChecked());
    QVERIFY(expected.contains(dataFile(BadFileEntry) + QStringLiteral("-b")));

    // Nothing crashed: both helpers still run, the target logged in again after every loss.
    QCOMPARE(target->proc.state(), QProcess::Running);
    QCOMPARE(rig->relay.proc.state(), QProcess::Running);
    const QStringList notes = TargetJournal::notes(journal());
    const int drops = int(notes.filter(QStringLiteral("dropping the connection after")).size());
    QCOMPARE(drops, 3);
    QCOMPARE(relayKills, 4);
    const int logins = int(notes.filter(QRegularExpression(QStringLiteral("^logged in as Dravik"))).size());
    QCOMPARE(logins, 1 + drops + relayKills);
    // The other node flooded all night, and none of its lines was taken for the target's.
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
    const QByteArray otherFigures = other.readAllStandardOutput().trimmed().split('\n').last();
    QCOMPARE(other.exitCode(), 0);
    QVERIFY2(otherFigures.contains("logged in " + QByteArray::number(1 + relayKills) + " time(s)"), otherFigures.constData());
    QVERIFY(exec.ctrl()->errMsg().isEmpty() || !exec.ctrl()->errMsg().contains(QLatin1String("GetBlockNum")));

    // The keys are nowhere: the log view and file (verbose lines included), the debug
    // output, the history files, the journal, the helpers' output.
    relayOutput += rig->relay.proc.readAllStandardOutput() + rig->relay.proc.readAllStandardError();
    const QByteArray targetOutput = target->proc.readAllStandardOutput() + target->proc.readAllStandardError();
    const QString view = body->logWindow()->findChild<QTextEdit *>()->toPlainText();
    QVERIFY(view.contains(QStringLiteral("msg from stars[")));
    QVERIFY(!debugOutput.isEmpty());
    const QList<std::pair<QString, QByteArray>> places {
        { "log view", view.toUtf8() },
        { "log file", ScratchFiles::readAll(logFile()) },
        { "debug output", debugOutput.join(QLatin1Char('\n')).toUtf8() },
        { "journal", ScratchFiles::readAll(journal()) },
        { "relay output", relayOutput },
        { "target output", targetOutput },
        { "other node's output", otherFigures },
    };
    QStringList histories;
    for (const QString &name :
        { QStringLiteral("SSVHistory.dat"), QStringLiteral("history.sqlite"), QStringLiteral("history.sqlite-wal") }) {
        if (QFile::exists(name))
            histories << name;
    }
    QList<std::pair<QString, QByteArray>> all = places;
    for (const QString &h : histories)
        all.append({ h, ScratchFiles::readAll(h) });
    for (const auto &[place, bytes] : all) {
        QVERIFY2(!bytes.isEmpty() || place.endsWith(QLatin1String("output")), qPrintable(place));
        for (const QString &key : LinkRig::PelnorKeys + LinkRig::DravikKeys)
        {
            const qsizetype at = bytes.indexOf(key.toLatin1());
            QVERIFY2(at < 0,
                qPrintable(place + QStringLiteral(" holds a key: ") + QString::fromUtf8(bytes.mid(qMax(0, at - 120), 240))));
        }
    }

    qInfo("%lld entries measured to their end (%d cut off and measured again) in %.1f s; faults: %d relay kills, "
          "%d target drops, %d error stops; %d waits on a lost link marked; resumes: %d This(here), %d Next; "
          "keys looked for in %d places (history files: %s); other node: %s",
        qint64(complete.size()), cutOff, nightMs / 1000.0, relayKills, drops, errorStops, lostMarks, resumesHere,
        resumesNext, int(all.size()), histories.isEmpty() ? "none written" : qPrintable(histories.join(", ")),
        otherFigures.constData());
}

QTEST_MAIN(tst_BodySoak)
#include "tst_bodysoak.moc"
