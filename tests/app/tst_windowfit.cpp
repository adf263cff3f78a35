// The main window on a 1366 x 768 screen (the offscreen platform made that size):
// it opens within the screen with the bottom bar, the status panel and three entries
// in view, and the picture below the list gives up its room for good when dragged away.
#include "app/config.h"
#include "app/mainwindow.h"
#include "app/setuptables.h"
#include "app/startup.h"
#include "common/bodyform.h"
#include "common/smallscreen.h"
#include "exec/execctrl.h"
#include "physics/xraydatabase.h"
#include "schedule/scanlayoutview.h"
#include "schedule/scheduleedit.h"
#include "widgets/logarea.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int ScreenWidth = 1366;
constexpr int ScreenHeight = 768;

// w lies wholly within the window's own area and is shown.
bool inView(const QWidget *w, const QWidget *window)
{
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    return w->isVisible() && QRect(QPoint(0, 0), window->size()).contains(r);
}

// Drags the splitter's handle down past the bottom of the picture.
void dragHandleDown(QSplitter *splitter)
{
    QWidget *handle = splitter->handle(1);
    const QPoint at = handle->rect().center();
    const QPoint far = at + QPoint(0, splitter->height());
    QMouseEvent press(
        QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, far, handle->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, far, handle->mapToGlobal(far), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

} // namespace

class tst_WindowFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensWithinTheScreen();
    void pictureGivesUpItsRoom();

private:
    QDir demo { QStringLiteral(ZENTREL_DEMO_DIR) };
};

void tst_WindowFit::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(ScreenWidth, ScreenHeight));
    Config::clear();
    QVERIFY(Config::readFile(demo.filePath(QStringLiteral("demo.cfg"))));
    // No server here, and the run history left alone.
    Config::parseArgs(QStringList { "zentrel", "-e" });
    XrayDataBase::load(QLatin1String(Startup::ElementTable));
    SetupTables::instance().build();
}

void tst_WindowFit::init()
{
    QSettings(QStringLiteral("zentrel"), QStringLiteral("window")).clear();
}

void tst_WindowFit::opensWithinTheScreen()
{
    MainWindow body;
    Ui_Body *ui = bodyUi(body);
    QSignalSpy loaded(&body, &Body::scheduleLoaded);
    QVERIFY(body.openSchedule(demo.filePath(QStringLiteral("demo.csv")), true));
    Startup::showMainWindow(*qApp, body);
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QVERIFY(loaded.count() == 1 || loaded.wait(20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The program's icon, on its other windows too.
    QVERIFY(!body.windowIcon().pixmap(32).isNull());
    QCOMPARE(body.logWindow()->windowIcon().cacheKey(), body.windowIcon().cacheKey());
    const QRect screen = body.screen()->availableGeometry();
    QVERIFY2(screen.contains(body.frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(body.x()).arg(body.y()).arg(body.width()).arg(body.height())));
    // The bottom bar, the top bar and the status panel.
    for (QWidget *w : std::initializer_list<QWidget *> { ui->LoadSchedule, ui->SaveSchedule, ui->Check, ui->NewAtTop,
             ui->Clear, ui->Go, ui->Stop, body.engine().ctrl() })
        QVERIFY2(inView(w, &body), qPrintable(w->objectName()));
    const auto undo = body.findChildren<QToolButton *>();
    QVERIFY(std::any_of(undo.cbegin(), undo.cend(),
        [&](const QToolButton *b) { return b->text() == QStringLiteral("Undo") && inView(b, &body); }));
    // The first three entries whole in the list's view.
    QVERIFY(body.entries().size() >= 3);
    QWidget *view = ui->MainScroll->viewport();
    // Once the list has laid them out, one under the other.
    QTRY_VERIFY(body.entries().at(2)->y() > body.entries().at(1)->y() + body.entries().at(1)->height() / 2);
    for (int i = 0; i < 3; ++i) {
        const ScheduleEdit *e = body.entries().at(i);
        const QRect r(e->mapTo(view, QPoint(0, 0)), QSize(1, e->height()));
        QVERIFY2(view->rect().contains(r),
            qPrintable(QStringLiteral("entry %1 at %2, %3 high in a view %4 high")
                           .arg(i + 1)
                           .arg(r.top())
                           .arg(r.height())
                           .arg(view->height())));
    }
    // The picture keeps what room is left, or none when that is too little to draw it.
    const int picture = body.scheduleSplitter()->sizes().at(1);
    QVERIFY2(picture == 0 || picture >= body.scanLayoutView()->minimumSizeHint().height(),
        qPrintable(QString::number(picture)));
}

void tst_WindowFit::pictureGivesUpItsRoom()
{
    int listHeight = 0;
    {
        MainWindow body;
        Startup::showMainWindow(*qApp, body);
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QSplitter *splitter = body.scheduleSplitter();
        const int before = splitter->sizes().at(0);
        dragHandleDown(splitter);
        QCOMPARE(splitter->sizes().at(1), 0);
        listHeight = splitter->sizes().at(0);
        QVERIFY(listHeight > before);
    }
    // The next window starts with the picture put away, as the user left it.
    MainWindow again;
    Startup::showMainWindow(*qApp, again);
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.scheduleSplitter()->sizes().at(1), 0);
    QCOMPARE(again.scheduleSplitter()->sizes().at(0), listHeight);
}

int main(int argc, char **argv)
{
    return SmallScreen::runTest<tst_WindowFit>(argc, argv, ScreenWidth, ScreenHeight);
}

#include "tst_windowfit.moc"
