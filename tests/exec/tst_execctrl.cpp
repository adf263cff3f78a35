/*
 * Checks the panel of run flags through its public calls and its named child labels. Tests with a
 * data table run once per row, each on a fresh ExecCtrl, so no flag carries over from one row to
 * the next. A flag is written with setFlag and read back along four paths: the flag itself, the
 * style of its label, what the panel says about holding back or waiting on a prompt, and the
 * flagChanged signal. Repeated writes of the same value must leave both the style sheet and the
 * signal alone.
 */
#include "exec/execctrl.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

// Both styles are compared as whole strings, so even a changed space in the panel's style sheet
// text fails the tests.
const QString SetStyle = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString ClearedStyle = QStringLiteral("background-color: rgb(176, 192, 192);");

// Counts the style changes a widget is told about: each written style sheet is one.
class StyleChanges : public QObject
{
public:
    // The filter has no parent and must be declared after the panel it watches, so that it is
    // destroyed first.
    explicit StyleChanges(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Returning false below lets the event travel on, so the label still restyles itself while
        // it is being counted.
        if (e->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

} // namespace

class tst_ExecCtrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void form_data();
    void form();
    void afterConstruction();
    void setFlag_data();
    void setFlag();
    void unchangedStyleIsNotRewritten();
    void changeIsToldOnce();
    void japaneseTexts();
};

// Each row gives a label's object name, its cell and column span in the grid, and its text. The
// flag labels sit in rows 0 and 2, one column each; the message labels in rows 12 and 14 span all
// 8 columns.
void tst_ExecCtrl::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("span");
    QTest::addColumn<QString>("text");

    QTest::newRow("TargetReady") << "TargetReady" << 0 << 0 << 1 << "Target is Ready";
    QTest::newRow("InXAFSMeas") << "InXAFSMeas" << 0 << 1 << 1 << "In XAFS Meas";
    QTest::newRow("MonoChanging") << "MonoChanging" << 0 << 2 << 1 << "Monochromator is Changing";
    QTest::newRow("ICGasesChanging") << "ICGasesChanging" << 0 << 3 << 1 << "IC Gases Changing";
    QTest::newRow("SHolderMoving") << "SHolderMoving" << 0 << 4 << 1 << "Sample Holder is Moving";
    QTest::newRow("DarkMeasuring") << "DarkMeasuring" << 0 << 5 << 1 << "Dark is in Meas";
    QTest::newRow("BusyAskingBlockNum") << "BusyAskingBlockNum" << 0 << 6 << 1 << "Busy Asking Block Num";
    QTest::newRow("ErrRemote") << "ErrRemote" << 0 << 7 << 1 << "Err Remote";
    QTest::newRow("MainThMoving") << "MainThMoving" << 2 << 0 << 1 << "Main Th is Moving";
    QTest::newRow("ErrStartingXafsMeas") << "ErrStartingXafsMeas" << 2 << 1 << 1 << "Err In Starting XAFS Meas";
    QTest::newRow("HOCMChanging") << "HOCMChanging" << 2 << 2 << 1 << "Higer Order Cut is Changing";
    QTest::newRow("ErrSHolderMove") << "ErrSHolderMove" << 2 << 4 << 1 << "Err Sample Holder Move";
    QTest::newRow("ErrMsg") << "ErrMsg" << 12 << 0 << 8 << "Err Starting XAFS Meas Msg will be here";
    QTest::newRow("ErrRemoteMsg") << "ErrRemoteMsg" << 14 << 0 << 8 << "Err Remote Msg will be here.";
}

// The form's own texts; the constructor empties the two message labels.
void tst_ExecCtrl::form()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, span);
    QFETCH(QString, text);

    ExecCtrl ctrl;
    QCOMPARE(ctrl.windowTitle(), QStringLiteral("Frame"));
    // The panel is never shown here, so this is the size set at construction, before a window
    // system or a parent layout can change it.
    QCOMPARE(ctrl.size(), QSize(1440, 119));
    auto *grid = ctrl.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    auto *label = ctrl.findChild<QLabel *>(name);
    QVERIFY(grid && label);
    // No row of the table expects these starting values, so a position that is not filled in
    // cannot pass by chance.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(label), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({ r, c, rs, cs }), QList<int>({ row, column, 1, span }));
    QCOMPARE(label->frameShape(), QFrame::StyledPanel);
    // The rows with span 8 are the two message labels, whose table text is therefore not compared.
    if (span == 1)
        QCOMPARE(label->text(), text);
}

void tst_ExecCtrl::afterConstruction()
{
    ExecCtrl ctrl;
    // The loop relies on the flags being numbered from 0 to FlagCount - 1 without gaps.
    for (int f = 0; f < ExecCtrl::FlagCount; ++f) {
        QVERIFY(!ctrl.flag(ExecCtrl::Flag(f)));
        QCOMPARE(ctrl.label(ExecCtrl::Flag(f))->styleSheet(), ClearedStyle);
    }
    // The twelve flags, the two messages, the prompt note, and the step of a series, hidden until one runs.
    QCOMPARE(ctrl.findChildren<QLabel *>().size(), 16);
    QCOMPARE(ctrl.promptNote(), QString());
    QLabel *step = ctrl.findChild<QLabel *>(QStringLiteral("Step"));
    // isHidden() is asked because the panel itself is not shown: isVisible() would be false
    // whether or not the step label had been hidden.
    QVERIFY(step && step->isHidden());
    ctrl.setStepText(QStringLiteral("pass 2 of 5, scan 1 of 3"));
    QVERIFY(!step->isHidden());
    QCOMPARE(ctrl.stepText(), QStringLiteral("pass 2 of 5, scan 1 of 3"));
    // An empty text is the way to hide the step label again; there is no separate call for it.
    ctrl.setStepText(QString());
    QVERIFY(step->isHidden());
    QCOMPARE(ctrl.errMsg(), QString());
    QCOMPARE(ctrl.errRemoteMsg(), QString());
    // Unlike the flag labels, which start with the cleared style, the message label starts with no
    // style sheet at all.
    QCOMPARE(ctrl.findChild<QLabel *>(QStringLiteral("ErrMsg"))->styleSheet(), QString());
    QVERIFY(!ctrl.holdsBack());
}

// The rows with prompt set are a subset of those with holdsBack set: gases, higher order cut and
// monochromator. Ready and the three error flags only inform, so they hold nothing back.
void tst_ExecCtrl::setFlag_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("holdsBack");
    QTest::addColumn<bool>("prompt"); // the panel says the run waits on a prompt

    QTest::newRow("targetReady") << int(ExecCtrl::TargetReady) << "TargetReady" << false << false;
    QTest::newRow("sHolderMoving") << int(ExecCtrl::SHolderMoving) << "SHolderMoving" << true << false;
    QTest::newRow("mainThMoving") << int(ExecCtrl::MainThMoving) << "MainThMoving" << true << false;
    QTest::newRow("icGasesChanging") << int(ExecCtrl::ICGasesChanging) << "ICGasesChanging" << true << true;
    QTest::newRow("hocmChanging") << int(ExecCtrl::HOCMChanging) << "HOCMChanging" << true << true;
    QTest::newRow("monoChanging") << int(ExecCtrl::MonoChanging) << "MonoChanging" << true << true;
    QTest::newRow("darkMeasuring") << int(ExecCtrl::DarkMeasuring) << "DarkMeasuring" << true << false;
    // The flag and its label differ in case here, InXafsMeas against InXAFSMeas, and findChild
    // compares names case-sensitively.
    QTest::newRow("inXafsMeas") << int(ExecCtrl::InXafsMeas) << "InXAFSMeas" << true << false;
    QTest::newRow("errStartingXafsMeas") << int(ExecCtrl::ErrStartingXafsMeas) << "ErrStartingXafsMeas" << false << false;
    QTest::newRow("errRemote") << int(ExecCtrl::ErrRemote) << "ErrRemote" << false << false;
    QTest::newRow("errSHolderMove") << int(ExecCtrl::ErrSHolderMove) << "ErrSHolderMove" << false << false;
    QTest::newRow("busyAskingBlockNum") << int(ExecCtrl::BusyAskingBlockNum) << "BusyAskingBlockNum" << true << false;
}

// A flag paints its own label, and only the eight wait flags hold the engine back.
void tst_ExecCtrl::setFlag()
{
    QFETCH(int, flag);
    QFETCH(QString, label);
    QFETCH(bool, holdsBack);
    QFETCH(bool, prompt);

    ExecCtrl ctrl;
    const auto f = ExecCtrl::Flag(flag);
    // This compares pointers: label() must hand out the very widget that carries the object name.
    QCOMPARE(ctrl.label(f), ctrl.findChild<QLabel *>(label));
    ctrl.setFlag(f, true);
    QVERIFY(ctrl.flag(f));
    QCOMPARE(ctrl.holdsBack(), holdsBack);
    QCOMPARE(ctrl.waitsOnPrompt(), prompt);
    QCOMPARE(ctrl.promptNote().isEmpty(), !prompt);
    // Going through all flags shows that setting one neither sets nor repaints a neighbour: with
    // flag 3 set, only index 3 may have the set style.
    for (int g = 0; g < ExecCtrl::FlagCount; ++g) {
        QCOMPARE(ctrl.flag(ExecCtrl::Flag(g)), g == flag);
        QCOMPARE(ctrl.label(ExecCtrl::Flag(g))->styleSheet(), g == flag ? SetStyle : ClearedStyle);
    }
    // Clearing the only set flag must also take back what was derived from it, the hold and the
    // prompt note.
    ctrl.setFlag(f, false);
    QVERIFY(!ctrl.flag(f));
    QVERIFY(!ctrl.holdsBack());
    QCOMPARE(ctrl.promptNote(), QString());
    QCOMPARE(ctrl.label(f)->styleSheet(), ClearedStyle);
}

void tst_ExecCtrl::unchangedStyleIsNotRewritten()
{
    ExecCtrl ctrl;
    // Showing the panel polishes its labels, and Qt restyles a polished widget at once. The
    // counter is attached afterwards, so the events of showing are not counted.
    ctrl.show();
    QLabel *label = ctrl.label(ExecCtrl::SHolderMoving);
    StyleChanges changes(label);

    ctrl.setFlag(ExecCtrl::SHolderMoving, false); // painted cleared by the constructor
    QCOMPARE(changes.count, 0);
    ctrl.setFlag(ExecCtrl::SHolderMoving, true);
    // Only "above zero" is asked, so the test does not depend on how many events Qt sends for one
    // sheet.
    QVERIFY(changes.count > 0);
    // Starting again from zero lets the repeated write below be judged alone.
    changes.count = 0;
    ctrl.setFlag(ExecCtrl::SHolderMoving, true);
    QCOMPARE(changes.count, 0);
    ctrl.setFlag(ExecCtrl::SHolderMoving, false);
    QVERIFY(changes.count > 0);
}

void tst_ExecCtrl::changeIsToldOnce()
{
    ExecCtrl ctrl;
    // Of the five calls below, the first and third change nothing, so three signals are left:
    // measuring on, dark on, measuring off.
    QSignalSpy changed(&ctrl, &ExecCtrl::flagChanged);
    ctrl.setFlag(ExecCtrl::InXafsMeas, false); // cleared already
    ctrl.setFlag(ExecCtrl::InXafsMeas, true);
    ctrl.setFlag(ExecCtrl::InXafsMeas, true);
    ctrl.setFlag(ExecCtrl::DarkMeasuring, true);
    ctrl.setFlag(ExecCtrl::InXafsMeas, false);
    QCOMPARE(changed.count(), 3);
    const QList<std::pair<ExecCtrl::Flag, bool>> expected { { ExecCtrl::InXafsMeas, true },
        { ExecCtrl::DarkMeasuring, true }, { ExecCtrl::InXafsMeas, false } };
    for (int i = 0; i < changed.count(); ++i) {
        QCOMPARE(changed.at(i).at(0).value<ExecCtrl::Flag>(), expected[i].first);
        QCOMPARE(changed.at(i).at(1).toBool(), expected[i].second);
    }
}

void tst_ExecCtrl::japaneseTexts()
{
    QTranslator ja;
    // The ":/" path is a Qt resource, so the translation must be built into the test program;
    // load() returns false if it is not.
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QVERIFY(QCoreApplication::installTranslator(&ja));
    // The translator must be installed before the panel is built and the flag set, since the texts
    // are translated at those moments.
    ExecCtrl ctrl;
    ctrl.setFlag(ExecCtrl::MonoChanging, true);
    // Removed before the first comparison, so that a failing check, which leaves the function at
    // once, cannot leave the application with a translator that has been destroyed.
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(ctrl.promptNote(), QStringLiteral("セットアップ変更の確認ウィンドウで OK が押されるまで、測定は待機しています。"));
    QCOMPARE(ctrl.windowTitle(), QStringLiteral("Frame"));
    QCOMPARE(ctrl.label(ExecCtrl::TargetReady)->text(), QStringLiteral("ターゲット準備完了"));
    QCOMPARE(ctrl.label(ExecCtrl::InXafsMeas)->text(), QStringLiteral("XAFS測定中"));
    QCOMPARE(ctrl.label(ExecCtrl::HOCMChanging)->text(), QStringLiteral("高次光カット変更中"));
    QCOMPARE(ctrl.label(ExecCtrl::ErrSHolderMove)->text(), QStringLiteral("試料ホルダー移動エラー"));
}

// The class is declared in a .cpp file, so its moc output has to be included below for the slots
// to be found.
QTEST_MAIN(tst_ExecCtrl)
#include "tst_execctrl.moc"
