// Runs held by beam watches: the main window with its watches against the stand-in relay,
// the simulated target and test-driven watched nodes over TCP; what was measured is read
// from the target's journal.
#include "beamnode.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "app/mainwindow.h"
#include "history/runhistory.h"
#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "monitor/runprogress.h"
#include "rehearsal/rehearsal.h"
#include "rehearsal/rehearsalwindow.h"
#include "exec/execctrl.h"
#include "schedule/body.h"
#include "watch/beamhold.h"
#include "watch/beamwatchlink.h"
#include "watch/beamwatchset.h"
#include "watch/linkhold.h"

#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A measurement takes thirty times as long as a move, which leaves a test the time to act while
// one is under way.
const QStringList Target { "--move-time", "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "300" };
const QStringList RingKeys { "ring-a", "ring-b" };
// Below 100 mA the watch goes down; it comes up again only once the value has stayed at 300 mA or
// more for 0.3 s. So 90 is down, 400 for 60 ms is still down, and 400 for 300 ms is up.
const QByteArray RingWatch = "BEAM_WATCH \"ring current\" Ring ChangedValue 100 300 0.3 mA\n";
const QByteArray ShutterWatch = "BEAM_WATCH shutter Shut ChangedValue 0.5 0.5 0.2\n";
const QByteArray LinkHoldOn = "LOST_LINK_HOLD 1\nLOST_LINK_SETTLE 0.2\n";

// A step (or quick) scan of the standard XAFS set at holder h into file.
QString row(int h, const QString &file, const QString &scan = QStringLiteral("Step"))
{
    if (scan == QLatin1String("Quick"))
        return QStringLiteral("%1,S%1,,,%2,Cu,K,-,-,-,Quick,Trans,Def. User,XAFS,,1,1,eV,8900,200,1\n")
            .arg(h)
            .arg(file);
    // The quotes keep 1,1,1,1 one CSV field; without them the columns after it would shift.
    return QStringLiteral("%1,S%1,,,%2,Cu,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n").arg(h).arg(file);
}

struct Done
{
    QString file;
    bool complete;
    bool operator==(const Done &o) const { return file == o.file && complete == o.complete; }
};

// Keeps the journal's order and its stopped measurements, which a list of whole ones alone would
// not show.
QList<Done> measurements(const QString &journal)
{
    QList<Done> out;
    for (const TargetJournal::Measurement &m : TargetJournal::measurements(journal))
        out << Done { m.file, m.complete };
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Done)

namespace QTest {
// QCOMPARE calls this for its failure message, for example "A.dat stopped, A_r1.dat ended". The
// text must come from qstrdup, as Qt Test frees it with delete[].
template<> char *toString(const QList<Done> &list)
{
    QStringList s;
    for (const Done &d : list)
        s << d.file + (d.complete ? " ended" : " stopped");
    return qstrdup(qPrintable(s.join(", ")));
}
} // namespace QTest

// A test usually builds its surroundings with up(), arranges what goes wrong and when, presses Go
// and reads the outcome from the target's journal, the window's log and the signals.
// answerPromptsAsTheyCome() and whenMeasuring() attach to the body, so they must be called after
// up() and before Go. The nodes and the window share the test's event loop, so a wait has to spin
// that loop or neither side moves.
class tst_BeamHold : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void withoutWatchesNothingIsTied();
    void holdBeforeAnEntry();
    void watchDownAtStart_data();
    void watchDownAtStart();
    void dumpDuringMeasurement_data();
    void dumpDuringMeasurement();
    void dumpDuringAPrompt();
    void flickerHoldsOnce();
    void repeatLimit();
    void shutterAndRing();
    void stopAndResumeDuringAHold();
    void closingDuringAHold();
    void holdsInTheHistoryTheProgressLineAndAlerts();
    void theRehearsalReportsTheWatches();
    void targetGoneDuringAMeasurement();
    void relayKilledDuringAMeasurement();
    void linkDoesNotComeBack();
    void scriptedRunThroughARelayKillAndATargetDrop();

private:
    // The relay, the target, the watched nodes (logged in unless absent), the window with its
    // watches and the rows loaded.
    bool up(const QByteArray &config, const QString &rows, bool ringThere = true, bool shutterThere = false,
        const QStringList &targetExtra = {});
    bool nodeUp(std::unique_ptr<BeamNode> &n, const QString &name);
    void answerPromptsAsTheyCome();
    // Calls f once, when entry step's measurement is under way (the target measures).
    void whenMeasuring(int step, std::function<void()> f, int times = 1);
    bool pressAndWait(QAbstractButton *b, int timeoutMs = 20000);
    QStringList logLines() { return LogWindow::lines(*body); }
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }

    // The order matters for destruction, which runs from the last member up: the link before the
    // body it was built on, and the rig with its relay after everything that talks through it.
    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<BeamNode> ring;
    std::unique_ptr<BeamNode> shutter;
    std::unique_ptr<Body> body;
    std::unique_ptr<BeamWatchLink> ownLink;
    BeamWatchLink *link = nullptr; // ownLink, or the main window's
    bool asMainWindow = false; // up() builds the main window as start-up does
};

void tst_BeamHold::initTestCase()
{
    LinkRig::loadElements();
}

// Takes things down from the user of a service to the service. ownLink was built on the body, and
// timers owned by the body still call the ring, so link, body, nodes, target and relay go in that
// order. Qt Test runs this after each test, and one test calls it between its two runs.
void tst_BeamHold::cleanup()
{
    ownLink.reset();
    // Not owned: with a main window it comes from the body and would dangle after the reset below.
    link = nullptr;
    asMainWindow = false;
    body.reset();
    ring.reset();
    shutter.reset();
    target.reset();
    rig.reset();
}

bool tst_BeamHold::nodeUp(std::unique_ptr<BeamNode> &n, const QString &name)
{
    n = std::make_unique<BeamNode>(name);
    return n->login(rig->relay.port, RingKeys);
}

// Stops at the first step that fails and returns false. The order follows from what each step
// needs: the relay's port for the target and the nodes, the key files for the nodes' logins, and
// the nodes before the window, so that a value is there to be read when the watches connect. True
// means that the schedule is loaded and the target ready, not that the watches are up; tests wait
// for that themselves.
bool tst_BeamHold::up(
    const QByteArray &config, const QString &rows, bool ringThere, bool shutterThere, const QStringList &targetExtra)
{
    rig = std::make_unique<LinkRig>();
    target = std::make_unique<TargetProcess>();
    if (!rig->start(config)
        || !target->start(
            rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), QStringList { "--journal", journal() } + Target))
        return false;
    for (const char *node : { "Ring", "Shut" }) {
        if (!ScratchFiles::writeFile(rig->keyFile(QLatin1String(node)), RingKeys.join('\n').toLatin1() + '\n'))
            return false;
    }
    if (ringThere && !nodeUp(ring, "Ring"))
        return false;
    if (shutterThere) {
        if (!nodeUp(shutter, "Shut"))
            return false;
        // Set without a report, as there is no window yet to hear it; the watch gets the value by
        // asking.
        shutter->value = 1;
    }
    const QString path = rig->dir.filePath(QStringLiteral("schedule.csv"));
    if (!ScratchFiles::writeFile(path, rows.toUtf8()))
        return false;
    if (asMainWindow) {
        auto *w = new MainWindow;
        body.reset(w);
        link = w->beamWatch();
    } else {
        body = std::make_unique<Body>();
        ownLink = std::make_unique<BeamWatchLink>(*body, false);
        link = ownLink.get();
    }
    // A widget counts as visible only inside a shown window, and the tests check the hold note
    // that way.
    body->show();
    if (!body->openSchedule(path, true))
        return false;
    // Loading and the target's readiness come in through the event loop, and a test may press Go
    // right after this returns.
    return QTest::qWaitFor(
        [this] { return !body->isLoading() && body->engine().ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
}

void tst_BeamHold::answerPromptsAsTheyCome()
{
    // The zero timer lets the engine finish emitting newPrompt before the prompt is answered;
    // answering inside the signal would re-enter the engine.
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); }); });
}

// A repeat of the same entry sets the flag again, so with times 2 f is called in A.dat and again
// in A_r1.dat, while with 1 the repeat is left in peace. Other entries set the flag as well but
// fail the check on step, which counts from 0.
void tst_BeamHold::whenMeasuring(int step, std::function<void()> f, int times)
{
    // Shared, because the slot and the timers it starts hold copies of the captures and must count
    // down the same number.
    auto left = std::make_shared<int>(times);
    // The flag is set as "Start" leaves, before the engine's stage has moved on.
    connect(
        body->engine().ctrl(), &ExecCtrl::flagChanged, body.get(), [this, step, f, left](ExecCtrl::Flag fl, bool on) {
            if (fl != ExecCtrl::InXafsMeas || !on)
                return;
            QTimer::singleShot(0, body.get(), [this, step, f, left] {
                // Checked when the timer fires, not when the flag was set: the measurement may be
                // over by then, and such a call must not use up the count.
                if (*left > 0 && body->engine().execP() == step && body->engine().measurementUnderWay()) {
                    --*left;
                    f();
                }
            });
        });
}

// True says that the run ended in time, not that it ended well; tests that care read the first
// argument of finished or the journal.
bool tst_BeamHold::pressAndWait(QAbstractButton *b, int timeoutMs)
{
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(b, Qt::LeftButton);
    // wait() counts only signals that come after its call, so this fits runs that end through the
    // event loop, not one that finishes within the click.
    return finished.wait(timeoutMs);
}

void tst_BeamHold::withoutWatchesNothingIsTied()
{
    QVERIFY(up(QByteArray(), row(1, "A.dat"), false));
    QVERIFY(!link->watches());
    QVERIFY(!link->hold());
    QVERIFY(!link->linkHold()); // off by default in the window
    QVERIFY(!body->engine().held());
    QVERIFY(!body->findChild<QLabel *>(QStringLiteral("BeamHoldNote")));
    answerPromptsAsTheyCome();
    QVERIFY(pressAndWait(bodyUi(*body)->Go));
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "A.dat" });
    const QStringList without = TargetJournal::commands(journal());

    // A watch that stays up sends the target exactly the same.
    cleanup();
    QVERIFY(up(RingWatch, row(1, "A.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    QVERIFY(pressAndWait(bodyUi(*body)->Go));
    QCOMPARE(TargetJournal::commands(journal()), without);
    QCOMPARE(ring->asked, 1); // its value read once, at the connection
}

// Holds the run between two entries, where no measurement has to be stopped: both files must be
// whole and nothing repeated.
void tst_BeamHold::holdBeforeAnEntry()
{
    QVERIFY(up(RingWatch, row(1, "A.dat") + row(2, "B.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    // The beam goes as the second entry is about to begin.
    qint64 backAt = 0;
    connect(&body->engine(), &Exec::executing, body.get(), [&](int step) {
        if (step != 1)
            return;
        ring->set(0);
        QTimer::singleShot(200, body.get(), [&] {
            // Noted before the report leaves, so the settle time measured from here cannot look
            // shorter than it was.
            backAt = QDateTime::currentMSecsSinceEpoch();
            ring->set(400);
        });
    });
    QSignalSpy holds(link->hold(), &BeamHold::holdChanged);
    QVERIFY(pressAndWait(bodyUi(*body)->Go));
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", true }, { "B.dat", true } }));
    QCOMPARE(holds.size(), 2);
    QCOMPARE(holds[0][1].toString(), QStringLiteral("ring current 0 mA, waits for ≥ 300 mA for 0.3 s"));
    // Not one command of the second entry before the beam had settled.
    QDateTime firstOfB;
    const QList<TargetJournal::Line> lines = TargetJournal::read(journal());
    bool pastA = false;
    for (const TargetJournal::Line &l : lines) {
        // Lines marked # are the target's own notes and those marked < are the commands it
        // received. The first command after A's end belongs to the second entry.
        if (l.mark == '#' && l.text == QLatin1String("measurement into [A.dat] ended"))
            pastA = true;
        else if (pastA && l.mark == '<') {
            firstOfB = l.time;
            break;
        }
    }
    QVERIFY(firstOfB.isValid());
    // 300 ms is the ring's settle time, and 20 ms are allowed for timing. With the ring back at
    // 1000, the first command may come at 1280 at the earliest.
    QVERIFY2(firstOfB.toMSecsSinceEpoch() >= backAt + 300 - 20, qPrintable(firstOfB.toString(Qt::ISODateWithMs)));
    const QStringList log = logLines();
    QCOMPARE(log.filter("The run is held: ring current 0 mA").size(), 1);
    QCOMPARE(log.filter("The hold is over after").size(), 1);
}

void tst_BeamHold::watchDownAtStart_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("why");

    QTest::newRow("node missing") << QByteArray() << "node Ring is not connected";
    QTest::newRow("node silent") << QByteArray("BEAM_WATCH_SILENCE Ring 0.2\n") << "node Ring silent for over 0.2 s";
    QTest::newRow("value low") << QByteArray() << "ring current 20 mA";
}

// Starts a run that must be held at once, checks that the note names the reason, then removes the
// cause and expects an ordinary whole measurement. The expected text also chooses how the trouble
// is made, so a changed message in the data needs the contains() checks changed as well.
void tst_BeamHold::watchDownAtStart()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, why);
    const bool missing = why.contains("not connected");
    QVERIFY(up(RingWatch + config, row(1, "A.dat"), !missing));
    if (why.contains("20 mA"))
        ring->set(20);
    if (why.contains("silent")) {
        QTRY_VERIFY(link->watches()->allUp());
        QTRY_VERIFY(!link->watches()->allUp());
    }
    answerPromptsAsTheyCome();
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(body->engine().running());
    QTRY_VERIFY(link->hold()->holding());
    QLabel *note = link->note();
    QTRY_VERIFY(note->isVisible());
    QTRY_VERIFY2(note->text().startsWith("Held: ") && note->text().contains(why), qPrintable(note->text()));
    QVERIFY(note->text().contains(", since "));
    QTest::qWait(400);
    // Nothing but the run's opening reached the target.
    QCOMPARE(TargetJournal::commands(journal()).filter("Select"), QStringList());
    if (missing) {
        QVERIFY(nodeUp(ring, "Ring"));
        ring->set(400);
    } else {
        ring->set(400);
        // The silent node must keep talking to stay up.
        QTimer *talk = new QTimer(body.get());
        connect(talk, &QTimer::timeout, body.get(), [this] { ring->set(400); });
        // One report would not do: the value must hold for 0.3 s, but after 0.2 s without a word
        // the node counts as silent again. A report every 50 ms stays well inside that.
        talk->start(50);
    }
    QVERIFY(finished.wait(10000));
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", true } }));
    QVERIFY(note->isHidden());
}

void tst_BeamHold::dumpDuringMeasurement_data()
{
    QTest::addColumn<QString>("scan");
    QTest::addColumn<bool>("finishFirst");
    QTest::addColumn<QList<Done>>("done");

    QTest::newRow("step scan: stopped, measured again")
        << "Step" << false << QList<Done> { { "A.dat", false }, { "A_r1.dat", true }, { "B.dat", true } };
    QTest::newRow("quick scan: stopped, measured again")
        << "Quick" << false << QList<Done> { { "A.dat", false }, { "A_r1.dat", true }, { "B.dat", true } };
    QTest::newRow("finish first, then measured again")
        << "Step" << true << QList<Done> { { "A.dat", true }, { "A_r1.dat", true }, { "B.dat", true } };
}

// Takes the ring away during the first entry for 100 ms. Short as that is, the attempt is spoiled
// and the entry must be measured under a new name, while the second entry goes through untouched.
void tst_BeamHold::dumpDuringMeasurement()
{
    QFETCH(QString, scan);
    QFETCH(bool, finishFirst);
    QFETCH(QList<Done>, done);
    QVERIFY(
        up(RingWatch + (finishFirst ? "BEAM_WATCH_FINISH 1\n" : ""), row(1, "A.dat", scan) + row(2, "B.dat", scan)));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    whenMeasuring(0, [this] {
        ring->set(0);
        QTimer::singleShot(100, body.get(), [this] { ring->set(400); });
    });
    QSignalSpy again(&body->engine(), &Exec::measuringAgain);
    QVERIFY(pressAndWait(bodyUi(*body)->Go));
    QCOMPARE(measurements(journal()), done);
    QCOMPARE(again.size(), 1);
    QCOMPARE(again[0][0].toInt(), 0);
    QCOMPARE(again[0][2].toString(), QStringLiteral("A_r1.dat"));
    QCOMPARE(logLines().filter("Entry 1 is measured again (repeat 1) into [A_r1.dat]").size(), 1);
    // The entry's own name stays as the user wrote it.
    QCOMPARE(body->entries()[0]->ui->DataFile->text(), QStringLiteral("A.dat"));
    // Measured again from its first stage: the element, the moves, the file.
    const QStringList cmds = TargetJournal::commands(journal());
    // Two attempts at the first entry and one at the second make three.
    QCOMPARE(cmds.filter("SelectAtom").size(), 3);
    QCOMPARE(cmds.filter("MoveSHolderTo").size(), 3);
}

// Drops the beam while the run waits for the user. Nothing is being measured then, so there is
// nothing to repeat; the hold has to take effect between the answer and the first Start.
void tst_BeamHold::dumpDuringAPrompt()
{
    QVERIFY(up(RingWatch, row(1, "A.dat") + row(2, "B.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    qint64 backAt = 0;
    bool first = true;
    connect(&body->engine(), &Exec::newPrompt, body.get(), [&] {
        if (!std::exchange(first, false))
            return;
        ring->set(0);
        // Answered while the ring is at 0, so that from here on the hold is what keeps the run
        // back.
        QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); });
        QTimer::singleShot(300, body.get(), [&] {
            backAt = QDateTime::currentMSecsSinceEpoch();
            ring->set(400);
        });
    });
    QVERIFY(pressAndWait(bodyUi(*body)->Go));
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", true }, { "B.dat", true } }));
    QDateTime started;
    for (const TargetJournal::Line &l : TargetJournal::read(journal())) {
        if (l.mark == '<' && l.text.endsWith(" Start")) {
            started = l.time;
            break;
        }
    }
    QVERIFY(started.isValid());
    QVERIFY(started.toMSecsSinceEpoch() >= backAt + 300 - 20);
}

// Begins with the watch down, so the run is held from the start and the ring's swings fall into
// one hold.
void tst_BeamHold::flickerHoldsOnce()
{
    QVERIFY(up(RingWatch, row(1, "A.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    ring->set(50);
    QTRY_VERIFY(!link->watches()->allUp());
    answerPromptsAsTheyCome();
    QSignalSpy finished(&body->engine(), &Exec::finished);
    // Created while the watch is down, so its one signal can only be the final rise.
    QSignalSpy ups(link->watches(), &BeamWatchSet::allUpChanged);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    // Around the low limit, each time back for less than the settle time.
    for (double v : { 400.0, 90.0, 350.0, 99.0, 400.0 }) {
        ring->set(v);
        // 60 ms is a fifth of the settle time. 400 starts the count, 90 cancels it, 350 starts it
        // anew, 99 cancels it, and the last 400 stays and completes its 0.3 s.
        QTest::qWait(60);
    }
    QVERIFY(finished.wait(10000));
    QCOMPARE(ups.size(), 1);
    const QStringList log = logLines();
    QCOMPARE(log.filter("The run is held").size(), 1);
    QCOMPARE(log.filter("The hold is over").size(), 1);
    QCOMPARE(TargetJournal::measured(journal()), QStringList { "A.dat" });
}

// Allows one repeat and spoils both attempts, so the run must end with an error in place of a
// third try, and the second entry is never begun.
void tst_BeamHold::repeatLimit()
{
    QVERIFY(up(RingWatch + "BEAM_WATCH_REPEATS 1\n", row(1, "A.dat") + row(2, "B.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    whenMeasuring(
        0,
        [this] {
            ring->set(0);
            QTimer::singleShot(50, body.get(), [this] { ring->set(400); });
        },
        2);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), false);
    const QString msg = body->engine().ctrl()->errMsg();
    QVERIFY2(msg.startsWith("Entry 1 was measured again 1 time(s), the limit"), qPrintable(msg));
    // The target writes its journal in a process of its own, so the last stop may show a little
    // after the run has ended.
    QTRY_COMPARE(measurements(journal()), (QList<Done> { { "A.dat", false }, { "A_r1.dat", false } }));
}

// Hands the hold over from one watch to the other: the shutter closes at 0 ms, at 100 ms the ring
// falls and the shutter opens, at 200 ms the ring returns. The shutter settles at about 300 ms and
// the ring at about 500, so in between the two are not up together and the hold stays one.
void tst_BeamHold::shutterAndRing()
{
    QVERIFY(up(RingWatch + ShutterWatch, row(1, "A.dat") + row(2, "B.dat"), true, true));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    QStringList notes;
    connect(link->hold(), &BeamHold::noteChanged, body.get(), [&](const QString &n) {
        // An empty note means that nothing holds. From the others the time is cut off, as it
        // differs from run to run.
        if (!n.isEmpty())
            notes << n.section(", since", 0, 0);
    });
    whenMeasuring(0, [this] {
        shutter->set(0);
        QTimer::singleShot(100, body.get(), [this] {
            ring->set(10);
            shutter->set(1);
        });
        QTimer::singleShot(200, body.get(), [this] { ring->set(400); });
    });
    QVERIFY(pressAndWait(bodyUi(*body)->Go));
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", false }, { "A_r1.dat", true }, { "B.dat", true } }));
    QVERIFY(notes.size() >= 2);
    QCOMPARE(notes.first(), QStringLiteral("Held: shutter 0, waits for ≥ 0.5 for 0.2 s"));
    QVERIFY(notes.contains(QStringLiteral("Held: ring current 10 mA, waits for ≥ 300 mA for 0.3 s")));
    // One hold from the shutter's closing to the ring's settling.
    QCOMPARE(logLines().filter("The run is held").size(), 1);
}

// Presses Stop and Resume with the ring at 0 all the while. Stop must end the run and hide its
// note even though the beam is still gone, and the resumed run must be held afresh, not start
// measuring.
void tst_BeamHold::stopAndResumeDuringAHold()
{
    QVERIFY(up(RingWatch, row(1, "A.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    whenMeasuring(0, [this] { ring->set(0); });
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_VERIFY(link->hold()->holding());
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QVERIFY(!body->engine().running());
    QTRY_VERIFY(link->note()->isHidden());
    // Resumed during the hold, the run waits for the beam, then measures into the next name.
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(body->findChild<QRadioButton *>("ResumeFromHere"), Qt::LeftButton);
    QTest::mouseClick(bodyUi(*body)->Resume, Qt::LeftButton);
    QTRY_VERIFY(link->hold()->holding());
    QTest::qWait(200);
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", false } }));
    ring->set(400);
    QVERIFY(finished.wait(10000));
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", false }, { "A_r1.dat", true } }));
}

// In the main window as start-up builds it: the progress line says what holds the run, a
// hold longer than allowed calls someone, and the history keeps the hold and the repeat,
// whose time the estimates leave out.
void tst_BeamHold::holdsInTheHistoryTheProgressLineAndAlerts()
{
    // Must be set before up(), which reads it; the cast below relies on it too.
    asMainWindow = true;
    QVERIFY(up(RingWatch + "ALERT_HOLD_AFTER 0.2\nALERT_DESKTOP 0\n", row(1, "A.dat")));
    auto *w = static_cast<MainWindow *>(body.get());
    RunMonitor *monitor = w->runMonitor();
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    whenMeasuring(0, [this] { ring->set(0); });
    QSignalSpy notified(&monitor->alerts(), &RunAlerts::notify);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_VERIFY(link->hold()->holding());
    const qint64 heldAt = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY2(monitor->progress()->summary()->text().startsWith(
                     "Entry 1 of 1 (No. 1): Held: ring current 0 mA, waits for ≥ 300 mA for 0.3 s, since "),
        qPrintable(monitor->progress()->summary()->text()));
    QTRY_COMPARE_WITH_TIMEOUT(notified.size(), 1, 5000);
    QVERIFY(notified[0][1].toString().startsWith("Held for "));
    QVERIFY(notified[0][1].toString().endsWith(": ring current 0 mA, waits for ≥ 300 mA for 0.3 s"));
    // Stretches the hold to at least 1.5 s since heldAt: with 400 ms gone, it waits 1100 more.
    // qMax guards against a negative wait. The length matters below, where an overhead under 1 s
    // shows that the hold was not counted.
    QTest::qWait(qMax<qint64>(0, 1500 - (QDateTime::currentMSecsSinceEpoch() - heldAt)));
    ring->set(400);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), true);
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", false }, { "A_r1.dat", true } }));
    QVERIFY(!monitor->progress()->summary()->text().contains("Held"));

    // The history is read here through a second RunHistory on the same file, so what the recorder
    // still keeps back must be written first.
    monitor->recorder().flush();
    RunHistory h;
    QVERIFY(h.open(rig->historyFile()));
    const QList<RunHistory::Run> runs = h.runs();
    QCOMPARE(runs.size(), 1);
    QStringList holds;
    for (const RunHistory::Message &m : h.messages(runs[0].id)) {
        if (m.kind == RunHistory::Kind::Hold)
            holds << "hold " + m.text;
        else if (m.kind == RunHistory::Kind::HoldOver)
            holds << "over " + m.text;
        else if (m.kind == RunHistory::Kind::Repeat)
            holds << "repeat " + m.text;
    }
    // The repeat stands before the end of the hold, because it is recorded while the run is still
    // held.
    QCOMPARE(holds,
        (QStringList { "hold ring current: ring current 0 mA, waits for ≥ 300 mA for 0.3 s", "repeat 1 A_r1.dat",
            "over ring current: ring current 400 mA" }));
    // Learnt from the whole attempt alone: the 1.5 s hold and the spoiled attempt are no overhead.
    const QList<DurationModel::Sample> samples = DurationModel::samplesFrom(h);
    QCOMPARE(samples.size(), 1);
    QVERIFY2(samples[0].overhead >= 0 && samples[0].overhead < 1, qPrintable(QString::number(samples[0].overhead)));
}

// The ring answers, the shutter's node is not there: the rehearsal says so of each watch.
void tst_BeamHold::theRehearsalReportsTheWatches()
{
    asMainWindow = true;
    QVERIFY(up(RingWatch + ShutterWatch, row(1, "A.dat")));
    auto *w = static_cast<MainWindow *>(body.get());
    // Waits for the ring's watch alone; with the shutter's node absent, allUp() would not come
    // true.
    QTRY_VERIFY(link->watches()->watches()[0].up());
    Rehearsal &r = w->rehearsalWindow()->rehearsal();
    r.setTools({ QStringLiteral(STARSRELAY_PATH), QStringLiteral(SIMTARGET_PATH) });
    QSignalSpy rehearsed(&r, &Rehearsal::finished);
    QTest::mouseClick(body->findChild<QPushButton *>(QStringLiteral("Rehearse")), Qt::LeftButton);
    QVERIFY(rehearsed.wait(30000));
    QStringList found;
    for (const RehearsalReport::Problem &p : r.report().general) {
        if (p.kind == RehearsalReport::WatchNode)
            found << RehearsalReport::severityName(p.severity) + ": " + p.text;
    }
    QCOMPARE(found,
        (QStringList { "Note: Beam watch ring current on node Ring (event ChangedValue): the node answers; ring current "
                       "400 mA.",
            "Warning: Beam watch shutter on node Shut (event ChangedValue): the node does not answer; shutter: node "
            "Shut is not connected, waits for ≥ 0.5 for 0.2 s." }));
    QVERIFY(r.report().toPlainText().contains("the node does not answer"));
}

// Closed while held, the window stops the run as it would at any time; the beam's return sends nothing.
void tst_BeamHold::closingDuringAHold()
{
    QVERIFY(up(RingWatch, row(1, "A.dat") + row(2, "B.dat")));
    QTRY_VERIFY(link->watches()->allUp());
    answerPromptsAsTheyCome();
    whenMeasuring(0, [this] { ring->set(0); });
    QSignalSpy holds(link->hold(), &BeamHold::holdChanged);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_VERIFY(link->hold()->holding());
    // A question on closing would wait for an answer that no one gives here.
    body->setAskOnClose(false);
    QVERIFY(body->close());
    QVERIFY(!body->engine().running());
    QVERIFY(!link->hold()->holding());
    QCOMPARE(holds.size(), 2);
    QCOMPARE(logLines().filter("The hold ends with the run after").size(), 1);
    QTRY_COMPARE(TargetJournal::commands(journal()).filter("Stop").size(), 2); // the repeat's and the window's
    const int sent = int(TargetJournal::commands(journal()).size());
    ring->set(400);
    // Longer than the 0.3 s settle time, so a hold that was still alive would have let the run go
    // on by then.
    QTest::qWait(500);
    QCOMPARE(TargetJournal::commands(journal()).size(), sent);
    QCOMPARE(measurements(journal()), (QList<Done> { { "A.dat", false } }));
}

// Breaks the link at the target's end while the relay stays up. The hold comes from the lost link
// alone, since no watch is configured, and the target's return must be enough for the run to
// repeat the entry and finish.
void tst_BeamHold::targetGoneDuringAMeasurement()
{
    QVERIFY(up(LinkHoldOn, row(1, "A.dat") + row(2, "B.dat"), false));
    QVERIFY(link->linkHold());
    answerPromptsAsTheyCome();
    bool gone = false;
    whenMeasuring(0, [&] {
        target->stop();
        gone = true;
    });
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_VERIFY(gone);
    QTRY_VERIFY(link->linkHold()->holding());
    QVERIFY(link->held());
    QVERIFY(link->heldReason().contains("Dravik"));
    QVERIFY(target->start(
        rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), QStringList { "--journal", journal() } + Target));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), true);
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "A_r1.dat", "B.dat" }));
    const QStringList log = logLines();
    QCOMPARE(log.filter("the link is back, and the entry is measured again").size(), 1);
    QCOMPARE(log.filter("Entry 1 is measured again (repeat 1) into [A_r1.dat]").size(), 0); // no watch told it
    QVERIFY(body->lostLinkNote()->isHidden());
}

void tst_BeamHold::relayKilledDuringAMeasurement()
{
    QVERIFY(up(LinkHoldOn, row(1, "A.dat") + row(2, "B.dat"), false, false, { "--reconnect-delay", "100" }));
    body->stars()->setLinkTimes({ Stars::HandshakeTimeoutMs, 50, 200 });
    answerPromptsAsTheyCome();
    // The new relay has to listen on the old port, the one the window and the target were told.
    const quint16 port = rig->relay.port;
    bool killed = false;
    whenMeasuring(0, [&] {
        rig->relay.stop();
        killed = true;
    });
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QTRY_VERIFY(killed);
    QTRY_VERIFY(link->linkHold()->holding());
    QVERIFY(rig->relay.start(rig->dir.filePath("keys"), port));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished[0][0].toBool(), true);
    // The first measurement may have ended on the target while the link was down; its end was
    // never heard, so it was measured again under the next name.
    const QStringList measured = TargetJournal::measured(journal());
    // Looks at the last two only, so both A_r1, B and A, A_r1, B pass.
    QVERIFY2(measured.mid(measured.size() - 2) == QStringList({ "A_r1.dat", "B.dat" }), qPrintable(measured.join(" ")));
    QCOMPARE(measured.count("B.dat"), 1);
}

// The target stays away for good, and after the 0.5 s allowed the hold must end the run as failed,
// with the reason in the error message.
void tst_BeamHold::linkDoesNotComeBack()
{
    QVERIFY(up(LinkHoldOn + "LOST_LINK_GIVE_UP 0.5\n", row(1, "A.dat"), false));
    answerPromptsAsTheyCome();
    whenMeasuring(0, [this] { target->stop(); });
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][0].toBool(), false);
    QCOMPARE(body->engine().ctrl()->errMsg(), QStringLiteral("The link to Dravik did not come back within 0.5 s."));
}

// The program itself, scripted, with the lost link a hold by default: the relay killed during
// the first measurement, the target gone during the second; the run ends by itself, ok, and
// every entry has one whole measurement.
void tst_BeamHold::scriptedRunThroughARelayKillAndATargetDrop()
{
    rig = std::make_unique<LinkRig>();
    QVERIFY(rig->start("LOST_LINK_SETTLE 0.2\n"));
    // Measurements last longer than in the other tests, because here the test learns of them by
    // polling the journal and must still act before they end.
    const QStringList targetArgs = QStringList { "--journal", journal(), "--reconnect-delay", "100", "--move-time",
        "10", "--energy-time", "10", "--dark-time", "10", "--meas-time", "2500" };
    target = std::make_unique<TargetProcess>();
    QVERIFY(target->start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), targetArgs));
    const QString schedule = rig->dir.filePath(QStringLiteral("schedule.csv"));
    QVERIFY(ScratchFiles::writeFile(schedule, (row(1, "A.dat") + row(2, "B.dat") + row(3, "C.dat")).toUtf8()));
    const QString cfg = rig->dir.filePath(QStringLiteral("run.cfg"));
    QVERIFY(ScratchFiles::writeFile(cfg, "INCLUDE demo.cfg\nINCLUDE link.cfg\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(rig->dir.path());
    p.start(QStringLiteral(ZENTREL_PATH),
        { "-e", "-c", cfg, "-schedule", schedule, "-start", "-accept-prompts", "-quit-at-end", "-max-wait", "20" });
    // True once the target has noted the start of a measurement into file. The colon after the
    // bracket tells that note from the one at the end, which reads "] ended". A journal that
    // cannot be opened yet counts as not measuring.
    const auto measuring = [this](const QString &file) {
        QFile f(journal());
        return f.open(QIODevice::ReadOnly)
            && f.readAll().contains(QStringLiteral("measurement into [%1]:").arg(file).toUtf8());
    };
    const quint16 port = rig->relay.port;
    QTRY_VERIFY_WITH_TIMEOUT(measuring("A.dat"), 20000);
    rig->relay.stop();
    QVERIFY(rig->relay.start(rig->dir.filePath("keys"), port));
    QTRY_VERIFY_WITH_TIMEOUT(measuring("B.dat"), 20000);
    target->stop();
    QVERIFY(target->start(port, rig->keyFile(QStringLiteral("Dravik")), targetArgs));
    // Blocks without running the event loop, which works here because no node or window lives in
    // the test.
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains("zentrel: The run ended ok: 3 entries measured"), qPrintable(err));
    QVERIFY2(err.contains("zentrel: The run is held: the link to Dravik is lost"), qPrintable(err));
    // Cut off, each entry was measured again under its next name; none was measured whole twice.
    QCOMPARE(TargetJournal::measured(journal()), (QStringList { "A_r1.dat", "B_r1.dat", "C.dat" }));
}

QTEST_MAIN(tst_BeamHold)
#include "tst_beamhold.moc"
