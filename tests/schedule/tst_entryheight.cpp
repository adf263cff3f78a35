// The height of a blank entry kept between starts, and a low window's list and picture
// parted with it. The offscreen screen is 1366 x 768, so the picture yields to the entries.
#include "app/setuptables.h"
#include "common/bodyhelpers.h"
#include "common/smallscreen.h"
#include "physics/xraydatabase.h"
#include "schedule/body.h"
#include "schedule/entryheight.h"
#include "schedule/scheduleedit.h"

#include <QApplication>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

using namespace BodyTest;

namespace {

void clearSettings()
{
    QSettings(QStringLiteral("zentrel"), QStringLiteral("window")).clear();
}

// Shown as start-up shows it: fitted into the screen first.
void showFitted(Body &body)
{
    body.fitIntoScreen();
    body.show();
}

} // namespace

class tst_EntryHeight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // First: no entry has been measured in this process yet.
    void wrongKeptHeightIsMeasuredAgain();
    void keptForItsLook();
    void keptValues_data();
    void keptValues();

private:
    QTemporaryDir m_dir;
};

void tst_EntryHeight::initTestCase()
{
    QVERIFY(m_dir.isValid());
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
    QVERIFY(configure(m_dir.path(), QByteArray()));
    SetupTables::instance().build();
}

void tst_EntryHeight::init()
{
    clearSettings();
}

void tst_EntryHeight::wrongKeptHeightIsMeasuredAgain()
{
    // Kept by an earlier start, but wrong: the window opens with it, then measures a blank
    // entry once it is up, keeps that and parts the list and the picture again.
    QWidget sameScreen;
    EntryHeight::keep(&sameScreen, 1);
    Body body;
    showFitted(body);
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    const int blank = ScheduleEdit().sizeHint().height();
    QTRY_COMPARE_WITH_TIMEOUT(EntryHeight::kept(&body), blank, 10000);
    const QList<int> checked = body.scheduleSplitter()->sizes();

    // As a window that measured before it opened.
    clearSettings();
    Body fresh;
    showFitted(fresh);
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(fresh.scheduleSplitter()->sizes(), checked);
    QCOMPARE(EntryHeight::kept(&fresh), blank);
    // With a height of 1 the picture would keep its full share.
    QVERIFY2(checked.at(1) < 190, qPrintable(QString::number(checked.at(1))));
}

void tst_EntryHeight::keptForItsLook()
{
    QWidget w;
    EntryHeight::keep(&w, 120);
    QCOMPARE(EntryHeight::kept(&w), 120);
    // Another font is another look, with nothing kept for it yet.
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 2);
    QApplication::setFont(larger);
    QCOMPARE(EntryHeight::kept(&w), 0);
    EntryHeight::keep(&w, 200);
    QApplication::setFont(font);
    QCOMPARE(EntryHeight::kept(&w), 120);
}

void tst_EntryHeight::keptValues_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("kept");
    QTest::newRow("a height") << 115 << 115;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("beyond any window") << EntryHeight::MaxHeight + 1 << 0;
}

void tst_EntryHeight::keptValues()
{
    QFETCH(int, stored);
    QWidget w;
    EntryHeight::keep(&w, stored);
    QTEST(EntryHeight::kept(&w), "kept");
}

int main(int argc, char **argv)
{
    return SmallScreen::runTest<tst_EntryHeight>(argc, argv, 1366, 768);
}

#include "tst_entryheight.moc"
