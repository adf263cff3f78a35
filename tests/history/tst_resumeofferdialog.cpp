/*
 * Checks the dialog that offers to resume an unfinished run: which answers it shows, how they are
 * worded, which one Enter takes and what it reports. unfinished() builds the record in memory, so
 * no history file is involved; a ResumeOffer made from it goes into the dialog with the schedule
 * match and a flag for a kept copy. answers() walks a table of such cases, and the other two tests
 * cover Escape and the Japanese texts. In each case a choice has to be reported exactly once.
 */
#include "history/resumeofferdialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// Needed to carry the enums in a QVariant: Match as a test data column, Choice as the argument
// read back from the signal spy.
Q_DECLARE_METATYPE(ResumeOfferDialog::Choice)
Q_DECLARE_METATYPE(ResumeOffer::Match)

namespace {

using Match = ResumeOffer::Match;
using Choice = ResumeOfferDialog::Choice;

// A run of four entries; entry `running` was under way (-1: none), `done` were measured.
RunHistory::Unfinished unfinished(int running, const QList<int> &done)
{
    RunHistory::Unfinished u;
    u.run.id = 3;
    u.run.scheduleFile = QStringLiteral("/beam/plan.csv");
    u.run.entryCount = 4;
    u.run.started = QDateTime(QDate(2025, 3, 1), QTime(21, 0));
    // Four rows agree with entryCount, so index 3 is the last entry and has no next one.
    u.rows = { { "1" }, { "2" }, { "3" }, { "4" } };
    // Indices count from 0 and captions from 1: index 2 is offered as "Resume from entry 3".
    u.runningIndex = running;
    u.runningSince = QDateTime(QDate(2025, 3, 2), QTime(2, 15));
    u.runningStage = QStringLiteral("In Meas.");
    u.doneIndices = done;
    u.lastActivity = u.runningSince;
    return u;
}

} // namespace

class tst_ResumeOfferDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answers_data();
    void answers();
    void closingIsNoResume();
    void japanese();
};

void tst_ResumeOfferDialog::initTestCase()
{
    // QSignalSpy can only store a signal argument whose type is registered, so this has to run
    // before a spy is made.
    qRegisterMetaType<ResumeOfferDialog::Choice>();
}

void tst_ResumeOfferDialog::answers_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<QList<int>>("done");
    QTest::addColumn<Match>("match");
    QTest::addColumn<bool>("copyKept");
    QTest::addColumn<QString>("that"); // caption of the first answer; empty: not shown
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("entry 3 was running") << 2 << QList<int> { 0, 1 } << Match::Same << true << "Resume from entry 3"
                                         << "Resume from entry 4"
                                         << "The schedule is the one that ran.";
    QTest::newRow("the last entry: no next one")
        << 3 << QList<int> { 0, 1, 2 } << Match::Changed << true << "Resume from entry 4"
        << ""
        << "The schedule has changed since that run: resuming runs it as it "
           "is now.";
    QTest::newRow("an unreadable file with the run's copy")
        << 1 << QList<int> { 0 } << Match::Unreadable << true << "Resume from entry 2"
        << "Resume from entry 3"
        << "Resuming loads the copy of the schedule that the run kept.";
    // Both captions are empty here, so DoNotResume is expected to be the sole answer shown and the
    // default.
    QTest::newRow("an unreadable file and no copy: nothing to resume from")
        << 1 << QList<int> { 0 } << Match::Unreadable << false << ""
        << ""
        << "The schedule file cannot be read.";
    QTest::newRow("every entry measured: nothing left") << -1 << QList<int> { 0, 1, 2, 3 } << Match::Same << true << ""
                                                        << ""
                                                        << "The schedule is the one that ran.";
}

void tst_ResumeOfferDialog::answers()
{
    QFETCH(int, running);
    QFETCH(QList<int>, done);
    QFETCH(Match, match);
    QFETCH(bool, copyKept);
    QFETCH(QString, that);
    QFETCH(QString, next);
    QFETCH(QString, lastLine);
    ResumeOfferDialog d(ResumeOffer(unfinished(running, done)), match, copyKept);
    // A child widget counts as visible only once its window is shown, so the isVisible() checks
    // below depend on this call.
    d.show();
    QCOMPARE(d.button(ResumeOfferDialog::ResumeThat)->isVisible(), !that.isEmpty());
    QCOMPARE(d.button(ResumeOfferDialog::ResumeNext)->isVisible(), !next.isEmpty());
    QVERIFY(d.button(ResumeOfferDialog::DoNotResume)->isVisible());
    QCOMPARE(d.text().split(QLatin1Char('\n')).last(), lastLine);
    if (!that.isEmpty())
        QCOMPARE(d.button(ResumeOfferDialog::ResumeThat)->text(), that);
    if (!next.isEmpty())
        QCOMPARE(d.button(ResumeOfferDialog::ResumeNext)->text(), next);
    // The first answer is the default: Enter resumes when there is something to resume.
    QCOMPARE(d.button(ResumeOfferDialog::ResumeThat)->isDefault(), !that.isEmpty());
    QCOMPARE(d.button(ResumeOfferDialog::DoNotResume)->isDefault(), that.isEmpty());

    QSignalSpy chosen(&d, &ResumeOfferDialog::chosen);
    // Clicks the answer that was just found to be the default, so the rows with nothing to resume
    // test the refusal instead.
    const Choice c = that.isEmpty() ? ResumeOfferDialog::DoNotResume : ResumeOfferDialog::ResumeThat;
    QTest::mouseClick(d.button(c), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<Choice>(), c);
    QVERIFY(!d.isVisible());
}

void tst_ResumeOfferDialog::closingIsNoResume()
{
    ResumeOfferDialog d(ResumeOffer(unfinished(1, { 0 })), Match::Same, true);
    QSignalSpy chosen(&d, &ResumeOfferDialog::chosen);
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(chosen.count(), 1);
    // Closing without a click must still be reported, as a refusal; otherwise the receiver would
    // wait for an answer.
    QCOMPARE(chosen.at(0).at(0).value<Choice>(), ResumeOfferDialog::DoNotResume);
    // Answered once, whatever follows.
    QTest::mouseClick(d.button(ResumeOfferDialog::ResumeThat), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
}

void tst_ResumeOfferDialog::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    // The translator is installed only while the dialog is built. The checks come after its
    // removal, so the dialog has to fix its texts during construction.
    QCoreApplication::installTranslator(&ja);
    ResumeOfferDialog d(ResumeOffer(unfinished(1, { 0 })), Match::Unreadable, true);
    QCoreApplication::removeTranslator(&ja);
    QCOMPARE(d.windowTitle(), QStringLiteral("Zentrel: 前回の測定は終了していません"));
    QCOMPARE(d.button(ResumeOfferDialog::ResumeThat)->text(), QStringLiteral("エントリー 2 から再開"));
    QCOMPARE(d.button(ResumeOfferDialog::DoNotResume)->text(), QStringLiteral("再開しない"));
    QVERIFY(d.text().startsWith(QStringLiteral("前回の測定は終了していません。")));
    QVERIFY(d.text().endsWith(QStringLiteral("再開すると、測定時に保存したスケジュールの控えを読み込みます。")));
}

// Widgets need a full GUI application object, which this main function creates.
QTEST_MAIN(tst_ResumeOfferDialog)
#include "tst_resumeofferdialog.moc"
