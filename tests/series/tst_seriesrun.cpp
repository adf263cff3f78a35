// A series run by the engine through the Stars client and the stand-in relay against the
// simulated target: passes over a four-entry schedule, scans of each entry in a row, both,
// and runs stopped and resumed in a pass and in a scan. What the target received and
// measured is read back from its journal and compared with what the rules of a series give
// for the entries, worked out here.
#include "app/config.h"
#include "app/setuptables.h"
#include "common/enginelink.h"
#include "common/entrybuilder.h"
#include "common/journallines.h"
#include "common/relayprocess.h"
#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"
#include "common/targetprocess.h"
#include "common/testdata.h"
#include "exec/exec.h"
#include "exec/execctrl.h"
#include "physics/xraydatabase.h"
#include "series/series.h"
#include "stars/stars.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString Header = QStringLiteral("Pelnor>Dravik.remote ");
// Moves of 1 to 10 ms, measurements of 60 ms: long enough for a Stop to meet one under way.
const QStringList Timing { "--time-scale", "0.001", "--move-time", "1000-10000", "--energy-time", "1000-8000",
    "--meas-time", "60000" };
constexpr int RunTimeoutMs = 60000;

// One entry of the schedule: a step scan of two user blocks, without dark measurement.
struct Sample
{
    QString element;
    int z = 0;
    int mono = 0; // monochromator row of the edge (data/exec.cfg); both edges share mirror row 0
    QString holder;
    QString stem; // data file name without ".dat"
    QStringList starts; // eV
    QString energy; // "SetCurrentEnergy" of the first node, keV
};

const QStringList CuStarts { "8679", "8979", "9279" };
const QStringList FeStarts { "6962", "7112", "7412" };
const QList<Sample> Four {
    { "Cu", 29, 1, "1", "a", CuStarts, "8.679" },
    { "Cu", 29, 1, "2", "b", CuStarts, "8.679" },
    { "Fe", 26, 0, "3", "c", FeStarts, "6.962" },
    { "Fe", 26, 0, "4", "d", FeStarts, "6.962" },
};

// The name of a scan as the series documents it.
QString fileOf(const Sample &s, int pass, int scan)
{
    QString name = s.stem;
    if (pass > 1)
        name += QStringLiteral("_p%1").arg(pass);
    if (scan > 1)
        name += QStringLiteral("_s%1").arg(scan);
    return name + QStringLiteral(".dat");
}

struct Expected
{
    QStringList commands;
    QStringList prompts; // "PASS:ENTRY:SCAN:KIND"
    QStringList measured;
};

// A series nobody stops: the first scan of an entry is compared with the entry set up before
// it (the first of the run with nothing, so it raises every prompt and moves both), and a scan
// that follows one of the same entry begins with the mode.
Expected expectedSeries(const QList<Sample> &entries, int passes, int scans)
{
    Expected x;
    QStringList &c = x.commands;
    c << "SetZentrel 1";
    const Sample *prev = nullptr;
    for (int p = 1; p <= passes; ++p) {
        for (int i = 0; i < entries.size(); ++i) {
            const Sample &e = entries[i];
            for (int s = 1; s <= scans; ++s) {
                const QString file = fileOf(e, p, s);
                if (s == 1) {
                    const auto prompt
                        = [&](PromptType t) { x.prompts << QStringLiteral("%1:%2:1:%3").arg(p).arg(i).arg(t); };
                    if (!prev || prev->z != e.z)
                        prompt(PromptICGases);
                    if (!prev)
                        prompt(PromptHOCMMode);
                    if (!prev || prev->mono != e.mono)
                        prompt(PromptMonoMode);
                    c << QStringLiteral("SelectAtom %1").arg(e.z) << "SelectEdge 0";
                    if (!prev || prev->energy != e.energy)
                        c << "SetCurrentEnergy " + e.energy;
                    if (!prev || prev->holder != e.holder)
                        c << "MoveSHolderTo " + e.holder;
                    prev = &e;
                }
                c << "SetXafsMode 0"
                  << "SelectXafsMeasMode 20"
                  << "SetXafsFileName " + file << "SetXafsMeasComment " + e.stem << "SetBlockUnit 0"
                  << "SetBlockNum 2" << QStringLiteral("SetBlock 0 %1 %2 0 1 100").arg(e.starts[0], e.starts[1])
                  << QStringLiteral("SetBlock 1 %1 %2 0 1 200").arg(e.starts[1], e.starts[2])
                  << "SetXafsFileName " + file << "Start";
                x.measured << file;
            }
        }
    }
    c << "Stop"
      << "SetZentrel 0";
    return x;
}

QStringList withHeader(const QStringList &commands)
{
    return JournalLines::withHeader(Header, commands);
}

using JournalLines::firstDifference;

// Where a run is stopped: the measurement of this scan has begun at the target.
struct StopAt
{
    int pass = 1;
    int entry = 0;
    int scan = 1;
};

} // namespace

Q_DECLARE_METATYPE(StopAt)

class tst_SeriesRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void uninterrupted_data();
    void uninterrupted();
    void stoppedAndResumed_data();
    void stoppedAndResumed();

private:
    bool startAll();
    void buildSchedule(const QList<Sample> &entries);
    QStringList journalLines(int atLeast) const;

    std::unique_ptr<ScratchWorkDir> m_tmp;
    QString m_keyDir;
    QString m_journal;
    RelayProcess m_relay;
    std::unique_ptr<TargetProcess> m_target;
    std::unique_ptr<Exec> m_exec;
    std::unique_ptr<Stars> m_stars;
    std::unique_ptr<EngineLink> m_link;
    Series m_series;
    std::unique_ptr<Schedule> m_schedule;
    QStringList m_prompts;
};

void tst_SeriesRun::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false"));
    Config::clear();
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("exec.cfg"))));
    SetupTables::instance().build();
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
    m_tmp = std::make_unique<ScratchWorkDir>();
    QVERIFY(m_tmp->isValid());
    m_keyDir = m_tmp->filePath(QStringLiteral("keys"));
    QVERIFY(QDir().mkpath(m_keyDir));
    QVERIFY(ScratchFiles::writeFile(m_keyDir + QStringLiteral("/Pelnor.key"), "pel-0\npel-1\n"));
    QVERIFY(ScratchFiles::writeFile(m_keyDir + QStringLiteral("/Dravik.key"), "drv-0\ndrv-1\n"));
    QVERIFY(m_relay.start(m_keyDir));
}

void tst_SeriesRun::cleanupTestCase()
{
    m_relay.stop();
    m_tmp.reset();
}

void tst_SeriesRun::cleanup()
{
    m_link.reset();
    m_stars.reset();
    m_exec.reset();
    m_schedule.reset();
    m_prompts.clear();
    m_target.reset();
    QFile::remove(m_journal);
}

// The target, and the engine on a Stars client with the series as its plan; every prompt
// is noted and answered at once.
bool tst_SeriesRun::startAll()
{
    m_journal = m_tmp->filePath(QStringLiteral("journal.txt"));
    m_target = std::make_unique<TargetProcess>();
    if (!m_target->start(
            m_relay.port, m_keyDir + QStringLiteral("/Dravik.key"), QStringList { "--journal", m_journal } + Timing))
        return false;
    m_exec = std::make_unique<Exec>();
    m_stars = std::make_unique<Stars>();
    m_stars->setNameOnStars(QStringLiteral("Pelnor"));
    m_stars->setKeyFile(m_keyDir + QStringLiteral("/Pelnor.key"));
    m_stars->setHost(QStringLiteral("127.0.0.1"));
    m_stars->setPort(QString::number(m_relay.port));
    m_link = std::make_unique<EngineLink>(*m_stars, *m_exec);
    m_exec->setup(m_stars.get(), m_link->remoteName());
    m_exec->setRepeatPlan(&m_series);
    Exec *exec = m_exec.get();
    connect(exec, &Exec::newPrompt, this, [this, exec](const QString &, PromptType t) {
        m_prompts << QStringLiteral("%1:%2:%3:%4").arg(exec->pass()).arg(exec->execP()).arg(exec->scan()).arg(int(t));
        QTimer::singleShot(0, exec, [exec, t] { exec->noticedPromptOk(t); });
    });
    m_stars->connectToStars();
    return QTest::qWaitFor([this] { return m_exec->ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
}

void tst_SeriesRun::buildSchedule(const QList<Sample> &entries)
{
    QList<EntryPlan> plans;
    for (const Sample &s : entries) {
        plans << EntryPlan()
                     .at(s.holder)
                     .target(s.element)
                     .named(s.stem + QStringLiteral(".dat"))
                     .comments(s.stem)
                     .blocks(0, s.starts, { "100", "200" });
    }
    m_schedule = std::make_unique<Schedule>(plans);
}

QStringList tst_SeriesRun::journalLines(int atLeast) const
{
    (void)QTest::qWaitFor([&] { return TargetJournal::received(m_journal).size() >= atLeast; }, 10000);
    return TargetJournal::received(m_journal);
}

void tst_SeriesRun::uninterrupted_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scans");
    QTest::newRow("one pass of one scan, as a plain run") << 1 << 1;
    QTest::newRow("3 passes") << 3 << 1;
    QTest::newRow("3 scans of each entry") << 1 << 3;
    QTest::newRow("3 passes of 3 scans") << 3 << 3;
}

void tst_SeriesRun::uninterrupted()
{
    QFETCH(int, passes);
    QFETCH(int, scans);

    m_series.setSetting({ passes, scans });
    QVERIFY(startAll());
    buildSchedule(Four);
    const Expected x = expectedSeries(Four, passes, scans);
    QSignalSpy finished(m_exec.get(), &Exec::finished);
    // What the status panel shows as each scan begins.
    QStringList steps, expectedSteps;
    connect(m_exec.get(), &Exec::executing, this, [&] { steps << m_exec->ctrl()->stepText(); });
    for (int p = 1; p <= passes; ++p) {
        for (int i = 0; i < Four.size(); ++i) {
            for (int s = 1; s <= scans; ++s)
                expectedSteps << RepeatPlan::progressText(p, passes, s, scans);
        }
    }

    m_exec->start(Exec::FromInit, m_schedule->list);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, RunTimeoutMs);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(m_exec->execP(), int(Four.size()));
    QCOMPARE(m_exec->pass(), passes);

    const QStringList expected = withHeader(QStringList { "RemoteOn" } + x.commands);
    const QString diff = firstDifference(journalLines(int(expected.size())), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(TargetJournal::measured(m_journal), x.measured);
    QCOMPARE(m_prompts, x.prompts);
    QCOMPARE(steps, expectedSteps);
}

void tst_SeriesRun::stoppedAndResumed_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scans");
    QTest::addColumn<StopAt>("at");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("afterItsEnd"); // stopped once the scan's measurement ended, not during it

    QTest::newRow("stopped in pass 2 at entry c, resumed from here")
        << 3 << 1 << StopAt { 2, 2, 1 } << int(Exec::FromHere) << false;
    QTest::newRow("stopped at scan 2 of entry b, resumed from here")
        << 1 << 3 << StopAt { 1, 1, 2 } << int(Exec::FromHere) << false;
    QTest::newRow("stopped at scan 3 of entry b in pass 2, resumed from here")
        << 2 << 3 << StopAt { 2, 1, 3 } << int(Exec::FromHere) << false;
    QTest::newRow("stopped at scan 2 of entry b, resumed from the next entry")
        << 1 << 3 << StopAt { 1, 1, 2 } << int(Exec::FromNext) << false;
    QTest::newRow("stopped at the last entry of pass 1, resumed from the next entry")
        << 2 << 1 << StopAt { 1, 3, 1 } << int(Exec::FromNext) << false;
    QTest::newRow("stopped at the end of scan 2 of entry b, resumed from here: scan 3 follows")
        << 1 << 3 << StopAt { 1, 1, 2 } << int(Exec::FromHere) << true;
    QTest::newRow("stopped at the end of the last scan of pass 1, resumed from here: pass 2 follows")
        << 2 << 2 << StopAt { 1, 3, 2 } << int(Exec::FromHere) << true;
}

// Stopped while the target measures the scan `at`, then resumed: by the journal the stopped
// scan is cut off, and every scan of the series is measured to its end once, in order, but
// those that the resume mode passes over. The resumed scan keeps its name.
void tst_SeriesRun::stoppedAndResumed()
{
    QFETCH(int, passes);
    QFETCH(int, scans);
    QFETCH(StopAt, at);
    QFETCH(int, mode);
    QFETCH(bool, afterItsEnd);

    m_series.setSetting({ passes, scans });
    QVERIFY(startAll());
    buildSchedule(Four);
    Exec *exec = m_exec.get();
    bool stopped = false;
    // The target reports the measurement of the scan under way: a Stop now cuts it off. Its
    // end reaches the engine first: a Stop then leaves the scan measured.
    const QString word = afterItsEnd ? QStringLiteral("EvEndMeas") : QStringLiteral("EvStartMeas");
    connect(m_stars.get(), &Stars::anyEvent, this, [&, exec](const AMsg &m) {
        if (stopped || m.from != m_link->targetName() || m.msg != word)
            return;
        if (exec->pass() == at.pass && exec->execP() == at.entry && exec->scan() == at.scan) {
            stopped = true;
            exec->stop(true);
        }
    });
    QSignalSpy finished(exec, &Exec::finished);

    exec->start(Exec::FromInit, m_schedule->list);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, RunTimeoutMs);
    QVERIFY(stopped);
    QCOMPARE(exec->pass(), at.pass);
    QCOMPARE(exec->execP(), at.entry);
    QCOMPARE(exec->scan(), at.scan);
    const QString cut = fileOf(Four[at.entry], at.pass, at.scan);
    QTRY_COMPARE(TargetJournal::measurements(m_journal).size() > 0
            && TargetJournal::measurements(m_journal).last().complete == afterItsEnd,
        true);
    QCOMPARE(TargetJournal::measurements(m_journal).last().file, cut);
    QVERIFY(exec->currentMeasured() == afterItsEnd);

    exec->setInXafsMeas(false); // as the window does before every start: no end event comes for a cut scan
    exec->start(Exec::ResumeMode(mode), m_schedule->list);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, RunTimeoutMs);
    QCOMPARE(finished.at(1).at(0).toBool(), true);

    QStringList expected;
    bool passedOver = false; // the rest of the stopped entry's scans, for a resume from the next entry
    for (int p = 1; p <= passes; ++p) {
        for (int i = 0; i < Four.size(); ++i) {
            for (int s = 1; s <= scans; ++s) {
                const bool stoppedScan = p == at.pass && i == at.entry && s == at.scan;
                if (stoppedScan && mode == Exec::FromNext)
                    passedOver = true;
                else if (passedOver && p == at.pass && i == at.entry)
                    continue;
                else
                    expected << fileOf(Four[i], p, s);
            }
        }
    }
    QCOMPARE(TargetJournal::measured(m_journal), expected);
    // The resume moves both axes, since a stopped run cannot know where they are; the scans
    // that follow the resumed one within its entry move nothing.
    const QStringList commands = TargetJournal::commands(m_journal);
    const int resumedAt = int(commands.lastIndexOf(QStringLiteral("SetZentrel 1")));
    const QStringList after = commands.mid(resumedAt);
    QVERIFY(!after.filter(QRegularExpression(QStringLiteral("^SetCurrentEnergy "))).isEmpty());
    QVERIFY(!after.filter(QRegularExpression(QStringLiteral("^MoveSHolderTo "))).isEmpty());
    const QString resumed = after.filter(QRegularExpression(QStringLiteral("^SetXafsFileName "))).value(0);
    if (mode == Exec::FromHere && !afterItsEnd)
        QCOMPARE(resumed, QStringLiteral("SetXafsFileName ") + cut);
    // Each later scan of an entry, the resumed one aside, follows the last one's "Start" with the mode.
    static const QRegularExpression laterScan(QStringLiteral("^SetXafsFileName .*_s\\d+\\.dat$"));
    int laterScans = 0;
    for (int i = 3; i < after.size(); ++i) {
        if (!laterScan.match(after[i]).hasMatch() || !after[i - 1].startsWith(QLatin1String("SelectXafsMeasMode "))
            || after[i] == resumed)
            continue;
        ++laterScans;
        QCOMPARE(after.mid(i - 3, 3), (QStringList { "Start", "SetXafsMode 0", "SelectXafsMeasMode 20" }));
    }
    QCOMPARE(laterScans > 0, scans > 1 && !(mode == Exec::FromNext && at.scan == scans));
}

QTEST_MAIN(tst_SeriesRun)
#include "tst_seriesrun.moc"
