#include "monitor/paintpacer.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int MaxHoldMs = 20;

// A window with one label, and the texts the label showed each time it was painted.
struct Window : QObject
{
    Window()
    {
        auto *column = new QVBoxLayout(&window);
        label = new QLabel(QStringLiteral("start"), &window);
        column->addWidget(label);
        // Wide enough for every text: a window that grows paints at once, paced or not.
        label->setMinimumWidth(200);
        label->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == label && e->type() == QEvent::Paint)
            painted << label->text();
        return false;
    }
    // Lets every posted event through, as often as it takes the window to settle.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QWidget window;
    QLabel *label = nullptr;
    QStringList painted;
};

} // namespace

class tst_PaintPacer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesBetweenTicksPaintWithTheNextTick();
    void aHeldPaintWaitsNoLongerThanItsLimit();
    void withoutPacingEachChangePaints();
};

void tst_PaintPacer::changesBetweenTicksPaintWithTheNextTick()
{
    Window w;
    bool pacing = false;
    PaintPacer pacer(&w.window, [&pacing] { return pacing; }, 60000);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Window::settle();
    pacing = true;
    pacer.tick();
    w.painted.clear();
    // The first change after a tick paints at once.
    w.label->setText(QStringLiteral("one"));
    Window::settle();
    QCOMPARE(w.painted, QStringList { QStringLiteral("one") });
    // Those after it wait for the next tick, and paint together.
    w.label->setText(QStringLiteral("two"));
    Window::settle();
    w.label->setText(QStringLiteral("three"));
    Window::settle();
    QCOMPARE(w.painted, QStringList { QStringLiteral("one") });
    pacer.tick();
    w.label->setText(QStringLiteral("four"));
    Window::settle();
    QCOMPARE(w.painted, (QStringList { QStringLiteral("one"), QStringLiteral("four") }));
    // A tick that changes nothing paints nothing; the next change paints at once.
    pacer.tick();
    Window::settle();
    QCOMPARE(w.painted.size(), 2);
    w.label->setText(QStringLiteral("five"));
    Window::settle();
    QCOMPARE(w.painted.last(), QStringLiteral("five"));
    QCOMPARE(w.painted.size(), 3);
}

void tst_PaintPacer::aHeldPaintWaitsNoLongerThanItsLimit()
{
    Window w;
    bool pacing = false;
    PaintPacer pacer(&w.window, [&pacing] { return pacing; }, MaxHoldMs);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Window::settle();
    pacing = true;
    w.label->setText(QStringLiteral("one"));
    Window::settle();
    w.painted.clear();
    // No tick comes (a run held between ticks, or just ended).
    w.label->setText(QStringLiteral("two"));
    QTRY_COMPARE(w.painted, QStringList { QStringLiteral("two") });
    pacing = false;
    w.label->setText(QStringLiteral("three"));
    QTRY_COMPARE(w.painted.last(), QStringLiteral("three"));
}

void tst_PaintPacer::withoutPacingEachChangePaints()
{
    Window w;
    PaintPacer pacer(&w.window, [] { return false; }, 60000);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Window::settle();
    w.painted.clear();
    for (const QString &text : { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }) {
        w.label->setText(text);
        Window::settle();
    }
    QCOMPARE(w.painted, (QStringList { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }));
}

QTEST_MAIN(tst_PaintPacer)
#include "tst_paintpacer.moc"
