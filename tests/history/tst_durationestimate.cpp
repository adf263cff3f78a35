/*
 * Checks how long a schedule is expected to take and how the figures behind that are learnt from
 * past runs. An entry widget is turned into a plain EntryRecord, a list of records and a
 * DurationModel go into a DurationEstimate, and that gives for each entry its moves, prompts and
 * seconds, plus totals, time remaining and an end time. DurationModel::learn() works the other way
 * and derives the model's costs from recorded samples. Most tests start from one base entry and
 * change a few fields, so a difference in the result can be traced to them. The configuration,
 * set-up tables and X-ray data are shared and must be loaded before an entry widget is built.
 */
#include "history/durationestimate.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "history/durationmodel.h"
#include "history/entryrecord.h"
#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QCheckBox>
#include <QTest>

// Lets learn_data() put lists of samples into a test column.
Q_DECLARE_METATYPE(DurationModel::Sample)

namespace {

using Est = DurationEstimate;

// A step scan of one block with 100 points of 1 s each. Fields not set here keep their defaults,
// and the tests count on exec being true among them.
EntryRecord base()
{
    EntryRecord e;
    e.index = 0;
    e.holder = QStringLiteral("1");
    e.element = QStringLiteral("Cu");
    e.atomicNumber = 29;
    e.edgeIndex = 0;
    e.startValue = 8679;
    e.scanType = 1;
    e.blocks = { { 100, 1.0 } };
    return e;
}

// Copies of base() all carry index 0. This gives each record its position in the list, working on
// a copy of the list.
QList<EntryRecord> numbered(QList<EntryRecord> list)
{
    for (int i = 0; i < list.size(); ++i)
        list[i].index = i;
    return list;
}

// With the default model, base() measures 100 × 1 s + 100 × 0.3 s and costs 2 s besides.
constexpr double BaseSeconds = 100 + 30 + DurationModel::DefaultEntryOverhead;

// pointSeconds is the counting time summed over the points, not the time of one point: 100 points
// of 10 s give 1000. Moves, dark and overhead stay unset, so such a sample teaches the measurement
// costs alone.
DurationModel::Sample stepSample(double pointSeconds, int points, double meas)
{
    DurationModel::Sample s;
    s.scanType = 1;
    s.pointSeconds = pointSeconds;
    s.points = points;
    s.meas = meas;
    return s;
}

} // namespace

class tst_DurationEstimate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordFromEntry_data();
    void recordFromEntry();
    void secondEntry_data();
    void secondEntry();
    void firstEntryMovesAndPromptsAlways();
    void comparesWithTheLastTickedEntryAbove();
    void aResumedRunMovesFirstAndAsksNothingNew();
    void remainingAndEndTime();
    void formatDuration_data();
    void formatDuration();
    void learn_data();
    void learn();
    void learntMovesAreMedians();
};

// Runs once before the other tests, and if it fails Qt Test skips them. ZENTREL_TEST_DATA must
// name the folder that holds beamline.cfg. The configuration is emptied first so that nothing from
// elsewhere mixes with the file, and it is read before the tables are built.
void tst_DurationEstimate::initTestCase()
{
    Config::clear();
    QVERIFY(Config::readFile(qEnvironmentVariable("ZENTREL_TEST_DATA") + QStringLiteral("/beamline.cfg")));
    SetupTables::instance().build();
    XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
}

void tst_DurationEstimate::recordFromEntry_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("exec");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("hocmMode");
    QTest::addColumn<int>("monoMode");
    QTest::addColumn<int>("dark");
    QTest::addColumn<QList<int>>("points"); // -1: as many as the entry shows
    QTest::addColumn<QList<double>>("seconds");
    QTest::addColumn<double>("startValue"); // eV
    QTest::addColumn<bool>("fromEdge"); // startValue is relative to the edge

    // The five leading fields shared by the rows. The element follows them, which is why the test
    // finds it at row[5].
    const QStringList head { "3", "S1", "", "", "a.dat" };
    // The time field "1,2" has two values for four blocks, so they get 1, 2, 2 and 2 s. The start,
    // -300, is counted from the edge.
    QTest::newRow("step scan on the standard set: its four blocks, the last time repeated")
        << head + QStringList { "Cu", "K", "-", "-", "-", "Step", "Trans", "Standard", "XAFS", "", "1,2", "4", "eV" }
        << true << "K" << 0 << 0 << 0 << QList<int> { 40, 300, 180, 100 } << QList<double> { 1, 2, 2, 2 } << -300.0
        << true;
    // The 300 s are the time of the whole sweep, not of a point. The number of points is not fixed
    // here and is compared with the entry's own block instead. "Y" for the dark measurement is
    // recorded as 1.
    QTest::newRow("quick scan on the standard set: one sweep")
        << head + QStringList { "Fe", "K", "Y", "-", "-", "Quick", "Trans", "Standard", "XAFS", "", "300", "1", "eV" }
        << true << "K" << 0 << 0 << 1 << QList<int> { -1 } << QList<double> { 300 } << -300.0 << true;
    // The single time "2" holds for both blocks. The start of 8800 eV is taken as it stands and
    // not counted from an edge. "N" for the dark measurement is recorded as 2, while "-" gives 0.
    QTest::newRow("user blocks as given")
        << head
            + QStringList { "Cu", "K", "N", "-", "-", "Step", "Trans", "Def. User", "XAFS", "", "2", "2", "eV", "8800",
                  "100", "1", "8900", "50", "2" }
        << true << "K" << 0 << 0 << 2 << QList<int> { 100, 50 } << QList<double> { 2, 2 } << 8800.0 << false;
    // This row is also unticked: the record is filled in completely even for an entry that will
    // not run.
    QTest::newRow("lead L3 lies in the upper mirror and monochromator modes")
        << head + QStringList { "Pb", "L3", "-", "-", "-", "Step", "Trans", "Standard", "XANES", "", "1", "3", "eV" }
        << false << "L3" << 1 << 1 << 0 << QList<int> { 40, 300, 45 } << QList<double> { 1, 1, 1 } << -300.0 << true;
}

void tst_DurationEstimate::recordFromEntry()
{
    QFETCH(QStringList, row);
    QFETCH(bool, exec);
    QFETCH(QString, edge);
    QFETCH(int, hocmMode);
    QFETCH(int, monoMode);
    QFETCH(int, dark);
    QFETCH(QList<int>, points);
    QFETCH(QList<double>, seconds);
    QFETCH(double, startValue);
    QFETCH(bool, fromEdge);

    ScheduleEdit se;
    se.fromStringList(row);
    se.ui->Exec->setChecked(exec);
    // 6 differs from the holder "3", so mixing up the two would show.
    const EntryRecord r = EntryRecord::fromEntry(se, 6);
    QCOMPARE(r.index, 6);
    QCOMPARE(r.exec, exec);
    QCOMPARE(r.holder, QStringLiteral("3"));
    QCOMPARE(r.dataFile, QStringLiteral("a.dat"));
    QCOMPARE(r.element, row[5]);
    QCOMPARE(r.atomicNumber, se.targetAtomicNumber());
    QCOMPARE(r.edge, edge);
    QCOMPARE(r.edgeIndex, se.edgeIndex());
    QCOMPARE(r.edgeEnergy, se.edgeEnergy());
    QCOMPARE(r.hocmMode, hocmMode);
    QCOMPARE(r.monoMode, monoMode);
    QCOMPARE(r.dark, dark);
    QCOMPARE(r.scanType, se.ui->ScanType->currentIndex());
    QCOMPARE(r.blockKind, se.ui->BlockDefType->currentIndex());
    QCOMPARE(r.blocks.size(), points.size());
    // The points must agree with the entry's active blocks, and also with the fixed number where
    // the row gives one. That way a change to the standard set is noticed too.
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(r.blocks[i].points, se.activeBlocks()->node(i)->points());
        if (points[i] >= 0)
            QCOMPARE(r.blocks[i].points, points[i]);
        QCOMPARE(r.blocks[i].seconds, seconds[i]);
    }
    // For the copper row the expected value is the entry's edge energy minus 300 eV; for user
    // blocks it is 8800 itself.
    QVERIFY(qAbs(r.startValue - (fromEdge ? se.edgeEnergy() + startValue : startValue)) < 1e-6);
}

// The columns down to exec describe the second entry; the rest are the expected result. The first
// entry is always base(), so a row shows what a difference from it costs.
void tst_DurationEstimate::secondEntry_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<double>("startValue");
    QTest::addColumn<int>("atomicNumber");
    QTest::addColumn<int>("edgeIndex");
    QTest::addColumn<int>("hocmMode");
    QTest::addColumn<int>("monoMode");
    QTest::addColumn<int>("dark");
    QTest::addColumn<int>("scanType");
    QTest::addColumn<bool>("exec");
    QTest::addColumn<bool>("holderMove");
    QTest::addColumn<bool>("monoMove");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<double>("seconds");

    const double holder = DurationModel::DefaultHolderMove;
    const double mono = DurationModel::DefaultMonoMove;
    QTest::newRow("same holder and start: nothing moves, nothing to ask")
        << "1" << 8679.0 << 29 << 0 << 0 << 0 << 0 << 1 << true << false << false << 0 << BaseSeconds;
    QTest::newRow("another holder moves the changer")
        << "2" << 8679.0 << 29 << 0 << 0 << 0 << 0 << 1 << true << true << false << 0 << BaseSeconds + holder;
    // Holders are compared as text, not as numbers.
    QTest::newRow("1 and 01 are different holders")
        << "01" << 8679.0 << 29 << 0 << 0 << 0 << 0 << 1 << true << true << false << 0 << BaseSeconds + holder;
    QTest::newRow("another start moves the monochromator")
        << "1" << 8700.0 << 29 << 0 << 0 << 0 << 0 << 1 << true << false << true << 0 << BaseSeconds + mono;
    // Holder and monochromator move side by side, so the longer move is added and not the sum of
    // both. With the defaults that is the holder's.
    QTest::newRow("both move at once: the longer move counts")
        << "2" << 8700.0 << 29 << 0 << 0 << 0 << 0 << 1 << true << true << true << 0 << BaseSeconds + holder;
    // How long a person takes to answer cannot be predicted. The prompt is flagged, but the
    // seconds stay those of an entry without one.
    QTest::newRow("another element: the gases, waited for and not counted")
        << "1" << 8679.0 << 26 << 0 << 0 << 0 << 0 << 1 << true << false << false << int(Est::IcGasesPrompt)
        << BaseSeconds;
    QTest::newRow("another edge: the gases") << "1" << 8679.0 << 29 << 3 << 0 << 0 << 0 << 1 << true << false << false
                                             << int(Est::IcGasesPrompt) << BaseSeconds;
    QTest::newRow("another mirror mode") << "1" << 8679.0 << 29 << 0 << 1 << 0 << 0 << 1 << true << false << false
                                         << int(Est::HocmPrompt) << BaseSeconds;
    QTest::newRow("another monochromator mode") << "1" << 8679.0 << 29 << 0 << 0 << 1 << 0 << 1 << true << false
                                                << false << int(Est::MonoPrompt) << BaseSeconds;
    QTest::newRow("a dark measurement") << "1" << 8679.0 << 29 << 0 << 0 << 0 << 1 << 1 << true << false << false << 0
                                        << BaseSeconds + DurationModel::DefaultDark;
    // Dark value 1 adds the time of a dark measurement; value 2 adds nothing.
    QTest::newRow("dark mode only takes no time")
        << "1" << 8679.0 << 29 << 0 << 0 << 0 << 2 << 1 << true << false << false << 0 << BaseSeconds;
    // In a quick scan the block's 1.0 s covers the whole sweep. It is neither multiplied by the
    // 100 points nor raised by a cost per point, as it would be for a step scan.
    QTest::newRow("a quick scan lasts its block time") << "1" << 8679.0 << 29 << 0 << 0 << 0 << 0 << 0 << true << false
                                                       << false << 0 << 1.0 + DurationModel::DefaultEntryOverhead;
    // Holder, start, element, both modes and dark all differ from the first entry, and still
    // nothing moves, asks or takes time, because exec is false.
    QTest::newRow("an entry that does not run takes no time")
        << "2" << 8700.0 << 26 << 0 << 1 << 1 << 1 << 1 << false << false << false << 0 << 0.0;
}

void tst_DurationEstimate::secondEntry()
{
    QFETCH(QString, holder);
    QFETCH(double, startValue);
    QFETCH(int, atomicNumber);
    QFETCH(int, edgeIndex);
    QFETCH(int, hocmMode);
    QFETCH(int, monoMode);
    QFETCH(int, dark);
    QFETCH(int, scanType);
    QFETCH(bool, exec);

    EntryRecord second = base();
    second.holder = holder;
    second.startValue = startValue;
    second.atomicNumber = atomicNumber;
    second.edgeIndex = edgeIndex;
    second.hocmMode = hocmMode;
    second.monoMode = monoMode;
    second.dark = dark;
    second.scanType = scanType;
    second.exec = exec;
    // numbered() matters here: both records come from base() and would otherwise share index 0.
    const Est est(numbered({ base(), second }), DurationModel());
    const Est::Entry &e = est.entries().at(1);
    QCOMPARE(e.index, 1);
    QCOMPARE(e.runs, exec);
    QTEST(e.holderMove, "holderMove");
    QTEST(e.monoMove, "monoMove");
    QFETCH(int, prompts);
    // An entry waits for a person exactly when at least one prompt flag is set.
    QCOMPARE(e.prompts, prompts);
    QCOMPARE(e.waitsForPerson(), prompts != 0);
    QTEST(e.seconds(), "seconds");
    QCOMPARE(est.totalSeconds(), est.entries().at(0).seconds() + e.seconds());
}

// With no entry above to compare with, the state of the beamline counts as unknown: both moves and
// the three prompts are expected. The parts of the time are checked one by one. The move is the
// holder's alone, as the longer one, and the measurement is 100 × 1 s + 100 × 0.3 s = 130 s.
void tst_DurationEstimate::firstEntryMovesAndPromptsAlways()
{
    EntryRecord first = base();
    first.dark = 1;
    const Est est({ first }, DurationModel());
    const Est::Entry &e = est.entries().first();
    QVERIFY(e.holderMove);
    QVERIFY(e.monoMove);
    QCOMPARE(e.prompts, Est::IcGasesPrompt | Est::HocmPrompt | Est::MonoPrompt);
    QCOMPARE(e.moveSeconds, DurationModel::DefaultHolderMove);
    QCOMPARE(e.darkSeconds, DurationModel::DefaultDark);
    QCOMPARE(e.measSeconds, 130.0);
    QCOMPARE(e.overheadSeconds, DurationModel::DefaultEntryOverhead);
}

void tst_DurationEstimate::comparesWithTheLastTickedEntryAbove()
{
    // The beamline is set up for the first entry, not for the one that does not run.
    EntryRecord off = base();
    // Unticked, with another holder and another element, so a comparison with this entry would
    // give different results from one with the first.
    off.exec = false;
    off.holder = QStringLiteral("2");
    off.atomicNumber = 26;
    EntryRecord third = base();
    third.holder = QStringLiteral("2");
    // Entry 2 is measured against entry 0: holder "2" after "1" moves, and copper after copper
    // asks nothing. Against the unticked entry 1 it would be the reverse, no move but a prompt for
    // the gases. Entry 3 follows a ticked entry on the same holder and does not move.
    const Est est(numbered({ base(), off, third, third }), DurationModel());
    QVERIFY(est.entries().at(2).holderMove);
    QVERIFY(!est.entries().at(2).monoMove);
    QCOMPARE(est.entries().at(2).prompts, int(Est::NoPrompt));
    QVERIFY(!est.entries().at(3).holderMove);
    QCOMPARE(est.entries().at(1).seconds(), 0.0);

    // A first entry that does not run: the first ticked one opens every prompt.
    const Est later(numbered({ off, base(), base() }), DurationModel());
    QCOMPARE(later.entries().at(1).prompts, Est::IcGasesPrompt | Est::HocmPrompt | Est::MonoPrompt);
    QVERIFY(later.entries().at(1).holderMove);
    QCOMPARE(later.entries().at(2).prompts, int(Est::NoPrompt));
}

void tst_DurationEstimate::aResumedRunMovesFirstAndAsksNothingNew()
{
    // The last argument is the index at which the run goes on; the entry before it no longer runs
    // and costs nothing.
    const Est est(numbered({ base(), base(), base() }), DurationModel(), 1);
    QVERIFY(!est.entries().at(0).runs);
    QCOMPARE(est.entries().at(0).seconds(), 0.0);
    // Where the run left the holder and monochromator is not known: both move.
    const Est::Entry &resumed = est.entries().at(1);
    QVERIFY(resumed.holderMove);
    QVERIFY(resumed.monoMove);
    // The set-up stays that of the entry above.
    QCOMPARE(resumed.prompts, int(Est::NoPrompt));
    QVERIFY(!est.entries().at(2).holderMove);
    // Two entries at BaseSeconds plus one move. The monochromator moves during the holder's longer
    // move and adds nothing.
    QCOMPARE(est.totalSeconds(), 2 * BaseSeconds + DurationModel::DefaultHolderMove);
}

void tst_DurationEstimate::remainingAndEndTime()
{
    EntryRecord off = base();
    off.exec = false;
    const Est est(numbered({ base(), base(), off, base() }), DurationModel());
    const double first = est.entries().at(0).seconds();
    // The arguments are the index of the current entry and the seconds it has been running. -1
    // means not started, so everything is still ahead; the unticked entry adds 0.
    QCOMPARE(est.remainingSeconds(-1, 0), first + 2 * BaseSeconds);
    QCOMPARE(est.remainingSeconds(0, 10), first - 10 + 2 * BaseSeconds);
    // Entry 1 has used 30 s of its time, entry 2 is unticked, and entry 3 is still to come in
    // full.
    QCOMPARE(est.remainingSeconds(1, 30), BaseSeconds - 30 + BaseSeconds);
    // An entry running longer than expected has nothing left, never less.
    QCOMPARE(est.remainingSeconds(1, 1e6), BaseSeconds);
    QCOMPARE(est.remainingSeconds(3, 0), BaseSeconds);
    // An index past the last entry means the run is over.
    QCOMPARE(est.remainingSeconds(4, 0), 0.0);
    const QDateTime now(QDate(2025, 3, 1), QTime(23, 0));
    // BaseSeconds is 132, so 2 × 132 - 30 = 234 s remain and the end is at 23:03:54.
    QCOMPARE(est.endTime(now, 1, 30), now.addMSecs(qint64((2 * BaseSeconds - 30) * 1000)));
}

// Below a minute the text has seconds, from there on minutes, and hours once the rounded minutes
// reach 60.
void tst_DurationEstimate::formatDuration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0.0 << "0 s";
    QTest::newRow("below zero reads as nothing") << -5.0 << "0 s";
    QTest::newRow("seconds below a minute") << 59.4 << "59 s";
    QTest::newRow("a minute") << 60.0 << "1 min";
    QTest::newRow("minutes round to the nearest") << 90.0 << "2 min";
    // 3590 s are 59.8 min. The rounding to 60 comes before the split into hours, or this would
    // read "60 min".
    QTest::newRow("just short of an hour rounds up to it") << 3590.0 << "1 h 00 min";
    QTest::newRow("hours with two-digit minutes") << 3900.0 << "1 h 05 min";
    // 42120 s are 702 min, which is 11 × 60 + 42.
    QTest::newRow("a long night") << 11.0 * 3600 + 42 * 60 << "11 h 42 min";
}

void tst_DurationEstimate::formatDuration()
{
    QFETCH(double, seconds);
    QTEST(Est::formatDuration(seconds), "text");
}

// A step scan's measurement is modelled as factor × counting seconds + cost × points. The two
// unlike scans give 100a + 100b = 70 and 1000a + 100b = 520, so 900a = 450, a = 0.5 and b = 0.2. A
// cost with nothing to learn from keeps its default.
void tst_DurationEstimate::learn_data()
{
    QTest::addColumn<QList<DurationModel::Sample>>("samples");
    QTest::addColumn<double>("stepFactor");
    QTest::addColumn<double>("stepPerPoint");
    QTest::addColumn<double>("quickFactor");
    QTest::addColumn<int>("learnt");

    const double f = DurationModel::DefaultCountFactor;
    const double p = DurationModel::DefaultStepPerPoint;
    QTest::newRow("nothing recorded: the defaults") << QList<DurationModel::Sample>() << f << p << f << 0;
    // 0.5 s per counting second and 0.2 s per point, seen on two unlike entries.
    QTest::newRow("two unlike step scans give both costs") << QList<DurationModel::Sample> { stepSample(100, 100, 70),
        stepSample(1000, 100, 520) } << 0.5 << 0.2 << f << 2;
    // One equation cannot settle two costs, so both defaults are scaled alike: they predict 130 s,
    // 65 s were measured, and the scale is 0.5.
    QTest::newRow("one step scan scales the defaults to fit it")
        << QList<DurationModel::Sample> { stepSample(100, 100, 65) } << 0.5 * f << 0.5 * p << f << 1;
    // The second scan is just twice the first, so it adds no new information about how the two
    // costs divide. The scale is (65 + 130) / (130 + 260) = 0.5.
    QTest::newRow("alike step scans scale the defaults")
        << QList<DurationModel::Sample> { stepSample(100, 100, 65), stepSample(200, 200, 130) } << 0.5 * f << 0.5 * p
        << f << 2;
    // The exact fit would be 1 s per counting second and -0.1 s per point.
    QTest::newRow("no cost is learnt below zero")
        << QList<DurationModel::Sample> { stepSample(100, 100, 90), stepSample(1000, 100, 990) }
        << (100.0 * 90 + 1000.0 * 990) / (100.0 * 100 + 1000.0 * 1000) << 0.0 << f << 2;
    DurationModel::Sample quick;
    quick.scanType = 0;
    quick.points = 4666;
    // The sweep time is what counts for a quick scan: 330 / 300 gives the factor 1.1. pointSeconds
    // is set to a far larger value, which would give a factor near zero if it were used.
    quick.timeSum = 300;
    quick.pointSeconds = 4666 * 300;
    quick.meas = 330;
    QTest::newRow("quick scans are learnt apart, from their sweep time")
        << QList<DurationModel::Sample> { quick, stepSample(100, 100, 70), stepSample(1000, 100, 520) } << 0.5 << 0.2
        << 1.1 << 3;
    // A negative meas marks a sample without a measurement. It is left out of the fit and out of
    // the learnt count.
    DurationModel::Sample noMeas = stepSample(100, 100, -1);
    QTest::newRow("an entry without a measurement teaches no measurement")
        << QList<DurationModel::Sample> { noMeas } << f << p << f << 0;
}

void tst_DurationEstimate::learn()
{
    QFETCH(QList<DurationModel::Sample>, samples);
    QFETCH(double, stepFactor);
    QFETCH(double, stepPerPoint);
    QFETCH(double, quickFactor);
    const DurationModel m = DurationModel::learn(samples);
    // Index 1 holds the step scan costs and index 0 the quick scan costs, the same numbers as
    // scanType.
    QVERIFY(qAbs(m.countFactor[1] - stepFactor) < 1e-9);
    QVERIFY(qAbs(m.perPoint[1] - stepPerPoint) < 1e-9);
    QVERIFY(qAbs(m.countFactor[0] - quickFactor) < 1e-9);
    // The quick scan cost per point is not learnt and stays at its default whatever the samples
    // say.
    QCOMPARE(m.perPoint[0], DurationModel::DefaultQuickPerPoint);
    QTEST(m.learntMeasurements, "learnt");

    // The learnt model predicts what it was taught from.
    for (const DurationModel::Sample &s : samples) {
        // Without a measurement there is nothing to compare. Where the cost per point was held at
        // 0, the line no longer passes through the samples: the factor is about 0.989, which
        // predicts 98.9 s for the scan that took 90.
        if (s.meas < 0 || stepPerPoint == 0)
            continue;
        EntryRecord e;
        e.scanType = s.scanType;
        // Turns the sample back into a block. A step block holds the time per point, so 1000 s
        // over 100 points become 10 s; a quick block holds the sweep time.
        e.blocks = { { s.points, s.scanType == 1 ? s.pointSeconds / s.points : s.timeSum } };
        QVERIFY2(qAbs(m.measurement(e) - s.meas) < 1e-6 * s.meas, qPrintable(QString::number(m.measurement(e))));
    }
}

// Each cost is learnt from the samples that recorded it. Holder moves of 2, 3 and 100 s give 3,
// where a mean would give 35.
void tst_DurationEstimate::learntMovesAreMedians()
{
    QList<DurationModel::Sample> samples(3);
    samples[0].holderMove = 2;
    samples[1].holderMove = 3;
    samples[2].holderMove = 100; // a changer that stuck once does not set the rule
    samples[0].dark = 10;
    // The third sample has no dark time and must not count as a value. An even number of values
    // gives the middle of the central two, here 11.
    samples[1].dark = 12;
    samples[0].overhead = 0.4;
    const DurationModel m = DurationModel::learn(samples);
    QCOMPARE(m.holderMove, 3.0);
    QCOMPARE(m.dark, 11.0);
    QCOMPARE(m.entryOverhead, 0.4);
    // No sample recorded a monochromator move, so the default remains.
    QCOMPARE(m.monoMove, DurationModel::DefaultMonoMove);
}

// The entry widget used in recordFromEntry() needs a full QApplication.
QTEST_MAIN(tst_DurationEstimate)
#include "tst_durationestimate.moc"
