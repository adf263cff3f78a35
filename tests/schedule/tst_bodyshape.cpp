/*
 * Drives a Body window the way a user would, with clicks, key presses, drag events and close
 * requests, and checks what it shows afterwards. The list and the cut buffer are condensed into
 * one line of text by state(), so a step, its undo and its redo can be compared as strings. Data
 * rows hold small scripts such as "cut 1; load X Y", which run() carries out step by step, noting
 * the state whenever the undo index moved. Questions asked while closing block inside close(), so
 * their answers are queued on a zero timer beforehand. The tests share one temporary directory,
 * while the setup tables are rebuilt before each of them.
 */
#include "app/setuptables.h"
#include "common/bodyform.h"
#include "common/bodyhelpers.h"
#include "physics/xraydatabase.h"
#include "schedule/closequestions.h"
#include "schedule/entrydragdrop.h"
#include "schedule/scanlayoutview.h"
#include "schedule/scheduleloader.h"

#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>

using namespace BodyTest;

namespace {

// The whole state a user sees: "list ids | numbers || cut window ids top-down | numbers".
QString state(const Body &b)
{
    // The cut part is read in the order the cut window shows it, which is not the order of
    // cutEntries(): that list starts with the oldest entry, while the window has the newest on
    // top.
    const QList<ScheduleEdit *> cut = cutWindowTopDown(b);
    return QStringLiteral("%1 | %2 || %3 | %4").arg(ids(b.entries()), numbers(b.entries()), ids(cut), numbers(cut));
}

// The widget that takes drops for a place. For the cut buffer it is the widget holding the entry
// layout, not the window itself, so entry geometry and drop points share one coordinate system.
QWidget *dropArea(Body &b, Body::Place place)
{
    return place == Body::InList ? bodyUi(b)->MainPlace : b.cutWindow()->entryLayout()->parentWidget();
}

// Entries in the order the user sees them, so that row numbers and gaps in the scripts count from
// the top in both places.
QList<ScheduleEdit *> shownAt(const Body &b, Body::Place place)
{
    return place == Body::InList ? b.entries() : cutWindowTopDown(b);
}

// A point of the area that lies in gap `gap` of the entries it shows.
QPoint gapPoint(Body &b, Body::Place place, int gap)
{
    // Entries placed since the last turn of the event loop are shown and laid out only then.
    QCoreApplication::sendPostedEvents();
    // Handling the events above can post new layout requests, so these are sent once more; without
    // that the geometry read below could still be the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<ScheduleEdit *> shown = shownAt(b, place);
    // With nothing shown there is no entry to measure from, and every gap number means the same
    // spot near the corner.
    if (shown.isEmpty())
        return QPoint(10, 10);
    // Gap 0 is taken just inside the upper edge of the first entry, so it stays within the area
    // even when there is no margin above.
    if (gap == 0)
        return QPoint(10, shown.first()->geometry().top() + 1);
    // Gap n lies right below the nth entry: with three entries, gap 3 is below the last one. A gap
    // larger than the number of entries shown would index out of range.
    return QPoint(10, shown.at(gap - 1)->geometry().bottom() + 1);
}

// Drags as the window sees it: enter, move and drop on the area; true when the drop was taken.
bool dropOn(QWidget *area, const QMimeData *mime, const QPoint &at)
{
    // The three events carry the same point and the same data. The data stays with the caller,
    // since drag events do not take ownership of it.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
    // The move event is sent but its answer is not looked at; a refusal on entering or on dropping
    // makes the result false.
    return enter.isAccepted() && drop.isAccepted();
}

// Shows the window with its cut buffer window and entries of these sample IDs.
bool showWith(Body &b, const QStringList &entries)
{
    // The windows must really be on screen, because visibility, focus and the geometry used for
    // drop points are checked later. Each entry added here also leaves a step on the undo stack.
    b.show();
    bodyUi(b)->ShowCutBuffer->setChecked(true);
    for (const QString &id : entries)
        addEntry(b, id);
    return QTest::qWaitForWindowExposed(&b);
}

// Reads the place letter of a script step: "C" is the cut buffer, and any other word, including a
// missing one, counts as the list.
Body::Place placeOf(const QString &word)
{
    return word == QLatin1String("C") ? Body::InCutBuffer : Body::InList;
}

} // namespace

class tst_BodyShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void undoRedo_data();
    void undoRedo();
    void undoWaitsForTheLoad();
    void dragFromTheHandle();
    void foreignDropsAreRefused_data();
    void foreignDropsAreRefused();
    void keyboard();
    void pictureFollowsTheEditedEntry();
    void closePrompt_data();
    void closePrompt();
    void undoneLoadKeepsItsFile_data();
    void undoneLoadKeepsItsFile();
    void japanese();

private:
    // Runs "verb args; ..." on the window; each step's state is appended to states
    // when the step changed anything.
    void run(Body &b, const QString &script, QStringList *states = nullptr);
    QString scheduleFile(const QStringList &ids, const QString &name);

    // Lives as long as the test object, so a file written for one data row is still there for the
    // next one. Tests that check whether a file was written have to remove it first.
    QTemporaryDir m_dir;
};

void tst_BodyShape::initTestCase()
{
    // A failure here makes Qt Test skip all the tests, since none of them can work without the
    // directory.
    QVERIFY(m_dir.isValid());
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
}

// Qt Test calls this before each test function and before each of its data rows. The setup tables
// are a single shared instance, so they are emptied and built again to keep one row from affecting
// the next.
void tst_BodyShape::init()
{
    QVERIFY(configure(m_dir.path(), QByteArray()));
    SetupTables::instance().clear();
    SetupTables::instance().build();
}

// Writes a schedule with these sample IDs and returns its path, or an empty string when writing
// failed. The same name gives the same path again, so scripts that load twice use different names
// if both files matter.
QString tst_BodyShape::scheduleFile(const QStringList &entries, const QString &name)
{
    const QString path = m_dir.filePath(name);
    return writeSchedule(path, entries) ? path : QString();
}

// A failed check in here leaves only this method; the calling test goes on, though it is already
// marked as failed. Rows in the scripts count from 1 and are turned into list indexes by
// subtracting 1.
void tst_BodyShape::run(Body &b, const QString &script, QStringList *states)
{
    const QMap<QString, QString> entryButtons { { "insUp", "InsertUp" }, { "insDown", "InsertDown" },
        { "copy", "Copy" }, { "cut", "Cut" } };
    // Looked up anew on each call, because the buttons belong to the window under test.
    const QMap<QString, QAbstractButton *> windowButtons { { "comeBack", bodyUi(b)->ComeBack },
        { "clear", bodyUi(b)->Clear }, { "newTop", bodyUi(b)->NewAtTop }, { "newBottom", bodyUi(b)->NewAtBottom } };
    // Steps are separated by a semicolon and a space, words by a single space. An empty script
    // gives no step at all, which is how a row tests an untouched window.
    for (const QString &step : script.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const QStringList w = step.split(QLatin1Char(' '));
        const QString verb = w.first();
        // The undo index, not the state text, tells whether a step changed something, so a step
        // that does nothing leaves no entry in states.
        const int before = b.undoStack()->index();
        if (windowButtons.contains(verb)) {
            click(windowButtons[verb]);
        } else if (entryButtons.contains(verb)) {
            press(b.entries().value(w.value(1).toInt() - 1), entryButtons[verb]);
        } else if (verb == QLatin1String("move")) { // move L|C row L|C row, rows from 1 as shown
            // The last number is the row the entry has after the move: "move L 1 L 3" turns A B C
            // into B C A.
            ScheduleEdit *e = shownAt(b, placeOf(w.value(1))).value(w.value(2).toInt() - 1);
            QVERIFY(b.moveEntry(e, placeOf(w.value(3)), w.value(4).toInt() - 1));
        } else if (verb == QLatin1String("drop")) { // drop L|C row L|C gap
            // A gap is counted while the dragged entry is still in its place. Entry 1 dropped into
            // gap 3 of A B C ends up last, and entry 2 dropped into gap 1 or gap 2 stays where it
            // is.
            ScheduleEdit *e = shownAt(b, placeOf(w.value(1))).value(w.value(2).toInt() - 1);
            const Body::Place to = placeOf(w.value(3));
            // No QDrag is involved that would own the data, so it is released here after the drop.
            std::unique_ptr<QMimeData> mime(b.dragDrop()->mimeFor(e));
            QVERIFY(dropOn(dropArea(b, to), mime.get(), gapPoint(b, to, w.value(4).toInt())));
        } else if (verb == QLatin1String("load") || verb == QLatin1String("append")) { // load ID...
            const QString path = scheduleFile(w.mid(1), QStringLiteral("load.csv"));
            // The second argument is Clear on Load: "load" moves the present list into the cut
            // buffer, "append" adds the file's entries below it.
            QVERIFY(b.openSchedule(path, verb == QLatin1String("load")));
            // Loading goes on after openSchedule returns, and the undo step is complete only when
            // it ends, so the next script step has to wait.
            QVERIFY(waitForLoad(b));
        } else if (verb == QLatin1String("open")) { // open NAME ID...: with Clear on Load
            const QString path = scheduleFile(w.mid(2), w.value(1));
            QVERIFY(b.openSchedule(path, true));
            QVERIFY(waitForLoad(b));
        } else if (verb == QLatin1String("edit")) { // edit row: a new comment, as typed
            QLineEdit *c = b.entries().value(w.value(1).toInt() - 1)->ui->Comment;
            c->setText(c->text() + QStringLiteral(" edited"));
            // Setting the text from code does not make a QLineEdit report the end of editing, so
            // the signal is sent by hand.
            emit c->editingFinished();
        } else if (verb == QLatin1String("save")) {
            // The file choice is handed over directly instead of through the dialog, which is then
            // hidden because nobody closes it.
            b.saveSchedule();
            b.scheduleFileSelected(m_dir.filePath(QStringLiteral("saved.csv")));
            b.scheduleDialog()->hide();
        } else if (verb == QLatin1String("undo")) {
            b.undo();
        } else if (verb == QLatin1String("redo")) {
            b.redo();
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
        // Undo and redo move the index too, so they are recorded like any other step when states
        // are wanted.
        if (states && b.undoStack()->index() != before)
            *states << state(b);
    }
}

void tst_BodyShape::undoRedo_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changes"); // steps the stack keeps

    // The list starts as A, B, C numbered 1 to 3; the buffer is empty.
    QTest::newRow("New Top and New Bottom") << "newTop; newBottom"
                                            << "S001 A B C S001 | 1 2 3 4 5 ||  | " << 2;
    // The buffer gives back its newest entry first. Cutting B and copying A leaves A on top of B;
    // In.D. at row 2 puts A below C, then In.U. at row 1 puts B above the first A.
    QTest::newRow("Cut, Copy, In.U., In.D.") << "cut 2; copy 1; insDown 2; insUp 1"
                                             << "B A C A | 1 2 3 4 ||  | " << 4;
    // The first two steps find the buffer empty and do nothing. Cutting C, bringing it back,
    // clearing and taking A back are the four that count. B and C keep the numbers 2 and 3 they
    // had in the list.
    QTest::newRow("Come Back and Clear, and what changes nothing is not kept")
        << "insUp 1; comeBack; cut 3; comeBack; clear; comeBack"
        << "A | 1 || B C | 2 3" << 4;
    // The lists run B C A, then B A with C cut, then A with B C cut, then C B in the buffer, then
    // A C. B still shows 1, its number when it was cut.
    QTest::newRow("moves in the list, to the buffer and back")
        << "move L 1 L 3; move L 2 C 1; cut 1; move C 2 C 1; move C 1 L 2"
        << "A C | 1 2 || B | 1" << 5;
    // A goes to the end and then into the buffer, B follows below it. A returns under C, and B
    // returns to the top, giving B C A.
    QTest::newRow("drops in the list, into the buffer and out of it")
        << "drop L 1 L 3; drop L 3 C 0; drop L 1 C 1; drop C 1 L 1; drop C 1 L 0"
        << "B C A | 1 2 3 ||  | " << 5;
    // The gaps above and below entry 2 are both its own place. The drops are still accepted, but
    // no undo step is made.
    QTest::newRow("a drop onto its own place changes nothing") << "drop L 2 L 1; drop L 2 L 2"
                                                               << "A B C | 1 2 3 ||  | " << 0;
    // A was cut as number 1 and lies at the bottom. The load then pushes B and C, by then numbered
    // 1 and 2, on top of it, so the buffer reads 1 2 1.
    QTest::newRow("load with Clear on Load is one step") << "cut 1; load X Y"
                                                         << "X Y | 1 2 || B C A | 1 2 1" << 2;
    // A copy has no number, which shows as a dash.
    QTest::newRow("load without it, after a copy") << "copy 3; append X Y"
                                                   << "A B C X Y | 1 2 3 4 5 || C | -" << 2;
}

void tst_BodyShape::undoRedo()
{
    QFETCH(QString, script);
    QFETCH(QString, after);
    QFETCH(int, changes);
    Body b;
    QVERIFY(showWith(b, { "A", "B", "C" }));
    // Adding the three entries left undo steps of its own; they are dropped so that only the
    // script's changes are counted and undoing stops at A B C.
    b.undoStack()->clear();

    // The first element is the state before the script, so states[i] is the state after i changes.
    QStringList states { state(b) };
    run(b, script, &states);
    QCOMPARE(state(b).simplified(), after.simplified());
    QCOMPARE(b.undoStack()->count(), changes);
    QCOMPARE(states.size(), changes + 1);

    // These pointers turn null when an entry is deleted, which shows whether undo and redo reuse
    // the entries or destroy and rebuild them.
    QList<QPointer<ScheduleEdit>> everyone;
    for (ScheduleEdit *e : b.entries() + b.cutEntries())
        everyone << e;
    // Back step by step to the start, then forward again to the end.
    for (int i = changes - 1; i >= 0; --i) {
        // Going back uses the button and going forward uses the method, so both ways in are
        // exercised.
        click(b.findChild<QToolButton *>(QStringLiteral("Undo")));
        QCOMPARE(state(b), states[i]);
    }
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("Undo"))->isEnabled());
    for (int i = 1; i <= changes; ++i) {
        b.redo();
        QCOMPARE(state(b), states[i]);
        // The layout must follow the list in the same order; comparing the text of the state alone
        // would not show that.
        QCOMPARE(shownIn(bodyUi(b)->MainLayout), b.entries());
    }
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("Redo"))->isEnabled());
    // Nothing was destroyed, and what is in neither list is out of sight.
    for (const QPointer<ScheduleEdit> &e : everyone)
        QVERIFY(e && (b.entries().contains(e) || b.cutEntries().contains(e)));
    for (ScheduleEdit *e : b.findChildren<ScheduleEdit *>()) {
        if (!b.entries().contains(e) && !b.cutEntries().contains(e))
            QVERIFY(!e->isVisible());
    }
    for (ScheduleEdit *e : b.entries())
        QCOMPARE(e->parentWidget(), bodyUi(b)->MainPlace);
    // Entries change their window when they are cut, so it is the top-level window that is
    // compared here.
    for (ScheduleEdit *e : b.cutEntries())
        QCOMPARE(e->window(), static_cast<QWidget *>(b.cutWindow()));
    // The undone entries come back working: their buttons act on the list.
    if (!b.entries().isEmpty()) {
        const int n = int(b.entries().size());
        press(b.entries().first(), QStringLiteral("Cut"));
        QCOMPARE(b.entries().size(), n - 1);
    }
}

void tst_BodyShape::undoWaitsForTheLoad()
{
    QStringList names;
    // Forty entries keep the load going long enough to act in the middle of it.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("E%1").arg(i + 1);
    const QString path = scheduleFile(names, QStringLiteral("forty.csv"));
    Body b;
    addEntry(b, "A");
    QSignalSpy built(b.loader(), &ScheduleLoader::built);
    QVERIFY(b.openSchedule(path, true));
    // The signal comes before the load is finished, which the check on isLoading() right after it
    // confirms.
    QVERIFY(built.wait(10000));
    QVERIFY(b.isLoading());
    // A copy made during the load belongs to it; undo waits until it is done.
    press(b.entries().first(), QStringLiteral("Copy"));
    QVERIFY(!b.findChild<QToolButton *>(QStringLiteral("Undo"))->isEnabled());
    // Called directly as well, since a disabled button does not prove that the method itself
    // refuses. All forty entries must still arrive.
    b.undo();
    QVERIFY(b.isLoading());
    QVERIFY(waitForLoad(b));
    QCOMPARE(b.entries().size(), 40);
    QCOMPARE(b.undoStack()->count(), 2); // New Bottom, then the load
    QVERIFY(b.undoStack()->undoText().startsWith(QStringLiteral("Load forty.csv")));
    b.undo();
    // Undoing the load also removes the copy made meanwhile, so the buffer is empty again.
    QCOMPARE(state(b), QStringLiteral("A | 1 ||  | "));
    b.redo();
    QCOMPARE(b.entries().size(), 40);
    // Oldest first: A was moved there when the load cleared the list, and the copy of E1 came
    // after it.
    QCOMPARE(ids(b.cutEntries()), QStringLiteral("A E1"));
}

void tst_BodyShape::dragFromTheHandle()
{
    Body b;
    QVERIFY(showWith(b, { "A", "B", "C" }));
    press(b.entries().at(2), QStringLiteral("Cut"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ScheduleEdit *a = b.entries().first();

    bool markerShown = false;
    QString carried;
    // Replaces the blocking drag loop, which would wait for a real mouse. The handler runs within
    // the mouse move below, plays the part of the drop target and returns the action the drag
    // would have ended with.
    b.dragDrop()->setExec([&](QDrag *drag) {
        carried = drag->mimeData()->text();
        if (b.dragDrop()->dragged() != a)
            return Qt::IgnoreAction;
        // Over the cut window, then let go above its top entry.
        QWidget *area = dropArea(b, Body::InCutBuffer);
        const QPoint at = gapPoint(b, Body::InCutBuffer, 0);
        QDragEnterEvent enter(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        // The marker has to be a child of the area the pointer is over, since the list and the cut
        // window are separate targets.
        markerShown = b.dragDrop()->dropMarker() && b.dragDrop()->dropMarker()->isVisible()
            && b.dragDrop()->dropMarker()->parentWidget() == area;
        QDropEvent drop(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &drop);
        return drop.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction;
    });
    // Taken by its number and moved beyond the drag distance.
    QWidget *handle = a->ui->No;
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(b.scanLayoutView()->entry(), a);
    // Qt's start distance separates a click from a drag, so the pointer moves 5 pixels beyond it.
    QTest::mouseMove(handle, start + QPoint(0, QApplication::startDragDistance() + 5));

    QCOMPARE(carried, Csv::encodeRow(a->toStringList()));
    QVERIFY(markerShown);
    QVERIFY(!b.dragDrop()->dropMarker()->isVisible());
    // Gap 0 puts A above C. B moves up to number 1, while A keeps 1 and C keeps 3 from the time
    // they were in the list.
    QCOMPARE(state(b), QStringLiteral("B | 1 || A C | 1 3"));
    b.undo();
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 || C | 3"));
}

void tst_BodyShape::foreignDropsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain text") << "text";
    QTest::newRow("an entry of another window") << "other";
    QTest::newRow("an address that is no entry of the window") << "forged";
}

void tst_BodyShape::foreignDropsAreRefused()
{
    QFETCH(QString, kind);
    Body b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    addEntry(b, "A");
    addEntry(b, "B");
    Body other;
    ScheduleEdit *stranger = addEntry(other, "X");

    std::unique_ptr<QMimeData> mime;
    if (kind == "text") {
        mime = std::make_unique<QMimeData>();
        // Laid out like a schedule row, but without the entry MIME type, so the text alone must
        // not be enough.
        mime->setText(QStringLiteral("1,S,,,x.dat,Cu,K"));
    } else if (kind == "other") {
        mime.reset(other.dragDrop()->mimeFor(stranger));
    } else {
        mime.reset(b.dragDrop()->mimeFor(b.entries().first()));
        const QList<QByteArray> parts = mime->data(EntryDragDrop::MimeType).split(' ');
        // The data holds two parts separated by a space. Only the first, the address, is shifted;
        // the second stays as the window wrote it, so a refusal can come only from the address.
        mime->setData(EntryDragDrop::MimeType, QByteArray::number(parts[0].toULongLong() + 8) + ' ' + parts[1]);
    }
    QVERIFY(!dropOn(bodyUi(b)->MainPlace, mime.get(), gapPoint(b, Body::InList, 2)));
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 ||  | "));
    // Just the two steps from adding A and B: a refused drop must not leave a step behind.
    QCOMPARE(b.undoStack()->count(), 2);
    QCOMPARE(ids(other.entries()), QStringLiteral("X"));
}

void tst_BodyShape::keyboard()
{
    Body b;
    QVERIFY(showWith(b, { "A", "B", "C", "D" }));
    // D is cut before C, so C lies on top and the buffer reads C D.
    press(b.entries().at(3), QStringLiteral("Cut"));
    press(b.entries().at(2), QStringLiteral("Cut"));
    const Qt::KeyboardModifiers move = Qt::ControlModifier | Qt::ShiftModifier;

    // In the list, from a field of entry 2: up to the top, where Up does nothing more.
    b.activateWindow();
    // Keyboard focus works only in the active window, so the test waits for it before setting
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&b));
    QLineEdit *field = b.entries().at(1)->ui->SampleId;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up, move);
    QCOMPARE(state(b), QStringLiteral("B A | 1 2 || C D | 3 4"));
    QTest::keyClick(field, Qt::Key_Up, move);
    QCOMPARE(state(b), QStringLiteral("B A | 1 2 || C D | 3 4"));
    // Moving an entry takes it out of the layout and puts it back, and the field being edited must
    // keep the focus so that the next key press still reaches it.
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Down, move);
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 || C D | 3 4"));

    // Ctrl+Z in a text field undoes the typing there; elsewhere it undoes the list.
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("B"));
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 || C D | 3 4"));
    bodyUi(b)->Check->setFocus();
    // The last list change was the move down, so this brings back B A; the typing in between left
    // nothing on the list's stack.
    QTest::keyClick(bodyUi(b)->Check, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(state(b), QStringLiteral("B A | 1 2 || C D | 3 4"));
    QTest::keyClick(bodyUi(b)->Check, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 || C D | 3 4"));

    // In the cut window, top-down as it shows them.
    b.cutWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(b.cutWindow()));
    QLineEdit *cutField = cutWindowTopDown(b).first()->ui->SampleId;
    cutField->setFocus();
    QTest::keyClick(cutField, Qt::Key_Down, move);
    // The order in the buffer changes but the numbers travel with their entries, hence 4 3.
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 || D C | 4 3"));
    QTest::keyClick(cutField, Qt::Key_Down, move);
    QCOMPARE(state(b), QStringLiteral("A B | 1 2 || D C | 4 3"));
}

void tst_BodyShape::pictureFollowsTheEditedEntry()
{
    Body b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    ScanLayoutView *v = b.scanLayoutView();
    QVERIFY(v->isVisible());
    QCOMPARE(v->entry(), nullptr);
    ScheduleEdit *first = addEntry(b, "A");
    QCOMPARE(v->entry(), first); // the first entry, until another is picked
    ScheduleEdit *second = addEntry(b, "B");
    QCOMPARE(v->entry(), first);

    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    second->ui->MeasTimes->setFocus();
    QCOMPARE(v->entry(), second);
    second->ui->ScanType->setCurrentIndex(1);
    // The layout is worked out some time after the scan type changes, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(v->layout().blocks.size(), 4);
    // Cut, it stays in the picture; undone away, the picture turns to the list.
    press(second, QStringLiteral("Cut"));
    QCOMPARE(v->entry(), second);
    // One undo puts the entry back into the list, the next takes it out of the window altogether,
    // and only then does the picture need another entry.
    b.undo(); // the cut
    b.undo(); // New Bottom of the second entry
    QCOMPARE(v->entry(), first);
}

void tst_BodyShape::closePrompt_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("asked");
    // Zero stands for no answer and is used in the rows where no question may appear.
    QTest::addColumn<int>("answer"); // QMessageBox button
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("written"); // ids in the file saved on close, "-" for none

    const int save = QMessageBox::Save, discard = QMessageBox::Discard, cancel = QMessageBox::Cancel;
    QTest::newRow("an empty window closes without asking") << "" << false << 0 << true << "-";
    QTest::newRow("a new entry asks; Cancel keeps the window") << "newBottom" << true << cancel << false << "-";
    QTest::newRow("Discard closes and writes nothing") << "newBottom" << true << discard << true << "-";
    QTest::newRow("Save without a file asks for one") << "newBottom" << true << save << true << "S001";
    QTest::newRow("a loaded schedule, untouched") << "load X Y" << false << 0 << true << "-";
    QTest::newRow("an edited field; Save writes the loaded file")
        << "load X Y; edit 1" << true << save << true << "X Y";
    // The comparison is with the saved content, not with the undo stack: two steps were made here,
    // yet there is nothing to save.
    QTest::newRow("moved away and back is no change")
        << "load X Y; move L 1 L 2; move L 2 L 1" << false << 0 << true << "-";
    QTest::newRow("undone back to the loaded state") << "load X Y; cut 1; undo" << false << 0 << true << "-";
    QTest::newRow("a copy into the cut buffer is no change") << "load X Y; copy 2" << false << 0 << true << "-";
    QTest::newRow("a cut after a save asks") << "newBottom; save; cut 1" << true << discard << true << "-";
    QTest::newRow("a schedule loaded after other entries asks")
        << "newBottom; append X Y" << true << cancel << false << "-";
}

void tst_BodyShape::closePrompt()
{
    QFETCH(QString, script);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QString, written);
    Body b;
    QSignalSpy closed(&b, &Body::closed);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    run(b, script);
    const QString loaded = m_dir.filePath(QStringLiteral("load.csv"));
    const QString chosen = m_dir.filePath(QStringLiteral("chosen.csv"));
    // An earlier row may have left this file behind, which would look like a save made by this
    // one.
    QFile::remove(chosen);
    const QByteArray loadedBefore = ScratchFiles::readAll(loaded);

    bool wasAsked = false;
    // close() does not return while the question is open, so the answer has to come from an event
    // handled inside it.
    QTimer::singleShot(0, &b, [&] {
        QMessageBox *box = b.closePrompt();
        if (!box || !box->isVisible())
            return;
        wasAsked = true;
        QCOMPARE(box->text(), QStringLiteral("The schedule has changes that are not saved."));
        // Saving without a file name asks for one in the schedule dialog.
        QTimer::singleShot(0, &b, [&] {
            QFileDialog *d = b.scheduleDialog();
            if (d->isVisible() && d->acceptMode() == QFileDialog::AcceptSave) {
                d->selectFile(chosen);
                // accept is a protected slot of QFileDialog and can be called from outside only by
                // name.
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    QCOMPARE(b.close(), closes);
    // When no question was asked the timer has not fired yet; it runs here, finds no box and
    // leaves wasAsked false.
    QCoreApplication::processEvents();
    QCOMPARE(wasAsked, asked);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    QCOMPARE(b.isVisible(), !closes);

    const bool toLoaded = script.startsWith(QLatin1String("load"));
    const QString target = toLoaded ? loaded : chosen;
    if (written == QLatin1String("-")) {
        QVERIFY(!QFile::exists(chosen));
        // A window closed without saving must leave the loaded file exactly as it was, byte for
        // byte.
        if (QFile::exists(loaded) && toLoaded)
            QCOMPARE(ScratchFiles::readAll(loaded), loadedBefore);
        return;
    }
    QList<QStringList> rows;
    QVERIFY(Csv().readRows(target, rows));
    QStringList savedIds;
    for (const QStringList &r : rows)
        savedIds << r.value(1);
    QCOMPARE(savedIds.join(' '), written);
    // Compares whole rows, so an edited comment has to be in the file too, not just the right
    // sample IDs.
    QCOMPARE(rows, Csv::rowsOf(b.entries()));
    QVERIFY(!b.hasUnsavedChanges());
}

void tst_BodyShape::undoneLoadKeepsItsFile_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("named"); // the file the window names afterwards
    QTest::addColumn<QString>("written"); // "file: ids" Save on close writes, "-" when not asked

    // Both loads clear the list first, so undoing the second brings back A1 A2 A3 together with
    // the name a.csv.
    const QString ab = QStringLiteral("open a.csv A1 A2 A3; open b.csv B1 B2");
    QTest::newRow("undone load: the earlier file, as saved") << ab + "; undo" << "a.csv" << "-";
    QTest::newRow("undone load, then edited: Save writes the earlier file")
        << ab + "; undo; edit 1" << "a.csv" << "a.csv: A1 A2 A3";
    QTest::newRow("redone load names its file again") << ab + "; undo; redo" << "b.csv" << "-";
    QTest::newRow("redone and edited") << ab + "; undo; redo; edit 2" << "b.csv" << "b.csv: B1 B2";
    QTest::newRow("both undone: no file, nothing to save") << ab + "; undo; undo" << "" << "-";
    QTest::newRow("a cut undone keeps the file") << ab + "; cut 1; undo; edit 1" << "b.csv" << "b.csv: B1 B2";
}

// The undo of a load gives back the file the list came from: Save never writes one
// list into another list's file, and the question names the file it writes.
void tst_BodyShape::undoneLoadKeepsItsFile()
{
    QFETCH(QString, script);
    QFETCH(QString, named);
    QFETCH(QString, written);
    Body b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    run(b, script);
    // An empty name must stay empty; joined to the directory it would become a path to the
    // directory itself.
    const QString expectedName = named.isEmpty() ? QString() : m_dir.filePath(named);
    QCOMPARE(b.scheduleFileName(), expectedName);
    QCOMPARE(bodyUi(b)->ScheduleFile->text(), expectedName);
    QMap<QString, QByteArray> before;
    for (const QString &f : { QStringLiteral("a.csv"), QStringLiteral("b.csv") })
        before[f] = ScratchFiles::readAll(m_dir.filePath(f));

    QString question;
    // The window is the timer's context, so when no question appears and the timer has not fired,
    // it goes away with the window.
    QTimer::singleShot(0, &b, [&] {
        QMessageBox *box = b.closePrompt();
        if (!box || !box->isVisible())
            return;
        question = box->informativeText();
        box->button(QMessageBox::Save)->click();
    });
    QVERIFY(b.close());
    if (written == QLatin1String("-")) {
        QCOMPARE(question, QString());
    } else {
        const QString file = written.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(question,
            QStringLiteral("Save them into [%1] before closing?").arg(QDir::toNativeSeparators(m_dir.filePath(file))));
        QList<QStringList> rows;
        QVERIFY(Csv().readRows(m_dir.filePath(file), rows));
        QStringList savedIds;
        for (const QStringList &r : rows)
            savedIds << r.value(1);
        QCOMPARE(savedIds.join(' '), written.section(QStringLiteral(": "), 1));
        // The saved file was checked above; those left in the map must not have changed at all.
        before.remove(file);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(ScratchFiles::readAll(m_dir.filePath(it.key())), it.value());
}

void tst_BodyShape::japanese()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    // Installed before the window is built, because widgets take their translated texts while they
    // are being set up.
    QVERIFY(QCoreApplication::installTranslator(&ja));
    Body b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    ScheduleEdit *e = addEntry(b, QStringLiteral("S1"));
    QTRY_VERIFY(!b.scanLayoutView()->layout().blocks.isEmpty());
    // The description is put together when asked for, so it has to be read while the translator is
    // still installed.
    const QString block = b.scanLayoutView()->layout().describe(0);
    QString prompt, question;
    QTimer::singleShot(0, &b, [&] {
        QMessageBox *box = b.closePrompt();
        QVERIFY(box && box->isVisible());
        prompt = box->text();
        question = box->informativeText();
        box->button(QMessageBox::Cancel)->click();
    });
    QVERIFY(!b.close());
    // The question during a run, asked on its own.
    CloseQuestions questions(&b);
    QStringList run;
    QTimer::singleShot(0, &b, [&] {
        QMessageBox *box = questions.runBox();
        QVERIFY(box && box->isVisible());
        run << box->text() << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        // Pressing Enter by mistake must not stop a measurement, so No is the default.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!questions.confirmStopRun(3));
    // The texts compared below were fetched or set while the translator was in place, so they
    // remain Japanese.
    QCoreApplication::removeTranslator(&ja);

    QToolButton *undo = b.findChild<QToolButton *>(QStringLiteral("Undo"));
    QCOMPARE(undo->text(), QStringLiteral("元に戻す"));
    QCOMPARE(b.findChild<QToolButton *>(QStringLiteral("Redo"))->text(), QStringLiteral("やり直し"));
    // The tooltip names the step it would undo, here New Bottom from adding the entry, followed by
    // the shortcut.
    QCOMPARE(undo->toolTip(),
        QStringLiteral("「末尾に新規」を元に戻す (%1)").arg(QKeySequence(QKeySequence::Undo).toString()));
    QCOMPARE(e->ui->No->toolTip(),
        QStringLiteral("番号をドラッグすると、エントリーをリスト内やカットバッファへ移動できます。"));
    QVERIFY2(block.startsWith(QStringLiteral("ブロック 1: ")) && block.contains(QStringLiteral("点、刻み ")),
        qPrintable(block));
    QCOMPARE(prompt, QStringLiteral("スケジュールに保存されていない変更があります。"));
    QCOMPARE(question, QStringLiteral("閉じる前に保存しますか?"));
    QCOMPARE(run, (QStringList { "測定の実行中です (エントリー 3)。", "測定を停止して閉じる", "測定を続ける" }));
}

QTEST_MAIN(tst_BodyShape)
#include "tst_bodyshape.moc"
