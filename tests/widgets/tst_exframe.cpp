/*
 * Sends hand-made mouse, wheel, enter, leave, drag and drop events to an ExFrame and checks what
 * it records in its MouseC and reports through signals. QCoreApplication::sendEvent delivers an
 * event before it returns, so each result can be compared on the next line without running an
 * event loop. Every test function builds its own frame, and so does every data row, so no button
 * state, position or wheel remainder carries over from one to the next. The MouseC pointer is
 * taken from the frame and used only while that frame is alive.
 */
#include "widgets/exframe.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {
// Builds one mouse event with a single button in play. Qt lists a button in the held set during
// its press but no longer during its release, so a left press is sent with LeftButton held and a
// left release with nothing held. A move passes NoButton, which makes the held set empty as well.
void sendMouse(
    ExFrame &f, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, f.mapToGlobal(pos), button, held, mods);
    QCoreApplication::sendEvent(&f, &e);
}
// The delta goes into the vertical angle delta, which Qt counts in eighths of a degree: 120 is 15
// degrees, one notch of a common wheel. The pixel delta stays null, so only the angle can produce
// steps.
void sendWheel(ExFrame &f, int delta)
{
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&f, &e);
}
} // namespace

// Slots ending in _data fill a table, and Qt Test then runs the slot of the same name once per
// row. The two names must therefore stay in step.
class tst_ExFrame : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void recordsPressMoveRelease();
    void exactModifiers_data();
    void exactModifiers();
    void wheelSteps_data();
    void wheelSteps();
    void enterAndLeave();
    void drawsOverFrame();
    void acceptsAndReportsDrops_data();
    void acceptsAndReportsDrops();
};

void tst_ExFrame::startsEmpty()
{
    ExFrame f;
    const MouseC *m = f.mouse();
    // Qt drops a move made with no button held unless tracking is on, so the plain moves sent in
    // the other tests depend on this.
    QVERIFY(f.hasMouseTracking());
    QVERIFY(f.acceptDrops());
    QCOMPARE(m->currentPos(), QPoint());
    QCOMPARE(m->pressPos(), QPoint());
    QCOMPARE(m->isPressed(), false);
    QCOMPARE(m->isLeft(), false);
    QCOMPARE(m->lastButton(), Qt::NoButton);
    QCOMPARE(m->lastModifiers(), Qt::KeyboardModifiers());
    QCOMPARE(m->inside(), false);
}

// One frame goes through a whole sequence, so the order of the events matters. Each event hands
// the current position on as the previous one: (0, 0), then (10, 20), then (30, 5).
void tst_ExFrame::recordsPressMoveRelease()
{
    ExFrame f;
    const MouseC *m = f.mouse();
    QSignalSpy moved(m, &MouseC::mMoved);
    QSignalSpy pressed(m, &MouseC::mPressed);
    QSignalSpy released(m, &MouseC::mReleased);
    QSignalSpy dclicked(m, &MouseC::mDClicked);

    // Positions are truncated to whole pixels, not rounded.
    sendMouse(f, QEvent::MouseMove, QPointF(10.7, 20.9), Qt::NoButton);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m->currentPos(), QPoint(10, 20));
    QCOMPARE(m->previousPos(), QPoint(0, 0));

    sendMouse(f, QEvent::MouseButtonPress, QPointF(30.9, 5.5), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(m->pressPos(), QPoint(30, 5));
    QCOMPARE(m->previousPos(), QPoint(10, 20));
    QCOMPARE(m->isPressed(), true);
    QCOMPARE(m->isLeft(), true);
    QCOMPARE(m->isRight(), false);
    QCOMPARE(m->pressButton(), Qt::LeftButton);
    QCOMPARE(m->pressModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier));

    sendMouse(f, QEvent::MouseButtonRelease, QPointF(33, 7), Qt::LeftButton);
    QCOMPARE(released.count(), 1);
    QCOMPARE(m->releasePos(), QPoint(33, 7));
    QCOMPARE(m->previousPos(), QPoint(30, 5));
    QCOMPARE(m->isPressed(), false);
    QCOMPARE(m->isLeft(), false); // a drag handler reading isLeft() must see the button go up
    QCOMPARE(m->releaseButton(), Qt::LeftButton);

    // The left button was used just before, so this also shows that isLeft() does not linger when
    // another button goes down.
    sendMouse(f, QEvent::MouseButtonPress, QPointF(1, 2), Qt::RightButton);
    QCOMPARE(m->isRight(), true);
    QCOMPARE(m->isLeft(), false);
    sendMouse(f, QEvent::MouseButtonRelease, QPointF(1, 2), Qt::RightButton);
    QCOMPARE(m->isRight(), false);

    // A double click records its own position and button, and is also the second press of the pair,
    // so the release that follows finds the button down.
    const int pressesBefore = pressed.count();
    sendMouse(f, QEvent::MouseButtonDblClick, QPointF(8.2, 9.8), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(dclicked.count(), 1);
    QCOMPARE(m->doubleClickPos(), QPoint(8, 9));
    QCOMPARE(m->doubleClickButton(), Qt::LeftButton);
    QCOMPARE(m->doubleClickModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    // A single event raises both mDClicked and mPressed, so the count grows by one although no
    // MouseButtonPress was sent.
    QCOMPARE(pressed.count(), pressesBefore + 1);
    QCOMPARE(m->isPressed(), true);
    QCOMPARE(m->pressPos(), QPoint(8, 9));
}

void tst_ExFrame::exactModifiers_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("alt");

    QTest::newRow("none") << Qt::KeyboardModifiers() << false << false << false;
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false << false;
    QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true << false;
    QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier) << false << false << true;
    // A test for single bits would answer true for both shift and control here. Expecting false
    // for both means that the whole modifier set has to equal the one key.
    QTest::newRow("shift with control is neither")
        << (Qt::ShiftModifier | Qt::ControlModifier) << false << false << false;
}

void tst_ExFrame::exactModifiers()
{
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, shift);
    QFETCH(bool, control);
    QFETCH(bool, alt);

    ExFrame f;
    const MouseC *m = f.mouse();
    sendMouse(f, QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, mods);
    QCOMPARE(m->shiftAtPress(), shift);
    QCOMPARE(m->controlAtPress(), control);
    QCOMPARE(m->altAtPress(), alt);
    // No move has been sent yet, so this is false even in the shift row: the modifiers of a press
    // must not leak into those of a move.
    QCOMPARE(m->shiftAtMove(), false);

    sendMouse(f, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, mods);
    QCOMPARE(m->shiftAtMove(), shift);
    QCOMPARE(m->controlAtMove(), control);
    QCOMPARE(m->altAtMove(), alt);
    QCOMPARE(m->lastModifiers(), mods);
}

// Each delta is sent as one event, and steps holds the value reported for that event. Both lists
// have the same length because a step of 0 is reported too.
void tst_ExFrame::wheelSteps_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("one notch") << QList<int> { 120 } << QList<int> { 1 };
    QTest::newRow("one reverse notch") << QList<int> { -120 } << QList<int> { -1 };
    QTest::newRow("two notches at once") << QList<int> { 240 } << QList<int> { 2 };
    QTest::newRow("high-resolution half notch") << QList<int> { 60 } << QList<int> { 0 };
    // The first 60 gives 0 and leaves 60; the second makes 120, which gives 1 and leaves nothing;
    // the third starts again with 0.
    QTest::newRow("half notches add up") << QList<int> { 60, 60, 60 } << QList<int> { 0, 1, 0 };
    // The first 60 is left over, but turning the other way discards it, so -120 counts in full as
    // -1. Were it kept, 60 - 120 = -60 would give 0.
    QTest::newRow("a reversal drops the rest") << QList<int> { 60, -120, 60 } << QList<int> { 0, -1, 0 };
}

void tst_ExFrame::wheelSteps()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, steps);

    ExFrame f;
    QSignalSpy spy(f.mouse(), &MouseC::wMoved);
    for (int d : deltas)
        sendWheel(f, d);
    // Comparing complete lists also catches a missing or an extra signal, not just a wrong step.
    QList<int> got;
    for (const QList<QVariant> &args : spy)
        got << args.at(0).toInt();
    QCOMPARE(got, steps);
}

// mEnterLeave fires along with the separate enter and leave signals and carries true for entering
// and false for leaving, hence two emissions in that order.
void tst_ExFrame::enterAndLeave()
{
    ExFrame f;
    const MouseC *m = f.mouse();
    QSignalSpy entered(m, &MouseC::mEntered);
    QSignalSpy left(m, &MouseC::mLeaved);
    QSignalSpy both(m, &MouseC::mEnterLeave);

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&f, &enter);
    QCOMPARE(m->inside(), true);
    QCOMPARE(entered.count(), 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&f, &leave);
    QCOMPARE(m->inside(), false);
    QCOMPARE(left.count(), 1);
    QCOMPARE(both.count(), 2);
    QCOMPARE(both.at(0).at(0).toBool(), true);
    QCOMPARE(both.at(1).at(0).toBool(), false);
}

void tst_ExFrame::drawsOverFrame()
{
    ExFrame f;
    f.resize(40, 30);
    f.setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 255);"));
    f.setAutoFillBackground(true);
    // Sender and receiver live in the same thread, so the lambda runs during the emission, while
    // the painter it is handed is still in use.
    connect(&f, &ExFrame::draw, this, [](QPainter *p) { p->fillRect(QRect(10, 10, 5, 5), Qt::red); });

    // grab() renders the widget into a pixmap, so the frame need not be shown. The red square
    // covers 10 to 14 in both directions: (12, 12) lies in it, (30, 20) does not.
    const QImage img = f.grab().toImage();
    QCOMPARE(img.pixelColor(12, 12), QColor(Qt::red));
    QCOMPARE(img.pixelColor(30, 20), QColor(0, 0, 255)); // the frame's own painting lies underneath
}

void tst_ExFrame::acceptsAndReportsDrops_data()
{
    QTest::addColumn<QList<QUrl>>("urls");

    QTest::newRow("two files") << QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/tmp/a.prm")),
        QUrl::fromLocalFile("/tmp/b.prm") };
    // An empty list tells the test to fill the mime data with plain text instead.
    QTest::newRow("text without URLs") << QList<QUrl>();
}

void tst_ExFrame::acceptsAndReportsDrops()
{
    QFETCH(QList<QUrl>, urls);

    ExFrame f;
    // The events keep only a pointer to the mime data, so it has to outlive both of them.
    QMimeData data;
    if (urls.isEmpty())
        data.setText(QStringLiteral("plain text"));
    else
        data.setUrls(urls);

    // Any content is accepted on entry.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Clearing the flag first makes sure that the acceptance checked below comes from the frame.
    enter.ignore();
    QCoreApplication::sendEvent(&f, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QSignalSpy spy(&f, &ExFrame::dropped);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &drop);
    // The signal is expected for text as well, then with an empty list, so receivers must cope
    // with a drop that holds no URLs.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QList<QUrl>>(), urls);
}

// Widgets need a QApplication, which the main() made by this macro creates. The moc include below
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_ExFrame)
#include "tst_exframe.moc"
