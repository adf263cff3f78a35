// Another node floods the window with 10,000 requests a second during a run against the
// simulated target. The run must go on and end as without the flood, every request is
// answered, and the log window keeps the night's lines (the requests get a few lines
// only). The time from each target event that lets the engine go on to the engine's next
// command, as the target's journal has them, and the memory of this process are printed,
// for a run without the flood and for the flooded one.
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "common/residentmemory.h"
#include "common/targetprocess.h"
#include "exec/execctrl.h"
#include "exec/lostlinkwatch.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "stars/requestlogthrottle.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int Entries = 40;
#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build handles a line several times slower: beside other tests it fell
// behind 10,000 lines a second for good. A quarter of that is still a heavy load there.
constexpr int FloodRate = 2500; // lines a second
#else
constexpr int FloodRate = 10000; // lines a second
#endif
const QStringList QuickTarget { "--move-time", "5-15", "--energy-time", "5-10", "--dark-time", "5", "--meas-time",
    "20" };

// The target events and answer after which the engine sends its next command.
const QStringList Releasing { "_EvChangerMoving 0", "_EvMovingCurTh 0", "_EvEndDarkMeas", "_EvEndMeas", "_EvEndQMeas",
    "@GetBlockNum " };

struct Latencies
{
    QMap<QString, QList<qint64>> byEvent; // ms
    QList<qint64> all;
};

// From the journal lines from index `from` on: each releasing event (the last one before a
// command) to the command the target received next.
Latencies latencies(const QList<TargetJournal::Line> &lines, int from)
{
    Latencies out;
    QString pending;
    QDateTime sentAt;
    for (int i = from; i < lines.size(); ++i) {
        const TargetJournal::Line &l = lines[i];
        if (l.mark == QLatin1Char('>')) {
            const QString what = l.text.mid(l.text.indexOf(QLatin1Char(' ')) + 1);
            for (const QString &r : Releasing) {
                if (what.startsWith(r)) {
                    pending = r.trimmed();
                    sentAt = l.time;
                }
            }
        } else if (l.mark == QLatin1Char('<') && l.text.contains(QLatin1String(">Dravik.remote "))
            && !pending.isEmpty()) {
            const qint64 ms = sentAt.msecsTo(l.time);
            out.byEvent[pending] << ms;
            out.all << ms;
            pending.clear();
        }
    }
    return out;
}

qint64 percentile(QList<qint64> v, double p)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.at(std::clamp(int(p / 100 * (v.size() - 1) + 0.5), 0, int(v.size()) - 1));
}

QString summary(const Latencies &l)
{
    QStringList parts;
    for (auto it = l.byEvent.cbegin(); it != l.byEvent.cend(); ++it)
        parts << QStringLiteral("%1 median %2 max %3")
                     .arg(it.key())
                     .arg(percentile(it.value(), 50))
                     .arg(percentile(it.value(), 100));
    return QStringLiteral("%1 events: median %2 ms, p99 %3 ms, max %4 ms (%5)")
        .arg(l.all.size())
        .arg(percentile(l.all, 50))
        .arg(percentile(l.all, 99))
        .arg(percentile(l.all, 100))
        .arg(parts.join(QStringLiteral("; ")));
}

} // namespace

class tst_BodyFlood : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runGoesOnUnderAFlood();

private:
    // One run of the whole schedule from the first entry; false when it does not end ok.
    bool runOnce();
    QString journal() const { return rig->dir.filePath(QStringLiteral("journal.txt")); }

    std::unique_ptr<LinkRig> rig;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<Body> body;
};

void tst_BodyFlood::initTestCase()
{
    LinkRig::loadElements();
}

bool tst_BodyFlood::runOnce()
{
    QSignalSpy finished(&body->engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(*body)->Stop, Qt::LeftButton);
    QTest::mouseClick(bodyUi(*body)->Go, Qt::LeftButton);
    return body->engine().running() && finished.wait(120000) && finished.at(0).at(0).toBool();
}

void tst_BodyFlood::runGoesOnUnderAFlood()
{
    rig = std::make_unique<LinkRig>();
    // A sanitizer build of the window answers 10,000 requests a second only just; the relay
    // must not drop it for the backlog that a release build never has.
    rig->relayOptions = QStringList { "--max-queue", QString::number(64 << 20) };
    QVERIFY(rig->start());
    target = std::make_unique<TargetProcess>();
    QVERIFY(target->start(
        rig->relay.port, rig->keyFile(QStringLiteral("Dravik")), QStringList { "--journal", journal() } + QuickTarget));
    body = std::make_unique<Body>();
    body->show();
    for (int i = 0; i < Entries; ++i) {
        body->newAtBottom();
        ScheduleEdit *e = body->entries().last();
        e->ui->HolderNo->setText(QString::number(i + 1));
        e->ui->DataFile->setText(QStringLiteral("flood-%1").arg(i + 1));
        e->ui->MeasDark->setCurrentIndex(i % 2);
    }
    connect(&body->engine(), &Exec::newPrompt, body.get(),
        [this] { QTimer::singleShot(0, body.get(), [this] { answerPrompts(*body); }); });
    QTRY_VERIFY_WITH_TIMEOUT(body->lostLinkWatch()->linkUp(), 10000);

    // Without the flood: once to show every entry (the first showing costs memory), and
    // once to measure.
    QVERIFY(runOnce());
    const int calmStart = int(TargetJournal::read(journal()).size());
    const long calmRssStart = residentKiB();
    QVERIFY(runOnce());
    const long calmRssEnd = residentKiB();
    const Latencies calm = latencies(TargetJournal::read(journal()), calmStart);
    const int calmEnd = int(TargetJournal::read(journal()).size());

    // With it: requests nobody knows, which the window answers and logs.
    QProcess flood;
    flood.setProgram(QStringLiteral(FLOODNODE_PATH));
    flood.setArguments({ "--port", QString::number(rig->relay.port), "--key-file",
        rig->keyFile(QStringLiteral("Other")), "--rate", QString::number(FloodRate), "--kind", "request" });
    flood.start();
    QVERIFY(flood.waitForStarted(5000));
    QVERIFY(QTest::qWaitFor([&] { return flood.canReadLine(); }, 10000));
    QCOMPARE(flood.readLine().trimmed(), QByteArray("logged in as Other"));
    // Under way: the first requests have been answered and logged.
    QTRY_VERIFY_WITH_TIMEOUT(LogWindow::lines(*body).filter(QStringLiteral("**** Er: FloodRequest")).size() > 0, 10000);
    // Resident memory as each entry starts.
    QList<long> rss { residentKiB() };
    connect(&body->engine(), &Exec::executing, this, [&rss] { rss << residentKiB(); });
    QElapsedTimer t;
    t.start();
    QVERIFY(runOnce());
    const double runS = t.nsecsElapsed() / 1e9;
    rss << residentKiB();
    // It ends once its standard input closes; the window goes on reading meanwhile.
    flood.closeWriteChannel();
    const bool ended = QTest::qWaitFor([&] { return flood.state() == QProcess::NotRunning; }, 60000);
    const QByteArray floodErrors = flood.readAllStandardError() + rig->relay.proc.readAllStandardError();
    QVERIFY2(ended, floodErrors.constData());
    const QByteArray floodFigures = flood.readAllStandardOutput().trimmed();
    QVERIFY2(flood.exitCode() == 0, floodErrors.constData()); // never dropped by the relay

    // The run went on: every run measured every entry, in order.
    QStringList expected;
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < Entries; ++i)
            expected << QStringLiteral("flood-%1").arg(i + 1);
    }
    QCOMPARE(TargetJournal::measured(journal()), expected);
    QVERIFY(body->stars()->isConnected());
    // The log window keeps the night's lines: the requests fill it with a few lines only.
    QVERIFY(body->logWindow()->findChild<QTextEdit *>()->document()->blockCount() <= 2001);
    const QStringList log = LogWindow::lines(*body);
    QCOMPARE(log.filter(QStringLiteral("**** Er: FloodRequest")).size(), RequestLogThrottle::BurstLines);
    QCOMPARE(log.filter(QStringLiteral("@FloodRequest Er: Unknown Command")).size(), RequestLogThrottle::BurstLines);
    // Every data file name of the flooded run is still in view.
    QVERIFY(log.filter(QStringLiteral("---- Snd Pelnor>Dravik.remote SetXafsFileName flood-")).size() >= Entries);

    const Latencies flooded = latencies(TargetJournal::read(journal()), calmEnd);
    qInfo("target event to the next command, without the flood: %s", qPrintable(summary(calm)));
    qInfo("with %d lines/s from another node: %s", FloodRate, qPrintable(summary(flooded)));
    const int half = int(rss.size()) / 2;
    qInfo("flooded run of %d entries in %.1f s; flood node: %s", Entries, runS, floodFigures.constData());
    qInfo("resident memory of the window's process: run without the flood %ld KiB at its start, %ld KiB at its end; "
          "flooded run %ld KiB at its first entry, %ld KiB halfway, %ld KiB at its end, %ld KiB at most",
        calmRssStart, calmRssEnd, rss.first(), rss.at(half), rss.last(), *std::max_element(rss.cbegin(), rss.cend()));
}

QTEST_MAIN(tst_BodyFlood)
#include "tst_bodyflood.moc"
