// The series room on its own: the data file names of its scans, its side file, the engine
// running a series against the recording stand-in target, and the setting beside Start.
#include "app/config.h"
#include "app/setuptables.h"
#include "common/entrybuilder.h"
#include "common/faketarget.h"
#include "common/scratchfiles.h"
#include "common/testdata.h"
#include "exec/exec.h"
#include "physics/xraydatabase.h"
#include "series/series.h"
#include "series/seriesbar.h"
#include "series/seriesfile.h"
#include "series/seriesnaming.h"

#include "ui_scheduleedit.h"

#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Lets SeriesSetting be a column type: QTest::addColumn and QFETCH find the type through Qt's meta
// type system. The macro has to stand outside any namespace and before the first use as a column.
Q_DECLARE_METATYPE(SeriesSetting)

namespace {

// Picks the data file names out of the recorded commands, in the order they were first sent. Two
// different scans sent under one name also collapse into one entry here, so a repeated name shows
// up in a comparison as a list that is too short.
QStringList fileNames(const QStringList &commands)
{
    QStringList names;
    for (const QString &c : commands) {
        // The prefix takes in the blank after the command word: 15 letters and the blank make the
        // 16 characters cut off below.
        if (c.startsWith(QLatin1String("SetXafsFileName ")))
            names << c.mid(16);
    }
    names.removeDuplicates(); // each scan sends its name twice
    return names;
}

} // namespace

class tst_Series : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void suffix_data();
    void suffix();
    void namesNeverRepeat();
    void aResumeInAnotherProgramGivesNoNameAgain();
    void progressText_data();
    void progressText();

    void sideFile_data();
    void sideFile();
    void sideFileRead_data();
    void sideFileRead();

    void untilStopped();
    void nothingToMeasureEndsTheRun();
    void loweredSettingOnResume();
    void barFollowsTheSettingAndTheRun();
    void japanese();

private:
    // Shared by the side file tests, which keep apart by file name: plan.csv in one, read.csv in
    // the other. No test creates none.csv. The folder goes away with the test object.
    QTemporaryDir m_dir;
};

// QTest runs this once before the other slots, and a failed check here keeps them from running at
// all.
void tst_Series::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.exec.debug=false"));
    QVERIFY(m_dir.isValid());
    Config::clear();
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("exec.cfg"))));
    SetupTables::instance().build();
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
}

void tst_Series::suffix_data()
{
    // The entry's own name, as against the expected result in the last column.
    QTest::addColumn<QString>("own");
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("scan");
    QTest::addColumn<QString>("name");

    QTest::newRow("first pass and scan keep the name") << "Cu-0001.dat" << 1 << 1 << "Cu-0001.dat";
    QTest::newRow("pass 2") << "Cu-0001.dat" << 2 << 1 << "Cu-0001_p2.dat";
    QTest::newRow("scan 3") << "Cu-0001.dat" << 1 << 3 << "Cu-0001_s3.dat";
    // The pass part comes before the scan part, and a number of 1 adds no part at all.
    QTest::newRow("pass 12, scan 3") << "Cu-0001.dat" << 12 << 3 << "Cu-0001_p12_s3.dat";
    QTest::newRow("before the last extension only") << "Cu.K.dat" << 2 << 1 << "Cu.K_p2.dat";
    QTest::newRow("a generated name has no extension")
        << "260102-103000-00001-Cu-K" << 2 << 2 << "260102-103000-00001-Cu-K_p2_s2";
    // The last dot of the whole path lies before the slash, so the suffix goes to the end and not
    // into the folder's name.
    QTest::newRow("a dot in a folder is no extension") << "run.v2/plain" << 1 << 2 << "run.v2/plain_s2";
    QTest::newRow("a leading dot is no extension") << ".hidden" << 3 << 1 << ".hidden_p3";
}

void tst_Series::suffix()
{
    QFETCH(QString, own);
    QFETCH(int, pass);
    QFETCH(int, scan);
    QFETCH(QString, name);
    QCOMPARE(SeriesNaming::withSuffix(own, SeriesNaming::suffix(pass, scan)), name);
}

// A name is never given twice in a run, nor the own name of another entry; the same scan
// asked again keeps its name, and a run from the beginning starts afresh.
void tst_Series::namesNeverRepeat()
{
    // Only the addresses serve as keys, so what matters is that these are three distinct objects
    // that stay alive through the test.
    int a = 0, b = 0, c = 0; // keys of three entries
    SeriesNaming n;
    // Own names are reserved before the first name is asked for, so that no generated name can
    // land on one of them.
    n.reserve(QStringLiteral("a.dat"));
    n.reserve(QStringLiteral("a_p2.dat")); // the user named entry b so
    n.reserve(QStringLiteral("x.dat"));
    // Pass 2 of a.dat would be a_p2.dat, which is reserved, so _n2 is added after the pass part.
    QCOMPARE(n.nameFor(&a, QStringLiteral("a.dat"), 2, 1), QStringLiteral("a_p2_n2.dat"));
    QCOMPARE(n.nameFor(&b, QStringLiteral("a_p2.dat"), 2, 1), QStringLiteral("a_p2_p2.dat"));
    // Two entries of one name: the second gets a name of its own.
    QCOMPARE(n.nameFor(&b, QStringLiteral("x.dat"), 1, 2), QStringLiteral("x_s2.dat"));
    // The entry with key b already holds x_s2.dat from the call before.
    QCOMPARE(n.nameFor(&c, QStringLiteral("x.dat"), 1, 2), QStringLiteral("x_s2_n2.dat"));
    // Same key, own name, pass and scan as the first call, so the same answer, although other
    // names were given in between.
    QCOMPARE(n.nameFor(&a, QStringLiteral("a.dat"), 2, 1), QStringLiteral("a_p2_n2.dat"));
    // The entry renamed since: a new name for the new own name.
    QCOMPARE(n.nameFor(&c, QStringLiteral("y.dat"), 1, 2), QStringLiteral("y_s2.dat"));
    // After the reset x_s2.dat, held by key b until now, is free again and goes to key c without
    // _n2.
    n.reset();
    QCOMPARE(n.takenCount(), 0);
    QCOMPARE(n.nameFor(&c, QStringLiteral("x.dat"), 1, 2), QStringLiteral("x_s2.dat"));
}

// After a crash the run is resumed by a program that gave no name yet: the names of the scans
// before the place are given first, as the run gave them, so that the second entry of one name
// does not take the file the first one wrote.
void tst_Series::aResumeInAnotherProgramGivesNoNameAgain()
{
    Schedule schedule(
        { EntryPlan().named("x.dat"), EntryPlan().at("2").named("x.dat"), EntryPlan().at("3").named("y.dat") });
    ScheduleEdit *a = schedule.list[0];
    ScheduleEdit *b = schedule.list[1];
    ScheduleEdit *c = schedule.list[2];
    Series first;
    first.setSetting({ 2, 2 });
    // The arguments after the list are: from the beginning or not, the index of the entry counted
    // from 0, then pass and scan counted from 1.
    first.runStarts(schedule.list, true, 0, 1, 1);
    QStringList given;
    // Asks in the order of a run: all scans of an entry, then the next entry, then the next pass.
    // The order matters because whichever entry asks first gets the plain name and the later one
    // gets _n2.
    for (int p = 1; p <= 2; ++p) {
        for (ScheduleEdit *e : schedule.list) {
            for (int s = 1; s <= 2; ++s) {
                // Scan 1 of pass 1 runs under the entry's own name. Of the 2 x 3 x 2 = 12 scans
                // this leaves 9 names.
                if (p > 1 || s > 1)
                    given << first.dataFileName(e, e->ui->DataFile->text(), p, s);
            }
        }
    }
    QCOMPARE(given,
        QStringList({ "x_s2.dat", "x_s2_n2.dat", "y_s2.dat", "x_p2.dat", "x_p2_s2.dat", "x_p2_n2.dat", "x_p2_s2_n2.dat",
            "y_p2.dat", "y_p2_s2.dat" }));

    // Resumed at scan 2 of the second entry in pass 2.
    Series after;
    // Set before runStarts, since the names given ahead of the place depend on how many scans each
    // entry has.
    after.setSetting({ 2, 2 });
    after.runStarts(schedule.list, false, 1, 2, 2);
    // This object was never asked for the first entry's names, yet x_p2_s2.dat has to count as
    // taken by it. Without that the second entry would get that name here.
    QCOMPARE(after.dataFileName(b, QStringLiteral("x.dat"), 2, 2), QStringLiteral("x_p2_s2_n2.dat"));
    QCOMPARE(after.dataFileName(c, QStringLiteral("y.dat"), 2, 1), QStringLiteral("y_p2.dat"));
    // Resumed at the first entry of pass 2: nothing of pass 2 was given.
    Series early;
    early.setSetting({ 2, 2 });
    early.runStarts(schedule.list, false, 0, 2, 1);
    QCOMPARE(early.dataFileName(a, QStringLiteral("x.dat"), 2, 1), QStringLiteral("x_p2.dat"));
    // A scan from before the place keeps the name it had in the run, because the first entry's
    // x_s2.dat was given ahead of it.
    QCOMPARE(early.dataFileName(b, QStringLiteral("x.dat"), 1, 2), QStringLiteral("x_s2_n2.dat"));
}

void tst_Series::progressText_data()
{
    // A part of the text appears only if its total is not 1, and a total of 0 passes stands for a
    // run until stopped.
    QTest::addColumn<int>("pass");
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("scans");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain run") << 1 << 1 << 1 << 1 << "";
    QTest::newRow("passes and scans") << 2 << 5 << 1 << 3 << "pass 2 of 5, scan 1 of 3";
    QTest::newRow("passes only") << 4 << 5 << 1 << 1 << "pass 4 of 5";
    QTest::newRow("scans only") << 1 << 1 << 2 << 3 << "scan 2 of 3";
    QTest::newRow("until stopped") << 7 << 0 << 3 << 3 << "pass 7 (until stopped), scan 3 of 3";
}

void tst_Series::progressText()
{
    QFETCH(int, pass);
    QFETCH(int, passes);
    QFETCH(int, scan);
    QFETCH(int, scans);
    QFETCH(QString, text);
    QCOMPARE(RepeatPlan::progressText(pass, passes, scan, scans), text);
}

void tst_Series::sideFile_data()
{
    QTest::addColumn<SeriesSetting>("setting");
    QTest::addColumn<QByteArray>("content"); // empty: no side file
    QTest::newRow("passes and scans") << SeriesSetting { 3, 2 } << QByteArray("PASSES 3\nSCANS 2\n");
    // The file holds a word for the endless run, not a number; a 0 read from the file is refused,
    // as the rows of sideFileRead show.
    QTest::newRow("until stopped") << SeriesSetting { SeriesSetting::UntilStopped, 1 }
                                   << QByteArray("PASSES UNTIL_STOPPED\nSCANS 1\n");
    QTest::newRow("a plain run has none") << SeriesSetting {} << QByteArray();
}

// Written and read back; a plain run removes a side file written before.
void tst_Series::sideFile()
{
    QFETCH(SeriesSetting, setting);
    QFETCH(QByteArray, content);
    const QString schedule = m_dir.filePath(QStringLiteral("plan.csv"));
    const QString side = m_dir.filePath(QStringLiteral("plan.csv.series"));
    QCOMPARE(SeriesFile::pathFor(schedule), side);
    QVERIFY(SeriesFile::write(schedule, { 5, 5 })); // one there before
    QVERIFY(SeriesFile::write(schedule, setting));
    QCOMPARE(QFile::exists(side), !content.isEmpty());
    // The first line names the schedule without its folder. It starts with #, so reading passes
    // over it.
    if (!content.isEmpty())
        QCOMPARE(ScratchFiles::readAll(side), "# Zentrel series of plan.csv\n" + content);
    // For the plain run this reads with no side file present and has to give the default setting.
    QCOMPARE(SeriesFile::read(schedule), setting);
}

void tst_Series::sideFileRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SeriesSetting>("setting");
    QTest::newRow("keys in any case, blanks and comments")
        << QByteArray("\n# note\n  passes   4 \r\nScans 3\n") << SeriesSetting { 4, 3 };
    // A value above its bound is dropped, not cut down to the bound: 10000 passes read as 1.
    QTest::newRow("values out of bounds leave 1") << QByteArray("PASSES 10000\nSCANS 100\n") << SeriesSetting { 1, 1 };
    QTest::newRow("0 is no count of passes") << QByteArray("PASSES 0\nSCANS 0\n") << SeriesSetting { 1, 1 };
    // A line counts only as one known key with one number: the extra 3, the key REPEAT and the
    // word "two" each spoil their line.
    QTest::newRow("unknown keys and words") << QByteArray("PASSES 2 3\nREPEAT 4\nSCANS two\n") << SeriesSetting {};
    // The 5000 # signs form a comment line and the line after it is valid, so only the limit on
    // size can keep PASSES 2 from being read.
    QTest::newRow("a file too big to be one") << QByteArray(5000, '#') + "\nPASSES 2\n" << SeriesSetting {};
}

void tst_Series::sideFileRead()
{
    QFETCH(QByteArray, content);
    QFETCH(SeriesSetting, setting);
    const QString schedule = m_dir.filePath(QStringLiteral("read.csv"));
    QVERIFY(ScratchFiles::writeFile(SeriesFile::pathFor(schedule), content));
    QCOMPARE(SeriesFile::read(schedule), setting);
    // A schedule without a side file is no error and reads as the default setting.
    QCOMPARE(SeriesFile::read(m_dir.filePath(QStringLiteral("none.csv"))), SeriesSetting {});
}

// Passes go on until the run is stopped, each under names of its own.
void tst_Series::untilStopped()
{
    Schedule schedule({ EntryPlan().named("a.dat"), EntryPlan().at("2").named("b.dat") });
    Exec exec;
    exec.setup(nullptr, QStringLiteral("Dravik.remote"));
    FakeTarget fake(exec);
    Series series;
    series.setPasses(SeriesSetting::UntilStopped);
    exec.setRepeatPlan(&series);
    QSignalSpy finished(&exec, &Exec::finished);
    // The stop comes as pass 5 announces its first scan, before that scan's name is sent, so the
    // expected list ends with pass 4.
    connect(&exec, &Exec::executing, this, [&exec] {
        if (exec.pass() == 5)
            exec.stop(true);
    });
    exec.start(Exec::FromInit, schedule.list);
    // The run goes on in the event loop, so the test has to wait for the signal and cannot check
    // right after start.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(exec.passes(), 0);
    QCOMPARE(fileNames(fake.commands),
        QStringList({ "a.dat", "b.dat", "a_p2.dat", "b_p2.dat", "a_p3.dat", "b_p3.dat", "a_p4.dat", "b_p4.dat" }));
}

// With nothing ticked a series until stopped ends at once, as a plain run does.
void tst_Series::nothingToMeasureEndsTheRun()
{
    Schedule schedule({ EntryPlan().unchecked(), EntryPlan().unchecked() });
    Exec exec;
    exec.setup(nullptr, QStringLiteral("Dravik.remote"));
    FakeTarget fake(exec);
    Series series;
    series.setSetting({ SeriesSetting::UntilStopped, 3 });
    exec.setRepeatPlan(&series);
    QSignalSpy finished(&exec, &Exec::finished);
    QSignalSpy executing(&exec, &Exec::executing);
    exec.start(Exec::FromInit, schedule.list);
    // Checked without waiting: the run has to be over when start returns. An engine that went on
    // to the next pass after an empty one would never finish here.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(executing.count(), 0);
    // No file name is among the commands, only the opening and closing ones.
    QCOMPARE(fake.commands, QStringList({ "SetZentrel 1", "Stop", "SetZentrel 0" }));
}

// Stopped at a scan or a pass that the setting no longer holds when the run is resumed:
// the run goes on after it.
void tst_Series::loweredSettingOnResume()
{
    Schedule schedule({ EntryPlan().named("a.dat"), EntryPlan().at("2").named("b.dat") });
    Exec exec;
    exec.setup(nullptr, QStringLiteral("Dravik.remote"));
    FakeTarget fake(exec);
    Series series;
    series.setSetting({ 2, 3 });
    exec.setRepeatPlan(&series);
    QSignalSpy finished(&exec, &Exec::finished);
    connect(&exec, &Exec::executing, this, [&exec] {
        // Stops at scan 3 of the first entry in pass 1, the place the lowered setting will no
        // longer hold. The condition cannot come true again in the resumed run, which has 2 scans
        // for each entry.
        if (exec.execP() == 0 && exec.scan() == 3 && exec.pass() == 1)
            exec.stop(true);
    });
    exec.start(Exec::FromInit, schedule.list);
    QTRY_COMPARE(finished.count(), 1);
    // Scan 3 was announced but its name was not sent, so a_s3.dat is missing.
    QCOMPARE(fileNames(fake.commands), QStringList({ "a.dat", "a_s2.dat" }));
    // With 2 scans left the stored scan 3 lies past the end of the first entry, so the resumed run
    // starts with b.dat and neither repeats a.dat nor goes into a second pass.
    series.setSetting({ 1, 2 });
    // Cleared so that the next list holds the resumed run alone. The spy is not cleared, so it
    // counts to 2 below.
    fake.commands.clear();
    exec.start(Exec::FromHere, schedule.list);
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(fileNames(fake.commands), QStringList({ "b.dat", "b_s2.dat" }));
    // One past the last of the two entries: the run went through to the end.
    QCOMPARE(exec.execP(), 2);
}

void tst_Series::barFollowsTheSettingAndTheRun()
{
    Schedule schedule({ EntryPlan().named("a.dat") });
    Exec exec;
    exec.setup(nullptr, QStringLiteral("Dravik.remote"));
    FakeTarget fake(exec);
    Series series;
    exec.setRepeatPlan(&series);
    // Declared after the series and the engine it follows, so it is destroyed before both.
    SeriesBar bar(series, exec);
    auto *passes = bar.findChild<QSpinBox *>(QStringLiteral("Passes"));
    auto *scans = bar.findChild<QSpinBox *>(QStringLiteral("Scans"));
    QVERIFY(passes && scans);
    QCOMPARE(passes->value(), 1);
    QCOMPARE(passes->text(), QStringLiteral("1"));
    // 0 is the spin box's value for an endless run and is shown as words; the change reaches the
    // series at once.
    passes->setValue(0);
    QCOMPARE(passes->text(), QStringLiteral("until stopped"));
    QCOMPARE(series.passes(), SeriesSetting::UntilStopped);
    // The other direction: a setting changed in the series shows in both boxes.
    series.setSetting({ 3, 2 });
    QCOMPARE(passes->value(), 3);
    QCOMPARE(scans->value(), 2);

    QStringList seen;
    // Qt calls slots in the order they were connected, so a slot the bar connected in its
    // constructor runs before this one. A QVERIFY in here leaves only the lambda, but the failure
    // still counts for the test.
    connect(&exec, &Exec::executing, this, [&] {
        seen << bar.stepText();
        QVERIFY(!passes->isEnabled());
        QVERIFY(!scans->isEnabled());
    });
    QSignalSpy finished(&exec, &Exec::finished);
    exec.start(Exec::FromInit, schedule.list);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(seen,
        QStringList({ "pass 1 of 3, scan 1 of 2", "pass 1 of 3, scan 2 of 2", "pass 2 of 3, scan 1 of 2",
            "pass 2 of 3, scan 2 of 2", "pass 3 of 3, scan 1 of 2", "pass 3 of 3, scan 2 of 2" }));
    // After the run the step text is empty again and the box can be edited.
    QCOMPARE(bar.stepText(), QString());
    QVERIFY(passes->isEnabled());
}

void tst_Series::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    // Installed before the bar is built, so that texts the bar translates in its constructor come
    // out in Japanese.
    QVERIFY(QCoreApplication::installTranslator(&ja));
    const QString step = RepeatPlan::progressText(2, 5, 1, 3);
    // 0 passes and a single scan: the endless wording with no scan part.
    const QString endless = RepeatPlan::progressText(3, 0, 1, 1);
    Exec exec;
    Series series;
    series.setPasses(0);
    SeriesBar bar(series, exec);
    const QString passes = bar.findChild<QSpinBox *>(QStringLiteral("Passes"))->text();
    const QString label = bar.findChild<QLabel *>(QStringLiteral("ScansLabel"))->text();
    // Taken out before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the Japanese texts installed for whatever runs next. That is why the texts are collected in
    // variables first.
    QCoreApplication::removeTranslator(&ja);
    QCOMPARE(step, QStringLiteral("第 2 巡 / 5 巡、スキャン 1 / 3"));
    QCOMPARE(endless, QStringLiteral("第 3 巡 (停止まで)"));
    QCOMPARE(passes, QStringLiteral("停止まで"));
    QCOMPARE(label, QStringLiteral("スキャン数"));
}

// Supplies main with an application object, which the widgets of the bar tests need. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Series)
#include "tst_series.moc"
