// Other nodes of the Stars server during a run: a flood of events and answers (block counts
// and end events among them, one count far beyond any entry), lines of a megabyte, a key in
// what the target says, a target that answers a count beyond an entry's blocks; a run cut off
// by a kill, once with the history's disk full; a server that closes every connection right
// after the login. Against the stand-in relay, the simulated target and a node made for the
// test (floodnode), all from the same set-up: the run's commands are checked against the
// target's journal, the run history's size, contents and permissions and the memory of this
// process are bounded and printed.
#include "app/mainwindow.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/residentmemory.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "history/resumeoffer.h"
#include "history/runhistory.h"
#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "schedule/body.h"
#include "stars/stars.h"
#include "text/repeatthrottle.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr int Entries = 6;
const QStringList QuickTarget { "--move-time", "5", "--energy-time", "5", "--dark-time", "5", "--meas-time", "300" };
// Bounds the fixed faults kept far below: one run of six entries, whatever the others send.
constexpr qint64 HistoryBound = 12 << 20; // bytes of the history's files, its journal (up to 4 MB) included
constexpr int MessageBound = 2000; // messages of the run
constexpr qint64 TextBound = 256 << 10; // characters of their texts
constexpr long MemoryBound = 200 << 10; // KiB the process may grow by during the run

// The flood of the other node in most rows: events and answers only the target may send,
// each line echoing this program's keys.
const QStringList HostileFlood { "--rate", "10000", "--kind", "hostile", "--text", LinkRig::PelnorKeys.join(' ') };

// Step scans of the standard XAFS set (the target's block count 4), one with a dark measurement.
QString rows(const QString &secondFile)
{
    QString out;
    for (int i = 0; i < Entries; ++i) {
        const QString file = i == 1 && !secondFile.isEmpty() ? secondFile : QStringLiteral("peer-%1").arg(i + 1);
        out += QStringLiteral("%1,S%1,,,%2,Cu,K,%3,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n")
                   .arg(i + 1)
                   .arg(file, i == 2 ? QStringLiteral("Y") : QStringLiteral("-"));
    }
    return out;
}

// Debug lines about a quote left open in a received line, and the handler they pass on to.
int oddQuoteLines = 0;
QtMessageHandler previousHandler = nullptr;
void countOddQuotes(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtDebugMsg && msg.contains(QLatin1String("started from quote but not ended"))) {
        ++oddQuoteLines;
        return;
    }
    previousHandler(type, context, msg);
}

qint64 historyBytes(const QString &path)
{
    qint64 n = 0;
    for (const QString &suffix : { "", "-wal", "-shm" })
        n += QFileInfo(path + suffix).size();
    return n;
}

QByteArray historyContent(const QString &path)
{
    QByteArray all;
    for (const QString &suffix : { "", "-wal" })
        all += ScratchFiles::readAll(path + suffix);
    return all;
}

} // namespace

class tst_HostilePeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aRunAmongOtherNodes_data();
    void aRunAmongOtherNodes();
    void anOfferAfterAKill_data();
    void anOfferAfterAKill();
    void aFlappingServer();

private:
    // The relay (with these options), the target, the schedule of Entries rows, and the
    // run history in a folder not made yet.
    bool up(const QStringList &relayOptions, const QStringList &targetOptions, const QString &secondFile = QString());
    // The other node, logged in, its flood under way.
    bool startOther(const QStringList &flood);
    // Its figures, once it has ended.
    QByteArray stopOther();
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }
    QString schedulePath() const { return rig->dir.filePath(QStringLiteral("schedule.csv")); }
    QString historyFile() const { return rig->dir.filePath(QStringLiteral("history/run-history.sqlite")); }

    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<MainWindow> body;
    std::unique_ptr<QProcess> other;
};

void tst_HostilePeers::initTestCase()
{
    LinkRig::loadElements();
}

void tst_HostilePeers::cleanup()
{
    if (other && other->state() != QProcess::NotRunning) {
        other->kill();
        other->waitForFinished(5000);
    }
    other.reset();
    body.reset();
    target.reset();
    rig.reset();
}

bool tst_HostilePeers::up(const QStringList &relayOptions, const QStringList &targetOptions, const QString &secondFile)
{
    rig = std::make_unique<LinkRig>();
    rig->relayOptions = relayOptions;
    if (!rig->start(QStringLiteral("RUN_HISTORY_FILE \"%1\"\n").arg(historyFile()).toUtf8()))
        return false;
    target = std::make_unique<TargetProcess>();
    return target->start(rig->relay.port, rig->keyFile(QStringLiteral("Dravik")),
               QStringList { "--journal", journal() } + QuickTarget + targetOptions)
        && ScratchFiles::writeFile(schedulePath(), rows(secondFile).toUtf8());
}

bool tst_HostilePeers::startOther(const QStringList &flood)
{
    other = std::make_unique<QProcess>();
    other->setProgram(QStringLiteral(FLOODNODE_PATH));
    other->setArguments(
        QStringList { "--port", QString::number(rig->relay.port), "--key-file", rig->keyFile(QStringLiteral("Other")) }
        + flood);
    other->start();
    if (!other->waitForStarted(5000) || !QTest::qWaitFor([this] { return other->canReadLine(); }, 10000)
        || other->readLine().trimmed() != "logged in as Other")
        return false;
    QTest::qWait(200); // under way before the run starts
    return true;
}

QByteArray tst_HostilePeers::stopOther()
{
    other->closeWriteChannel();
    if (!QTest::qWaitFor([this] { return other->state() == QProcess::NotRunning; }, 60000) || other->exitCode() != 0)
        return QByteArray();
    return other->readAllStandardOutput().trimmed().split('\n').last();
}

void tst_HostilePeers::aRunAmongOtherNodes_data()
{
    QTest::addColumn<QStringList>("flood"); // floodnode's options; empty: no other node
    QTest::addColumn<QStringList>("targetOptions");
    QTest::addColumn<QString>("secondFile"); // data file of entry 2; empty: the usual one
    QTest::addColumn<QString>("stopsWith"); // the text the run stops with; empty: it ends ok

    const QStringList flood = HostileFlood;
    QTest::newRow("events and answers, 10000 a second, block counts among them")
        << flood << QStringList() << QString() << QString();
    QTest::newRow("lines of 10 kB, a hundred a second")
        << QStringList { "--rate", "100", "--kind", "hostile", "--payload", "10000" } << QStringList() << QString()
        << QString();
    QTest::newRow("lines of a megabyte, ten a second")
        << QStringList { "--rate", "10", "--kind", "hostile", "--payload", "1000000" } << QStringList() << QString()
        << QString();
    // The target names the data file in its error event: the key is in the target's own line.
    QTest::newRow("a key in the target's own event")
        << flood << QStringList { "--fail-file", LinkRig::PelnorKeys.at(1) } << LinkRig::PelnorKeys.at(1)
        << QStringLiteral("Cannot open the data file [%1]").arg(LinkRig::PelnorKeys.at(1));
    QTest::newRow("the target answers a count beyond an entry's blocks")
        << flood << QStringList { "--block-counts", "100000,3,4" } << QString()
        << QStringLiteral("The target answered GetBlockNum with 100000: an entry has at most 10 blocks.");
}

void tst_HostilePeers::aRunAmongOtherNodes()
{
    QFETCH(QStringList, flood);
    QFETCH(QStringList, targetOptions);
    QFETCH(QString, secondFile);
    QFETCH(QString, stopsWith);

    // Lines of a megabyte pass the relay, and a window slowed by the flood is not dropped.
    QVERIFY(up({ "--max-line", "2000000", "--max-queue", QString::number(256 << 20) }, targetOptions, secondFile));
    body = std::make_unique<MainWindow>();
    body->show();
    // As the user who looks into a night's trouble: every line of the log, verbose ones too.
    body->logWindow()->findChild<QCheckBox *>(QStringLiteral("Verbose"))->setChecked(true);
    QVERIFY(body->openSchedule(schedulePath(), true));
    QTRY_VERIFY_WITH_TIMEOUT(!body->isLoading() && body->engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); }); });
    oddQuoteLines = 0;
    previousHandler = qInstallMessageHandler(countOddQuotes);
    const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    if (!flood.isEmpty())
        QVERIFY(startOther(flood));

    const long rssStart = residentKiB();
    long rssMax = rssStart;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&rssMax] { rssMax = std::max(rssMax, residentKiB()); });
    sampler.start(50);
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    QVERIFY(body->engine().running());
    QVERIFY(finished.wait(120000));
    const double runS = t.nsecsElapsed() / 1e9;
    sampler.stop();
    QByteArray figures;
    if (!flood.isEmpty()) {
        figures = stopOther();
        QVERIFY(!figures.isEmpty());
    }
    QTRY_COMPARE(TargetJournal::commands(journal()).last(), QStringLiteral("SetZentrel 0"));
    body->runMonitor()->recorder().flush();

    // The commands went as without the other node: four times for every entry measured,
    // which the target counts; no other count reached the engine.
    const QStringList cmds = TargetJournal::commands(journal());
    const QStringList measured = TargetJournal::measured(journal());
    if (stopsWith.isEmpty()) {
        QVERIFY(finished.at(0).at(0).toBool());
        QStringList expected;
        for (int i = 0; i < Entries; ++i)
            expected << QStringLiteral("peer-%1").arg(i + 1);
        QCOMPARE(measured, expected);
        QCOMPARE(cmds.filter(QStringLiteral("SetMeasTime ")).size(), 4 * Entries);
        QCOMPARE(cmds.count(QStringLiteral("Start")), Entries);
    } else {
        QVERIFY(!finished.at(0).at(0).toBool());
        QVERIFY2(body->engine().ctrl()->errMsg().contains(stopsWith), qPrintable(body->engine().ctrl()->errMsg()));
        QVERIFY(measured.size() <= 1);
        if (stopsWith.contains(QLatin1String("GetBlockNum")))
            QVERIFY(cmds.filter(QStringLiteral("SetMeasTime ")).isEmpty());
    }

    // The history keeps this program's commands and the target's lines, not the others'.
    // The history's folder and file were made for the user alone.
    QCOMPARE(QFileInfo(historyFile()).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QFileInfo(QFileInfo(historyFile()).path()).permissions()
            & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const qint64 bytes = historyBytes(historyFile());
    QVERIFY2(bytes < HistoryBound, qPrintable(QString::number(bytes)));
    const QByteArray content = historyContent(historyFile());
    QVERIFY(!content.contains("FloodEvent") && !content.contains("FloodAnswer") && !content.contains("ppppp"));
    // The keys echoed are nowhere in the files (in the key row the user named a data file so,
    // which the schedule's rows keep).
    if (secondFile.isEmpty()) {
        for (const QString &key : LinkRig::PelnorKeys + LinkRig::DravikKeys + LinkRig::OtherKeys)
            QVERIFY2(!content.contains(key.toLatin1()), qPrintable(key));
    }
    RunHistory h;
    QVERIFY(h.open(historyFile()));
    const QList<RunHistory::Message> msgs = h.messages(h.runs().last().id);
    qint64 text = 0;
    for (const RunHistory::Message &m : msgs)
        text += m.text.size() + m.peer.size();
    QVERIFY2(msgs.size() < MessageBound, qPrintable(QString::number(msgs.size())));
    QVERIFY2(text < TextBound, qPrintable(QString::number(text)));
    QStringList notes;
    for (const RunHistory::Message &m : msgs) {
        QVERIFY(m.peer != QLatin1String("Other") || m.kind == RunHistory::Kind::Note);
        if (m.kind == RunHistory::Kind::Note && m.text.startsWith(QLatin1String("not recorded: ")))
            notes << m.text;
    }
    // Lines the client takes are counted; lines past its cap never get that far.
    const int payload = flood.contains(QStringLiteral("--payload"))
        ? flood.at(flood.indexOf(QStringLiteral("--payload")) + 1).toInt()
        : 0;
    const bool tooLong = payload > Stars::MaxLineBytes;
    if (!flood.isEmpty() && !tooLong)
        QVERIFY2(!notes.filter(QStringLiteral("from Other, not the target")).isEmpty(), qPrintable(notes.join('\n')));
    if (tooLong)
        QVERIFY(!LogWindow::lines(*body).filter(QStringLiteral("bytes, longer than 65536, was dropped.")).isEmpty());
    if (!secondFile.isEmpty()) {
        // What the target said of the file, as the history keeps it.
        const auto masked = std::find_if(msgs.cbegin(), msgs.cend(),
            [](const RunHistory::Message &m) { return m.text.contains(QLatin1String("Cannot open the data file [***]")); });
        QVERIFY(masked != msgs.cend());
        QVERIFY(std::none_of(msgs.cbegin(), msgs.cend(),
            [&secondFile](const RunHistory::Message &m) { return m.text.contains(QLatin1String("[") + secondFile); }));
    }

    // The log view holds no line longer than the cut and none of this program's keys,
    // and the memory stayed bounded.
    const QString view = body->logWindow()->findChild<QTextEdit *>()->toPlainText();
    for (const QString &key : LinkRig::PelnorKeys)
        QVERIFY2(!view.contains(key), qPrintable(key));
    qsizetype longest = 0;
    for (const QStringView line : QStringView(view).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    QVERIFY2(longest < 4096 + 128, qPrintable(QString::number(longest)));
    QVERIFY2(rssMax - rssStart < MemoryBound, qPrintable(QString::number(rssMax - rssStart)));
    // Thousands of lines with a quote left open, a few lines of the developer log.
    QVERIFY2(oddQuoteLines <= RepeatThrottle::Burst, qPrintable(QString::number(oddQuoteLines)));
    qInfo("run of %d entries in %.1f s; history %lld bytes on disk, %lld messages of %lld characters; resident memory %ld KiB at the start, %ld KiB at most; "
          "longest log line %lld characters; %d debug lines on open quotes; other node: %s",
        Entries, runS, bytes, qint64(msgs.size()), text, rssStart, rssMax, qint64(longest), oddQuoteLines, figures.isEmpty() ? "none" : figures.constData());
}

void tst_HostilePeers::anOfferAfterAKill_data()
{
    QTest::addColumn<bool>("diskFull"); // from the third entry's start to the kill
    QTest::newRow("killed as a measurement ends") << false;
    QTest::newRow("killed with the disk full since the third entry") << true;
}

// The program itself, started as a night's run is, beside the other node; killed, the
// record of its run tells the next start what it knows and from when it knows nothing.
void tst_HostilePeers::anOfferAfterAKill()
{
    QFETCH(bool, diskFull);
    QVERIFY(up({}, {}));
    QVERIFY(startOther({ "--rate", "1000", "--kind", "hostile", "--text", LinkRig::PelnorKeys.join(' ') }));
    const QString config = rig->dir.filePath(QStringLiteral("beamline.cfg"));
    QVERIFY(ScratchFiles::writeFile(config,
        QStringLiteral("INCLUDE \"%1\"\nINCLUDE \"%2\"\n")
            .arg(rig->dir.filePath(QStringLiteral("demo.cfg")), rig->dir.filePath(QStringLiteral("link.cfg")))
            .toUtf8()));
    QProcess program;
    program.setWorkingDirectory(rig->dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    // A file at its size limit fails the write, as a full disk does, instead of ending the program.
    program.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_IGN); });
    program.start(QStringLiteral(ZENTREL_PATH),
        { "-e", "-c", config, "-schedule", schedulePath(), "-start", "-accept-prompts", "-quit-at-end" });
    QVERIFY(program.waitForStarted(5000));
    const auto starts = [this] { return TargetJournal::commands(journal()).count(QStringLiteral("Start")); };

    qint64 fullFrom = 0;
    if (diskFull) {
        QVERIFY(QTest::qWaitFor([&] { return starts() == 2; }, 30000));
        // No file of the program grows from here on: the history's journal is full.
        const qint64 size = std::max(QFileInfo(historyFile()).size(), QFileInfo(historyFile() + "-wal").size());
        const rlimit lim { rlim_t(size), rlim_t(size) };
        QCOMPARE(prlimit(pid_t(program.processId()), RLIMIT_FSIZE, &lim, nullptr), 0);
        fullFrom = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(QTest::qWaitFor([&] { return starts() == 4; }, 30000));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return TargetJournal::measured(journal()).size() == 2; }, 30000));
    }
    program.kill();
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    const QByteArray figures = stopOther();
    QVERIFY(!figures.isEmpty());

    RunHistory h;
    QVERIFY2(h.open(historyFile()), qPrintable(h.errorString()));
    const std::optional<RunHistory::Unfinished> u = h.unfinishedRun();
    QVERIFY(u);
    const QString offer = ResumeOffer(*u).text(ResumeOffer::Match::Same);
    QVERIFY2(!offer.contains(QLatin1String("\"\"")) && !offer.contains(QLatin1String("Entry -")), qPrintable(offer));
    QVERIFY2(offer.contains(QLatin1String("Measured to the end: entries 1")), qPrintable(offer));
    const QString gap = QStringLiteral("The record of this run has a gap from ");
    QCOMPARE(offer.contains(gap), diskFull);
    if (diskFull) {
        // From when the writes failed, give or take the second the journal took to tell.
        QVERIFY(u->gapFrom.isValid());
        QVERIFY2(std::abs(u->gapFrom.toMSecsSinceEpoch() - fullFrom) < 5000,
            qPrintable(u->gapFrom.toString(Qt::ISODateWithMs)));
    } else {
        // Killed with entry 2 still running, between its end and entry 3's start, or in entry 3.
        const bool between = offer.contains(QLatin1String("No entry was running"))
            && offer.contains(QLatin1String("Measured to the end: entries 1, 2."));
        QVERIFY2(offer.contains(QLatin1String("Entry 2 was running")) || offer.contains(QLatin1String("Entry 3 was running"))
                || between,
            qPrintable(offer));
    }
    QVERIFY(!historyContent(historyFile()).contains(LinkRig::PelnorKeys.first().toLatin1()));
    qInfo().noquote() << offer;
    qInfo("other node: %s", figures.constData());
}

// A server that accepts the login and closes at once is tried at growing intervals, as a
// dead one is: the series starts again only after a connection that lasted.
void tst_HostilePeers::aFlappingServer()
{
    QVERIFY(up({ "--close-after-login", "Pelnor" }, {}));
    body = std::make_unique<MainWindow>();
    QStringList delays;
    connect(body->stars(), &Stars::log, this, [&delays](const QString &m) {
        if (m.startsWith(QLatin1String("Connection to Stars lost")))
            delays << m.section(QLatin1String("Reconnecting in "), 1).chopped(3);
    });
    Stars::LinkTimes quick = body->stars()->linkTimes();
    quick.firstRetryMs = 50;
    quick.maxRetryMs = 400;
    body->stars()->setLinkTimes(quick);
    body->stars()->connectToStars();
    QTRY_VERIFY_WITH_TIMEOUT(delays.size() >= 6, 20000);
    QCOMPARE(delays.mid(0, 6), (QStringList { "0.05", "0.1", "0.2", "0.4", "0.4", "0.4" }));
    qInfo() << "delays announced after each loss (s):" << delays;
}

QTEST_MAIN(tst_HostilePeers)
#include "tst_hostilepeers.moc"
