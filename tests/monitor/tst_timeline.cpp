/*
 * Checks the strip that draws a schedule as a row of bars, in two layers. TimelineModel is tested
 * alone for its geometry, states, tool tips and change signal: bars go in through setBars() or
 * setEstimate(), and rectangles are asked for with an area. Timeline is tested as a widget that
 * draws such a model, by comparing pixels, by recording which regions are repainted after a
 * change, and by clicking. Expected positions are computed from the model's own constants or
 * rectangles, so a new bar width or gap needs few edits here.
 */
#include "monitor/timeline.h"

#include "history/durationestimate.h"
#include "monitor/timelinemodel.h"

#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

using State = TimelineModel::State;
using Bar = TimelineModel::Bar;

// Off the origin on purpose of the arithmetic: a rectangle that forgets the area's left or top
// shows up as a shift of 10 or 5.
const QRectF Area(10, 5, 200, 40);

// Three bars of 10 s, 0 s and 30 s; the first waits for a person.
QList<Bar> threeBars()
{
    // The fields are schedule index, label, seconds, state and whether the bar waits for a person.
    // The running bar in the middle has no length, which exercises the minimum width and the now
    // position.
    return { { 0, "1 Cu K", 10, State::Done, true }, { 1, "2 Fe K", 0, State::Running, false },
        { 2, "3 Cu K", 30, State::ToCome, true } };
}

// The regions a widget was painted in.
struct PaintRegions : QObject
{
    // Recording starts here, so create it after the first paint has been handled; otherwise the
    // full initial paint would count as a repaint.
    explicit PaintRegions(QWidget *w)
        : widget(w)
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == widget && e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        // False passes the event on, so the widget still paints as usual.
        return false;
    }
    QWidget *widget;
    // The union of the paint events so far; several small repaints add up.
    QRegion painted;
};

} // namespace

class tst_Timeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsShareTheWidthByTheirSeconds();
    void aNarrowAreaGetsEqualSlices();
    void barAtIsTheInverseOfBarRect();
    void marksAndNow();
    void barsFromAnEstimate();
    void changedOnlyOnAChange();
    void paintsStatesMarksAndNow();
    void repaintsWhatChanged_data();
    void repaintsWhatChanged();
    void clickNamesTheEntry();
    void toolTips();
    void japaneseToolTip();
};

void tst_Timeline::barsShareTheWidthByTheirSeconds()
{
    TimelineModel m;
    m.setBars(threeBars());
    QCOMPARE(m.totalSeconds(), 40.0);
    // 200 px less three minimum widths and two gaps, shared by 40 s.
    const qreal perSecond = (200 - 3 * TimelineModel::MinBarWidth - 2 * TimelineModel::Gap) / 40;
    // x walks along the strip: a bar must start where the one before it ended plus one gap.
    qreal x = Area.left();
    for (int i = 0; i < m.count(); ++i) {
        const QRectF r = m.barRect(i, Area);
        QCOMPARE(r.left(), x);
        // A bar gets the minimum width plus its share by time, so the bar of 0 s stays visible and
        // clickable at exactly the minimum.
        QCOMPARE(r.width(), TimelineModel::MinBarWidth + m.bars()[i].seconds * perSecond);
        QCOMPARE(r.top(), Area.top() + TimelineModel::MarkHeight);
        QCOMPARE(r.bottom(), Area.bottom());
        x = r.right() + TimelineModel::Gap;
    }
    // The widths and gaps use up the area exactly; the last bar ends on its right edge.
    QCOMPARE(m.barRect(2, Area).right(), Area.right());
    QVERIFY(m.barRect(3, Area).isNull());
    QVERIFY(m.barRect(-1, Area).isNull());

    // All bars of no length: the minimum widths from the left.
    m.setBars({ { 0, "a", 0, State::ToCome, false }, { 1, "b", 0, State::ToCome, false } });
    // With a total of 0 s there is nothing to share by, and the rest of the area stays free.
    QCOMPARE(m.barRect(1, Area).left(), Area.left() + TimelineModel::MinBarWidth + TimelineModel::Gap);
    QCOMPARE(m.barRect(1, Area).width(), TimelineModel::MinBarWidth);
}

void tst_Timeline::aNarrowAreaGetsEqualSlices()
{
    TimelineModel m;
    m.setBars(threeBars());
    // 6 px cannot hold three minimum widths and two gaps, so the gaps are dropped and the bars get
    // 6 / 3 = 2 px each.
    const QRectF narrow(0, 0, 6, 20);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m.barRect(i, narrow), QRectF(2 * i, TimelineModel::MarkHeight, 2, 20 - TimelineModel::MarkHeight));
}

void tst_Timeline::barAtIsTheInverseOfBarRect()
{
    TimelineModel m;
    m.setBars(threeBars());
    for (int i = 0; i < m.count(); ++i) {
        const QRectF r = m.barRect(i, Area);
        QCOMPARE(m.barAt(r.center(), Area), i);
        QCOMPARE(m.barAt(QPointF(r.left(), Area.top()), Area), i); // the mark strip belongs to the bar
    }
    // The gap after a bar belongs to it; outside the area nothing.
    QCOMPARE(m.barAt(QPointF(m.barRect(0, Area).right() + 0.5, 20), Area), 0);
    // -1 stands for no bar: left of, right of and below the area, and for a model without bars.
    QCOMPARE(m.barAt(QPointF(Area.left() - 1, 20), Area), -1);
    QCOMPARE(m.barAt(QPointF(Area.right() + 2, 20), Area), -1);
    QCOMPARE(m.barAt(QPointF(50, Area.bottom() + 1), Area), -1);
    QCOMPARE(TimelineModel().barAt(Area.center(), Area), -1);
}

void tst_Timeline::marksAndNow()
{
    TimelineModel m;
    m.setBars(threeBars());
    // The mark is a square as wide as it is high, at the bar's left end in the strip above it; a
    // bar without a person wait has a null one.
    QCOMPARE(
        m.markRect(0, Area), QRectF(Area.left(), Area.top(), TimelineModel::MarkHeight, TimelineModel::MarkHeight));
    QVERIFY(m.markRect(1, Area).isNull());
    QCOMPARE(m.markRect(2, Area).left(), m.barRect(2, Area).left());

    // The running bar has no length: now stands at its end.
    QCOMPARE(m.runningBar(), 1);
    QCOMPARE(m.nowX(Area), m.barRect(1, Area).right());
    // Now moves to the 30 s bar. A waiting bar counts as the running one too, and 15 s of 30 s
    // puts the line at its centre.
    m.setState(1, State::Done);
    m.setState(2, State::Waiting);
    m.setElapsed(15);
    QCOMPARE(m.runningBar(), 2);
    QCOMPARE(m.nowX(Area), m.barRect(2, Area).center().x());
    m.setElapsed(90); // longer than expected: at the end, not beyond
    QCOMPARE(m.nowX(Area), m.barRect(2, Area).right());
    m.setState(2, State::Done);
    QCOMPARE(m.runningBar(), -1);
    // With no running or waiting bar there is no now line, which nowX() tells by -1.
    QCOMPARE(m.nowX(Area), -1.0);
}

void tst_Timeline::barsFromAnEstimate()
{
    EntryRecord a;
    a.holder = "1";
    a.scanType = 1;
    a.blocks = { { 10, 1.0 } };
    EntryRecord b = a;
    b.index = 1;
    // An entry that is not to be executed still gets a bar, as Skipped with 0 s, so bars and
    // entries keep the same positions.
    b.exec = false;
    EntryRecord c = a;
    c.index = 2;
    const DurationEstimate est({ a, b, c }, DurationModel());
    TimelineModel m;
    // Set beforehand to show that setEstimate() puts the elapsed time back to 0.
    m.setElapsed(5);
    // Two labels for three entries: the missing one becomes an empty label.
    m.setEstimate(est, { "first", "second" });
    QCOMPARE(m.count(), 3);
    QCOMPARE(m.elapsed(), 0.0);
    QCOMPARE(m.bars()[0].label, QStringLiteral("first"));
    QCOMPARE(m.bars()[2].label, QString());
    QCOMPARE(m.bars()[0].seconds, est.entries()[0].seconds());
    QCOMPARE(m.bars()[0].state, State::ToCome);
    QVERIFY(m.bars()[0].personWait);
    QCOMPARE(m.bars()[1].state, State::Skipped);
    QCOMPARE(m.bars()[1].seconds, 0.0);
    QCOMPARE(m.bars()[2].index, 2);
    // The third entry has the same holder as the first, so no change by hand comes before it.
    QVERIFY(!m.bars()[2].personWait);
}

void tst_Timeline::changedOnlyOnAChange()
{
    TimelineModel m;
    m.setBars(threeBars());
    QSignalSpy changed(&m, &TimelineModel::changed);
    // Four calls that change nothing: the state, length and elapsed time are already these, and
    // there is no bar 7. Since the signal leads to repaints, they must stay silent.
    m.setState(0, State::Done);
    m.setSeconds(0, 10);
    m.setState(7, State::Done);
    m.setElapsed(0);
    QCOMPARE(changed.count(), 0);
    // Three real changes, one signal each.
    m.setState(0, State::Failed);
    m.setSeconds(2, 31);
    m.setElapsed(3);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(m.bars()[2].seconds, 31.0);
}

void tst_Timeline::paintsStatesMarksAndNow()
{
    TimelineModel m;
    QList<Bar> bars = threeBars();
    bars.append({ 3, "4", 10, State::Failed, false });
    bars.append({ 4, "5", 10, State::Skipped, false });
    // The waiting bar needs a length here, or the now line would stand at its end instead of
    // inside it.
    bars[1].seconds = 20;
    bars[1].state = State::Waiting;
    m.setBars(bars);
    m.setElapsed(5); // a quarter into the waiting bar
    Timeline t;
    t.resize(400, 40);
    t.setModel(&m);
    // grab() renders the widget without its being shown.
    const QImage img = t.grab().toImage();
    const QRectF area = t.barArea();
    const auto colourAt = [&img](QPointF p) { return QColor(img.pixel(p.toPoint())); };
    for (int i = 0; i < m.count(); ++i) {
        const QRectF r = m.barRect(i, area);
        // Away from the now line, which crosses the waiting bar.
        const QPointF inside(r.left() + r.width() * 0.75, r.center().y());
        QCOMPARE(colourAt(inside), TimelineModel::colour(m.bars()[i].state));
        // A spot inside the mark square if there is one. The comparison runs both ways: the mark
        // colour must be there for a person wait and must be absent otherwise.
        const QPointF markSpot(r.left() + TimelineModel::MarkHeight / 2, area.top() + 2);
        QCOMPARE(colourAt(markSpot) == TimelineModel::markColour(), m.bars()[i].personWait);
    }
    const qreal now = m.nowX(area);
    // 5 s of the bar's 20 s is a quarter of its width.
    QCOMPARE(now, m.barRect(1, area).left() + m.barRect(1, area).width() / 4);
    QCOMPARE(colourAt(QPointF(now, area.bottom() - 4)), QColor(200, 0, 0));
    // The states have colours of their own.
    QList<QColor> colours;
    for (State s : { State::ToCome, State::Running, State::Waiting, State::Done, State::Failed, State::Skipped }) {
        QVERIFY(!colours.contains(TimelineModel::colour(s)));
        colours << TimelineModel::colour(s);
    }

    // Without a model the strip stays empty and a click does nothing.
    t.setModel(nullptr);
    QSignalSpy clicked(&t, &Timeline::entryClicked);
    QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicked.count(), 0);
}

// Names the edit that the switch in repaintsWhatChanged() makes for a data row.
enum class Change { State, Now, StateAndNow, Seconds, Nothing };

void tst_Timeline::repaintsWhatChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<int>>("repainted"); // bars whose middle is painted again
    QTest::addColumn<QList<int>>("kept"); // and those whose middle is not
    QTest::addColumn<int>("width");
    // Bar 11 is in neither list: its mark reaches over bar 12, so it may have to be painted along
    // with it.
    QTest::newRow("a bar's state") << Change::State << QList<int> { 12 } << QList<int> { 0, 5, 10, 13, 19 } << 600;
    // Slices of 2 px: a mark reaches over several bars.
    QTest::newRow("a bar's state, narrow") << Change::State << QList<int> { 12 } << QList<int> { 0, 19 } << 44;
    // The line goes from 2 s to 6 s within bar 5, which lasts 10 s, and passes its middle at 5 s.
    // Bar 5 is therefore left out of the lists, while its neighbours 4 and 6 must stay untouched.
    QTest::newRow("now") << Change::Now << QList<int> {} << QList<int> { 0, 4, 6, 12, 19 } << 600;
    QTest::newRow("the running bar moves on")
        << Change::StateAndNow << QList<int> { 5, 6 } << QList<int> { 0, 4, 7, 19 } << 600;
    // A new length changes the total by which the width is shared, so bars before the changed one
    // move or resize as well.
    QTest::newRow("a bar's length") << Change::Seconds << QList<int> { 0, 5, 12, 19 } << QList<int> {} << 600;
    QTest::newRow("nothing") << Change::Nothing << QList<int> {} << QList<int> { 0, 5, 12, 19 } << 600;
}

void tst_Timeline::repaintsWhatChanged()
{
    QFETCH(Change, change);
    QFETCH(QList<int>, repainted);
    QFETCH(QList<int>, kept);
    QFETCH(int, width);
    // Twenty bars of 5 to 24 s, every third waiting for a person; the sixth runs. The
    // twelfth has no length: its mark reaches over the next bar.
    QList<Bar> bars;
    for (int i = 0; i < 20; ++i)
        bars.append({ i, QString::number(i + 1), 5.0 + i, State::ToCome, i % 3 == 0 });
    // Index 11 is the twelfth bar. Its neighbour, bar 12, is the one whose state changes, so a
    // repaint of bar 12 that left out this mark would cut it off.
    bars[11].seconds = 0;
    bars[11].personWait = true;
    for (int i = 0; i < 5; ++i)
        bars[i].state = State::Done;
    bars[5].state = State::Running;
    TimelineModel m;
    m.setBars(bars);
    m.setElapsed(2);
    Timeline t;
    t.resize(width, 40);
    t.setModel(&m);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    // Handles what is left of the first paint before the recorder is installed.
    QCoreApplication::processEvents();
    PaintRegions regions(&t);
    const QRectF area = t.barArea();
    // Taken before the change, because the old place of the line has to be repainted too, or the
    // line would stay there.
    const qreal nowBefore = m.nowX(area);
    switch (change) {
    case Change::State:
        m.setState(12, State::Failed);
        break;
    case Change::Now:
        m.setElapsed(6);
        break;
    case Change::StateAndNow:
        // The step from one entry to the next takes three calls; their repaints are collected
        // together.
        m.setState(5, State::Done);
        m.setState(6, State::Running);
        m.setElapsed(1);
        break;
    case Change::Seconds:
        m.setSeconds(12, 40);
        break;
    case Change::Nothing:
        // Sets the values that bar 12 and the elapsed time already have.
        m.setState(12, State::ToCome);
        m.setElapsed(2);
        break;
    }
    // Repaints come later through the event loop, so wait for the first one. For Nothing there is
    // none to wait for, and the events handled next would bring an unwanted one to light.
    QTRY_VERIFY(change == Change::Nothing || !regions.painted.isEmpty());
    QCoreApplication::processEvents();
    const auto middle = [&](int i) { return m.barRect(i, area).center().toPoint(); };
    for (int i : repainted)
        QVERIFY2(regions.painted.contains(middle(i)), qPrintable(QString::number(i)));
    for (int i : kept)
        QVERIFY2(!regions.painted.contains(middle(i)), qPrintable(QString::number(i)));
    if (change == Change::Now || change == Change::StateAndNow) {
        // The line must be erased at its old place and drawn at its new one; the point is taken
        // near the bottom of the strip.
        for (const qreal x : { nowBefore, m.nowX(area) })
            QVERIFY(regions.painted.contains(QPoint(int(x), int(area.bottom()) - 2)));
    }
    // What the strip shows after the partial repaints is the whole picture painted afresh.
    const QImage shown = t.screen()->grabWindow(t.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Grab after the region checks and after the screen shot: grab() paints the whole widget,
    // which the recorder would count. Both images get the same format so that they can be compared
    // directly.
    const QImage afresh = t.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Two null images would compare equal and let the test pass without a picture.
    QVERIFY(!afresh.isNull());
    QCOMPARE(shown.size(), afresh.size());
    QVERIFY(shown == afresh);
}

void tst_Timeline::clickNamesTheEntry()
{
    TimelineModel m;
    QList<Bar> bars = threeBars();
    bars[2].index = 12; // bars name their schedule entries
    m.setBars(bars);
    Timeline t;
    t.resize(300, 40);
    t.setModel(&m);
    QSignalSpy clicked(&t, &Timeline::entryClicked);
    QTest::mouseClick(&t, Qt::LeftButton, {}, m.barRect(2, t.barArea()).center().toPoint());
    QTest::mouseClick(&t, Qt::LeftButton, {}, m.barRect(0, t.barArea()).center().toPoint());
    QCOMPARE(clicked.count(), 2);
    // The signal carries the bar's index field, 12, not its position 2 in the strip.
    QCOMPARE(clicked[0][0].toInt(), 12);
    QCOMPARE(clicked[1][0].toInt(), 0);
}

void tst_Timeline::toolTips()
{
    TimelineModel m;
    QList<Bar> bars = threeBars();
    // Marked for a person wait although skipped: the tip must say that it is not measured and
    // leave out the wait.
    bars.append({ 3, "4 Zn K", 0, State::Skipped, true });
    bars[2].seconds = 3900;
    m.setBars(bars);
    // 3900 s is 65 min, shown as 1 h 05 min with two digits for the minutes. The first line alone
    // is compared, as the wait follows on a later one.
    QCOMPARE(m.toolTip(2).section('\n', 0, 0), QStringLiteral("3 Cu K: about 1 h 05 min (whole entry)"));
    QVERIFY(m.toolTip(2).contains("by hand"));
    QVERIFY(!m.toolTip(1).contains("by hand"));
    QVERIFY(m.toolTip(3).contains("not measured"));
    QVERIFY(!m.toolTip(3).contains("by hand"));
    // There are four bars, so 4 is past the end and gives an empty tip.
    QCOMPARE(m.toolTip(4), QString());
    // A series: the running bar says where the run is, the others do not.
    const QString running = m.toolTip(1);
    QSignalSpy changed(&m, &TimelineModel::changed);
    m.setStep(QStringLiteral("pass 2 of 5, scan 1 of 3"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m.toolTip(1), running + QStringLiteral("\npass 2 of 5, scan 1 of 3"));
    QVERIFY(!m.toolTip(0).contains("pass"));
    // An empty step takes the extra line away again.
    m.setStep(QString());
    QCOMPARE(m.toolTip(1), running);
}

void tst_Timeline::japaneseToolTip()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QCoreApplication::installTranslator(&ja);
    TimelineModel m;
    m.setBars({ { 0, "1", 60, State::ToCome, true } });
    // The tip is translated when it is asked for, so it is fetched before the translator is
    // removed and compared after.
    const QString tip = m.toolTip(0);
    QCoreApplication::removeTranslator(&ja);
    QCOMPARE(tip, QStringLiteral("1: 約 1 分 (エントリー全体)\n開始前に手作業での設定変更を待ちます。"));
}

QTEST_MAIN(tst_Timeline)
#include "tst_timeline.moc"
