/*
 * Checks the texts, bar values and visibility that RunProgress shows before and during a run. The
 * tests feed it hand-made data, a DurationEstimate through showSchedule() or a RunTimes::Progress
 * through showRun(), and read the result back from its labels and bars. The present time is passed
 * in as evening(), so the expected clock times hold whatever the hour of the test. One test
 * repeats the run display with the Japanese translation installed.
 */
#include "monitor/runprogress.h"

#include "history/durationmodel.h"
#include "history/entryrecord.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTranslator>

namespace {

// Entries built with the same holder need one set-up change between them: two entries of holder 1
// give "by hand: 1" in schedule().
EntryRecord entry(int index, const QString &holder)
{
    EntryRecord e;
    e.index = index;
    e.holder = holder;
    e.atomicNumber = 29;
    e.startValue = 8679;
    e.scanType = 1;
    // The product, 100, is the point-seconds from which the expected durations below are worked
    // out.
    e.blocks = { { 100, 1.0 } };
    return e;
}

// Today at 21:00, local time.
QDateTime evening()
{
    return QDateTime(QDate::currentDate(), QTime(21, 0));
}

} // namespace

class tst_RunProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schedule();
    void run();
    void endText_data();
    void endText();
    void japanese();
};

void tst_RunProgress::schedule()
{
    RunProgress p;
    // A child counts as visible only while its parent is shown, so without this the isVisible()
    // checks would say nothing about the widget's own choices.
    p.show();
    // The default model: 100 point-seconds take 130 s, 2 s besides, and the first entry moves 15 s: 279 s.
    const DurationEstimate est({ entry(0, "1"), entry(1, "1") }, DurationModel());
    // 279 s is 4.65 min: the duration rounds to 5 min, but the end, 21:04:39, just loses its
    // seconds.
    p.showSchedule(est, evening());
    QCOMPARE(p.summary()->text(), QStringLiteral("Entries to measure: 2, about 5 min; set-up changes by hand: 1"));
    QCOMPARE(p.endsAt()->text(), QStringLiteral("ends about 21:04 if started now"));
    QVERIFY(!p.entryBar()->isVisible() && !p.runBar()->isVisible());
    QVERIFY(!p.alertLine()->isVisible());
    // An empty estimate gives a zero summary without the set-up part, and clears the end text left
    // by the call before.
    p.showSchedule(DurationEstimate(), evening());
    QCOMPARE(p.summary()->text(), QStringLiteral("Entries to measure: 0, about 0 s"));
    QCOMPARE(p.endsAt()->text(), QString());
    // A second scan moves nothing: 132 s each, so a pass of two scans takes 147 + 132 * 3 = 543 s.
    p.showSchedule(est, evening(), { 1, 3, 1, 2 });
    // The second number is the passes, the last the scans of an entry: 3 * 543 s = 1629 s, about
    // 27 min, so the end is 21:27:09. The set-up change is still counted once.
    QCOMPARE(p.summary()->text(),
        QStringLiteral(
            "Entries to measure: 2, about 27 min; passes: 3; scans of each entry: 2; set-up changes by hand: 1"));
    QCOMPARE(p.endsAt()->text(), QStringLiteral("ends about 21:27 if started now"));
    // 0 passes means until stopped. There is no total then, so duration and end are those of a
    // single pass of 279 s.
    p.showSchedule(est, evening(), { 1, 0, 1, 1 });
    QCOMPARE(p.summary()->text(),
        QStringLiteral("Entries to measure: 2, about 5 min; passes: until stopped, about 5 min each; scans of each "
                       "entry: 1; set-up changes by hand: 1"));
    QCOMPARE(p.endsAt()->text(), QStringLiteral("the first pass ends about 21:04 if started now"));
}

void tst_RunProgress::run()
{
    RunProgress p;
    p.show();
    RunTimes::Progress r;
    r.running = 3;
    // The summary takes its "2 of 5" from ordinal and count; the "No. 4" is the separate text
    // given to showRun().
    r.ordinal = 2;
    r.count = 5;
    r.entryWork = 95;
    r.entryWait = 40;
    r.entryExpected = 300;
    r.entryFraction = 95.0 / 300;
    r.runFraction = 0.25;
    r.remaining = 1800;
    r.ends = evening().addSecs(1800);
    p.showRun(r, QStringLiteral("4"), QStringLiteral("In Meas."), evening());
    QCOMPARE(p.summary()->text(), QStringLiteral("Entry 2 of 5 (No. 4): In Meas."));
    QCOMPARE(p.entryBar()->format(), QStringLiteral("2 min of about 5 min, waited 40 s"));
    // The bars count in thousandths: 95 / 300 = 0.3167 gives 317, and the run's 0.25 gives 250.
    QCOMPARE(p.entryBar()->value(), 317);
    QCOMPARE(p.runBar()->format(), QStringLiteral("about 30 min left"));
    QCOMPARE(p.runBar()->value(), 250);
    QCOMPARE(p.endsAt()->text(), QStringLiteral("ends about 21:30"));
    QVERIFY(p.entryBar()->isVisible() && p.runBar()->isVisible());
    // A series says where it is; until stopped, the end is the pass's.
    p.showRun(r, QStringLiteral("4"), QStringLiteral("In Meas."), evening(),
        QStringLiteral("pass 2 (until stopped), scan 1 of 3"), true);
    QCOMPARE(
        p.summary()->text(), QStringLiteral("Entry 2 of 5 (No. 4), pass 2 (until stopped), scan 1 of 3: In Meas."));
    QCOMPARE(p.runBar()->format(), QStringLiteral("about 30 min left in this pass"));
    QCOMPARE(p.endsAt()->text(), QStringLiteral("this pass ends about 21:30; the run goes on until stopped"));
    p.showAlert(QStringLiteral("Waiting for a set-up change by hand for 3 min"));
    QVERIFY(p.alertLine()->isVisible());
    // An empty text hides the alert line again.
    p.showAlert(QString());
    QVERIFY(!p.alertLine()->isVisible());
}

void tst_RunProgress::endText_data()
{
    QTest::addColumn<QDateTime>("ends");
    QTest::addColumn<QString>("text");

    // 21:03:29 is shown as 21:03; seconds are left out.
    QTest::newRow("today") << evening().addSecs(3 * 60 + 29) << "ends about 21:03";
    // 21:00 plus 7 h 10 min falls on the next day, so the date is added. The expected date goes
    // through QLocale() too, which keeps the row independent of the machine's locale.
    QTest::newRow("after midnight: with the day")
        << evening().addSecs(7 * 3600 + 10 * 60)
        << QStringLiteral("ends about 04:10 on %1")
               .arg(QLocale().toString(QDate::currentDate().addDays(1), QLocale::ShortFormat));
}

void tst_RunProgress::endText()
{
    QFETCH(QDateTime, ends);
    QTEST(RunProgress::endText(ends, evening()), "text");
}

void tst_RunProgress::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QCoreApplication::installTranslator(&ja);
    RunProgress p;
    RunTimes::Progress r;
    r.running = 0;
    r.ordinal = 1;
    r.count = 3;
    r.entryWork = 30;
    r.entryExpected = 120;
    r.remaining = 600;
    r.ends = evening().addSecs(600);
    // The texts are made during this call and partsText(), so both must come while the translator
    // is installed; the comparisons afterwards read finished strings.
    p.showRun(r, QStringLiteral("1"), QStringLiteral("In Meas."), evening());
    const DurationEstimate est({ entry(0, "1") }, DurationModel());
    const QString parts = RunProgress::partsText(est.entries().first());
    QCoreApplication::removeTranslator(&ja);
    QCOMPARE(p.summary()->text(), QStringLiteral("エントリー 1 / 3 (No. 1): In Meas."));
    QCOMPARE(p.entryBar()->format(), QStringLiteral("30 秒 / 約 2 分"));
    QCOMPARE(p.runBar()->format(), QStringLiteral("残り約 10 分"));
    QCOMPARE(p.endsAt()->text(), QStringLiteral("21:10 頃終了予定"));
    // The parts of a first entry: 15 s move, 130 s measurement rounded to 2 min, and 2 s besides.
    QCOMPARE(parts, QStringLiteral("移動 15 秒、ダーク 0 秒、測定 2 分、コマンド 2 秒"));
}

QTEST_MAIN(tst_RunProgress)
#include "tst_runprogress.moc"
