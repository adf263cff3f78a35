/*
 * Checks the offer to go on with a run that did not finish. A RunHistory::Unfinished made up by
 * hand goes into a ResumeOffer, which works out the entry to go on with and the one after it, and
 * for a series the pass and scan as well. compare() sets the recorded schedule against the one now
 * loaded, and its result is handed to text(), which words the offer for the user. The tests change
 * single fields of one fixed four-entry run, so no history file is needed. Indices count from 0
 * throughout, while the texts count from 1.
 */
#include "history/resumeoffer.h"

#include "history/durationestimate.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// Field 4 is the data file name. Rows 0 and 2 carry names of the kind the run fills in itself,
// rows 1 and 3 names given by the user; compare_data() relies on that difference.
const QList<QStringList> Rows { { "1", "S1", "", "", "250301-210000-00001-Cu-K", "Cu", "K" },
    { "2", "S2", "", "", "fe.dat", "Fe", "K" }, { "3", "S3", "", "", "250301-210000-00003-Cu-K", "Cu", "K" },
    { "4", "S4", "", "", "d.dat", "Cu", "K" } };

// A running index of -1 means the run stopped between entries. The start time and stage are set
// even then, so the offer has to go by the index. The hash belongs to Rows and does not follow if
// a test replaces u.rows afterwards.
RunHistory::Unfinished unfinished(int running, const QList<int> &done)
{
    RunHistory::Unfinished u;
    u.run.id = 7;
    u.run.scheduleFile = QStringLiteral("/beam/plan.csv");
    u.run.scheduleHash = RunHistory::scheduleHash(Rows);
    u.run.entryCount = int(Rows.size());
    u.run.started = QDateTime(QDate(2025, 3, 1), QTime(21, 0));
    u.rows = Rows;
    u.runningIndex = running;
    u.runningSince = QDateTime(QDate(2025, 3, 2), QTime(2, 15));
    u.runningStage = QStringLiteral("In Meas.");
    u.doneIndices = done;
    u.lastActivity = QDateTime(QDate(2025, 3, 2), QTime(2, 40));
    return u;
}

// Takes the rows by value, so the shared Rows stay as they are and calls can be nested to change
// several fields.
QList<QStringList> withField(QList<QStringList> rows, int row, int field, const QString &text)
{
    rows[row][field] = text;
    return rows;
}

} // namespace

class tst_ResumeOffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whereToGoOn_data();
    void whereToGoOn();
    void whereASeriesGoesOn_data();
    void whereASeriesGoesOn();
    void compare_data();
    void compare();
    void text();
    void numberList_data();
    void numberList();
    void japaneseTexts();
};

// "that" is the entry to go on with and "next" the one after it; -1 stands for no such entry.
void tst_ResumeOffer::whereToGoOn_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<QList<int>>("done");
    QTest::addColumn<int>("that");
    QTest::addColumn<int>("next");
    QTest::newRow("the entry that was running") << 2 << QList<int> { 0, 1 } << 2 << 3;
    // The last entry done is 1, so the run goes on at 2, and skipping that one leads to 3.
    QTest::newRow("between entries: the one after the last done") << -1 << QList<int> { 0, 1 } << 2 << 3;
    QTest::newRow("nothing started: the first") << -1 << QList<int>() << 0 << 1;
    QTest::newRow("the last entry running has no next") << 3 << QList<int> { 0, 1, 2 } << 3 << -1;
    // Index 3 is the last of the four rows, so there is nothing to go on with and nothing to skip
    // to.
    QTest::newRow("every entry done: nothing left") << -1 << QList<int> { 0, 1, 2, 3 } << -1 << -1;
}

void tst_ResumeOffer::whereToGoOn()
{
    QFETCH(int, running);
    QFETCH(QList<int>, done);
    const ResumeOffer offer(unfinished(running, done));
    QTEST(offer.thatEntry(), "that");
    QTEST(offer.nextEntry(), "next");
}

// Passes, scans, then the running scan's place ("entry pass scan", -1 entry for none) or the
// scan measured last; the place to go on with ("-1" when nothing is left).
void tst_ResumeOffer::whereASeriesGoesOn_data()
{
    // Places are written as entry index from 0, then pass and scan from 1. Skipping drops the
    // scans an entry has left: from entry 2, scan 2 of 2, it leads to entry 3, scan 1, in the same
    // pass.
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("scans");
    QTest::addColumn<QList<int>>("running");
    QTest::addColumn<QList<int>>("lastDone");
    QTest::addColumn<QList<int>>("that");
    QTest::addColumn<QString>("thatStep");
    QTest::addColumn<QString>("nextStep");
    QTest::addColumn<int>("next");
    // clang-format off
    QTest::newRow("the running scan")
        << 3 << 2 << QList<int> { 2, 2, 2 } << QList<int> { 2, 2, 1 } << QList<int> { 2, 2, 2 }
        << "pass 2 of 3, scan 2 of 2" << "pass 2 of 3, scan 1 of 2" << 3;
    // Scan 2 of 3 was the last one measured, so entry 1 goes on with scan 3. With a single pass
    // the step text names the scan alone.
    QTest::newRow("between scans: the entry's next scan")
        << 1 << 3 << QList<int> { -1, 1, 1 } << QList<int> { 1, 1, 2 } << QList<int> { 1, 1, 3 }
        << "scan 3 of 3" << "scan 1 of 3" << 2;
    // Entry 1 has had both of its scans, so the place moves to entry 2, which starts again at scan
    // 1.
    QTest::newRow("after an entry's last scan: the next entry")
        << 2 << 2 << QList<int> { -1, 1, 1 } << QList<int> { 1, 1, 2 } << QList<int> { 2, 1, 1 }
        << "pass 1 of 2, scan 1 of 2" << "pass 1 of 2, scan 1 of 2" << 3;
    // Entry 3 is the last row, so the place wraps round to entry 0 and the pass goes from 1 to 2.
    // With one scan per entry the text leaves out the scan.
    QTest::newRow("after the last entry of a pass: the first of the next pass")
        << 3 << 1 << QList<int> { -1, 1, 1 } << QList<int> { 3, 1, 1 } << QList<int> { 0, 2, 1 }
        << "pass 2 of 3" << "pass 2 of 3" << 1;
    // 0 passes means no fixed end, so there is a next pass after any last entry, here pass 8 after
    // 7.
    QTest::newRow("until stopped goes round")
        << 0 << 1 << QList<int> { -1, 1, 1 } << QList<int> { 3, 7, 1 } << QList<int> { 0, 8, 1 }
        << "pass 8 (until stopped)" << "pass 8 (until stopped)" << 1;
    // The running entry is itself repeated. Skipping it wraps round to entry 0, and the step text
    // for Next already names pass 2.
    QTest::newRow("the last entry running: Next goes to the next pass")
        << 2 << 1 << QList<int> { 3, 1, 1 } << QList<int> { 2, 1, 1 } << QList<int> { 3, 1, 1 }
        << "pass 1 of 2" << "pass 2 of 2" << 0;
    QTest::newRow("the last entry of the last pass: no Next")
        << 2 << 1 << QList<int> { 3, 2, 1 } << QList<int> { 2, 2, 1 } << QList<int> { 3, 2, 1 }
        << "pass 2 of 2" << "pass 2 of 2" << -1;
    // Only the -1 is compared. The test returns before it looks at a pass, scan or step text.
    QTest::newRow("after the last scan of the last pass: nothing left")
        << 2 << 2 << QList<int> { -1, 1, 1 } << QList<int> { 3, 2, 2 } << QList<int> { -1, 2, 3 }
        << "" << "" << -1;
    // clang-format on
}

void tst_ResumeOffer::whereASeriesGoesOn()
{
    QFETCH(int, passes);
    QFETCH(int, scans);
    QFETCH(QList<int>, running);
    QFETCH(QList<int>, lastDone);
    QFETCH(QList<int>, that);
    QFETCH(QString, thatStep);
    QFETCH(QString, nextStep);
    QFETCH(int, next);
    // Every entry is listed as done, which without a series would mean that nothing is left. In a
    // series an entry comes round again, so the place must come from the last scan done or the one
    // running.
    RunHistory::Unfinished u = unfinished(running[0], { 0, 1, 2, 3 });
    u.run.passes = passes;
    u.run.scans = scans;
    u.runningPass = running[1];
    u.runningScan = running[2];
    u.lastDoneIndex = lastDone[0];
    u.lastDonePass = lastDone[1];
    u.lastDoneScan = lastDone[2];
    const ResumeOffer offer(u);
    QVERIFY(offer.isSeries());
    QCOMPARE(offer.thatEntry(), that[0]);
    QCOMPARE(offer.nextEntry(), next);
    // Nothing is left: the text has to say so, and there is no step to check.
    if (that[0] < 0) {
        QVERIFY(offer.text(ResumeOffer::Match::Same).contains("nothing is left"));
        return;
    }
    QCOMPARE(offer.thatPass(), that[1]);
    QCOMPARE(offer.thatScan(), that[2]);
    QCOMPARE(offer.thatStep(), thatStep);
    QCOMPARE(offer.nextStep(), nextStep);
    // The sentence counts entries from 1, so index 2 reads as entry 3.
    QVERIFY(offer.text(ResumeOffer::Match::Same)
                .contains(
                    QStringLiteral("The run is a series: it goes on at entry %1, %2.").arg(that[0] + 1).arg(thatStep)));
}

void tst_ResumeOffer::compare_data()
{
    using M = ResumeOffer::Match;
    QTest::addColumn<QList<QStringList>>("recorded");
    QTest::addColumn<bool>("hashRecorded");
    QTest::addColumn<QList<QStringList>>("loaded");
    QTest::addColumn<M>("match");
    QTest::newRow("the same rows") << Rows << true << Rows << M::Same;
    // The run had filled in the names of rows 0 and 2. A loaded schedule that still has them blank
    // is the same plan, and a single space counts as blank too.
    QTest::newRow("blank data file names for those the run filled in")
        << Rows << true << withField(withField(Rows, 0, 4, ""), 2, 4, " ") << M::Same;
    // The blank name is accepted, but the sample in row 1 differs, and that alone decides.
    QTest::newRow("a blank name where the run had another")
        << Rows << true << withField(withField(Rows, 0, 4, ""), 1, 1, "S2b") << M::Changed;
    QTest::newRow("a field changed") << Rows << true << withField(Rows, 3, 0, "14") << M::Changed;
    QTest::newRow("an entry more") << Rows << true << Rows + QList<QStringList> { Rows[0] } << M::Changed;
    // The same rows in another order are a different plan, since entries are known by their
    // position.
    QTest::newRow("entries swapped") << Rows << true << QList<QStringList> { Rows[1], Rows[0], Rows[2], Rows[3] }
                                     << M::Changed;
    QTest::newRow("only the hash recorded, and it fits") << QList<QStringList>() << true << Rows << M::Same;
    // The hash covers the complete rows and cannot tell a blank name from any other change. What
    // passes as the same when the rows were recorded therefore counts as changed here.
    QTest::newRow("only the hash recorded, and it does not fit")
        << QList<QStringList>() << true << withField(Rows, 0, 4, "") << M::Changed;
    QTest::newRow("a run of the first layout kept neither") << QList<QStringList>() << false << Rows << M::NotRecorded;
}

void tst_ResumeOffer::compare()
{
    QFETCH(QList<QStringList>, recorded);
    QFETCH(bool, hashRecorded);
    QFETCH(QList<QStringList>, loaded);
    RunHistory::Unfinished u = unfinished(1, { 0 });
    u.rows = recorded;
    // With no hash and no rows there is nothing to compare with, which is a result of its own and
    // not a change.
    if (!hashRecorded)
        u.run.scheduleHash.clear();
    QTEST(ResumeOffer(u).compare(loaded), "match");
}

void tst_ResumeOffer::text()
{
    // Index 2 is shown as entry 3, and the done indices 0 and 1 as "1, 2".
    const QString running = ResumeOffer(unfinished(2, { 0, 1 })).text(ResumeOffer::Match::Same);
    QVERIFY(running.contains("/beam/plan.csv"));
    QVERIFY(running.contains("Entry 3 was running"));
    QVERIFY(running.contains("\"In Meas.\""));
    // The expected time is formatted with the current locale in the same way as the offer, so the
    // test does not depend on the machine's settings.
    QVERIFY(running.contains(QLocale().toString(QDateTime(QDate(2025, 3, 2), QTime(2, 15)), QLocale::ShortFormat)));
    QVERIFY(running.contains("entries 1, 2."));
    QVERIFY(running.contains("is the one that ran"));
    QVERIFY(!running.contains("nothing is left"));

    // With no entry running the offer names the last activity, 2:40, and not the 2:15 at which an
    // entry began.
    const QString between = ResumeOffer(unfinished(-1, {})).text(ResumeOffer::Match::Changed);
    QVERIFY(between.contains("No entry was running"));
    QVERIFY(between.contains(QLocale().toString(QDateTime(QDate(2025, 3, 2), QTime(2, 40)), QLocale::ShortFormat)));
    QVERIFY(between.contains("No entry was measured"));
    QVERIFY(between.contains("has changed"));

    // The four done entries are joined into one range. The other two answers to the comparison are
    // worded here and in the check at the end.
    const QString all = ResumeOffer(unfinished(-1, { 0, 1, 2, 3 })).text(ResumeOffer::Match::Unreadable);
    QVERIFY(all.contains("entries 1–4."));
    QVERIFY(all.contains("nothing is left"));
    QVERIFY(all.contains("cannot be read"));
    QVERIFY(ResumeOffer(unfinished(1, {})).text(ResumeOffer::Match::NotRecorded).contains("cannot be compared"));
}

void tst_ResumeOffer::numberList_data()
{
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<int>() << "";
    QTest::newRow("one, counted from 1") << QList<int> { 0 } << "1";
    QTest::newRow("two in a row stay apart") << QList<int> { 0, 1 } << "1, 2";
    QTest::newRow("three in a row join") << QList<int> { 0, 1, 2 } << "1–3";
    // Indices 0 to 2 join to 1–3, 4 stands alone as 5, and 6 to 9 join to 7–10. It takes three in
    // a row to make a range.
    QTest::newRow("mixed") << QList<int> { 0, 1, 2, 4, 6, 7, 8, 9 } << "1–3, 5, 7–10";
}

void tst_ResumeOffer::numberList()
{
    QFETCH(QList<int>, indices);
    QTEST(ResumeOffer::numberList(indices), "text");
}

// The texts are made while the translator is installed and kept as plain strings. It is removed
// before the checks, since a failing check returns at once and would leave the translator in place
// for later tests.
void tst_ResumeOffer::japaneseTexts()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QCoreApplication::installTranslator(&ja);
    const QString offer = ResumeOffer(unfinished(2, { 0, 1 })).text(ResumeOffer::Match::Changed);
    RunHistory::Unfinished series = unfinished(2, { 0, 1 });
    series.run.passes = 5;
    series.run.scans = 3;
    // The running scan is not set and keeps its default, which the expected text shows as scan 1
    // of 3.
    series.runningPass = 2;
    const QString seriesOffer = ResumeOffer(series).text(ResumeOffer::Match::Same);
    const QString duration = DurationEstimate::formatDuration(3900);
    QCoreApplication::removeTranslator(&ja);

    QVERIFY(offer.startsWith(QStringLiteral("前回の測定は終了していません。")));
    QVERIFY(offer.contains(QStringLiteral("エントリー 3 が")));
    QVERIFY(offer.contains(QStringLiteral("「In Meas.」")));
    QVERIFY(offer.contains(QStringLiteral("変更されています")));
    // 3900 s are 65 min. The stage name in the offer stays as recorded, while the words around it
    // are translated.
    QCOMPARE(duration, QStringLiteral("1 時間 05 分"));
    QVERIFY2(seriesOffer.contains(QStringLiteral("第 2 巡 / 5 巡、スキャン 1 / 3")), qPrintable(seriesOffer));
}

// No widgets are used, so an application object without a GUI is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(tst_ResumeOffer)
#include "tst_resumeoffer.moc"
