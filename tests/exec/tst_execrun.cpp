// The engine driven through the Stars client and the stand-in relay against the simulated
// target: a long schedule of mixed entries, and runs that the target's errors stop and that
// are resumed. What the target received is read back from its journal and compared with the
// commands worked out here from the entries' descriptions, not from the engine.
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
#include "exec/prompt.h"
#include "exec/prompter.h"
#include "physics/xraydatabase.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QString TargetName = QStringLiteral("Dravik");
const QString Header = QStringLiteral("Pelnor>Dravik.remote "); // every command leaves from the own node

// The target's delays, a thousand times shorter than given: moves of 1 to 20 ms drawn at
// random, so the monochromator and the holder end in either order; the dark measurement of
// "SetMeasDarkTime 10" takes 10 ms, a measurement 0.05 ms per point and second of its blocks.
// Standard sets count 3, 2 and 4 blocks for the types 0, 3 and 2.
const QStringList Timing { "--time-scale", "0.001", "--move-time", "1000-20000", "--energy-time", "1000-15000",
    "--meas-factor", "0.05", "--block-counts", "3,2,4" };
constexpr int RunTimeoutMs = 60000;

// A decimal text of v / 10^scale without trailing zeros: (8033000, 3) is "8033", (8033000, 6) "8.033".
QString decimal(qint64 v, int scale)
{
    QString digits = QString::number(v);
    while (digits.size() <= scale)
        digits.prepend(QLatin1Char('0'));
    const QString whole = digits.left(digits.size() - scale);
    QString fraction = digits.right(scale);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

// An element and edge as the test's tables have them: atomic number, edge index, the mirror
// and monochromator rows of the edge energy (data/exec.cfg, data/elements.txt), and where the
// entry's scan starts, in meV.
struct Edge
{
    QString element;
    QString edge;
    int z = 0;
    int index = 0;
    int hocm = 0;
    int mono = 0;
    qint64 startMeV = 0;
};
const Edge CuK { "Cu", "K", 29, 0, 0, 1, 8679000 };
const Edge NiK { "Ni", "K", 28, 0, 0, 1, 8033000 };
const Edge FeK { "Fe", "K", 26, 0, 0, 0, 6962250 };
const Edge PbL3 { "Pb", "L3", 82, 3, 1, 1, 12835750 };
const Edge PbL1 { "Pb", "L1", 82, 1, 1, 1, 15561000 };

enum Scan { Quick = 0, Step = 1 };
enum Def { Standard = 0, FileSet = 1, UserSet = 2, OtherSet = 3 };
enum Unit { EV = 0, KeV = 1 };

// Blocks as typed or read from a file: node positions above the start (meV, the last is the
// end), points per block, seconds per point as the times field lists them.
struct Layout
{
    int unit = EV;
    QList<qint64> offsets;
    QList<int> points;
    QStringList times;

    QString time(int i) const { return times.value(std::min(i, int(times.size()) - 1)); }
    QString position(qint64 startMeV, int i) const { return decimal(startMeV + offsets[i], unit == KeV ? 6 : 3); }
};

// The block file of the file-set entries, for the Fe K edge: three blocks in eV.
const Layout FeFile { EV, { 0, 100000, 149750, 450250 }, { 50, 120, 200 }, { "2", "1", "0.5" } };

struct Kind
{
    int scan = Step;
    int measMode = 0; // 0 transmission, 1 fluorescence
    int def = UserSet;
    int stdType = 0;
    Layout typed;
    int dark = 0;
};

// Every kind of entry in turn. A file-set entry shows the file's start before it is read.
const QList<Kind> Kinds {
    { Step, 0, UserSet, 0, { EV, { 0, 250000, 550500 }, { 100, 200 }, { "0.5", "1.5" } }, 0 },
    { Quick, 0, UserSet, 0, { KeV, { 0, 300000, 1000000 }, { 300, 150 }, { "0.05" } }, 2 },
    { Step, 0, Standard, 0, { EV, { 0, 300000, 600000 }, { 100, 100 }, { "0.5", "2" } }, 1 },
    { Quick, 1, Standard, 1, { KeV, { 0, 100000, 200000 }, { 50, 50 }, { "0.1" } }, 0 },
    { Step, 1, FileSet, 0, { EV, { 0, 400000 }, { 10 }, { "1" } }, 1 },
    { Step, 1, UserSet, 0, { EV, { 0, 200000, 300250, 800000 }, { 40, 300, 80 }, { "1", "2", "0.25" } }, 2 },
    { Step, 0, Standard, 2, { EV, { 0, 500000 }, { 20 }, { "1", "2", "3" } }, 0 },
    { Step, 0, OtherSet, 0, { EV, { 0, 100000 }, { 30 }, { "1" } }, 0 },
    { Step, 0, UserSet, 0, { KeV, { 0, 500000 }, { 500 }, { "0.2" } }, 1 },
};

struct RunEntry
{
    Edge edge;
    Kind kind;
    QString holder;
    QString file;
    QString comment;
    bool checked = true;
};

// n entries: the kind changes each entry, the edge every third, the holder every second
// ("02" after "2" is another holder); every seventh from the sixth on, and the last, unchecked.
QList<RunEntry> mixedSchedule(int n)
{
    const QList<Edge> edges { CuK, NiK, FeK, PbL3, PbL1 };
    QList<RunEntry> entries;
    for (int i = 0; i < n; ++i) {
        RunEntry e;
        e.kind = Kinds[i % Kinds.size()];
        e.edge = e.kind.def == FileSet ? FeK : edges[(i / 3) % edges.size()];
        e.holder = QString::number(1 + (i / 2) % 6);
        if (i % 12 == 3)
            e.holder.prepend(QLatin1Char('0'));
        e.file = QString::fromLatin1(i % 10 == 8 ? "run %1.dat" : "run%1.dat").arg(i, 2, 10, QLatin1Char('0'));
        e.comment = QStringLiteral("%1 %2, entry %3").arg(e.edge.element, e.edge.edge).arg(i);
        e.checked = i % 7 != 5 && i != n - 1;
        entries << e;
    }
    return entries;
}

// The entry as a user fills it in, the blocks of a standard set included.
std::unique_ptr<ScheduleEdit> makeRunEntry(const RunEntry &e, const QString &blockFile)
{
    const Layout &l = e.kind.typed;
    QStringList starts, points;
    for (int i = 0; i < l.offsets.size(); ++i)
        starts << l.position(e.edge.startMeV, i);
    for (int p : l.points)
        points << QString::number(p);
    EntryPlan plan = EntryPlan()
                         .at(e.holder)
                         .target(e.edge.element, e.edge.edge)
                         .named(e.file)
                         .comments(e.comment)
                         .scanning(e.kind.scan, e.kind.measMode)
                         .timed(l.times.join(QStringLiteral(", ")))
                         .withDark(e.kind.dark)
                         .blocks(l.unit, starts, points);
    plan.defType(e.kind.def);
    plan.stdType = e.kind.stdType;
    if (e.kind.def == FileSet)
        plan.blockFile = blockFile;
    if (!e.checked)
        plan.unchecked();
    auto se = makeEntry(plan);
    if (e.kind.def == Standard) {
        se->ui->BlockUnit->setCurrentIndex(l.unit);
        se->ui->Blocks->setValue(int(l.points.size()));
        se->activeBlocks()->restoreBlocks(int(l.points.size()), starts, points, {});
    }
    return se;
}

QByteArray blockFileText(const Layout &l, qint64 startMeV)
{
    const int n = int(l.points.size());
    QByteArray text = "N " + QByteArray::number(n) + "\nU " + QByteArray::number(l.unit) + '\n';
    for (const char *tag : { "B", "QB", "SB" }) {
        if (qstrcmp(tag, "B") != 0)
            text += QByteArray(tag).left(1) + "N " + QByteArray::number(n) + '\n';
        for (int i = 0; i <= n; ++i) {
            text += QByteArray(tag) + ' ' + QByteArray::number(i) + ' ' + l.position(startMeV, i).toLatin1() + ' '
                + (i < n ? QByteArray::number(l.points[i]) + ' ' + l.time(i).toLatin1() : QByteArray("0 0")) + '\n';
        }
    }
    return text;
}

// Where a stopped run picks up again, by the resume mode.
int resumeAt(int mode, int stoppedAt)
{
    switch (mode) {
    case Exec::FromHere:
        return stoppedAt;
    case Exec::FromNext:
        return stoppedAt + 1;
    default:
        return 0;
    }
}

struct Fault
{
    QString holder; // "MoveSHolderTo" to it fails
    QString file; // "Start" into it fails
};

// A run as the engine's rules have it.
struct Expected
{
    QStringList commands; // as the target receives them, without the header
    QList<int> executed; // entries started
    QStringList prompts; // "ENTRY:KIND"
    QStringList measured; // data files measured to their end
    bool ok = true;
    int stoppedAt = -1; // the entry a fault stopped the run at
};

// The run from entry `from` on: an entry is compared with the nearest checked entry above it
// (itself when there is none), the first entry of the run moves both axes, and a fault stops
// the run after the command that met it.
Expected expectedRun(const QList<RunEntry> &entries, int from, const Fault &fault = {})
{
    static const char *const MeasTypes[] = { "0", "3", "2" }; // by StdBlockType
    static const int BlockCounts[] = { 3, 2, 4 }; // the target's, by StdBlockType (Timing)
    static const int ModeCodes[2][2] = { { 10, 11 }, { 20, 21 } }; // [scan][measMode], data/exec.cfg

    Expected x;
    QStringList &c = x.commands;
    const auto fail = [&x](int i) {
        x.ok = false;
        x.stoppedAt = i;
        x.commands << "Stop"
                   << "SetZentrel 0";
    };
    c << "SetZentrel 1";
    bool firstOfRun = true;
    for (int i = from; i < entries.size(); ++i) {
        const RunEntry &cur = entries[i];
        if (!cur.checked)
            continue;
        int p = i;
        for (int j = i - 1; j >= 0 && p == i; --j) {
            if (entries[j].checked)
                p = j;
        }
        const RunEntry &prev = entries[p];
        const bool own = p == i;
        x.executed << i;

        const auto prompt = [&x, i](PromptType t) { x.prompts << QStringLiteral("%1:%2").arg(i).arg(int(t)); };
        if (own || cur.edge.z != prev.edge.z || cur.edge.index != prev.edge.index)
            prompt(PromptICGases);
        if (own || cur.edge.hocm != prev.edge.hocm)
            prompt(PromptHOCMMode);
        if (own || cur.edge.mono != prev.edge.mono)
            prompt(PromptMonoMode);

        c << QStringLiteral("SelectAtom %1").arg(cur.edge.z) << QStringLiteral("SelectEdge %1").arg(cur.edge.index);
        const bool moveBoth = own || firstOfRun;
        firstOfRun = false;
        if (moveBoth || cur.edge.startMeV != prev.edge.startMeV)
            c << "SetCurrentEnergy " + decimal(cur.edge.startMeV, 6);
        if (moveBoth || cur.holder != prev.holder) {
            c << "MoveSHolderTo " + cur.holder;
            if (cur.holder == fault.holder) {
                fail(i);
                return x;
            }
        }
        const Kind &k = cur.kind;
        c << QStringLiteral("SetXafsMode %1").arg(k.scan == Quick ? 1 : 0)
          << QStringLiteral("SelectXafsMeasMode %1").arg(ModeCodes[k.scan][k.measMode]) << "SetXafsFileName " + cur.file
          << "SetXafsMeasComment " + cur.comment;
        if (k.def == Standard) {
            c << QStringLiteral("SelectXafsMeasType %1").arg(MeasTypes[k.stdType]) << "GetBlockNum";
            for (int b = 0; b < BlockCounts[k.stdType]; ++b)
                c << QStringLiteral("SetMeasTime %1 %2").arg(b).arg(k.typed.time(b));
        } else if (k.def == FileSet || k.def == UserSet) {
            const Layout &l = k.def == FileSet ? FeFile : k.typed;
            const int n = int(l.points.size());
            c << QStringLiteral("SetBlockUnit %1").arg(l.unit) << QStringLiteral("SetBlockNum %1").arg(n);
            for (int b = 0; b < n; ++b) {
                c << QStringLiteral("SetBlock %1 %2 %3 0 %4 %5")
                         .arg(b)
                         .arg(l.position(cur.edge.startMeV, b), l.position(cur.edge.startMeV, b + 1), l.time(b))
                         .arg(l.points[b]);
            }
            c << "SetXafsFileName " + cur.file;
        }
        if (k.dark == 1)
            c << "SetMeasDarkTime 10"
              << "MeasDark";
        if (k.dark == 1 || k.dark == 2)
            c << "SetMeasDarkMode 1";
        c << "Start";
        if (cur.file == fault.file) {
            fail(i);
            return x;
        }
        x.measured << cur.file;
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

QList<int> firstArgs(const QSignalSpy &spy)
{
    QList<int> v;
    for (const QList<QVariant> &args : spy)
        v << args.at(0).toInt();
    return v;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class tst_ExecRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void longMixedRun_data();
    void longMixedRun();
    void errorsAndResumes_data();
    void errorsAndResumes();

private:
    bool startTarget(const QStringList &options);
    bool connectEngine();
    QStringList journalLines(int atLeast) const;
    void buildSchedule(const QList<RunEntry> &entries);
    void recordPrompts(bool throughWindow);

    std::unique_ptr<ScratchWorkDir> m_tmp;
    QString m_keyDir;
    QString m_journal;
    QString m_blockFile;
    RelayProcess m_relay;
    std::unique_ptr<TargetProcess> m_target;

    std::unique_ptr<Exec> m_exec;
    std::unique_ptr<Stars> m_stars;
    std::unique_ptr<EngineLink> m_link;
    std::unique_ptr<Prompter> m_prompter;
    std::vector<std::unique_ptr<ScheduleEdit>> m_owned;
    QList<ScheduleEdit *> m_list;
    QStringList m_prompts; // "ENTRY:KIND" of each prompt raised
};

void tst_ExecRun::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false")); // a line per entry
    Config::clear();
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("exec.cfg"))));
    SetupTables::instance().build();
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));

    m_tmp = std::make_unique<ScratchWorkDir>();
    QVERIFY(m_tmp->isValid());
    m_keyDir = m_tmp->filePath(QStringLiteral("keys"));
    QVERIFY(QDir().mkpath(m_keyDir));
    QVERIFY(ScratchFiles::writeFile(m_keyDir + QStringLiteral("/Pelnor.key"), "pel-0\npel-1\npel-2\n"));
    QVERIFY(ScratchFiles::writeFile(m_keyDir + QStringLiteral("/Dravik.key"), "drv-0\ndrv-1\n"));
    m_blockFile = m_tmp->filePath(QStringLiteral("fe.prm"));
    QVERIFY(ScratchFiles::writeFile(m_blockFile, blockFileText(FeFile, FeK.startMeV)));
    QVERIFY(m_relay.start(m_keyDir));
}

void tst_ExecRun::cleanupTestCase()
{
    m_relay.stop();
    m_tmp.reset();
}

void tst_ExecRun::cleanup()
{
    m_link.reset();
    m_prompter.reset();
    m_stars.reset();
    m_exec.reset();
    m_list.clear();
    m_owned.clear();
    m_prompts.clear();
    m_target.reset();
    QFile::remove(m_journal);
}

bool tst_ExecRun::startTarget(const QStringList &options)
{
    m_journal = m_tmp->filePath(QStringLiteral("journal.txt"));
    m_target = std::make_unique<TargetProcess>();
    return m_target->start(m_relay.port, m_keyDir + QStringLiteral("/Dravik.key"),
        QStringList { "--journal", m_journal } + Timing + options);
}

// The engine set up on a Stars client logged in as Pelnor, with the target ready.
bool tst_ExecRun::connectEngine()
{
    m_exec = std::make_unique<Exec>();
    m_stars = std::make_unique<Stars>();
    m_stars->setNameOnStars(QStringLiteral("Pelnor"));
    m_stars->setKeyFile(m_keyDir + QStringLiteral("/Pelnor.key"));
    m_stars->setHost(QStringLiteral("127.0.0.1"));
    m_stars->setPort(QString::number(m_relay.port));
    m_link = std::make_unique<EngineLink>(*m_stars, *m_exec, TargetName);
    m_exec->setup(m_stars.get(), m_link->remoteName());
    m_stars->connectToStars();
    return QTest::qWaitFor([this] { return m_exec->ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
}

// The journal's received lines, once there are at least atLeast of them (or after a while).
QStringList tst_ExecRun::journalLines(int atLeast) const
{
    // A short journal shows in the comparison that follows.
    (void)QTest::qWaitFor([&] { return TargetJournal::received(m_journal).size() >= atLeast; }, 10000);
    return TargetJournal::received(m_journal);
}

void tst_ExecRun::buildSchedule(const QList<RunEntry> &entries)
{
    for (const RunEntry &e : entries) {
        m_owned.push_back(makeRunEntry(e, m_blockFile));
        m_list << m_owned.back().get();
    }
}

// Every prompt is noted and answered with OK as soon as it is up: through the prompt window
// as the main window wires it, or straight to the engine.
void tst_ExecRun::recordPrompts(bool throughWindow)
{
    Exec *exec = m_exec.get();
    if (throughWindow) {
        m_prompter = std::make_unique<Prompter>();
        Prompter *w = m_prompter.get();
        connect(exec, &Exec::newPrompt, w, &Prompter::addPrompt);
        connect(w, &Prompter::ok, exec, &Exec::noticedPromptOk);
        connect(w, &Prompter::stat, exec, &Exec::noticedPrompterStat);
    }
    connect(exec, &Exec::newPrompt, this, [this, exec](const QString &, PromptType t) {
        m_prompts << QStringLiteral("%1:%2").arg(exec->execP()).arg(int(t));
        QTimer::singleShot(0, exec, [this, exec, t] {
            if (!m_prompter) {
                exec->noticedPromptOk(t);
                return;
            }
            const QList<Prompt *> open = m_prompter->prompts();
            for (Prompt *p : open)
                p->findChild<QPushButton *>(QStringLiteral("PromptOk"))->click();
        });
    });
}

void tst_ExecRun::longMixedRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("strays"); // the target also sends each ending event from a wrong sender

    QTest::newRow("events in their own time") << QStringList { "--seed", "1" } << false;
    // Measurements outlast the next entry's set-up: a stray end taken for the real one
    // would start the next measurement while this one runs.
    const QStringList strayAfter { "--stray-after", "Start", "--stray-after", "MoveSHolderTo", "--stray-after",
        "SetCurrentEnergy", "--stray-after", "MeasDark" };
    QTest::newRow("stray events from a wrong sender, block counts answered late")
        << QStringList { "--seed", "2", "--meas-time", "80000", "--blocknum-delay", "15000" } + strayAfter << true;
}

void tst_ExecRun::longMixedRun()
{
    QFETCH(QStringList, options);
    QFETCH(bool, strays);

    const QList<RunEntry> entries = mixedSchedule(50);
    const Expected x = expectedRun(entries, 0);
    QVERIFY(startTarget(options));
    QVERIFY(connectEngine());
    buildSchedule(entries);
    recordPrompts(true);
    QSignalSpy finished(m_exec.get(), &Exec::finished);
    QSignalSpy executing(m_exec.get(), &Exec::executing);

    m_exec->start(Exec::FromInit, m_list);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, RunTimeoutMs);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(firstArgs(executing), x.executed);
    QCOMPARE(m_exec->execP(), int(entries.size()));

    const QStringList expected = withHeader(QStringList { "RemoteOn" } + x.commands);
    const QString diff = firstDifference(journalLines(int(expected.size())), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(TargetJournal::measured(m_journal), x.measured);
    QCOMPARE(TargetJournal::notes(m_journal).filter(QStringLiteral("stopped")), QStringList());
    // The target took every command as it came: no answer of it is an error.
    QCOMPARE(TargetJournal::sent(m_journal).filter(QStringLiteral(" Er:")), QStringList());

    QCOMPARE(m_prompts, x.prompts);
    QVERIFY(m_prompter->prompts().isEmpty());
    QVERIFY(!m_prompter->isVisible());
    QCOMPARE(m_exec->prompterCount(), 0);

    // Each stray ending event reached the link and was refused for its sender.
    const int strayCount = strays
        ? int(x.commands.filter(QRegularExpression("^(Start|MoveSHolderTo|SetCurrentEnergy|MeasDark)( |$)")).size())
        : 0;
    QCOMPARE(m_link->refused.size(), strayCount);
    QCOMPARE(m_link->refused.filter(QRegularExpression(QStringLiteral("^Dravik\\.stray "))).size(), strayCount);
}

void tst_ExecRun::errorsAndResumes_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cleared"); // the target is restarted without the fault before the resume

    // Entry 6 moves to holder 4 (entry 5 is unchecked; entry 4 stands at 3) and measures into run06.dat.
    const Fault holder { QStringLiteral("4"), QString() };
    const Fault file { QString(), QStringLiteral("run06.dat") };
    QTest::newRow("holder move fails, resumed from here") << holder << int(Exec::FromHere) << true;
    QTest::newRow("holder move fails, resumed from the next entry") << holder << int(Exec::FromNext) << true;
    QTest::newRow("holder move fails, resumed from the beginning") << holder << int(Exec::FromInit) << true;
    QTest::newRow("holder move fails, resumed from here with the fault still there")
        << holder << int(Exec::FromHere) << false;
    QTest::newRow("start fails, resumed from here") << file << int(Exec::FromHere) << true;
    QTest::newRow("start fails, resumed from the next entry with the fault still there")
        << file << int(Exec::FromNext) << false;
    QTest::newRow("start fails, resumed from the beginning") << file << int(Exec::FromInit) << true;
}

void tst_ExecRun::errorsAndResumes()
{
    QFETCH(Fault, fault);
    QFETCH(int, mode);
    QFETCH(bool, cleared);

    const QList<RunEntry> entries = mixedSchedule(9);
    const Expected before = expectedRun(entries, 0, fault);
    QVERIFY(!before.ok); // the fault is met
    const Expected after = expectedRun(entries, resumeAt(mode, before.stoppedAt), cleared ? Fault() : fault);

    const QStringList failOption = fault.holder.isEmpty() ? QStringList { "--fail-file", fault.file }
                                                          : QStringList { "--fail-holder", fault.holder };
    QVERIFY(startTarget(failOption));
    QVERIFY(connectEngine());
    buildSchedule(entries);
    recordPrompts(false);
    QSignalSpy finished(m_exec.get(), &Exec::finished);
    QSignalSpy executing(m_exec.get(), &Exec::executing);

    m_exec->start(Exec::FromInit, m_list);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, RunTimeoutMs);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(m_exec->execP(), before.stoppedAt);
    QCOMPARE(firstArgs(executing), before.executed);
    QCOMPARE(m_prompts, before.prompts);
    const ExecCtrl *ctrl = m_exec->ctrl();
    if (fault.holder.isEmpty()) {
        QVERIFY(ctrl->flag(ExecCtrl::ErrStartingXafsMeas));
        QCOMPARE(ctrl->errMsg().trimmed(), QStringLiteral("Cannot open the data file [%1].").arg(fault.file));
    } else {
        QVERIFY(ctrl->flag(ExecCtrl::ErrSHolderMove));
        QCOMPARE(ctrl->errMsg(), QString()); // the changer's text is not shown
    }
    QStringList expected = withHeader(QStringList { "RemoteOn" } + before.commands);
    const QString diffBefore = firstDifference(journalLines(int(expected.size())), expected);
    QVERIFY2(diffBefore.isEmpty(), qPrintable(diffBefore));
    // A move still under way when the run stopped reports its end.
    QTRY_VERIFY(!ctrl->holdsBack());

    if (cleared) {
        const int readyBefore = m_link->readyCount;
        m_target->stop();
        QTRY_VERIFY(!ctrl->flag(ExecCtrl::TargetReady));
        m_target = std::make_unique<TargetProcess>();
        QVERIFY(m_target->start(
            m_relay.port, m_keyDir + QStringLiteral("/Dravik.key"), QStringList { "--journal", m_journal } + Timing));
        QTRY_VERIFY(ctrl->flag(ExecCtrl::TargetReady));
        QCOMPARE(m_link->readyCount, readyBefore + 1);
        expected << Header + QStringLiteral("RemoteOn");
    }
    executing.clear();
    m_prompts.clear();
    m_exec->start(Exec::ResumeMode(mode), m_list);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, RunTimeoutMs);
    QCOMPARE(finished.at(1).at(0).toBool(), after.ok);
    QCOMPARE(firstArgs(executing), after.executed);
    QCOMPARE(m_prompts, after.prompts);
    QCOMPARE(m_exec->execP(), after.ok ? int(entries.size()) : after.stoppedAt);

    expected << withHeader(after.commands);
    const QString diff = firstDifference(journalLines(int(expected.size())), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Measured to the end once in each run that reached them; nothing was cut off.
    QCOMPARE(TargetJournal::measured(m_journal), before.measured + after.measured);
    QCOMPARE(TargetJournal::notes(m_journal).filter(QStringLiteral("stopped")), QStringList());
}

QTEST_MAIN(tst_ExecRun)
#include "tst_execrun.moc"
