/*
 * Drives RunAlerts directly, with no run, window or clock behind it: a test fills a State, hands
 * it to update() with a chosen time in ms, and looks at the raised, notify and cleared signals, at
 * active() and at the summary text. Times are offsets from one fixed instant, so a silence of two
 * hours costs no waiting. Settings are either set field by field or read from a configuration file
 * through Config, which is state shared by the whole process and is cleared around its use. The
 * static helpers for the words sent over Stars are checked without a State.
 */
#include "monitor/runalerts.h"

#include "app/config.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTranslator>

// Lets a Cause travel in a QVariant, the form in which QSignalSpy keeps the signal arguments that
// causes() unpacks.
Q_DECLARE_METATYPE(RunAlerts::Cause)

namespace {

using Cause = RunAlerts::Cause;
using State = RunAlerts::State;

constexpr qint64 T0 = 1'700'000'000'000; // ms since the epoch

// The product is cut to whole milliseconds: at(9.9) is T0 + 9900.
qint64 at(double seconds)
{
    return T0 + qint64(seconds * 1000);
}

// A run measuring, with the target's last word at T0.
State measuring(double expected = 60)
{
    // The healthy baseline that tests bend in one or two fields. What is not set here, such as
    // targetReady and starsConnected, relies on State's defaults meaning "all well": eachCause()
    // expects this state to raise nothing.
    State s;
    s.running = true;
    s.waitsForTarget = true;
    s.expectedWait = expected;
    s.lastWord = T0;
    return s;
}

RunAlerts::Settings quick()
{
    RunAlerts::Settings s;
    // Only the delay before someone is called is shortened. The silence margin keeps its default
    // of 120 s, so tests that want an early silence set it themselves.
    s.notifyAfter = 10;
    return s;
}

// The cause is argument 0 of both raised and cleared, so one helper serves either spy. The words
// come in the order the signals were emitted.
QStringList causes(const QSignalSpy &spy)
{
    QStringList words;
    for (const QList<QVariant> &args : spy)
        words << RunAlerts::word(args.at(0).value<Cause>());
    return words;
}

} // namespace

// Each test that needs alerts makes its own RunAlerts, so nothing raised in one test or data row
// is still active in the next.
class tst_RunAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachCause_data();
    void eachCause();
    void silenceIsMeasuredAgainstTheEstimate_data();
    void silenceIsMeasuredAgainstTheEstimate();
    void notifiedOnceAfterTheDelay();
    void aLongHoldCallsSomeoneAtOnce();
    void theRunsEndClearsEverything();
    void textsAndTheMostImportantOne();
    void starsEvent();
    void settingsFromTheConfiguration_data();
    void settingsFromTheConfiguration();
    void japanese();
};

void tst_RunAlerts::initTestCase()
{
    // Has to happen before the first spy is made: a spy can record only argument types the
    // meta-object system knows.
    qRegisterMetaType<RunAlerts::Cause>();
}

void tst_RunAlerts::eachCause_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("settingOff"); // the setting that keeps it quiet
    QTest::addColumn<QString>("word");

    // Each state is bent so that exactly one cause applies. With the 60 s estimate and no margin
    // 120 s of silence are allowed, so 10 s in, silence cannot join the first three rows.
    State prompt = measuring();
    prompt.waitsForTarget = false;
    prompt.promptOpen = true;
    State target = measuring();
    target.targetReady = false;
    State stars = measuring();
    stars.starsConnected = false;
    QTest::newRow("a prompt open") << prompt << "prompt"
                                   << "prompt";
    QTest::newRow("the target gone") << target << "lostLink"
                                     << "target";
    QTest::newRow("the Stars link down") << stars << "lostLink"
                                         << "stars";
    QTest::newRow("no word for longer than allowed") << measuring(1) << "silence"
                                                     << "silence";
}

void tst_RunAlerts::eachCause()
{
    QFETCH(State, state);
    QFETCH(QString, settingOff);
    QFETCH(QString, word);
    // 10 s in, past the allowance of a 1 s measurement (2 × 1 s + 0 s margin) only.
    RunAlerts::Settings settings = quick();
    // With the default margin the silence row would be allowed 2 × 1 + 120 = 122 s and would not
    // be late after 10 s.
    settings.silenceMargin = 0;
    const qint64 now = at(10);
    {
        RunAlerts alerts;
        alerts.setSettings(settings);
        QSignalSpy raised(&alerts, &RunAlerts::raised);
        QSignalSpy cleared(&alerts, &RunAlerts::cleared);
        alerts.update(measuring(), now);
        QCOMPARE(raised.count(), 0);
        alerts.update(state, now);
        alerts.update(state, now); // no change: raised once
        QCOMPARE(causes(raised), QStringList { word });
        QCOMPARE(alerts.active().size(), 1);
        // Back to a measurement within its time: cleared, with the cause.
        State fine = measuring();
        // One second of silence against 120 s allowed, so no cause is left to stand.
        fine.lastWord = now;
        alerts.update(fine, at(11));
        QCOMPARE(causes(cleared), QStringList { word });
        QVERIFY(alerts.active().isEmpty());
    }
    // Turned off, the cause raises nothing.
    if (settingOff == QLatin1String("prompt"))
        settings.prompt = false;
    else if (settingOff == QLatin1String("lostLink"))
        settings.lostLink = false;
    else
        settings.silence = false;
    // The state that raised the cause above goes to a new object with one setting off. The setting
    // lostLink covers two causes, the target gone and the Stars link down.
    RunAlerts quiet;
    quiet.setSettings(settings);
    QSignalSpy raised(&quiet, &RunAlerts::raised);
    quiet.update(state, now);
    QCOMPARE(raised.count(), 0);
}

void tst_RunAlerts::silenceIsMeasuredAgainstTheEstimate_data()
{
    QTest::addColumn<double>("expected"); // s
    QTest::addColumn<double>("quiet"); // s since the last word
    QTest::addColumn<bool>("promptOpen");
    QTest::addColumn<bool>("waitsForTarget");
    QTest::addColumn<bool>("late");

    // Allowed: 2 × expected + 120 s.
    QTest::newRow("within the allowance") << 300.0 << 719.0 << false << true << false;
    // The allowance is 2 × 300 + 120 = 720 s, and these two rows lie one second on either side of
    // it.
    QTest::newRow("just past it") << 300.0 << 721.0 << false << true << true;
    QTest::newRow("an unknown wait still has the margin") << 0.0 << 119.0 << false << true << false;
    // 500 s is far past the 120 s allowed for an unknown wait, so it is the open prompt that keeps
    // this row quiet, and in the next row the fact that the target is not waited for.
    QTest::newRow("a person is waited for, not the target") << 0.0 << 500.0 << true << true << false;
    QTest::newRow("not waiting for the target") << 0.0 << 500.0 << false << false << false;
}

void tst_RunAlerts::silenceIsMeasuredAgainstTheEstimate()
{
    QFETCH(double, expected);
    QFETCH(double, quiet);
    QFETCH(bool, promptOpen);
    QFETCH(bool, waitsForTarget);
    QFETCH(bool, late);
    // No settings are given, so the rows rest on the defaults: factor 2 and margin 120 s.
    RunAlerts alerts;
    State s = measuring(expected);
    s.promptOpen = promptOpen;
    s.waitsForTarget = waitsForTarget;
    alerts.update(s, at(quiet));
    QCOMPARE(alerts.isActive(RunAlerts::NoEvent), late);
    if (late) {
        // Told from the last word, not from when it became late.
        QCOMPARE(alerts.active().first().since, T0);
    }
}

void tst_RunAlerts::notifiedOnceAfterTheDelay()
{
    RunAlerts alerts;
    alerts.setSettings(quick());
    QSignalSpy notify(&alerts, &RunAlerts::notify);
    QSignalSpy cleared(&alerts, &RunAlerts::cleared);
    State s = measuring();
    s.promptOpen = true;
    s.waitsForTarget = false;
    alerts.update(s, at(0));
    alerts.update(s, at(9.9));
    QCOMPARE(notify.count(), 0);
    // The delay counts as over at exactly 10 s; the update at 60 s must not call a second time.
    alerts.update(s, at(10));
    alerts.update(s, at(60));
    QCOMPARE(notify.count(), 1);
    QCOMPARE(notify.at(0).at(1).toString(), QStringLiteral("Waiting for a set-up change by hand for 10 s"));
    alerts.update(measuring(), at(61));
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(cleared.at(0).at(2).toBool(), true); // it had called someone
    // A prompt answered within the delay calls no one.
    alerts.update(s, at(70));
    // The wait counts anew from the second prompt at 70 s, so 5 s have passed, not 75. The alert
    // is still reported as cleared, but with the flag that no one had been called.
    alerts.update(measuring(), at(75));
    QCOMPARE(notify.count(), 1);
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(cleared.at(1).at(2).toBool(), false);
}

// A hold that lasts its allowance calls someone at once, and explains the target's silence.
void tst_RunAlerts::aLongHoldCallsSomeoneAtOnce()
{
    // The notify delay of 10 s plays no part for a hold: it has already lasted its own 60 s when
    // it is raised, so raised and notify come from the same update.
    RunAlerts::Settings settings = quick();
    settings.holdAfter = 60;
    settings.silenceMargin = 0;
    RunAlerts alerts;
    alerts.setSettings(settings);
    QSignalSpy raised(&alerts, &RunAlerts::raised);
    QSignalSpy notify(&alerts, &RunAlerts::notify);
    QSignalSpy cleared(&alerts, &RunAlerts::cleared);
    // Without the hold this state would be late after 2 s of silence (2 × 1 + 0).
    State s = measuring(1);
    s.held = true;
    s.heldSince = at(0);
    s.heldReason = QStringLiteral("ring current 12 mA, waits for ≥ 300 mA for 60 s");
    alerts.update(s, at(59));
    QCOMPARE(raised.count(), 0); // past the silence allowance, but held
    alerts.update(s, at(60));
    alerts.update(s, at(120));
    QCOMPARE(causes(raised), QStringList { "hold" });
    QCOMPARE(notify.count(), 1);
    QCOMPARE(notify.at(0).at(1).toString(), QStringLiteral("Held for 1 min: ring current 12 mA, waits for ≥ 300 mA for 60 s"));
    QCOMPARE(RunAlerts::starsEvent(true, RunAlerts::Held, 2), QStringLiteral("_EvZentrelAlert 1 hold 2"));
    State over = measuring();
    // Counted from T0, the silence at 121 s would pass the 120 s allowed here and a silence alert
    // would take the hold's place.
    over.lastWord = at(120);
    alerts.update(over, at(121));
    QCOMPARE(causes(cleared), QStringList { "hold" });
    QCOMPARE(cleared.at(0).at(2).toBool(), true);
    // Turned off, a hold calls no one.
    settings.hold = false;
    RunAlerts quiet;
    quiet.setSettings(settings);
    QSignalSpy quietRaised(&quiet, &RunAlerts::raised);
    // With the alert off, the hold still explains the silence: 600 s against 2 s allowed raise
    // nothing either.
    quiet.update(s, at(600));
    QCOMPARE(quietRaised.count(), 0);
}

void tst_RunAlerts::theRunsEndClearsEverything()
{
    RunAlerts alerts;
    // An unknown wait allows 120 s, so after 1000 s silence would be a fourth alert if the other
    // causes did not stand for it.
    State s = measuring(0);
    s.targetReady = false;
    s.starsConnected = false;
    s.promptOpen = true;
    alerts.update(s, at(1000));
    QCOMPARE(alerts.active().size(), 3); // the lost link and the person explain the silence
    QSignalSpy cleared(&alerts, &RunAlerts::cleared);
    // Every cause still applies in the state; the end of the run alone clears them, in order of
    // importance and not in the order of the fields set above.
    s.running = false;
    alerts.update(s, at(1001));
    QCOMPARE(causes(cleared), (QStringList { "stars", "target", "prompt" }));
    QCOMPARE(alerts.summary(at(1001)), QString());
}

void tst_RunAlerts::textsAndTheMostImportantOne()
{
    RunAlerts alerts;
    alerts.setTargetName(QStringLiteral("Kestrel"));
    State s = measuring();
    s.promptOpen = true;
    s.waitsForTarget = false;
    alerts.update(s, at(0));
    // summary() works out the time when it is called, with no update in between: 125 s read as 2
    // min.
    QCOMPARE(alerts.summary(at(125)), QStringLiteral("Waiting for a set-up change by hand for 2 min"));
    // The newer alert takes over the summary because it ranks higher, and its time counts from its
    // own start: 175 - 130 = 45 s. The Stars link in turn ranks above the target.
    s.targetReady = false;
    alerts.update(s, at(130));
    QCOMPARE(alerts.summary(at(175)), QStringLiteral("Waiting for the target Kestrel, gone for 45 s"));
    s.starsConnected = false;
    alerts.update(s, at(180));
    QCOMPARE(alerts.summary(at(185)), QStringLiteral("Waiting for the Stars connection, down for 5 s"));
    RunAlerts silent;
    silent.update(measuring(300), at(7200));
    QCOMPARE(silent.summary(at(7200)), QStringLiteral("No word from the target for 2 h 00 min (about 5 min expected)"));
}

void tst_RunAlerts::starsEvent()
{
    QCOMPARE(RunAlerts::starsEvent(true, RunAlerts::PromptOpen, 3), QStringLiteral("_EvZentrelAlert 1 prompt 3"));
    // The enumerators and the words sent differ: NoEvent goes out as "silence" and LinkDown as
    // "stars". The leading 1 or 0 tells raised from over.
    QCOMPARE(RunAlerts::starsEvent(false, RunAlerts::NoEvent, 12), QStringLiteral("_EvZentrelAlert 0 silence 12"));
    QCOMPARE(RunAlerts::starsEvent(true, RunAlerts::LinkDown, 0), QStringLiteral("_EvZentrelAlert 1 stars 0"));
}

void tst_RunAlerts::settingsFromTheConfiguration_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("expected"); // prompt lostLink silence factor margin after desktop node hold holdAfter

    // The two spaces after the seventh value enclose an empty node name.
    QTest::newRow("defaults: all on, no node") << ""
                                               << "1 1 1 2 120 30 1  1 1800";
    // The second key is in lower case on purpose: keys are matched whatever their case.
    QTest::newRow("each set") << "ALERT_ON_PROMPT 0\nalert_on_lost_link 0\nALERT_ON_SILENCE 0\n"
                                 "ALERT_SILENCE_FACTOR 1.5\nALERT_SILENCE_MARGIN 30\nALERT_NOTIFY_AFTER 0\n"
                                 "ALERT_DESKTOP 0\nALERT_STARS_NODE Pager\nALERT_ON_HOLD 0\nALERT_HOLD_AFTER 600\n"
                              << "0 0 0 1.5 30 0 0 Pager 0 600";
    // Each bad value falls back by itself. "off" is not read as 0, so the prompt alert stays on.
    QTest::newRow("values that are no numbers, or below 0, keep the defaults")
        << "ALERT_ON_PROMPT off\nALERT_SILENCE_FACTOR -1\nALERT_SILENCE_MARGIN x\nALERT_NOTIFY_AFTER -5\n"
           "ALERT_HOLD_AFTER -1\n"
        << "1 1 1 2 120 30 1  1 1800";
}

void tst_RunAlerts::settingsFromTheConfiguration()
{
    QFETCH(QString, lines);
    QFETCH(QString, expected);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(lines.toUtf8());
    // Closing writes out what is buffered, so that the reader finds all lines; the file itself
    // stays until the object goes.
    file.close();
    // Config is global: without this, keys from an earlier row would show up as values of this
    // one. The second clear keeps these lines from later tests.
    Config::clear();
    QVERIFY(Config::readFile(file.fileName()));
    const RunAlerts::Settings s = RunAlerts::fromConfig();
    Config::clear();
    // Comparing one text checks ten fields at once. arg() writes 2.0 as "2", so the expected
    // column needs no decimals.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                 .arg(int(s.prompt))
                 .arg(int(s.lostLink))
                 .arg(int(s.silence))
                 .arg(s.silenceFactor)
                 .arg(s.silenceMargin)
                 .arg(s.notifyAfter)
                 .arg(int(s.desktop))
                 .arg(s.starsNode)
                 .arg(int(s.hold))
                 .arg(s.holdAfter),
        expected);
}

void tst_RunAlerts::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QCoreApplication::installTranslator(&ja);
    RunAlerts alerts;
    State s = measuring();
    s.targetReady = false;
    alerts.update(s, at(0));
    // Translated when asked for, so both texts have to be taken while the translator is installed.
    // The 90 s come out as 2 minutes: minutes are rounded, not cut.
    const QString gone = alerts.summary(at(90));
    RunAlerts silent;
    silent.update(measuring(60), at(600));
    const QString late = silent.summary(at(600));
    QCoreApplication::removeTranslator(&ja);
    QCOMPARE(gone, QStringLiteral("ターゲット Dravik を待っています (切断から 2 分)"));
    QCOMPARE(late, QStringLiteral("ターゲットから 10 分 応答がありません (予定は約 1 分)"));
}

// Nothing here needs a widget, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_RunAlerts)
#include "tst_runalerts.moc"
