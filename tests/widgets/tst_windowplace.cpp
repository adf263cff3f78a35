// Where a top-level window opens: beside the main window, on the side with room, and
// where the user left it the time before.
#include "widgets/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

class tst_WindowPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void besideTheMainWindow_data();
    void besideTheMainWindow();
    void whereTheUserLeftIt();
};

void tst_WindowPlace::init()
{
    QSettings(QLatin1String(WindowPlace::SettingsOrganisation), QLatin1String(WindowPlace::SettingsFile)).clear();
}

void tst_WindowPlace::besideTheMainWindow_data()
{
    // The main window's place and width as fractions of the screen's width.
    QTest::addColumn<double>("mainLeft");
    QTest::addColumn<double>("mainWidth");
    QTest::addColumn<WindowPlace::Side>("first");
    QTest::addColumn<QString>("expected"); // "right", "left" or "edge"

    QTest::newRow("room on the right") << 0.0 << 0.5 << WindowPlace::Side::Right << "right";
    QTest::newRow("room on the left only") << 0.5 << 0.5 << WindowPlace::Side::Right << "left";
    QTest::newRow("left first, with room there") << 0.5 << 0.4 << WindowPlace::Side::Left << "left";
    QTest::newRow("left first, room on the right only") << 0.0 << 0.5 << WindowPlace::Side::Left << "right";
    QTest::newRow("no room beside it") << 0.0 << 0.95 << WindowPlace::Side::Right << "edge";
}

void tst_WindowPlace::besideTheMainWindow()
{
    QFETCH(double, mainLeft);
    QFETCH(double, mainWidth);
    QFETCH(WindowPlace::Side, first);
    QFETCH(QString, expected);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(
        room.left() + int(mainLeft * room.width()), room.top() + 40, int(mainWidth * room.width()), room.height() / 2);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget window;
    window.resize(room.width() / 5, room.height() / 3);
    new WindowPlace(&window, QStringLiteral("w"), &main, first);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect w = window.frameGeometry();
    const QRect m = main.frameGeometry();
    QVERIFY(room.contains(w));
    if (expected == "right") {
        QVERIFY(w.left() > m.right());
        QCOMPARE(w.top(), m.top());
    } else if (expected == "left") {
        QVERIFY(w.right() < m.left());
        QCOMPARE(w.top(), m.top());
    } else {
        // Over the main window's middle, clear of its top and bottom bars.
        QVERIFY(w.top() > m.top() && w.bottom() < m.bottom() + w.height() / 2);
        // At the screen's right edge, up to what is kept free for the frame.
        QVERIFY(w.right() <= room.right() && w.right() > room.right() - 20);
    }
}

void tst_WindowPlace::whereTheUserLeftIt()
{
    QWidget main;
    main.setGeometry(0, 0, 300, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QRect left;
    {
        QWidget window;
        window.resize(200, 150);
        new WindowPlace(&window, QStringLiteral("log"), &main);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(QRect(350, 200, 220, 160));
        QTRY_COMPARE(window.geometry(), QRect(350, 200, 220, 160));
        left = window.geometry();
        window.close(); // written at once, not only once the window has come to rest
    }
    // Another window of the same name, as after a new start, opens there.
    QWidget again;
    again.resize(200, 150);
    new WindowPlace(&again, QStringLiteral("log"), &main);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), left);
    // A window that takes its size as it opens is placed with that size.
    QWidget late;
    late.resize(2000, 150);
    new WindowPlace(&late, QStringLiteral("late"), &main);
    late.show();
    late.resize(200, 150);
    QVERIFY(QTest::qWaitForWindowExposed(&late));
    QTRY_COMPARE(late.frameGeometry().topLeft(), main.frameGeometry().topRight() + QPoint(1, 0));
    // A window of another name has a place of its own.
    QWidget other;
    other.resize(200, 150);
    new WindowPlace(&other, QStringLiteral("prompter"), &main);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QCOMPARE(other.frameGeometry().topLeft(), main.frameGeometry().topRight() + QPoint(1, 0));
}

QTEST_MAIN(tst_WindowPlace)
#include "tst_windowplace.moc"
