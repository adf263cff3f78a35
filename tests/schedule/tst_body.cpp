/*
 * Drives the main window, Body, through its real widgets with Qt Test and checks its schedule
 * list, cut buffer, file dialog, loading, saving and entry checking. Before a test, or a row of
 * its data table, init() resets the process-wide configuration and setup tables; a test then
 * typically builds its own Body, acts on it by clicks or direct calls and compares the resulting
 * texts, lists and files. The helpers from BodyTest turn a list into one string, so expectations
 * can be short texts such as "A B C". Loads are built up by the event loop, so a test has to wait
 * before it reads the finished list.
 */
#include "app/config.h"
#include "app/setuptables.h"
#include "common/bodyform.h"
#include "common/bodyhelpers.h"
#include "common/entrycolour.h"
#include "common/scratchfiles.h"
#include "common/testdata.h"
#include "physics/xraydatabase.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/layoutframe.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleloader.h"
#include "stars/stars.h"
#include "widgets/logarea.h"

#include "ui_scheduleedit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

namespace {

// Compared as whole strings, so a changed space fails a test even where the colour looks the same.
// IdleGo belongs to the Go button before a run, Fine and Error to an entry's HolderNo field after
// it was validated.
const QString IdleGo = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString Fine = QStringLiteral("background-color: rgb(240, 240, 240);");
const QString Error = QStringLiteral("background-color: rgb(255, 175, 175);");

} // namespace

using namespace BodyTest;

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table
// whose rows its namesake reads with QFETCH, so the two names have to be changed together.
class tst_Body : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void form();
    void japanese();
    void starsPanel_data();
    void starsPanel();
    void connectAtStart_data();
    void connectAtStart();
    void windowsFollowTheirBoxes_data();
    void windowsFollowTheirBoxes();
    void closingClosesEveryWindow();

    void listOperations_data();
    void listOperations();
    void entriesKeepTheirWidthAndTheBarsStay();

    void scheduleDialog_data();
    void scheduleDialog();
    void load_data();
    void load();
    void unreadableFileLeavesTheList();
    void loadTellsWhatItRead_data();
    void loadTellsWhatItRead();
    void loadValidatesOldEntries();
    void save();
    void failedSave();
    void longLoadKeepsTheWindowResponsive();
    void saveWaitsForTheLoad();
    void loadsInTurn();
    void closedDuringLoad();

    void generatedDataFileName_data();
    void generatedDataFileName();
    void prepareEntries_data();
    void prepareEntries();
    void runColoursLookAsTheirStyleSheets_data();
    void runColoursLookAsTheirStyleSheets();
    void check();
    void checkListsScheduleProblems();

private:
    // One directory for the whole run, deleted with the test object. What a test writes stays
    // there for later ones, so a new test needs an unused file name, and "missing.csv" and
    // "no/such/dir" must stay uncreated.
    QTemporaryDir m_dir;
};

// A failure here ends the run, as Qt Test calls no test function after a failed initTestCase().
// The element data is loaded once and not again in init().
void tst_Body::initTestCase()
{
    QVERIFY(m_dir.isValid());
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
}

// Runs before each test function and each data row. The configuration and SetupTables are shared
// by the process, so settings of a former test would otherwise leak into the next. Tests that need
// other settings replace the empty configuration before they construct a Body.
void tst_Body::init()
{
    QVERIFY(configure(m_dir.path(), QByteArray()));
    SetupTables::instance().clear();
    SetupTables::instance().build();
}

void tst_Body::form()
{
    Body b;
    QCOMPARE(b.windowTitle(), QStringLiteral("Zentrel"));
    QCOMPARE(b.size(), QSize(1316, 859));

    // name is the object name that findChild() looks for, text the label on the button. checked is
    // the state at start; a plain push button has none and reads as false.
    const struct
    {
        const char *name;
        const char *text;
        bool checked;
    } buttons[] = {
        { "ShowLog", "Show Log", false },
        { "ShowStarsStat", "Show Stars Stat", false },
        { "ShowStarsLog", "Show Stars Log.", true },
        { "ShowExecStat", "Show Exec. Stat.", true },
        { "Resume", "Resume", false },
        { "ResumeFromNext", "Next", true },
        { "ResumeFromHere", "This(here)", false },
        { "ResumeFromInit", "This(Begin)", false },
        { "Stop", "Stop", false },
        { "Go", "Start", false },
        { "LoadSchedule", "Load", false },
        { "SaveSchedule", "Save", false },
        { "ClearOnLoad", "Clear on Load", true },
        { "Check", "Check", false },
        { "NewAtTop", "New Top", false },
        { "NewAtBottom", "New Bottom", false },
        { "ShowCutBuffer", "Show Cut Buffer", false },
        { "ComeBack", "Come Back at Bottom", false },
        { "Clear", "Clear", false },
    };
    for (const auto &bt : buttons) {
        // Searching for QAbstractButton finds push buttons, check boxes and radio buttons alike.
        // The pointer is verified before use, and the message names the missing button, since the
        // line number is the same for the whole table.
        auto *w = b.findChild<QAbstractButton *>(QLatin1String(bt.name));
        QVERIFY2(w, bt.name);
        QCOMPARE(w->text(), QLatin1String(bt.text));
        QCOMPARE(w->isChecked(), bt.checked);
    }
    QCOMPARE(bodyUi(b)->label_2->text(), QStringLiteral("Select Schedule (CSV)"));
    QCOMPARE(bodyUi(b)->label->text(), QStringLiteral("Edit Line"));
    QCOMPARE(bodyUi(b)->Go->styleSheet(), IdleGo);
    QCOMPARE(bodyUi(b)->CurrentNo->text(), QStringLiteral("-"));
    QCOMPARE(bodyUi(b)->CurrentNo->alignment(), Qt::AlignCenter);
    QCOMPARE(bodyUi(b)->CurrentNo->maximumWidth(), 50);
    QVERIFY(bodyUi(b)->CurrentNo->isReadOnly() && bodyUi(b)->StageName->isReadOnly());
    QCOMPARE(bodyUi(b)->StageName->styleSheet(), QStringLiteral("background-color: rgb(255, 255, 224);"));
    QVERIFY(bodyUi(b)->MainScroll->widgetResizable());
    QCOMPARE(bodyUi(b)->MainScroll->frameShape(), QFrame::NoFrame);
    QCOMPARE(bodyUi(b)->StarsCtrl->parentWidget(), bodyUi(b)->StarsFrame);

    // Hidden at start: the Stars frame, the log window and the cut window.
    QVERIFY(bodyUi(b)->StarsFrame->isHidden());
    // The Body is not shown in this test, so isVisible() would be false for any child and prove
    // nothing. isHidden() reads the widget's own flag.
    QVERIFY(b.logWindow()->isHidden());
    QVERIFY(b.cutWindow()->isHidden());
    QCOMPARE(b.cutWindow()->windowTitle(), QStringLiteral("Zentrel / Cut Buffer"));
    QVERIFY(b.entries().isEmpty() && b.cutEntries().isEmpty());
}

void tst_Body::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QVERIFY(QCoreApplication::installTranslator(&ja));
    Body b;
    // The Body and its dialog are both obtained while the translator is installed, so that their
    // texts are looked up in Japanese. The comparisons afterwards read what the widgets already
    // hold.
    QFileDialog *d = b.scheduleDialog();
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(bodyUi(b)->LoadSchedule->text(), QStringLiteral("読込"));
    QCOMPARE(bodyUi(b)->ComeBack->text(), QStringLiteral("末尾に戻す"));
    QCOMPARE(bodyUi(b)->ResumeFromInit->text(), QStringLiteral("この測定(最初から)"));
    // Window titles and the running entry's "-" stay as they are.
    QCOMPARE(b.windowTitle(), QStringLiteral("Zentrel"));
    QCOMPARE(bodyUi(b)->CurrentNo->text(), QStringLiteral("-"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Select Meas. Schedule"));
    QCOMPARE(d->nameFilters(), (QStringList { "csv (*.csv)", "すべて (*, *.*)" }));
}

void tst_Body::starsPanel_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("fields"); // host, port, name, key file

    QTest::newRow("defaults") << QByteArray() << QStringList { "localhost", "6057", "Pelnor", "Pelnor.key" };
    // The key is written Stars_IP here and STARS_IP in connectAtStart(); both spellings have to
    // set the host.
    QTest::newRow("configured") << QByteArray("Stars_IP 10.0.0.7\nSTARS_PORT 7000\nNAME_ON_STARS Zentrel\n"
                                              "KEY_ON_STARS keys/Zentrel.key\n")
                                << QStringList { "10.0.0.7", "7000", "Zentrel", "keys/Zentrel.key" };
}

void tst_Body::starsPanel()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, fields);
    QVERIFY(configure(m_dir.path(), config));
    Body b;
    Stars *s = b.stars();
    QCOMPARE((QStringList { s->host(), s->port(), s->nameOnStars(), s->keyFile() }), fields);
    // Captions are checked one at a time so that a failure names the label. L11 is the
    // counterexample: it must survive the hiding.
    for (QLabel *l : s->captionLabels)
        QVERIFY2(l->isHidden(), qPrintable(l->objectName()));
    QVERIFY(!s->findChild<QLabel *>(QStringLiteral("L11"))->isHidden());

    // The client's log lines reach the log window; they are not sent anywhere while disconnected.
    QSignalSpy sent(s, &Stars::sendingAskToStars);
    s->sendCmd(QString(), QStringLiteral("System"), QStringLiteral("listnodes"));
    QCOMPARE(sent.count(), 1);
    // Emitting the client's signal from outside tests just its connection to the log window, with
    // a text that nothing else would write there.
    emit s->log(QStringLiteral("marker line"));
    QVERIFY(b.logWindow()->findChild<QTextEdit *>()->toPlainText().contains(QStringLiteral("marker line")));
}

void tst_Body::connectAtStart_data()
{
    QTest::addColumn<QString>("line"); // CONNECT_TO_STARS line, empty for none
    QTest::addColumn<bool>("connects");

    // The window connects if the line is absent or its value reads as the integer 1: 01 converts
    // to 1, while 0 and 2 are other integers and yes is none.
    QTest::newRow("absent: connects") << QString() << true;
    QTest::newRow("1 connects") << "CONNECT_TO_STARS 1" << true;
    QTest::newRow("01 reads as 1") << "CONNECT_TO_STARS 01" << true;
    QTest::newRow("0 does not") << "CONNECT_TO_STARS 0" << false;
    QTest::newRow("2 does not") << "CONNECT_TO_STARS 2" << false;
    QTest::newRow("yes is no integer") << "CONNECT_TO_STARS yes" << false;
}

void tst_Body::connectAtStart()
{
    QFETCH(QString, line);
    QFETCH(bool, connects);
    QTcpServer server;
    // No port is given, so the system picks a free one and serverPort() tells which. The server
    // has to listen before the Body exists, because the Body connects during its construction.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Drops what init() configured, so that the lines written below are the whole configuration.
    // For the "absent" row the third of them is empty.
    Config::clear();
    const QString path = m_dir.filePath(QStringLiteral("connect.cfg"));
    QVERIFY(ScratchFiles::writeFile(
        path, QStringLiteral("STARS_IP 127.0.0.1\nSTARS_PORT %1\n%2\n").arg(server.serverPort()).arg(line).toUtf8()));
    QVERIFY(Config::readFile(path));

    Body b;
    // A marker connection made after the window's: once it is accepted, a connection
    // the window asked for in its constructor has arrived before it.
    QTcpSocket marker;
    marker.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(marker.waitForConnected(5000));
    // Kept outside the lambda because the QTRY macro evaluates it repeatedly, and a connection
    // accepted in one round must still count in the next. The marker is recognised by its local
    // port, which the server sees as the peer port.
    QList<quint16> peers;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (QTcpSocket *c = server.nextPendingConnection())
                peers << c->peerPort();
            return peers.contains(marker.localPort());
        }(),
        5000);
    // The marker accounts for one connection and the window for the second, if the row connects.
    // An extra attempt by the window would show up as 3.
    QCOMPARE(peers.size(), connects ? 2 : 1);
}

void tst_Body::windowsFollowTheirBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("window"); // log, cut or stars

    // Two boxes control the log window, and the one changed last decides. Unchecking Show Log
    // hides the window although Show Stars Log. is still checked.
    QTest::newRow("Show Log") << "ShowLog"
                              << "log";
    QTest::newRow("Show Stars Log.") << "ShowStarsLog"
                                     << "log";
    QTest::newRow("Show Cut Buffer") << "ShowCutBuffer"
                                     << "cut";
    QTest::newRow("Show Stars Stat") << "ShowStarsStat"
                                     << "stars";
}

void tst_Body::windowsFollowTheirBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, window);
    Body b;
    // StarsFrame is a child of this window, and isVisible() is true for a child just when its
    // ancestors are shown too.
    b.show();
    QWidget *w = window == "log" ? static_cast<QWidget *>(b.logWindow())
        : window == "cut"        ? static_cast<QWidget *>(b.cutWindow())
                                 : bodyUi(b)->StarsFrame;
    // Show Stars Log. starts checked although the log window starts hidden, so its first toggle
    // hides and its second shows. The other three boxes start unchecked and go the other way
    // round. Comparing with isChecked() covers both.
    auto *c = b.findChild<QCheckBox *>(box);
    QVERIFY(c);
    // Every box shows its window when it becomes checked and hides it when it becomes unchecked.
    c->setChecked(!c->isChecked());
    QCOMPARE(w->isVisible(), c->isChecked());
    c->setChecked(!c->isChecked());
    QCOMPARE(w->isVisible(), c->isChecked());
    // For Show Stars Log. this changes nothing, as it is checked again after two toggles; for the
    // others it shows the window once more.
    c->setChecked(true);
    QVERIFY(w->isVisible());
    if (window == "cut") {
        // Closed by its title bar, the window unchecks its box.
        b.cutWindow()->close();
        QVERIFY(!c->isChecked());
    }
}

void tst_Body::closingClosesEveryWindow()
{
    Body b;
    // Body's part is to emit closed; the other windows close through this connection, which
    // therefore has to exist before close() is called.
    QObject::connect(&b, &Body::closed, qApp, &QApplication::closeAllWindows);
    QSignalSpy closed(&b, &Body::closed);
    b.show();
    bodyUi(b)->ShowLog->setChecked(true);
    bodyUi(b)->ShowCutBuffer->setChecked(true);
    click(bodyUi(b)->LoadSchedule);
    QVERIFY(b.logWindow()->isVisible() && b.cutWindow()->isVisible() && b.scheduleDialog()->isVisible());

    QVERIFY(b.close());
    // closeAllWindows() runs while the Body is itself closing, so a count of 1 also shows that
    // this nested pass does not emit closed a second time.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!b.logWindow()->isVisible());
    QVERIFY(!b.cutWindow()->isVisible());
    QVERIFY(!b.scheduleDialog()->isVisible());
}

void tst_Body::listOperations_data()
{
    QTest::addColumn<QString>(
        "script"); // "verb n; ...": n counts list rows, or cut window rows from the top for buf...
    // Ids and numbers are joined by blanks, and an empty string is an empty list. An entry that
    // has had no place in the list shows "-" as its number.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("listNumbers");
    QTest::addColumn<QString>("cutWindow"); // top to bottom
    QTest::addColumn<QString>("cutNumbers");

    // The list starts as A, B, C numbered 1 to 3, with an empty cut buffer.
    QTest::newRow("In.U. with an empty cut buffer changes nothing") << "insUp 2"
                                                                    << "A B C"
                                                                    << "1 2 3"
                                                                    << ""
                                                                    << "";
    QTest::newRow("In.D. with an empty cut buffer changes nothing") << "insDown 3"
                                                                    << "A B C"
                                                                    << "1 2 3"
                                                                    << ""
                                                                    << "";
    // A is cut first and keeps its 1, leaving B C as 1 2. Copy 2 then copies C, and the copy lies
    // above A, which gives "C A" with "- 1".
    QTest::newRow("Copy leaves the list and puts the unnumbered copy on top of the buffer") << "cut 1; copy 2"
                                                                                            << "B C"
                                                                                            << "1 2"
                                                                                            << "C A"
                                                                                            << "- 1";
    // The copy of C passes through the cut buffer and In.U. takes it out again, so the buffer ends
    // empty.
    QTest::newRow("Copy of 3, then In.U. on 1 inserts it above and renumbers") << "copy 3; insUp 1"
                                                                               << "C A B C"
                                                                               << "1 2 3 4"
                                                                               << ""
                                                                               << "";
    QTest::newRow("In.D. inserts below the entry") << "cut 1; insDown 2"
                                                   << "B C A"
                                                   << "1 2 3"
                                                   << ""
                                                   << "";
    QTest::newRow("Cut keeps the entry's number in the buffer") << "cut 2"
                                                                << "A C"
                                                                << "1 2"
                                                                << "B"
                                                                << "2";
    // B has become number 1 by the second cut, so both entries go into the buffer as 1. Come Back
    // takes the newer one, B, and appends it after C, leaving A.
    QTest::newRow("the newest cut comes back first") << "cut 1; cut 1; comeBack"
                                                     << "C B"
                                                     << "1 2"
                                                     << "A"
                                                     << "1";
    QTest::newRow("Clear then three Come Back rebuild the list") << "clear; comeBack; comeBack; comeBack"
                                                                 << "A B C"
                                                                 << "1 2 3"
                                                                 << ""
                                                                 << "";
    // The newest entry lies on top, so for A to end there the list has to be emptied from the
    // bottom up. The entries keep the numbers 1, 2 and 3 they had before.
    QTest::newRow("Clear puts the first entry on top of the buffer") << "clear"
                                                                     << ""
                                                                     << ""
                                                                     << "A B C"
                                                                     << "1 2 3";
    QTest::newRow("Come Back with an empty buffer changes nothing") << "comeBack"
                                                                    << "A B C"
                                                                    << "1 2 3"
                                                                    << ""
                                                                    << "";
    QTest::newRow("Cut on an entry in the cut buffer changes nothing") << "cut 2; bufCut 1"
                                                                       << "A C"
                                                                       << "1 2"
                                                                       << "B"
                                                                       << "2";
    QTest::newRow("Copy on an entry in the cut buffer changes nothing") << "cut 2; bufCopy 1"
                                                                        << "A C"
                                                                        << "1 2"
                                                                        << "B"
                                                                        << "2";
    // Both buffered entries show 1, as each was first in the list when it was cut. Counted from
    // the top, bufInsUp 1 presses a button of B and bufInsDown 2 one of A.
    QTest::newRow("In.U. and In.D. on entries in the cut buffer change nothing")
        << "cut 1; cut 1; bufInsUp 1; bufInsDown 2"
        << "C"
        << "1"
        << "B A"
        << "1 1";
    // A new entry comes with the id S001 at either end, and the old ones are renumbered: A moves
    // from 1 to 2.
    QTest::newRow("New Top and New Bottom") << "newTop; newBottom"
                                            << "S001 A B C S001"
                                            << "1 2 3 4 5"
                                            << ""
                                            << "";
    // C is cut and goes in above A, giving C A B; cut again it leaves A B, and In.D. on A puts it
    // back below, giving A C B.
    QTest::newRow("an entry moved back and forth keeps working") << "cut 3; insUp 1; cut 1; insDown 1"
                                                                 << "A C B"
                                                                 << "1 2 3"
                                                                 << ""
                                                                 << "";
}

void tst_Body::listOperations()
{
    QFETCH(QString, script);
    QFETCH(QString, list);
    QFETCH(QString, listNumbers);
    QFETCH(QString, cutWindow);
    QFETCH(QString, cutNumbers);

    Body b;
    b.show();
    bodyUi(b)->ShowCutBuffer->setChecked(true);
    // Kept for the last loop, where != between the two contains() results demands that an entry is
    // in exactly one list, neither lost nor in both.
    const QList<ScheduleEdit *> made { addEntry(b, "A"), addEntry(b, "B"), addEntry(b, "C") };

    const QMap<QString, QString> entryButtons { { "insUp", "InsertUp" }, { "insDown", "InsertDown" },
        { "copy", "Copy" }, { "cut", "Cut" } };
    const QMap<QString, QAbstractButton *> windowButtons { { "comeBack", bodyUi(b)->ComeBack },
        { "clear", bodyUi(b)->Clear }, { "newTop", bodyUi(b)->NewAtTop }, { "newBottom", bodyUi(b)->NewAtBottom } };
    for (const QString &step : script.split(QStringLiteral("; "))) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString verb = words.first();
        // A verb such as clear has no number, so n is 0 and stays unused. The row is looked up in
        // the list as it stands at that step, which is why "cut 1; cut 1" takes A and then B.
        const int n = words.value(1).toInt();
        if (windowButtons.contains(verb)) {
            click(windowButtons[verb]);
        } else if (verb.startsWith(QLatin1String("buf"))) {
            // Turns "bufInsUp" into "InsUp" and then "insUp", the key under which entryButtons has
            // "InsertUp".
            QString button = verb.mid(3);
            button[0] = button[0].toLower();
            press(cutWindowTopDown(b).value(n - 1), entryButtons.value(button));
        } else {
            press(b.entries().value(n - 1), entryButtons.value(verb));
        }
    }

    QCOMPARE(ids(b.entries()), list);
    QCOMPARE(numbers(b.entries()), listNumbers);
    // The layout has to hold the widgets in the order of entries(), so that what is displayed
    // agrees with what a save writes.
    QCOMPARE(shownIn(bodyUi(b)->MainLayout), b.entries());
    // cutEntries() has the newest entry at its end while the cut window has it on top, so the list
    // is reversed before comparing.
    const QList<ScheduleEdit *> newestFirst(b.cutEntries().crbegin(), b.cutEntries().crend());
    QCOMPARE(cutWindowTopDown(b), newestFirst);
    QCOMPARE(ids(newestFirst), cutWindow);
    QCOMPARE(numbers(newestFirst), cutNumbers);
    // Every entry sits in the window of its list.
    for (ScheduleEdit *e : b.entries())
        QCOMPARE(e->parentWidget(), bodyUi(b)->MainPlace);
    // window() climbs to the top-level widget, so the check holds however deeply the cut window
    // nests its entries.
    for (ScheduleEdit *e : b.cutEntries())
        QCOMPARE(e->window(), static_cast<QWidget *>(b.cutWindow()));
    // Nothing is destroyed: the entries made at the start are all still in one of the lists.
    for (ScheduleEdit *e : made)
        QVERIFY(b.entries().contains(e) != b.cutEntries().contains(e));
}

void tst_Body::entriesKeepTheirWidthAndTheBarsStay()
{
    Body b;
    b.show();
    // Geometry is read after the window is exposed, when its layout has settled; earlier values
    // could differ for reasons that have nothing to do with the entries added later.
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    const QRect bottomBar = bodyUi(b)->frame_3->geometry();
    const QRect topBar = bodyUi(b)->frame->geometry();

    ScheduleEdit *quick = addEntry(b, "quick");
    ScheduleEdit *step = addEntry(b, "step");
    // A step entry with six blocks is the wide case. It has to be wider than the viewport, as a
    // check below confirms, or sideways scrolling would go untested.
    step->ui->ScanType->setCurrentIndex(1);
    step->ui->BlockDefType->setCurrentIndex(2);
    step->ui->Blocks->setValue(6);
    for (int i = 0; i < 6; ++i)
        addEntry(b, QStringLiteral("more %1").arg(i));

    // Each entry has at least its natural width, so the list scrolls sideways to its far end.
    for (ScheduleEdit *e : { quick, step })
        QTRY_VERIFY2(e->width() >= e->sizeHint().width(), qPrintable(e->ui->SampleId->text()));
    // A wide entry must neither push the window wider nor move its bars; the extra width belongs
    // to the scroll area alone.
    QCOMPARE(b.size(), QSize(1316, 859));
    QCOMPARE(bodyUi(b)->frame_3->geometry(), bottomBar);
    QCOMPARE(bodyUi(b)->frame->geometry(), topBar);
    QVERIFY(step->width() > bodyUi(b)->MainScroll->viewport()->width());
    QScrollBar *h = bodyUi(b)->MainScroll->horizontalScrollBar();
    // The maximum is the part of the content that does not fit: 2000 pixels of content in a
    // viewport of 1300 would give 700. A smaller maximum would leave the right end of an entry out
    // of reach.
    QCOMPARE(h->maximum(), bodyUi(b)->MainPlace->width() - bodyUi(b)->MainScroll->viewport()->width());
    QVERIFY(bodyUi(b)->MainPlace->width() >= step->geometry().right());
}

void tst_Body::scheduleDialog_data()
{
    QTest::addColumn<QString>("config"); // %1: the scratch directory
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("dir"); // relative to the scratch directory, empty: home

    // The rows go up in precedence: the home directory, then ROOT_DIR, then -root, then
    // CSV_FILE_LOCATION.
    QTest::newRow("nothing configured: home") << QString() << QStringList() << QString();
    QTest::newRow("ROOT_DIR") << "ROOT_DIR %1/root" << QStringList() << "root";
    QTest::newRow("-root wins over ROOT_DIR") << "ROOT_DIR %1/root" << QStringList { "-root", "%1/other" } << "other";
    // The test itself creates just root and other, so finding new/csv/dir afterwards shows that
    // the program made it, parents included.
    QTest::newRow("CSV_FILE_LOCATION wins, created with its parents")
        << "ROOT_DIR %1/root\nCSV_FILE_LOCATION %1/new/csv/dir" << QStringList { "-root", "%1/other" } << "new/csv/dir";
}

void tst_Body::scheduleDialog()
{
    QFETCH(QString, config);
    QFETCH(QStringList, args);
    QFETCH(QString, dir);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QVERIFY(QDir(scratch.path()).mkpath("root") && QDir(scratch.path()).mkpath("other"));
    QVERIFY(configure(m_dir.path(), QString(config).replace("%1", scratch.path()).toUtf8()));
    // The scratch path is not known when the rows are written, so %1 stands for it. The loop
    // variable is a reference because the fetched list is changed in place.
    for (QString &a : args)
        a.replace("%1", scratch.path());
    Config::parseArgs(args);

    Body b;
    click(bodyUi(b)->LoadSchedule);
    QFileDialog *d = b.scheduleDialog();
    QVERIFY(d->isVisible());
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(d->windowTitle(), QStringLiteral("Select Meas. Schedule"));
    QCOMPARE(d->nameFilters(), (QStringList { "csv (*.csv)", "any (*, *.*)" }));
    // Without a parent the dialog is a window of its own, and being non-modal it leaves the main
    // window usable while it is open.
    QCOMPARE(d->parentWidget(), nullptr);
    QCOMPARE(d->windowModality(), Qt::NonModal);
    const QString expected = dir.isEmpty() ? QDir::homePath() : QDir(scratch.path()).filePath(dir);
    // Checked first because canonicalFilePath() returns an empty string for a path that does not
    // exist, and two empty strings would compare equal in the next check.
    QVERIFY(QFileInfo(expected).isDir());
    // Canonical paths have symbolic links resolved, which the system's temporary directory may
    // contain.
    QCOMPARE(QFileInfo(d->directory().absolutePath()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());

    d->hide();
    // d is still the pointer from the Load click, so Save has to show the same dialog with its
    // modes switched. AnyFile lets the user name a file that does not exist yet.
    click(bodyUi(b)->SaveSchedule);
    QVERIFY(d->isVisible());
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
    d->hide();
}

void tst_Body::load_data()
{
    QTest::addColumn<bool>("clearOnLoad");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("cutWindow");

    QTest::newRow("Clear on Load moves the old entries to the cut buffer") << true << "X Y"
                                                                           << "A B";
    QTest::newRow("without it the file's entries follow the old ones") << false << "A B X Y"
                                                                       << "";
}

void tst_Body::load()
{
    QFETCH(bool, clearOnLoad);
    QFETCH(QString, list);
    QFETCH(QString, cutWindow);
    const QString path = m_dir.filePath(QStringLiteral("xy.csv"));
    QVERIFY(writeSchedule(path, { "X", "Y" }));

    Body b;
    addEntry(b, "A");
    addEntry(b, "B");
    bodyUi(b)->ClearOnLoad->setChecked(clearOnLoad);
    // Through the dialog, as the user picks the file.
    click(bodyUi(b)->LoadSchedule);
    // Stands for the user's choice in the dialog. The Load click before it matters, because the
    // same signal leads to a save after a Save click.
    emit b.scheduleDialog()->fileSelected(path);
    // The entries are built by the event loop after the signal has returned; without this wait the
    // list below would be incomplete.
    QVERIFY(waitForLoad(b));

    QCOMPARE(ids(b.entries()), list);
    QCOMPARE(shownIn(bodyUi(b)->MainLayout), b.entries());
    QStringList expectedNumbers;
    // Numbers must run from 1 without a gap across old and new entries; for "A B X Y" that is "1 2
    // 3 4".
    for (int i = 1; i <= b.entries().size(); ++i)
        expectedNumbers << QString::number(i);
    QCOMPARE(numbers(b.entries()), expectedNumbers.join(' '));
    QCOMPARE(ids(cutWindowTopDown(b)), cutWindow);
    QCOMPARE(bodyUi(b)->ScheduleFile->text(), path);
    // Loaded entries are connected like any other.
    press(b.entries().last(), "Cut");
    // The newest cut is at the end of cutEntries(). After clearing, the ids there are "B A Y";
    // without it there is just "Y".
    QCOMPARE(ids(b.cutEntries()).split(' ').last(), QStringLiteral("Y"));
}

void tst_Body::unreadableFileLeavesTheList()
{
    Body b;
    addEntry(b, "A");
    bodyUi(b)->ScheduleFile->setText(QStringLiteral("before.csv"));
    // Clearing has to be on for this test to mean anything: a load that emptied the list before
    // opening the file would have moved A to the cut buffer.
    QVERIFY(bodyUi(b)->ClearOnLoad->isChecked());
    // Without a Save before it, a selected file is taken as one to load. The failure is found
    // within this call, so no load is left running and no wait is needed.
    b.scheduleFileSelected(m_dir.filePath(QStringLiteral("missing.csv")));
    QVERIFY(!b.isLoading());

    // The list is not cleared for a file that cannot be read, and the user is told.
    QCOMPARE(ids(b.entries()), QStringLiteral("A"));
    QVERIFY(b.cutEntries().isEmpty());
    QCOMPARE(bodyUi(b)->ScheduleFile->text(), QStringLiteral("before.csv"));
    QVERIFY(b.noticeBox() && b.noticeBox()->isVisible());
    QVERIFY(b.noticeBox()->text().contains(QStringLiteral("missing.csv")));
}

void tst_Body::loadTellsWhatItRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("told"); // %1 the file's path
    QTest::addColumn<bool>("noteShown");

    // Each of the four lines makes an entry, however little it resembles one. Errors and warnings
    // are counted separately, so one entry can be in both counts: all four have errors and one of
    // them also has a warning.
    QTest::newRow("rows of garbage") << QByteArray("garbage\n;;;;\n,,,,,,,,,,,,,,,,,,,,,,,,,\nx,y,z\n")
                                     << "4 rows read from [%1]; entries in the list: 4, with errors: 4, with "
                                        "warnings: 1. The first entry with an error is No. 1."
                                     << true;
    QTest::newRow("a good schedule") << QByteArray("1,S1,,,a.dat,Cu,K\n")
                                     << "1 row read from [%1]; entries in the list: 1, with errors: 0, with "
                                        "warnings: 0."
                                     << false;
}

// A load says how many rows it read and how many entries have problems, as Check does.
void tst_Body::loadTellsWhatItRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, told);
    QFETCH(bool, noteShown);
    // The wording depends on the count, "1 row" against "4 rows", and Qt takes such plural forms
    // from a translation even in English. The translator uninstalls itself when it is destroyed at
    // the end of the test.
    QTranslator plurals;
    QVERIFY(plurals.load(QStringLiteral(":/Zentrel_en")));
    QCoreApplication::installTranslator(&plurals);
    const QString path = m_dir.filePath(QStringLiteral("told.csv"));
    QVERIFY(ScratchFiles::writeFile(path, file));
    Body b;
    b.show();
    b.scheduleFileSelected(path);
    QVERIFY(waitForLoad(b));
    const QString text = told.arg(path);
    const QString log = b.logWindow()->findChild<QTextEdit *>()->toPlainText();
    // The log is checked up to ". The first"; the sentence after it is checked on the note alone.
    // Where the expected text has no such part, section() returns it whole.
    QVERIFY2(log.contains(text.section(QStringLiteral(". The first"), 0, 0)), qPrintable(log));
    // The note exists in both rows and is merely hidden after a good load, so it can be asked
    // without a null check. noticeBox(), in contrast, is null until a box is needed.
    QCOMPARE(b.loadNote()->isVisible(), noteShown);
    // A load opens no box to be closed.
    QVERIFY(!b.noticeBox());
    if (noteShown) {
        QCOMPARE(b.loadNote()->text(), text);
        click(bodyUi(b)->Check);
        QVERIFY(!b.loadNote()->isVisible());
    }
}

void tst_Body::loadValidatesOldEntries()
{
    const QString path = m_dir.filePath(QStringLiteral("one.csv"));
    QVERIFY(writeSchedule(path, { "X" }));
    Body b;
    // The empty last argument leaves HolderNo without a value, which puts it in the error style.
    ScheduleEdit *old = addEntry(b, "A", QString());
    QCOMPARE(old->ui->HolderNo->styleSheet(), Error);
    old->ui->HolderNo->setText(QStringLiteral("5")); // typed, not yet validated
    // Keeps A in the list through the load. Its field still has the error style although 5 is
    // valid, since setText() does not emit editingFinished(); the load has to validate it.
    bodyUi(b)->ClearOnLoad->setChecked(false);
    b.scheduleFileSelected(path);
    QVERIFY(waitForLoad(b));
    QCOMPARE(old->ui->HolderNo->styleSheet(), Fine);
    QVERIFY(!old->hasErrors());
}

void tst_Body::save()
{
    Body b;
    addEntry(b, "A");
    // A comma inside a field must be quoted in the file, or the row would come back with one
    // column too many.
    addEntry(b, "B,with comma");
    addEntry(b, "C");
    click(bodyUi(b)->SaveSchedule);
    const QString asked = m_dir.filePath(QStringLiteral("plan.txt"));
    emit b.scheduleDialog()->fileSelected(asked);

    // The suffix asked for is replaced and not extended: plan.txt becomes plan.csv, and the path
    // shown is the one really written.
    const QString written = m_dir.filePath(QStringLiteral("plan.csv"));
    QCOMPARE(bodyUi(b)->ScheduleFile->text(), written);
    QVERIFY(!QFile::exists(asked));
    QList<QStringList> rows;
    // Reading the file back tests writing and parsing together. No wait is needed, because with no
    // load running the file is written before the signal returns.
    QVERIFY(Csv().readRows(written, rows));
    QCOMPARE(rows, Csv::rowsOf(b.entries()));
}

void tst_Body::failedSave()
{
    Body b;
    addEntry(b, "A");
    bodyUi(b)->ScheduleFile->setText(QStringLiteral("before.csv"));
    // Makes the next selected file the target of a save; without it the following call would start
    // a load.
    b.saveSchedule();
    // The parent directories are missing and a save does not create them, so the write fails. The
    // file name shown must then stay that of the file before.
    b.scheduleFileSelected(m_dir.filePath(QStringLiteral("no/such/dir/plan.csv")));
    QCOMPARE(bodyUi(b)->ScheduleFile->text(), QStringLiteral("before.csv"));
    QVERIFY(b.noticeBox() && b.noticeBox()->isVisible());
    QVERIFY(b.noticeBox()->text().contains(QStringLiteral("plan.csv")));
}

void tst_Body::longLoadKeepsTheWindowResponsive()
{
    // Large enough for more than one batch. The checks first < n and built.count() > 1 fail if the
    // loader builds this many entries in one go.
    const int n = 60;
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("E%1").arg(i + 1);
    const QString path = m_dir.filePath(QStringLiteral("long.csv"));
    QVERIFY(writeSchedule(path, names));

    Body b;
    b.show();
    // With no delay the progress dialog is up by the first batch, so the test does not depend on
    // how fast the machine builds entries.
    b.loader()->setProgressDelayMs(0);
    // Both spies are created before the load starts, because a spy records just what is emitted
    // after its construction.
    QSignalSpy built(b.loader(), &ScheduleLoader::built);
    QSignalSpy loaded(&b, &Body::scheduleLoaded);
    QVERIFY(b.openSchedule(path, true));
    QVERIFY(b.isLoading());
    QVERIFY(b.entries().isEmpty()); // built with the event loop running, not in this call

    // The first entries can be used while the rest is being built.
    QVERIFY(built.wait(10000));
    // built has been emitted after a first batch, so the test now stands between two batches: some
    // entries exist and the loader has more to build.
    QVERIFY(b.isLoading());
    const int first = b.entries().size();
    QVERIFY(first > 0 && first < n);
    QVERIFY(b.loader()->progressDialog() && b.loader()->progressDialog()->isVisible());
    QCOMPARE(b.loader()->progressDialog()->maximum(), n);
    b.entries().first()->ui->Comment->setText(QStringLiteral("edited during the load"));
    // The copy goes to the cut buffer and leaves the list's length alone, which the final size of
    // exactly n relies on.
    press(b.entries().first(), "Copy");
    QCOMPARE(b.cutEntries().size(), 1);

    QVERIFY(loaded.wait(20000));
    QVERIFY(built.count() > 1);
    QCOMPARE(b.entries().size(), n);
    QCOMPARE(ids(b.entries()), names.join(' '));
    QCOMPARE(numbers(b.entries()).split(' ').last(), QString::number(n));
    QCOMPARE(shownIn(bodyUi(b)->MainLayout), b.entries());
    // Later batches may append entries but must not rebuild or overwrite those already handed to
    // the user.
    QCOMPARE(b.entries().first()->ui->Comment->text(), QStringLiteral("edited during the load"));
    QVERIFY(!b.loader()->progressDialog());
}

void tst_Body::saveWaitsForTheLoad()
{
    const QString path = m_dir.filePath(QStringLiteral("twenty.csv"));
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("E%1").arg(i + 1);
    QVERIFY(writeSchedule(path, names));

    Body b;
    QVERIFY(b.openSchedule(path, true));
    QVERIFY(b.isLoading());
    const QString out = m_dir.filePath(QStringLiteral("saved-during-load.csv"));
    // Makes sure that a file found after the load comes from this save.
    QFile::remove(out);
    b.saveSchedule();
    b.scheduleFileSelected(out);
    // The save has been accepted but is put off: a file written now would lack entries that are
    // still to be built.
    QVERIFY(!QFile::exists(out));
    QVERIFY(waitForLoad(b));

    QList<QStringList> rows;
    // The postponed save must have been carried out by the time the wait ends, and with the
    // complete list: 20 rows, the last one E20.
    QVERIFY(Csv().readRows(out, rows));
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.last().value(1), QStringLiteral("E20"));
}

void tst_Body::loadsInTurn()
{
    const QString first = m_dir.filePath(QStringLiteral("first.csv"));
    const QString second = m_dir.filePath(QStringLiteral("second.csv"));
    QVERIFY(writeSchedule(first, { "F1", "F2", "F3" }));
    QVERIFY(writeSchedule(second, { "S1", "S2" }));
    Body b;
    QSignalSpy loaded(&b, &Body::scheduleLoaded);
    QVERIFY(b.openSchedule(first, true));
    // Accepted while the first load is still running. The false keeps the entries of the first
    // file, so the second file's entries follow them.
    QVERIFY(b.openSchedule(second, false));
    // Waits for two signals, because the first one arrives while the second file's entries are
    // still outstanding.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 20000);
    QCOMPARE(ids(b.entries()), QStringLiteral("F1 F2 F3 S1 S2"));
    QCOMPARE(bodyUi(b)->ScheduleFile->text(), second);
}

void tst_Body::closedDuringLoad()
{
    const QString path = m_dir.filePath(QStringLiteral("forty.csv"));
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("E%1").arg(i + 1);
    QVERIFY(writeSchedule(path, names));
    // Held by a pointer so that the Body can be destroyed in the middle of the load and the test
    // can go on after it.
    auto b = std::make_unique<Body>();
    QSignalSpy built(b->loader(), &ScheduleLoader::built);
    QVERIFY(b->openSchedule(path, true));
    // Waits for the first batch, so that there is an entry whose destruction can be watched.
    QVERIFY(built.wait(10000));
    QVERIFY(b->isLoading());
    QPointer<ScheduleEdit> one = b->entries().first();
    b.reset();
    // A QPointer turns null when its object is deleted, so this shows that the entries went with
    // the Body. Running the event loop afterwards would bring out a leftover timer or event that
    // still uses the destroyed window.
    QVERIFY(one.isNull());
    // Nothing of the load is left to run.
    QCoreApplication::processEvents();
}

void tst_Body::generatedDataFileName_data()
{
    QTest::addColumn<int>("no");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("name");

    QTest::newRow("entry 2, Cu K") << 2 << "Cu"
                                   << "K"
                                   << "260102-030405-00002-Cu-K";
    // The number is padded to five digits, so 10 becomes 00010, while element and edge are used as
    // they stand.
    QTest::newRow("texts as they read") << 10 << "29"
                                        << "L3"
                                        << "260102-030405-00010-29-L3";
    QTest::newRow("five digits") << 99999 << "Fe"
                                 << "K"
                                 << "260102-030405-99999-Fe-K";
    // Five digits is a minimum width and not a limit: 123456 keeps its six.
    QTest::newRow("more than five digits in full") << 123456 << "Fe"
                                                   << "K"
                                                   << "260102-030405-123456-Fe-K";
    // Filling the texts in by chained arg() calls would replace a "%1" or "%2" inside them with
    // the next argument; the expected name keeps both.
    QTest::newRow("texts holding %1 are taken literally") << 1 << "%2"
                                                          << "%1"
                                                          << "260102-030405-00001-%2-%1";
}

void tst_Body::generatedDataFileName()
{
    QFETCH(int, no);
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(QString, name);
    // A fixed time gives the prefix 260102-030405: two digits each for year, month and day, then
    // for hour, minute and second.
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    QCOMPARE(Body::generatedDataFileName(when, no, element, edge), name);
}

void tst_Body::prepareEntries_data()
{
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<bool>("generated");

    QTest::newRow("empty is generated") << "" << true;
    QTest::newRow("blanks only count as empty") << "   " << true;
    QTest::newRow("a name is kept") << "mine.dat" << false;
    // Blanks are ignored in deciding whether a name was given, but they are not trimmed from a
    // name that is kept.
    QTest::newRow("a name with blanks around is kept as typed") << " mine.dat " << false;
}

void tst_Body::prepareEntries()
{
    QFETCH(QString, dataFile);
    QFETCH(bool, generated);
    Body b;
    ScheduleEdit *first = addEntry(b, "A");
    ScheduleEdit *second = addEntry(b, "B");
    second->ui->TargetElm->setText(QStringLiteral("Fe"));
    second->ui->TargetCore->setText(QStringLiteral("K"));
    second->ui->DataFile->setText(dataFile);
    // Both entries get a run colour first, so the empty styles afterwards show that
    // prepareEntries() cleared them.
    Body::showEntryState(first, Body::EntryState::Done);
    Body::showEntryState(second, Body::EntryState::Running);

    // One list collects both signals, so the comparison covers their order as well as their
    // values. Both carry false, printed as 0.
    QStringList emitted;
    connect(&b, &Body::setErrStartingXAFSMeas, this,
        [&](bool f, const QString &msg) { emitted << QStringLiteral("err %1 [%2]").arg(f).arg(msg); });
    connect(&b, &Body::setInXafsMeas, this, [&](bool f) { emitted << QStringLiteral("inXafs %1").arg(f); });
    // The time is taken on both sides of the call, so that the stamp in a generated name can be
    // checked without knowing the exact second.
    const QDateTime before = QDateTime::currentDateTime();
    b.prepareEntries();
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(emitted, (QStringList { "err 0 []", "inXafs 0" }));
    QCOMPARE(RunStyle::shownStyle(first), QString());
    QCOMPARE(RunStyle::shownStyle(second), QString());
    // The first entry has a name from addEntry(), which must be kept whatever the row gives the
    // second entry.
    QCOMPARE(first->ui->DataFile->text(), QStringLiteral("Cu-0001.dat"));
    if (!generated) {
        QCOMPARE(second->ui->DataFile->text(), dataFile);
        return;
    }
    const QString name = second->ui->DataFile->text();
    // 00002 is the second entry's number and Fe and K are its own fields, so a name made from the
    // first entry would not match.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d{6}-\\d{6})-00002-Fe-K$")).match(name);
    QVERIFY2(m.hasMatch(), qPrintable(name));
    // Qt reads a two-digit year as 19xx, so 26 is parsed as 1926 and the hundred years bring it to
    // 2026.
    const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyMMdd-hhmmss")).addYears(100);
    // The stamp has whole seconds, so the milliseconds are taken off the earlier time: a name made
    // at 12:00:00.900 reads 12:00:00 and would otherwise seem older than a start at 12:00:00.700.
    QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after, qPrintable(name));
    // The generated name counts as given.
    QVERIFY(!second->warningList().contains(QStringLiteral("Data File Nmae is not specified.")));
}

void tst_Body::runColoursLookAsTheirStyleSheets_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("style");

    // The style text serves twice: as the sheet given to the reference entry and as what
    // RunStyle::shownStyle() must report.
    QTest::newRow("running") << int(Body::EntryState::Running) << "background-color: rgb(211, 255, 241);";
    QTest::newRow("done") << int(Body::EntryState::Done) << "background-color: rgb(176, 192, 192);";
    QTest::newRow("failed") << int(Body::EntryState::Failed) << "background-color: rgb(255, 192, 192);";
    QTest::newRow("stopped before its end")
        << int(Body::EntryState::Stopped) << "background-color: rgb(255, 224, 160);";
}

// An entry coloured for a run looks exactly as under the style sheet of its colour, and
// its selectors build no popup lists for it; cleared, it looks as one never coloured.
void tst_Body::runColoursLookAsTheirStyleSheets()
{
    QFETCH(int, state);
    QFETCH(QString, style);
    const QStringList row = QStringLiteral("3,S3,,,run.dat,Cu,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV")
                                .split(QLatin1Char(','));
    // sheet is the reference under a real style sheet, coloured goes through showEntryState(), and
    // plain stays untouched. All three get the same row and size, because their images are
    // compared pixel by pixel.
    ScheduleEdit sheet, coloured, plain;
    for (ScheduleEdit *e : { &sheet, &coloured, &plain }) {
        e->fromStringList(row);
        e->resize(1800, e->sizeHint().height());
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e));
    }
    // Counted after the entry is exposed, so that widgets created by showing it are not taken for
    // a cost of the colour.
    const qsizetype widgets = coloured.findChildren<QWidget *>().size();

    sheet.setStyleSheet(style);
    Body::showEntryState(&coloured, Body::EntryState(state));
    QCOMPARE(RunStyle::shownStyle(&coloured), style);
    QCOMPARE(coloured.grab().toImage(), sheet.grab().toImage());
    QCOMPARE(coloured.findChildren<QWidget *>().size(), widgets);
    QVERIFY(sheet.findChildren<QWidget *>().size() > widgets); // what the style sheet costs

    Body::showEntryState(&coloured, Body::EntryState::Plain);
    QCOMPARE(RunStyle::shownStyle(&coloured), QString());
    QCOMPARE(coloured.grab().toImage(), plain.grab().toImage());
}

void tst_Body::check()
{
    Body b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // Fe, whose scan stays within the crystal's reach; a data file each.
    for (int i = 0; i < 12; ++i) {
        ScheduleEdit *e = addEntry(b, QStringLiteral("E%1").arg(i + 1));
        e->ui->TargetElm->setText(QStringLiteral("Fe"));
        // setText() does not emit editingFinished(), so it is emitted by hand to have the entry
        // take up the new element as after typing.
        emit e->ui->TargetElm->editingFinished();
        // The names differ because Check also lists a data file that two entries write, which
        // would add lines to the text compared below.
        e->ui->DataFile->setText(QStringLiteral("E%1.dat").arg(i + 1));
    }
    // at() counts from 0 and the message from 1: index 2 is No. 3 with the warning, indexes 9 and
    // 11 are No. 10 and No. 12 with errors.
    ScheduleEdit *warned = b.entries().at(2);
    warned->ui->SampleId->setText(QStringLiteral("  "));
    ScheduleEdit *firstError = b.entries().at(9);
    firstError->ui->HolderNo->setText(QString());
    b.entries().at(11)->ui->HolderNo->setText(QStringLiteral("x"));
    // Starting from the top makes a value above 0 after Check proof that it scrolled.
    bodyUi(b)->MainScroll->verticalScrollBar()->setValue(0);

    click(bodyUi(b)->Check);
    QVERIFY(firstError->hasErrors() && warned->warningList().size() == 1);
    QVERIFY(b.noticeBox() && b.noticeBox()->isVisible());
    QCOMPARE(b.noticeBox()->text(),
        QStringLiteral(
            "12 entries checked: 2 with errors, 1 with warnings.\nThe first entry with an error is No. 10."));
    // Scrolled so that the first entry with an error is in view.
    QWidget *viewport = bodyUi(b)->MainScroll->viewport();
    // The entry's rectangle in viewport coordinates; for an entry scrolled out of sight it would
    // lie beyond the viewport's own rectangle. An overlap is enough, the entry need not fit
    // entirely.
    const QRect inViewport(firstError->mapTo(viewport, QPoint(0, 0)), firstError->size());
    QVERIFY(bodyUi(b)->MainScroll->verticalScrollBar()->value() > 0);
    QVERIFY(viewport->rect().intersects(inViewport));

    // All fine: nothing to scroll to.
    firstError->ui->HolderNo->setText(QStringLiteral("3"));
    b.entries().at(11)->ui->HolderNo->setText(QStringLiteral("4"));
    warned->ui->SampleId->setText(QStringLiteral("S"));
    click(bodyUi(b)->Check);
    // The whole text is compared, so the sentence about the first entry with an error must be gone
    // as well.
    QCOMPARE(b.noticeBox()->text(), QStringLiteral("12 entries checked: 0 with errors, 0 with warnings."));
}

void tst_Body::checkListsScheduleProblems()
{
    // Beyond each entry's own checks, Check lists what the rehearsal finds before its run:
    // block files, the crystal's reach, data files. The entries stay as they are.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Body b;
    const auto fe = [&b](const QString &id, const QString &dataFile, const QString &blockFile = QString()) {
        ScheduleEdit *e = addEntry(b, id);
        e->ui->TargetElm->setText(QStringLiteral("Fe"));
        emit e->ui->TargetElm->editingFinished();
        e->ui->DataFile->setText(dataFile);
        if (!blockFile.isEmpty()) {
            e->ui->BlockDefType->setCurrentIndex(1); // Def. File
            e->ui->BlockDefFile->setText(blockFile);
        }
        return e;
    };
    // Cu K: its scan ends above the 10 keV of Si(111). Its blocks, saved, are a file whose
    // positions an Fe entry would measure as they are.
    ScheduleEdit *cu = addEntry(b, QStringLiteral("cu"));
    const QString cuBlocks = dir.filePath(QStringLiteral("cu.prm"));
    QVERIFY(cu->saveBlockFile(cuBlocks));
    // The order of adding gives the numbers used below: cu is 1, a is 2, twice is 3, missing is 4,
    // file is 5 and off is 6.
    fe(QStringLiteral("a"), QStringLiteral("a.dat"));
    fe(QStringLiteral("twice"), QStringLiteral("a.dat"));
    const QString nowhere = dir.filePath(QStringLiteral("nowhere.prm"));
    fe(QStringLiteral("missing"), QStringLiteral("m.dat"), nowhere);
    ScheduleEdit *fromFile = fe(QStringLiteral("file"), QStringLiteral("f.dat"), cuBlocks);
    // Its data file and its block file would both be problems, so the empty about(6) shows that an
    // entry with Exec unchecked is left out of these checks, though it is counted among the 6.
    fe(QStringLiteral("off"), QStringLiteral("a.dat"), nowhere)->ui->Exec->setChecked(false); // not looked at
    // Taken before Check, to compare with the entries afterwards. The energy of the last node is
    // kept too, as it would change if Check loaded the block file into the entry.
    const QList<QStringList> rows = Csv::rowsOf(b.entries());
    const int nodes = fromFile->activeBlocks()->nodeCount();
    const double lastShown = fromFile->activeBlocks()->node(nodes - 1)->energy();

    click(bodyUi(b)->Check);
    const QStringList lines = b.noticeBox()->text().split(QLatin1Char('\n'));
    // Schedule problems are listed apart and do not raise the error count, which stays 0.
    QCOMPARE(lines.value(0), QStringLiteral("6 entries checked: 0 with errors, 0 with warnings."));
    QVERIFY2(lines.value(1).startsWith(QLatin1String("Problems with block files, the crystal's reach or data files: ")),
        qPrintable(lines.value(1)));
    // Skips the line with the counts and the heading; what remains is one problem a line.
    const QStringList listed = lines.mid(2);
    const auto about
        = [&listed](int no) { return listed.filter(QRegularExpression(QStringLiteral("^No. %1: ").arg(no))); };
    QVERIFY(!about(1).isEmpty());
    for (const QString &line : about(1))
        QVERIFY2(line.contains(QLatin1String("outside the range of crystal Si(111)")), qPrintable(line));
    QCOMPARE(about(2), QStringList());
    QCOMPARE(about(3), QStringList { QStringLiteral("No. 3: Data file [a.dat] is also written by entry 2.") });
    QCOMPARE(about(4), QStringList { QStringLiteral("No. 4: Block file [%1] is not there.").arg(nowhere) });
    // The file's blocks are checked, not those the entry shows.
    QVERIFY(!about(5).isEmpty());
    QVERIFY(about(5).first().contains(QLatin1String("outside the range of crystal Si(111)")));
    QCOMPARE(about(6), QStringList());
    // The 2 stands for the single lines of entries 3 and 4. The sum would expose a line that none
    // of the filters above picked up.
    QCOMPARE(listed.size(), int(about(1).size() + 2 + about(5).size()));
    QCOMPARE(b.noticeBox()->icon(), QMessageBox::Warning);
    // Nothing written into the entries: no data file name made up, no block file loaded.
    QCOMPARE(Csv::rowsOf(b.entries()), rows);
    QCOMPARE(fromFile->activeBlocks()->node(nodes - 1)->energy(), lastShown);

    // A long list is cut short; the rehearsal's report has every problem.
    for (int i = 0; i < 25; ++i)
        addEntry(b, QStringLiteral("cu%1").arg(i));
    // The 25 new entries are out of the crystal's reach like the first one. With the 4 or more
    // lines from before, that makes at least 29 problems.
    click(bodyUi(b)->Check);
    const QStringList many = b.noticeBox()->text().split(QLatin1Char('\n'));
    // The list stops at 20 problems, and the last line gives the number left out: 29 problems
    // would end in "... and 9 more".
    QCOMPARE(many.filter(QRegularExpression(QStringLiteral("^No. \\d+: "))).size(), 20);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.\\.\\. and \\d+ more; the rehearsal's report lists every one\\.$"))
                 .match(many.last())
                 .hasMatch(),
        qPrintable(many.last()));
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_Body)
#include "tst_body.moc"
