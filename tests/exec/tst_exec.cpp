/*
 * Runs the measuring engine against a fake target and checks the commands it sends, the signals it
 * emits and the state it is left in. A typical case describes its entries with chained EntryPlan
 * calls, hands them to a Rig, starts it and spins the event loop until finished has been emitted,
 * then compares whole command or signal lists. initTestCase has to come first, because it loads
 * the configuration and the element data and saves the block file that some rows name. The setup
 * tables and the logging filter are shared by the whole process, so a case that alters one puts it
 * back before it returns.
 */
#include "app/config.h"
#include "app/setuptables.h"
#include "common/entrybuilder.h"
#include "common/faketarget.h"
#include "common/testdata.h"
#include "exec/exec.h"
#include "exec/execctrl.h"
#include "exec/prompt.h"
#include "exec/prompter.h"
#include "exec/targetprotocol.h"
#include "physics/xraydatabase.h"
#include "stars/stars.h"

#include <QGridLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Declaring the element type is enough for the Entries columns too: Qt treats QList<T> as a meta
// type once T is one, and test columns keep their values in a QVariant.
Q_DECLARE_METATYPE(EntryPlan)

namespace {

const QString Target = QStringLiteral("Dravik.remote");
using Entries = QList<EntryPlan>;

// The commands whose word is one of words; all of them when words is empty.
QStringList only(const QStringList &commands, const QStringList &words)
{
    // An empty word list means no filter, so a row can compare the complete traffic.
    if (words.isEmpty())
        return commands;
    QStringList picked;
    for (const QString &c : commands) {
        // The whole first word is compared, so SetBlock does not also pick "SetBlockUnit 0" or
        // "SetBlockNum 2".
        if (words.contains(c.section(QLatin1Char(' '), 0, 0)))
            picked << c;
    }
    return picked;
}

// The engine without Stars, the stand-in target it commands, and the entries it runs.
struct Rig
{
    explicit Rig(const Entries &entries = {})
        : schedule(entries)
    {
        // The members are complete before this body runs, so the fake is already attached when the
        // engine is set up.
        exec.setup(nullptr, Target);
    }
    // Every call passes the same list, so a second call resumes over the same entries; where it
    // begins depends on mode and on the entry the engine stands at.
    void start(Exec::ResumeMode mode = Exec::FromInit) { exec.start(mode, schedule.list); }

    // The order of these members matters: fake and finished take exec in their initializers, so
    // exec has to stand before them. Destruction goes the other way, and the entries outlive the
    // engine that was started on them.
    Schedule schedule;
    Exec exec;
    FakeTarget fake { exec };
    QSignalSpy finished { &exec, &Exec::finished };
};

// Reaches the engine's private timer as a child object. This relies on the engine having a single
// QTimer among its children, since findChild returns just one.
QTimer *engineTimer(Exec &exec)
{
    return exec.findChild<QTimer *>();
}

// Lets the engine's timer fire n more times.
bool waitTicks(Exec &exec, int n)
{
    // The spy is created here, so ticks from before the call do not count. The limit of one second
    // applies to each wait, not to all n ticks together; it runs out when the timer has been
    // stopped, and the caller's QVERIFY then fails instead of hanging.
    QSignalSpy ticks(engineTimer(exec), &QTimer::timeout);
    while (ticks.count() < n) {
        if (!ticks.wait(1000))
            return false;
    }
    return true;
}

// Writes each newPrompt as its numeric type, a blank and its text, the form that gasesPrompt,
// mirrorPrompt and monoPrompt build. One list comparison thus checks kind, wording and order
// together. The signal carries the text first and the type second.
QStringList promptTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << QString::number(args.at(1).value<PromptType>()) + QLatin1Char(' ') + args.at(0).toString();
    return texts;
}

// The leading 0 is the PromptType value that promptTexts puts in front, not a part of what the
// user reads. Both names are element and edge joined by a hyphen, as in Cu-K.
QString gasesPrompt(const QString &from, const QString &to)
{
    return QStringLiteral("0 ICGases Changing.\nThe Target Edge is changing (from %1 to %2).\nDo any action for that.\n"
                          "Then Click Ok.")
        .arg(from, to);
}

// The two-argument form of arg fills both places in one pass, so the text inserted for from is not
// searched again for a %2.
QString mirrorPrompt(const QString &from, const QString &to)
{
    return QStringLiteral("1 Higher Order Cut Mirror Mode Should Change\nfrom Mode %1 to Mode %2.\n"
                          "Do any action for that.\nThen Click Ok.")
        .arg(from, to);
}

QString monoPrompt(const QString &from, const QString &to)
{
    return QStringLiteral("2 Monochromator Mode Should Change\nfrom Mode %1 to Mode %2.\nDo any action for that.\n"
                          "Then Click Ok.")
        .arg(from, to);
}

// Mode rows of the test configuration, as the prompts write them.
const QString Mirror0 = QStringLiteral("0(4000[eV]-10000[eV])");
// The fractional limit in this row shows that limits are not rounded to whole numbers in the
// prompt.
const QString Mirror1 = QStringLiteral("1(10000[eV]-20000.5[eV])");
const QString Mono0 = QStringLiteral("0(4000[eV]-8000[eV])");
// The two monochromator ranges meet at 8000 eV, with Fe K below and Cu K and Ni K above. That is
// why Fe after Cu changes this mode and Ni after Cu does not.
const QString Mono1 = QStringLiteral("1(8000[eV]-30000[eV])");

} // namespace

class tst_Exec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the cases through this list of slots, so a function left out of it is not run.
    // A slot ending in _data fills the rows for its namesake, which then runs once per row.
    void initTestCase();
    void numberFormat_data();
    void numberFormat();
    void modeOf_data();
    void modeOf();
    void setupWithAndWithoutStars();
    void commands_data();
    void commands();
    void stagesPerTick();
    void stageAndMeasuredSignals();
    void stageLog();
    void prompts_data();
    void prompts();
    void promptsHoldBeforeStage2();
    void promptWindowAnswersTheEngine();
    void modeWithoutRow();
    void startWhileRunningStopWhileIdle();
    void stopFromTheWindowsNoticeOfAnEntry();
    void errorEvents_data();
    void errorEvents();
    void resume_data();
    void resume();
    void resumeAtAnEntry_data();
    void resumeAtAnEntry();
    void unreadableBlockFileStopsTheRun();
    void resumeMovesAgain_data();
    void resumeMovesAgain();
    void resumeWaitsForFlagsLeftSet_data();
    void resumeWaitsForFlagsLeftSet();
    void fieldChangedBeforeItsStage();
    void flagSlots();
    void queuedSignals();
    void panelPlacedInAWindow();
    void japaneseStageNames();

private:
    // The directory is removed with the test object, so the block file stays readable for every
    // case.
    QTemporaryDir m_dir;
    QString m_blockFile; // two eV blocks from 7000 to 7400 eV, times 3 and 4 s
};

void tst_Exec::initTestCase()
{
    // Every entry writes its file name to the debug output; stageLog expects it.
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false"));
    // build() takes no arguments and relies on the configuration read just before it, so these
    // steps keep their order. A failed check in this function makes Qt Test skip all the cases.
    const QString data = TestData::dir();
    Config::clear();
    QVERIFY(Config::readFile(data + QStringLiteral("/exec.cfg")));
    SetupTables::instance().build();
    XrayDataBase::load(data + QStringLiteral("/elements.txt"));
    // The rows address the standard sets by index (0, 1 and 2), so a configuration with other
    // options could change what they select.
    QCOMPARE(SetupTables::instance().blockSetupOptions.names.size(), 4);

    QVERIFY(m_dir.isValid());
    m_blockFile = m_dir.filePath(QStringLiteral("two.prm"));
    // Three positions bound two blocks: 7000 to 7100 in steps of 50, and 7100 to 7400 in steps of
    // 150. The comma list gives them 3 and 4 s. The file-set row in commands_data expects exactly
    // these numbers in its SetBlock commands.
    const auto source = makeEntry(EntryPlan().blocks(0, { "7000", "7100", "7400" }, { "50", "150" }).timed("3,4"));
    QVERIFY(source->saveBlockFile(m_blockFile));
}

void tst_Exec::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole energy") << 8979.0 << "8979";
    QTest::newRow("keV") << 8.979 << "8.979";
    QTest::newRow("all digits kept") << 8679.123456 << "8679.123456";
    QTest::newRow("large whole number, no exponent") << 300000.0 << "300000";
    // Fifteen nines is the last whole number before the change of form: the next one, 1e15, is
    // written with an exponent in the row below.
    QTest::newRow("largest integers stay plain") << 999999999999999.0 << "999999999999999";
    QTest::newRow("1e15 and above in 'g' form") << 1e15 << "1e+15";
    QTest::newRow("negative whole") << -1.0 << "-1";
    // The sign of a negative zero must not reach the target. Reading the text back still passes,
    // since 0.0 and -0.0 compare equal.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("small") << 0.00001 << "1e-05";
    // The sum is a double slightly above 0.3, so the text "0.3" would name another number; it
    // takes 17 significant digits to tell the two apart.
    QTest::newRow("shortest that reads back") << 0.1 + 0.2 << "0.30000000000000004";
}

void tst_Exec::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TargetProtocol::number(value), text);
    // QCOMPARE accepts doubles that differ by about one part in 10^12, so the exact digits are
    // pinned by the text comparison above. This line confirms that the text reads back as that
    // number at all.
    QCOMPARE(TargetProtocol::number(value).toDouble(), value);
}

void tst_Exec::modeOf_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("hocm");
    QTest::addColumn<int>("mono");

    QTest::newRow("Cu K") << "Cu"
                          << "K" << 0 << 1;
    QTest::newRow("Fe K") << "Fe"
                          << "K" << 0 << 0;
    // The L3 edge of lead is near 13 keV. That lies within 10000 to 20000.5 eV for the mirror and
    // 8000 to 30000 eV for the monochromator, hence 1 and 1.
    QTest::newRow("Pb L3: the second mirror row") << "Pb"
                                                  << "L3" << 1 << 1;
    // The K edge of lead is near 88 keV, above the ranges of both tables, so the configured
    // defaults 0 and 1 are returned.
    QTest::newRow("Pb K: no row, the defaults") << "Pb"
                                                << "K" << 0 << 1;
    QTest::newRow("unknown element: the defaults") << "Xx"
                                                   << "K" << 0 << 1;
}

// Both functions are static and take nothing but the entry, so this case needs neither an engine
// nor a target.
void tst_Exec::modeOf()
{
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(int, hocm);
    QFETCH(int, mono);
    const auto se = makeEntry(EntryPlan().target(element, edge));
    QCOMPARE(Exec::hocmModeOf(se.get()), hocm);
    QCOMPARE(Exec::monoModeOf(se.get()), mono);
}

void tst_Exec::setupWithAndWithoutStars()
{
    Exec exec;
    exec.setup(nullptr, Target);
    QCOMPARE(exec.targetCh(), Target);
    QVERIFY(!exec.running());
    QCOMPARE(exec.blockNum(), 1);
    QCOMPARE(exec.stageName(Exec::Initialize), QStringLiteral("Initialize"));
    QCOMPARE(exec.stageName(Exec::NotInExec), QStringLiteral("Not In Exec"));
    // A number outside the stage table gives the idle name instead of failing.
    QCOMPARE(exec.stageName(42), QStringLiteral("Not In Exec"));
    // setup gives the timer its interval but leaves it stopped; the ticks begin with start.
    QCOMPARE(engineTimer(exec)->interval(), Exec::TickInterval);
    QVERIFY(!engineTimer(exec)->isActive());

    // Through a Stars client every command leaves from the own node to the target.
    Stars stars;
    // Declared after stars, so the client is still alive when this engine is destroyed.
    Exec linked;
    linked.setup(&stars, Target);
    QSignalSpy sent(&stars, &Stars::sendingAskToStars);
    // A run over an empty list begins and ends within this call, without a tick: SetZentrel 1,
    // Stop and SetZentrel 0. The count can therefore be checked right away.
    linked.start(Exec::FromInit, {});
    QCOMPARE(sent.count(), 3);
    QVERIFY2(sent.at(0).at(0).toString().contains(stars.nameOnStars() + QStringLiteral(">Dravik.remote SetZentrel 1")),
        qPrintable(sent.at(0).at(0).toString()));
    QVERIFY(sent.at(2).at(0).toString().contains(QStringLiteral(">Dravik.remote SetZentrel 0")));
}

void tst_Exec::commands_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("blockNum"); // the target's answer to "GetBlockNum"
    QTest::addColumn<QStringList>("words"); // the command words compared; all when empty
    QTest::addColumn<QStringList>("expected");

    const QStringList all;
    // With no checked entry a run comes down to these three commands, the same frame that encloses
    // the longer full lists below.
    const QStringList bare { "SetZentrel 1", "Stop", "SetZentrel 0" };
    // SetXafsFileName is among these words because its place tells the paths apart: a set with its
    // own blocks sends it twice, before the blocks and again just before Start, while a standard
    // set sends it once.
    const QStringList blockWords { "SetXafsFileName", "SelectXafsMeasType", "GetBlockNum", "SetBlockUnit",
        "SetBlockNum", "SetBlock", "SetMeasTime", "Start" };
    const QStringList darkWords { "SetMeasDarkTime", "MeasDark", "SetMeasDarkMode", "Start" };
    // SelectAtom is sent for each entry that runs, so it shows which entry an energy or holder
    // move belongs to.
    const QStringList moves { "SelectAtom", "SetCurrentEnergy", "MoveSHolderTo" };
    // The plain plan measures Cu K with user blocks in eV, at holder 1, into cu.dat. Its first
    // position is 8679 eV, which gives "SetCurrentEnergy 8.679".
    const EntryPlan cu;

    QTest::newRow("empty list") << Entries {} << 1 << all << bare;
    QTest::newRow("all unchecked") << Entries { EntryPlan().unchecked(), EntryPlan().at("2").unchecked() } << 1 << all
                                   << bare;
    // The first position goes out in keV, so 8679.123456 eV becomes 8.679123456. A SetBlock line
    // ends with the time and the step of its block: 0.5 and 100 for block 0, 300000 and 200 for
    // block 1. The long time also shows that no exponent form is sent.
    QTest::newRow("user blocks in eV, step scan")
        << Entries { EntryPlan().blocks(0, { "8679.123456", "8979", "9279" }, { "100", "200" }).timed("0.5, 300000") }
        << 1 << all
        << QStringList { "SetZentrel 1", "SelectAtom 29", "SelectEdge 0", "SetCurrentEnergy 8.679123456",
               "MoveSHolderTo 1", "SetXafsMode 0", "SelectXafsMeasMode 20", "SetXafsFileName cu.dat",
               "SetXafsMeasComment Cu foil", "SetBlockUnit 0", "SetBlockNum 2", "SetBlock 0 8679.123456 8979 0 0.5 100",
               "SetBlock 1 8979 9279 0 300000 200", "SetXafsFileName cu.dat", "Start", "Stop", "SetZentrel 0" };
    // One time is given but the target answers with two blocks, so the time is repeated: 300 for
    // block 0 and 300 for block 1.
    QTest::newRow("standard XAFS, quick scan: times for the target's block count")
        << Entries { EntryPlan().scanning(EntryPlan::Quick).standard(0).timed("300") } << 2 << all
        << QStringList { "SetZentrel 1", "SelectAtom 29", "SelectEdge 0", "SetCurrentEnergy 8.679", "MoveSHolderTo 1",
               "SetXafsMode 1", "SelectXafsMeasMode 10", "SetXafsFileName cu.dat", "SetXafsMeasComment Cu foil",
               "SelectXafsMeasType 0", "GetBlockNum", "SetMeasTime 0 300", "SetMeasTime 1 300", "Start", "Stop",
               "SetZentrel 0" };
    // Three blocks and the times 2 and 5: the last time fills the remaining blocks, which gives 2,
    // 5 and 5. The option index is not the type sent, since index 1 selects type 3.
    QTest::newRow("standard XANES selects type 3")
        << Entries { EntryPlan().standard(1).timed("2,5") } << 3 << blockWords
        << QStringList { "SetXafsFileName cu.dat", "SelectXafsMeasType 3", "GetBlockNum", "SetMeasTime 0 2",
               "SetMeasTime 1 5", "SetMeasTime 2 5", "Start" };
    QTest::newRow("standard EXAFS selects type 2")
        << Entries { EntryPlan().standard(2) } << 1 << QStringList { "SelectXafsMeasType" }
        << QStringList { "SelectXafsMeasType 2" };
    // An answer without a usable count must not hold the run: the entry goes on to Start without
    // any SetMeasTime.
    QTest::newRow("block count that is no integer: no times")
        << Entries { EntryPlan().standard(0) } << 0 << blockWords
        << QStringList { "SetXafsFileName cu.dat", "SelectXafsMeasType 0", "GetBlockNum", "Start" };
    // The plan carries the path only. Positions, steps and the times 3 and 4 come from the file
    // saved by initTestCase.
    QTest::newRow("file set: the blocks are read from the file when the entry runs")
        << Entries { EntryPlan().fromFile(m_blockFile).named("f.dat") } << 1 << blockWords
        << QStringList { "SetXafsFileName f.dat", "SetBlockUnit 0", "SetBlockNum 2", "SetBlock 0 7000 7100 0 3 50",
               "SetBlock 1 7100 7400 0 4 150", "SetXafsFileName f.dat", "Start" };
    // The entry is still measured under its file name; stageLog checks the line that tells the
    // user its blocks were not sent.
    QTest::newRow("other block definition type: no block commands")
        << Entries { EntryPlan().defType(EntryPlan::OtherSet) } << 1 << blockWords
        << QStringList { "SetXafsFileName cu.dat", "Start" };
    // The mode number holds both choices: the tens are 2 for a step scan and 1 for a quick scan,
    // and the units are the second argument. Step with 1 gives 21, against 20 and 10 in the full
    // lists above.
    QTest::newRow("step scan, fluorescence") << Entries { EntryPlan().scanning(EntryPlan::Step, 1) } << 1
                                             << QStringList { "SetXafsMode", "SelectXafsMeasMode" }
                                             << QStringList { "SetXafsMode 0", "SelectXafsMeasMode 21" };
    // The three dark choices differ in what precedes Start: 1 measures the dark and sets the dark
    // mode, 2 sets the mode only, and 0 sends nothing.
    QTest::newRow("dark always") << Entries { EntryPlan().withDark(1) } << 1 << darkWords
                                 << QStringList { "SetMeasDarkTime 10", "MeasDark", "SetMeasDarkMode 1", "Start" };
    QTest::newRow("dark mode only") << Entries { EntryPlan().withDark(2) } << 1 << darkWords
                                    << QStringList { "SetMeasDarkMode 1", "Start" };
    QTest::newRow("no dark") << Entries { EntryPlan().withDark(0) } << 1 << darkWords << QStringList { "Start" };
    // Fe keeps the default blocks here and so starts at 8679 eV like the entry before it. The
    // start position decides about the energy move, not the element.
    QTest::newRow("same holder: one move")
        << Entries { cu, EntryPlan().target("Fe") } << 1 << moves
        << QStringList { "SelectAtom 29", "SetCurrentEnergy 8.679", "MoveSHolderTo 1", "SelectAtom 26" };
    // Holder numbers are compared as text, so 01 after 1 counts as another place.
    QTest::newRow("holders 1 and 01 differ") << Entries { cu, EntryPlan().at("01") } << 1 << moves
                                             << QStringList { "SelectAtom 29", "SetCurrentEnergy 8.679",
                                                    "MoveSHolderTo 1", "SelectAtom 29", "MoveSHolderTo 01" };
    // The starts are compared in one unit: 8679 eV and 8.679 keV are the same energy, so only the
    // holder moves for the second entry.
    QTest::newRow("same start in eV and keV: one energy move")
        << Entries { cu, EntryPlan().at("2").blocks(1, { "8.679", "8.979", "9.279" }, { "100", "200" }) } << 1 << moves
        << QStringList { "SelectAtom 29", "SetCurrentEnergy 8.679", "MoveSHolderTo 1", "SelectAtom 29",
               "MoveSHolderTo 2" };
    // Only the start is converted for SetCurrentEnergy, from 8033 to 8.033. The SetBlock positions
    // keep the unit and the digits of the entry.
    QTest::newRow("eV positions go out as typed")
        << Entries { EntryPlan().target("Ni").blocks(0, { "8033", "8283", "8583.5" }, { "100", "200" }) } << 1
        << QStringList { "SetCurrentEnergy", "SetBlock" }
        << QStringList { "SetCurrentEnergy 8.033", "SetBlock 0 8033 8283 0 1 100", "SetBlock 1 8283 8583.5 0 1 200" };
    // 8.033 keV is 8032.999999999999 eV, 8033 eV is 8033 eV: the same 8.033 keV to send.
    QTest::newRow("8033 eV and 8.033 keV: one energy move")
        << Entries { EntryPlan().target("Ni").blocks(0, { "8033", "8283" }, { "100" }),
               EntryPlan().target("Ni").at("2").blocks(1, { "8.033", "8.283" }, { "100" }) }
        << 1 << moves
        << QStringList { "SelectAtom 28", "SetCurrentEnergy 8.033", "MoveSHolderTo 1", "SelectAtom 28",
               "MoveSHolderTo 2" };
    // The typed numbers are equal, but 8.979 eV is 0.008979 keV. Comparing them before the
    // conversion would miss this move.
    QTest::newRow("keV start sent in keV; the same number in eV is another energy")
        << Entries { EntryPlan().blocks(1, { "8.979", "9.079" }, { "100" }),
               EntryPlan().blocks(0, { "8.979", "9.079" }, { "100" }) }
        << 1 << QStringList { "SetCurrentEnergy" }
        << QStringList { "SetCurrentEnergy 8.979", "SetCurrentEnergy 0.008979" };
    // Holder 2 was never reached: the unchecked entry did not run.
    QTest::newRow("an unchecked entry in between is passed over")
        << Entries { cu, EntryPlan().target("Fe").at("2").unchecked(), EntryPlan().target("Fe").at("2") } << 1 << moves
        << QStringList { "SelectAtom 29", "SetCurrentEnergy 8.679", "MoveSHolderTo 1", "SelectAtom 26",
               "MoveSHolderTo 2" };
    // The unchecked entry has the same start and holder, but it did not run and so moved nothing.
    // Both commands must go out for the first entry that does run.
    QTest::newRow("the first checked entry after unchecked ones moves both") << Entries { EntryPlan().unchecked(),
        cu } << 1 << moves << QStringList { "SelectAtom 29", "SetCurrentEnergy 8.679", "MoveSHolderTo 1" };
}

void tst_Exec::commands()
{
    QFETCH(Entries, entries);
    QFETCH(int, blockNum);
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);

    Rig rig(entries);
    rig.fake.blockNum = blockNum;
    QSignalSpy executing(&rig.exec, &Exec::executing);

    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(0).toBool(), true);
    QCOMPARE(only(rig.fake.commands, words), expected);
    // Builds a list with one target address per command, so a missing sender or a single wrong one
    // fails the comparison.
    QCOMPARE(rig.fake.senders, QStringList(rig.fake.commands.size(), QStringLiteral(">Dravik.remote")));

    int checked = 0;
    // The bool counts as 0 or 1, which gives the number of entries that must be announced by
    // executing.
    for (const EntryPlan &e : entries)
        checked += e.checked;
    QCOMPARE(executing.count(), checked);
    // After a complete run the index stands one past the last entry, also when entries were passed
    // over or none was checked.
    QCOMPARE(rig.exec.execP(), int(entries.size()));
    QVERIFY(!rig.exec.running());
    QVERIFY(!engineTimer(rig.exec)->isActive());
}

// With replies that arrive before the next tick, the ticks follow the stage
// table: stages 0 and 1, and 3 to 5, share a tick; held ticks publish nothing.
void tst_Exec::stagesPerTick()
{
    Rig rig({ EntryPlan(), EntryPlan().standard(0) });
    QSignalSpy stages(&rig.exec, &Exec::currentStage);
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);

    QStringList names;
    for (const QList<QVariant> &args : stages)
        names << args.at(0).toString();
    // A tick that runs several stages shows the name of the first one: "Initialize" covers 0 and
    // 1, and "Selecting Quick/Step Mode" covers 3 to 5. A user set goes from 5 straight to 7, so
    // "Setting Meas. Time" appears in the standard list only.
    const QStringList user { "Initialize", "Move Mono. and S. Holder", "Selecting Quick/Step Mode", "Measuring Dark",
        "In Meas.", "One Meas. End" };
    const QStringList standard { "Initialize", "Move Mono. and S. Holder", "Selecting Quick/Step Mode",
        "Setting Meas. Time", "Measuring Dark", "In Meas.", "One Meas. End" };
    // The idle name comes once, after the whole run, and not between two entries.
    QCOMPARE(names, user + standard + QStringList { "Not In Exec" });
}

void tst_Exec::stageAndMeasuredSignals()
{
    // A user set skips stage 6; an unchecked entry has no stages; the third entry fails to start.
    Rig rig({ EntryPlan(), EntryPlan().unchecked(), EntryPlan().standard(0).at("2"),
        EntryPlan().at("3").named("bad.dat"), EntryPlan().at("4") });
    // This file name makes Start fail, so entry 3 reaches stage 8 but not 9, and entry 4 does not
    // begin.
    rig.fake.failFile = QStringLiteral("bad.dat");
    QSignalSpy stages(&rig.exec, &Exec::stageStarted);
    QSignalSpy measured(&rig.exec, &Exec::entryMeasured);
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);

    QStringList seen;
    // Written as entry:stage. In contrast to currentStage, this signal comes for every stage, so
    // stages that share a tick appear one by one.
    for (const QList<QVariant> &args : stages)
        seen << QStringLiteral("%1:%2").arg(args.at(0).toInt()).arg(args.at(1).toInt());
    QCOMPARE(seen.join(' '),
        QStringLiteral("0:0 0:1 0:2 0:3 0:4 0:5 0:7 0:8 0:9 "
                       "2:0 2:1 2:2 2:3 2:4 2:5 2:6 2:7 2:8 2:9 "
                       "3:0 3:1 3:2 3:3 3:4 3:5 3:7 3:8"));
    QList<int> ended;
    for (const QList<QVariant> &args : measured)
        ended << args.at(0).toInt();
    // Entry 3 began stage 8 but its measurement did not end, so it must not be reported as
    // measured.
    QCOMPARE(ended, (QList<int> { 0, 2 }));
}

void tst_Exec::stageLog()
{
    Rig rig({ EntryPlan().at("3"), EntryPlan().at("04").blocks(1, { "8.979", "9.079" }, { "10" }),
        EntryPlan().defType(EntryPlan::OtherSet).named("x.dat") });
    QSignalSpy log(&rig.exec, &Exec::log);
    // The debug category is switched on for this case only. The guard switches it off again even
    // when a failed check returns early.
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=true"));
    const auto quiet
        = qScopeGuard([] { QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false")); });
    // One message is expected per entry, although user blocks send SetXafsFileName twice. A
    // message announced with ignoreMessage that does not arrive fails the test, so this loop is a
    // check and does more than keep the output quiet.
    for (const char *file : { "cu.dat", "cu.dat", "x.dat" })
        QTest::ignoreMessage(QtDebugMsg, QStringLiteral("sending file name \"%1\"").arg(file).toUtf8());
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);

    QStringList lines;
    for (const QList<QVariant> &args : log) {
        lines << args.at(0).toString();
        QCOMPARE(args.at(1).value<QColor>(), QColor(255, 0, 0));
    }
    // The first entry is its own predecessor; starts are shown in each entry's unit.
    QCOMPARE(lines,
        (QStringList { "ExecP = 0, new Start = 8679, old Start = 8679", "ExecP = 0, new Holder = 3, old Holder = 3",
            "ExecP = 1, new Start = 8.979, old Start = 8679", "ExecP = 1, new Holder = 04, old Holder = 3",
            "ExecP = 2, new Start = 8679, old Start = 8.979", "ExecP = 2, new Holder = 1, old Holder = 04",
            "ExecP = 2, x.dat: Block Def. Type \"Other\" has no block commands; its blocks were not sent." }));
}

void tst_Exec::prompts_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("expected");

    // Expected for a Cu K entry that opens a run. There is no entry before it, so from and to are
    // equal, and all three prompts are raised in the order of their kinds 0, 1 and 2.
    const QStringList firstCu { gasesPrompt("Cu-K", "Cu-K"), mirrorPrompt(Mirror0, Mirror0), monoPrompt(Mono1, Mono1) };
    const EntryPlan cu;

    QTest::newRow("the first entry raises all three, old and new the same") << Entries { cu } << firstCu;
    QTest::newRow("another element, the same modes: gases only")
        << Entries { cu, EntryPlan().target("Ni") } << firstCu + QStringList { gasesPrompt("Cu-K", "Ni-K") };
    // L3 near 13.0 keV and L1 near 15.9 keV share row 1 of both tables, so no mode changes between
    // them.
    QTest::newRow("another edge: gases only")
        << Entries { EntryPlan().target("Pb", "L3"), EntryPlan().target("Pb", "L1") }
        << QStringList { gasesPrompt("Pb-L3", "Pb-L3"), mirrorPrompt(Mirror1, Mirror1), monoPrompt(Mono1, Mono1),
               gasesPrompt("Pb-L3", "Pb-L1") };
    // Fe K falls into monochromator row 0 and Cu K into row 1, while both are in mirror row 0. The
    // mirror prompt is therefore left out for the second entry.
    QTest::newRow("monochromator mode changes") << Entries { cu,
        EntryPlan().target("Fe") } << firstCu + QStringList { gasesPrompt("Cu-K", "Fe-K"), monoPrompt(Mono1, Mono0) };
    // The reverse case: Pb L3 is in mirror row 1 but shares monochromator row 1 with Cu K, so the
    // monochromator prompt is left out.
    QTest::newRow("mirror mode changes, limits as numbers")
        << Entries { cu, EntryPlan().target("Pb", "L3") }
        << firstCu + QStringList { gasesPrompt("Cu-K", "Pb-L3"), mirrorPrompt(Mirror0, Mirror1) };
    // Both K edges lie above the tables, so both entries get mirror mode 0 and monochromator mode
    // 1, and the gases alone differ. The defaults are shown with the limits of the rows they point
    // at.
    QTest::newRow("no row for either edge: the default, no mirror prompt")
        << Entries { EntryPlan().target("Pb"), EntryPlan().target("U") }
        << QStringList { gasesPrompt("Pb-K", "Pb-K"), mirrorPrompt(Mirror0, Mirror0), monoPrompt(Mono1, Mono1),
               gasesPrompt("Pb-K", "U-K") };
    // A new holder or a change to quick scan asks nothing of the user; only element, edge and the
    // two modes count.
    QTest::newRow("the same element and edge: none")
        << Entries { cu, EntryPlan().at("2"), EntryPlan().at("3").scanning(EntryPlan::Quick) } << firstCu;
    // The beamline is set up for the last entry measured, not for an unchecked one in between.
    QTest::newRow("an unchecked entry in between is passed over") << Entries { cu, EntryPlan().target("Fe").unchecked(),
        EntryPlan().target("Fe") } << firstCu + QStringList { gasesPrompt("Cu-K", "Fe-K"), monoPrompt(Mono1, Mono0) };
    // If the unchecked entry counted as the predecessor, the first prompt would read from Fe-K to
    // Cu-K.
    QTest::newRow("the first checked entry after unchecked ones raises all three")
        << Entries { EntryPlan().target("Fe").unchecked(), cu } << firstCu;
}

void tst_Exec::prompts()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, expected);

    Rig rig(entries);
    QSignalSpy prompts(&rig.exec, &Exec::newPrompt);
    rig.start();
    // The run ends without a click because the fake answers the prompts itself unless
    // answerPrompts is cleared.
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(promptTexts(prompts), expected);
}

// Element and edge go out with the prompts; nothing more until every prompt is answered.
void tst_Exec::promptsHoldBeforeStage2()
{
    Rig rig({ EntryPlan() });
    rig.fake.answerPrompts = false;
    rig.start();
    // Waits for the flag of the third prompt; the other two can then be checked without waiting.
    QTRY_COMPARE(rig.exec.ctrl()->flag(ExecCtrl::MonoChanging), true);
    QVERIFY(rig.exec.ctrl()->flag(ExecCtrl::ICGasesChanging));
    QVERIFY(rig.exec.ctrl()->flag(ExecCtrl::HOCMChanging));
    const QStringList early { "SetZentrel 1", "SelectAtom 29", "SelectEdge 0" };
    QCOMPARE(rig.fake.commands, early);

    rig.exec.noticedPromptOk(PromptICGases);
    rig.exec.noticedPromptOk(PromptMonoMode);
    rig.exec.noticedPromptOk(PromptType(7)); // no such kind: nothing changes
    // Ticks have to pass while one prompt is still open. Compared at once, the list would also
    // match for an engine that goes on with its next tick.
    QVERIFY(waitTicks(rig.exec, 3));
    QCOMPARE(rig.fake.commands, early);
    QVERIFY(rig.exec.ctrl()->flag(ExecCtrl::HOCMChanging));

    rig.exec.noticedPromptOk(PromptHOCMMode);
    QTRY_COMPARE(rig.finished.count(), 1);
    // Index 3 comes right after the three early commands, so the energy move of stage 2 is the
    // first thing sent after the last answer.
    QCOMPARE(rig.fake.commands.at(3), QStringLiteral("SetCurrentEnergy 8.679"));
}

// Wired as the main window wires them, the prompt window's OK buttons release the engine.
void tst_Exec::promptWindowAnswersTheEngine()
{
    Rig rig({ EntryPlan() });
    rig.fake.answerPrompts = false;
    Prompter prompter;
    // The three connections close a circle: newPrompt adds a prompt to the window, ok clears the
    // flag of that kind in the engine, and stat tells the engine how many prompts are open.
    connect(&rig.exec, &Exec::newPrompt, &prompter, &Prompter::addPrompt);
    connect(&prompter, &Prompter::ok, &rig.exec, &Exec::noticedPromptOk);
    connect(&prompter, &Prompter::stat, &rig.exec, &Exec::noticedPrompterStat);

    rig.start();
    QTRY_COMPARE(prompter.prompts().size(), 3);
    QCOMPARE(rig.exec.prompterCount(), 3);
    // Each click has to take its prompt out of the list, or the loop would not end. Answering from
    // the end of the list also shows that the engine takes the answers in an order of the user's
    // choice.
    while (!prompter.prompts().isEmpty())
        QTest::mouseClick(prompter.prompts().constLast()->findChild<QPushButton *>("PromptOk"), Qt::LeftButton);
    QCOMPARE(rig.exec.prompterCount(), 0);
    QVERIFY(prompter.isHidden());
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(0).toBool(), true);
}

// A default mode beyond its table has no limits to show.
void tst_Exec::modeWithoutRow()
{
    SetupTables &tables = SetupTables::instance();
    // The tables are shared by all cases, so the guard puts the old value back even when a check
    // fails and returns early.
    const int keep = tables.defaultMonoMode;
    tables.defaultMonoMode = 5;
    const auto restore = qScopeGuard([&tables, keep] { tables.defaultMonoMode = keep; });

    // No row covers Pb K, so this entry is sure to need the changed default.
    Rig rig({ EntryPlan().target("Pb") });
    QSignalSpy prompts(&rig.exec, &Exec::newPrompt);
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    // Index 2 is the monochromator prompt. A mode without a row is written as -1 with a hyphen for
    // each limit; the hyphen between them is the range sign, which gives "-1(-[eV]--[eV])".
    QCOMPARE(promptTexts(prompts).value(2), monoPrompt("-1(-[eV]--[eV])", "-1(-[eV]--[eV])"));
}

void tst_Exec::startWhileRunningStopWhileIdle()
{
    Rig rig;
    QSignalSpy stages(&rig.exec, &Exec::currentStage);

    // Stopping an idle engine must have no effect at all: no Stop command, no finished and no
    // stage name.
    rig.exec.stop(true);
    QVERIFY(rig.fake.commands.isEmpty());
    QCOMPARE(rig.finished.count(), 0);
    QCOMPARE(stages.count(), 0);

    Schedule first({ EntryPlan() });
    Schedule second({ EntryPlan().target("Fe"), EntryPlan().target("Ni") });
    // The fake keeps back its reply to this command, so the engine is sure to be waiting in its
    // first entry when the second start comes.
    rig.fake.held << QStringLiteral("MoveSHolderTo");
    rig.exec.start(Exec::FromInit, first.list);
    QTRY_COMPARE(rig.fake.heldCount(), 1);
    const int sent = int(rig.fake.commands.size());
    // The second list differs in length and elements and the mode differs too, so if the engine
    // took over anything from this call, the checks below would show it.
    rig.exec.start(Exec::FromNext, second.list);
    QCOMPARE(rig.exec.entries(), first.list);
    QCOMPARE(rig.exec.execP(), 0);
    QCOMPARE(rig.fake.commands.size(), sent);

    rig.fake.release();
    QTRY_COMPARE(rig.finished.count(), 1);
    // A single pair of SetZentrel commands proves that only one run took place.
    QCOMPARE(only(rig.fake.commands, { "SetZentrel" }), (QStringList { "SetZentrel 1", "SetZentrel 0" }));
    rig.exec.stop(false);
    QCOMPARE(rig.finished.count(), 1);
}

void tst_Exec::errorEvents_data()
{
    QTest::addColumn<QString>("failHolder");
    QTest::addColumn<QString>("failFile");
    QTest::addColumn<bool>("remoteError"); // the target reports one as the second entry starts
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("stoppedAt");
    QTest::addColumn<QString>("lastCommand"); // before "Stop" and "SetZentrel 0"
    QTest::addColumn<int>("errorFlag");
    QTest::addColumn<QString>("errMsg");

    // The flag tells which step failed, but errMsg stays empty for the changer; the row below
    // differs in that its text is shown.
    QTest::newRow("changer move fails: the run stops, the text is not shown")
        << "2" << QString() << false << false << 1 << "MoveSHolderTo 2" << int(ExecCtrl::ErrSHolderMove) << QString();
    QTest::newRow("measurement fails to start: the run stops, the text is shown")
        << QString() << "b.dat" << false << false << 1 << "Start" << int(ExecCtrl::ErrStartingXafsMeas)
        << FakeTarget::failFileText("b.dat");
    // The index ends at 3, one past the last of the three entries, because this error does not
    // stop the run.
    QTest::newRow("remote error: shown only, the run goes on")
        << QString() << QString() << true << true << 3 << "Start" << int(ExecCtrl::ErrRemote) << QString();
}

void tst_Exec::errorEvents()
{
    QFETCH(QString, failHolder);
    QFETCH(QString, failFile);
    QFETCH(bool, remoteError);
    QFETCH(bool, ok);
    QFETCH(int, stoppedAt);
    QFETCH(QString, lastCommand);
    QFETCH(int, errorFlag);
    QFETCH(QString, errMsg);

    Rig rig({ EntryPlan(), EntryPlan().at("2").named("b.dat"), EntryPlan().at("3").named("c.dat") });
    rig.fake.failHolder = failHolder;
    rig.fake.failFile = failFile;
    const QString remoteText = QStringLiteral("remote control refused");
    if (remoteError) {
        // The zero timer delivers the error from the event loop after executing has returned, as a
        // message from the target would arrive, and not in the middle of the engine's own step.
        connect(&rig.exec, &Exec::executing, this, [&rig, &remoteText](int i) {
            if (i == 1)
                QTimer::singleShot(0, &rig.exec, [&rig, &remoteText] { rig.exec.setErrRemote(true, remoteText); });
        });
    }
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(0).toBool(), ok);

    // The failing command must be the last one before the closing pair; nothing that belongs to a
    // later stage may follow it.
    QCOMPARE(
        rig.fake.commands.mid(rig.fake.commands.size() - 3), (QStringList { lastCommand, "Stop", "SetZentrel 0" }));
    // A failed run leaves the index on the failing entry, here 1, and that is where FromHere takes
    // up again.
    QCOMPARE(rig.exec.execP(), stoppedAt);
    const ExecCtrl *ctrl = rig.exec.ctrl();
    QVERIFY(ctrl->flag(ExecCtrl::Flag(errorFlag)));
    QCOMPARE(ctrl->errMsg(), errMsg);
    QCOMPARE(ctrl->errRemoteMsg(), remoteError ? remoteText : QString());
    // The error clears the wait flag of the failed step, so a resumed run is not held by it.
    QVERIFY(!ctrl->holdsBack());

    // The next entry that starts clears both stopping errors; the remote error stays.
    rig.fake.failHolder.clear();
    rig.fake.failFile.clear();
    // In the remote error row the index is already 3, so this start finds no entry left and ends
    // at once, also with true.
    rig.start(Exec::FromHere);
    QTRY_COMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.finished.at(1).at(0).toBool(), true);
    QVERIFY(!ctrl->flag(ExecCtrl::ErrSHolderMove));
    QVERIFY(!ctrl->flag(ExecCtrl::ErrStartingXafsMeas));
    QCOMPARE(ctrl->errMsg(), QString());
    QCOMPARE(ctrl->flag(ExecCtrl::ErrRemote), remoteError);
}

void tst_Exec::resume_data()
{
    QTest::addColumn<QString>("failFile"); // the entry whose start fails
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("executed"); // entries started after the resume
    QTest::addColumn<QStringList>("atoms"); // "SelectAtom" after the resume
    QTest::addColumn<int>("prompts"); // prompts raised after the resume

    // Entries Cu, Fe, Ni: Fe after Cu and Ni after Fe change the gases and the monochromator.
    // Resumed, Fe finds them confirmed for it already; started again, nothing is known.
    QTest::newRow("from here: the failed entry again") << "fe.dat" << int(Exec::FromHere) << QList<int> { 1, 2 }
                                                       << QStringList { "SelectAtom 26", "SelectAtom 28" } << 2;
    // Fe is skipped, yet Ni raises two prompts: gases and monochromator were confirmed for Fe
    // before its start failed, so both change once more for Ni.
    QTest::newRow("from the next entry") << "fe.dat" << int(Exec::FromNext) << QList<int> { 2 }
                                         << QStringList { "SelectAtom 28" } << 2;
    // Seven prompts: three for the first entry, then gases and monochromator for Fe and again for
    // Ni.
    QTest::newRow("from the beginning") << "fe.dat" << int(Exec::FromInit) << QList<int> { 0, 1, 2 }
                                        << QStringList { "SelectAtom 29", "SelectAtom 26", "SelectAtom 28" } << 7;
    // A value outside the named modes acts like FromHere, so this row expects the same as the
    // first one.
    QTest::newRow("another mode value keeps the entry")
        << "fe.dat" << 7 << QList<int> { 1, 2 } << QStringList { "SelectAtom 26", "SelectAtom 28" } << 2;
    // Ni is entry 2, so the next index is 3 and lies past the end of the list.
    QTest::newRow("from the next entry after the last: ends at once")
        << "ni.dat" << int(Exec::FromNext) << QList<int> {} << QStringList {} << 0;
}

void tst_Exec::resume()
{
    QFETCH(QString, failFile);
    QFETCH(int, mode);
    QFETCH(QList<int>, executed);
    QFETCH(QStringList, atoms);
    QFETCH(int, prompts);

    Rig rig({ EntryPlan().named("cu.dat"), EntryPlan().target("Fe").at("2").named("fe.dat"),
        EntryPlan().target("Ni").at("3").named("ni.dat") });
    rig.fake.failFile = failFile;
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(0).toBool(), false);

    rig.fake.failFile.clear();
    // Commands from this index on belong to the resumed run. The two spies are created here for
    // the same reason and count nothing of the failed run.
    const int before = int(rig.fake.commands.size());
    QSignalSpy executing(&rig.exec, &Exec::executing);
    QSignalSpy promptSpy(&rig.exec, &Exec::newPrompt);
    // The column holds a plain int, which lets a row pass a number that is no named mode.
    rig.start(Exec::ResumeMode(mode));
    QTRY_COMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.finished.at(1).at(0).toBool(), true);

    QList<int> started;
    for (const QList<QVariant> &args : executing)
        started << args.at(0).toInt();
    QCOMPARE(started, executed);
    const QStringList after = rig.fake.commands.mid(before);
    QCOMPARE(after.first(), QStringLiteral("SetZentrel 1"));
    QCOMPARE(only(after, { "SelectAtom" }), atoms);
    QCOMPARE(promptSpy.count(), prompts);
    if (executed.isEmpty())
        QCOMPARE(after, (QStringList { "SetZentrel 1", "Stop", "SetZentrel 0" }));
}

void tst_Exec::resumeAtAnEntry_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("executed");

    QTest::newRow("here: that entry first") << 1 << int(Exec::FromHere) << QList<int> { 1, 2, 3 };
    QTest::newRow("next: the one after it") << 1 << int(Exec::FromNext) << QList<int> { 2, 3 };
    QTest::newRow("the beginning ignores it") << 2 << int(Exec::FromInit) << QList<int> { 0, 1, 2, 3 };
    // A negative index is raised to 0, so the whole list runs.
    QTest::newRow("below 0 is the first") << -4 << int(Exec::FromHere) << QList<int> { 0, 1, 2, 3 };
    // The list has entries 0 to 3, so 4 is the first index past it. The run still finishes with
    // true.
    QTest::newRow("past the last: ends at once") << 4 << int(Exec::FromHere) << QList<int> {};
}

// A fresh engine, as in a program started after a crash, begins at the entry it is given.
void tst_Exec::resumeAtAnEntry()
{
    QFETCH(int, at);
    QFETCH(int, mode);
    QFETCH(QList<int>, executed);
    Rig rig({ EntryPlan().named("a.dat"), EntryPlan().at("2").named("b.dat"), EntryPlan().at("3").named("c.dat"),
        EntryPlan().at("4").named("d.dat") });
    QSignalSpy executing(&rig.exec, &Exec::executing);
    // The index is set while the engine is idle; the call after start must be ignored, or every
    // row would begin at entry 0.
    rig.exec.setExecP(at);
    rig.start(Exec::ResumeMode(mode));
    // While running the current entry is the engine's own.
    rig.exec.setExecP(0);
    QTRY_COMPARE(rig.finished.count(), 1);
    QVERIFY(rig.finished.at(0).at(0).toBool());
    QList<int> started;
    for (const QList<QVariant> &args : executing)
        started << args.at(0).toInt();
    QCOMPARE(started, executed);
    // The first entry of the resumed run moves the monochromator although the entry
    // above it starts at the same energy; the others, at that energy too, do not.
    if (!executed.isEmpty()) {
        // The holders are numbered one above the index, so a run that begins at entry 1 must first
        // move to holder 2. value(0) gives an empty text when no move was sent, which fails the
        // comparison instead of asserting.
        QCOMPARE(only(rig.fake.commands, { "MoveSHolderTo" }).value(0),
            QStringLiteral("MoveSHolderTo %1").arg(executed.first() + 1));
        QCOMPARE(only(rig.fake.commands, { "SetCurrentEnergy" }).size(), 1);
    }
}

void tst_Exec::unreadableBlockFileStopsTheRun()
{
    const QString missing = m_dir.filePath(QStringLiteral("gone.prm"));
    Rig rig({ EntryPlan().fromFile(m_blockFile), EntryPlan().at("2").named("b.dat") });
    // The path is exchanged in the field after the entry was built from a readable file. The
    // failure therefore comes when the stage reads the file, not while the list is made.
    rig.schedule.list.at(0)->ui->BlockDefFile->setText(missing);
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(0).toBool(), false);
    QCOMPARE(rig.exec.execP(), 0);
    // The unreadable file is reported under the flag of a failed start, although no Start was
    // sent.
    QVERIFY(rig.exec.ctrl()->flag(ExecCtrl::ErrStartingXafsMeas));
    QCOMPARE(rig.exec.ctrl()->errMsg(), QStringLiteral("Block file [%1] cannot be read.").arg(missing));
    QCOMPARE(only(rig.fake.commands, { "SetBlockUnit", "SetBlock", "Start" }), QStringList {});
    QCOMPARE(rig.fake.commands.mid(rig.fake.commands.size() - 2), (QStringList { "Stop", "SetZentrel 0" }));
}

// The window's Stop can come while it follows the entry that starts (a slot of
// executing): the engine stays stopped and sends nothing after its Stop.
void tst_Exec::stopFromTheWindowsNoticeOfAnEntry()
{
    Rig rig({ EntryPlan(), EntryPlan().target("Fe") });
    // This slot runs inside the engine's own emit, so stop returns into the code that is just
    // starting entry 1. That code has to notice the stop and must not carry on with the entry.
    connect(&rig.exec, &Exec::executing, &rig.exec, [&rig](int idx) {
        if (idx == 1)
            rig.exec.stop(true);
    });
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    // A copy, so that a command added during the wait below would make the two lists differ.
    const QStringList sent = rig.fake.commands;
    QCOMPARE(sent.mid(sent.size() - 2), (QStringList { "Stop", "SetZentrel 0" }));
    QTest::qWait(100); // ten ticks
    QCOMPARE(rig.fake.commands, sent);
    QCOMPARE(rig.finished.count(), 1);
    QVERIFY(!rig.exec.running());
}

void tst_Exec::resumeMovesAgain_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("moves"); // after the resume

    // The failed entry b.dat and this one share holder 2. Comparing with the entry before would
    // find nothing to move, although the changer did not get there.
    QTest::newRow("the next entry, at the holder that failed")
        << int(Exec::FromNext) << QStringList { "SetCurrentEnergy 8.679", "MoveSHolderTo 2" };
    // Two entries run here but one pair of moves is expected: the second finds the energy and the
    // holder reached by the first.
    QTest::newRow("the failed entry again, then the next at the same holder")
        << int(Exec::FromHere) << QStringList { "SetCurrentEnergy 8.679", "MoveSHolderTo 2" };
}

// The move to holder 2 fails; where the changer stands is then unknown, so the first
// entry after the resume moves both, though its holder and start equal prev's.
void tst_Exec::resumeMovesAgain()
{
    QFETCH(int, mode);
    QFETCH(QStringList, moves);

    Rig rig({ EntryPlan(), EntryPlan().at("2").named("b.dat"), EntryPlan().at("2").named("c.dat") });
    rig.fake.failHolder = QStringLiteral("2");
    rig.start();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.exec.execP(), 1);

    rig.fake.failHolder.clear();
    const int before = int(rig.fake.commands.size());
    rig.start(Exec::ResumeMode(mode));
    QTRY_COMPARE(rig.finished.count(), 2);
    QVERIFY(rig.finished.at(1).at(0).toBool());
    // The energy is sent again too, although entry 0 had already moved there and the changer alone
    // failed.
    QCOMPARE(only(rig.fake.commands.mid(before), { "SetCurrentEnergy", "MoveSHolderTo" }), moves);
}

void tst_Exec::resumeWaitsForFlagsLeftSet_data()
{
    QTest::addColumn<QString>("heldWord"); // the target does not answer this command until later
    QTest::addColumn<int>("flag");

    QTest::newRow("holder still moving") << "MoveSHolderTo" << int(ExecCtrl::SHolderMoving);
    QTest::newRow("monochromator still moving") << "SetCurrentEnergy" << int(ExecCtrl::MainThMoving);
    QTest::newRow("block count not answered") << "GetBlockNum" << int(ExecCtrl::BusyAskingBlockNum);
    QTest::newRow("dark still measured") << "MeasDark" << int(ExecCtrl::DarkMeasuring);
    QTest::newRow("measurement still running") << "Start" << int(ExecCtrl::InXafsMeas);
    // This word is not a command; it makes the fake keep back its answers to the prompts. The
    // gases flag stands for all three.
    QTest::newRow("prompts still open") << FakeTarget::PromptWord << int(ExecCtrl::ICGasesChanging);
}

// A stop keeps the wait flags; the resumed run waits for the reply that clears them.
void tst_Exec::resumeWaitsForFlagsLeftSet()
{
    QFETCH(QString, heldWord);
    QFETCH(int, flag);

    // A standard set with dark measurement sends every command that a row can hold back, including
    // GetBlockNum and MeasDark.
    Rig rig({ EntryPlan().standard(0).withDark(1) });
    rig.fake.held << heldWord;
    rig.start();
    QTRY_VERIFY(rig.fake.heldCount() > 0);
    QVERIFY(waitTicks(rig.exec, 2));
    rig.exec.stop(true);
    QCOMPARE(rig.finished.count(), 1);
    QVERIFY(rig.exec.ctrl()->flag(ExecCtrl::Flag(flag)));

    const int before = int(rig.fake.commands.size());
    rig.start(Exec::FromHere);
    QVERIFY(waitTicks(rig.exec, 3));
    // Three ticks pass and nothing but the opening command has gone out: the flag left from the
    // stopped run holds the new one before its first stage.
    QCOMPARE(rig.fake.commands.mid(before), QStringList { "SetZentrel 1" });

    // The word has to be taken off the list before the release, or the resumed run would be caught
    // by the same command when it sends it again.
    rig.fake.held.clear();
    rig.fake.release();
    QTRY_COMPARE(rig.finished.count(), 2);
    const QStringList after = rig.fake.commands.mid(before);
    QCOMPARE(after.value(1), QStringLiteral("SelectAtom 29"));
    QCOMPARE(after.constLast(), QStringLiteral("SetZentrel 0"));
    // The late reply belongs to the stopped run and only clears its flag. The resumed run must
    // still start its own measurement, and just once.
    QCOMPARE(only(after, { "Start" }).size(), 1);
}

// The engine reads each field when its stage runs.
void tst_Exec::fieldChangedBeforeItsStage()
{
    Rig rig({ EntryPlan(), EntryPlan().at("2") });
    rig.fake.held << QStringLiteral("MoveSHolderTo");
    rig.start();
    QTRY_COMPARE(rig.fake.heldCount(), 1);

    // The first entry now waits for its holder, before its file name and comment are sent, and the
    // second has not begun. All three edits are therefore still in time.
    rig.schedule[0]->ui->DataFile->setText(QStringLiteral("late.dat"));
    rig.schedule[0]->ui->Comment->setText(QStringLiteral("changed at the holder"));
    rig.schedule[1]->ui->HolderNo->setText(QStringLiteral("7"));
    rig.fake.held.clear();
    rig.fake.release();
    QTRY_COMPARE(rig.finished.count(), 1);
    // late.dat appears twice because user blocks send the name again before Start. The second
    // entry goes to holder 7 instead of the 2 it was built with.
    QCOMPARE(only(rig.fake.commands, { "SetXafsFileName", "SetXafsMeasComment", "MoveSHolderTo" }),
        (QStringList { "MoveSHolderTo 1", "SetXafsFileName late.dat", "SetXafsMeasComment changed at the holder",
            "SetXafsFileName late.dat", "MoveSHolderTo 7", "SetXafsFileName cu.dat", "SetXafsMeasComment Cu foil",
            "SetXafsFileName cu.dat" }));
}

// Each flag slot writes its own flag; the error slots carry their texts.
void tst_Exec::flagSlots()
{
    Exec exec;
    exec.setup(nullptr, Target);
    const ExecCtrl *ctrl = exec.ctrl();
    // These slots take nothing but the new state. The two error slots also take a text, so they do
    // not fit this table and are checked below.
    const QList<QPair<void (Exec::*)(bool), ExecCtrl::Flag>> setters {
        { &Exec::setTargetIsReady, ExecCtrl::TargetReady },
        { &Exec::setMainThIsMoving, ExecCtrl::MainThMoving },
        { &Exec::setSHolderIsMoving, ExecCtrl::SHolderMoving },
        { &Exec::setICGasesChanging, ExecCtrl::ICGasesChanging },
        { &Exec::setHOCMModeChanging, ExecCtrl::HOCMChanging },
        { &Exec::setMonoModeChanging, ExecCtrl::MonoChanging },
        { &Exec::setInDarkMeas, ExecCtrl::DarkMeasuring },
        { &Exec::setInXafsMeas, ExecCtrl::InXafsMeas },
        { &Exec::setBusyAskingBlockNum, ExecCtrl::BusyAskingBlockNum },
    };
    for (const auto &[setter, flag] : setters) {
        (exec.*setter)(true);
        // Every flag is read, not just the one written, so a slot that touches a second flag is
        // caught. This needs all flags to be off when a round begins, which is why each round ends
        // by clearing its own.
        for (int f = 0; f < ExecCtrl::FlagCount; ++f)
            QCOMPARE(ctrl->flag(ExecCtrl::Flag(f)), f == flag);
        (exec.*setter)(false);
        QVERIFY(!ctrl->flag(flag));
    }

    exec.setErrRemote(true, QStringLiteral("remote says no"));
    QVERIFY(ctrl->flag(ExecCtrl::ErrRemote));
    QCOMPARE(ctrl->errRemoteMsg(), QStringLiteral("remote says no"));
    exec.setErrStartingXAFSMeas(true, QStringLiteral("no beam"));
    QCOMPARE(ctrl->errMsg(), QStringLiteral("no beam"));
    QVERIFY(ctrl->flag(ExecCtrl::ErrRemote)); // only setErrRemote clears it

    exec.setBusyAskingBlockNum(true);
    // The answer does two things: it stores the count and it ends the wait for it.
    exec.setReceivedBlockNum(4);
    QCOMPARE(exec.blockNum(), 4);
    QVERIFY(!ctrl->flag(ExecCtrl::BusyAskingBlockNum));
    // Idle, a count beyond an entry's blocks is not kept and stops nothing.
    exec.setBusyAskingBlockNum(true);
    exec.setReceivedBlockNum(Exec::MaxBlockCount + 1);
    QCOMPARE(exec.blockNum(), 4);
    // The wait ends even for a count that is refused; a flag left set would hold back the next
    // run.
    QVERIFY(!ctrl->flag(ExecCtrl::BusyAskingBlockNum));

    exec.setICGasesChanging(true);
    exec.setHOCMModeChanging(true);
    exec.setMonoModeChanging(true);
    // All three flags are set before this answer, so it shows that one kind of prompt clears its
    // own flag and leaves its neighbours alone.
    exec.noticedPromptOk(PromptHOCMMode);
    QVERIFY(ctrl->flag(ExecCtrl::ICGasesChanging));
    QVERIFY(!ctrl->flag(ExecCtrl::HOCMChanging));
    QVERIFY(ctrl->flag(ExecCtrl::MonoChanging));
    exec.noticedPrompterStat(2);
    QCOMPARE(exec.prompterCount(), 2);
}

// The engine's argument types travel through queued connections, as a window on
// another event loop pass would deliver them.
void tst_Exec::queuedSignals()
{
    Rig rig({ EntryPlan() });
    QStringList received;
    // A queued connection copies the arguments into an event, which works only for types known to
    // the meta-object system. The three numbers received at the end show that PromptType is one of
    // them.
    connect(
        &rig.exec, &Exec::newPrompt, this,
        [&received](const QString &, PromptType t) { received << QString::number(t); }, Qt::QueuedConnection);
    // The call is found by name at run time, so the types written in Q_ARG have to match the
    // signature of the slot. It returns before start has run, which is why no command has been
    // sent on the next line.
    QVERIFY(QMetaObject::invokeMethod(&rig.exec, "start", Qt::QueuedConnection, Q_ARG(Exec::ResumeMode, Exec::FromInit),
        Q_ARG(QList<ScheduleEdit *>, rig.schedule.list)));
    QVERIFY(rig.fake.commands.isEmpty());
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(received, (QStringList { "0", "1", "2" }));
}

// The panel may go with the window that holds it, or stay with the engine.
void tst_Exec::panelPlacedInAWindow()
{
    Exec outliving;
    {
        QWidget window;
        (new QGridLayout(&window))->addWidget(outliving.ctrl());
        // Adding the panel to the layout makes the window its parent, so the window deletes it at
        // the end of this block.
        QCOMPARE(outliving.ctrl()->parentWidget(), &window);
    }
    // The engine must notice that the panel was deleted elsewhere and return null instead of a
    // dangling pointer.
    QCOMPARE(outliving.ctrl(), nullptr); // and its destructor deletes nothing twice

    QWidget window;
    auto *layout = new QGridLayout(&window);
    {
        Exec exec;
        layout->addWidget(exec.ctrl());
    }
    // The opposite order: the engine goes first and has to take its panel out of a window that
    // lives on.
    QVERIFY(window.findChildren<ExecCtrl *>().isEmpty());
}

void tst_Exec::japaneseStageNames()
{
    QTranslator ja;
    // The translation is loaded from the resources built into the test program, so it must be
    // linked in for this case.
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QVERIFY(QCoreApplication::installTranslator(&ja));
    Exec exec;
    exec.setup(nullptr, Target);
    // The translator is removed before the names are read. Japanese names after this point show
    // that they were looked up once while the engine was made and set up, and are then kept.
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(exec.stageName(Exec::Initialize), QStringLiteral("前準備中"));
    QCOMPARE(exec.stageName(Exec::SelectingEdge), QStringLiteral("吸収端選択中"));
    QCOMPARE(exec.stageName(Exec::MoveMonoAndSHolder), QStringLiteral("分光器/試料移動中"));
    QCOMPARE(exec.stageName(Exec::InMeas), QStringLiteral("XAFS測定中"));
    QCOMPARE(exec.stageName(Exec::OneMeasEnd), QStringLiteral("一測定終了"));
    QSignalSpy stages(&exec, &Exec::currentStage);
    // An empty list ends within the call, so the idle name is the only one published and can be
    // checked at once.
    exec.start(Exec::FromInit, {});
    QCOMPARE(stages.count(), 1);
    QCOMPARE(stages.at(0).at(0).toString(), QStringLiteral("待機中(非実行中)"));
}

// The class with Q_OBJECT is defined in a source file, so the output of moc is included after it.
// The main function made here also creates the application object that the widgets need.
QTEST_MAIN(tst_Exec)
#include "tst_exec.moc"
