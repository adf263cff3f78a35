/*
 * Checks the FileSelect form and its FileSelectDialog: defaults, resolving of the start directory,
 * layout, choosing a file, dropping files and translated captions. Qt Test calls initTestCase
 * first, which points HOME at m_home, so paths that start from the home directory lead into a
 * temporary folder in all later tests. The form's child widgets are reached by object name, and a
 * chosen or dropped file is checked twice, in the fileSelected signal and in the line edit.
 */
#include "widgets/fileselect.h"
#include "widgets/fileselectdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Runs with HOME pointing at a temporary directory holding "data" and "run~1".
class tst_FileSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogDefaults();
    void startDirectory_data();
    void startDirectory();
    void form();
    void setupAndSelect();
    void drops_data();
    void drops();
    void japaneseCaptions();

private:
    // Being a member, the directory lasts as long as the test object and is deleted with it, so
    // HOME stays valid for every test.
    QTemporaryDir m_home;
};

namespace {
// findChild() returns null when no child has this type and object name. The callers use the result
// directly, so the names "Select" and "Selected" have to match those set by the form.
QPushButton *selectButton(FileSelect &f)
{
    return f.findChild<QPushButton *>(QStringLiteral("Select"));
}
QLineEdit *selected(FileSelect &f)
{
    return f.findChild<QLineEdit *>(QStringLiteral("Selected"));
}
} // namespace

void tst_FileSelect::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("data")));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("run~1")));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // If the home directory did not follow HOME, the run would stop here, since Qt Test runs no
    // test functions after a failed initTestCase.
    QCOMPARE(QDir::homePath(), m_home.path());
}

void tst_FileSelect::dialogDefaults()
{
    FileSelectDialog d;
    QCOMPARE(d.nameFilters(), QStringList({ "any (*, *.*)" }));
    QCOMPARE(d.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(d.fileMode(), QFileDialog::ExistingFile);
    // Nothing has been set on the dialog, so the home directory is its own default.
    QCOMPARE(d.directory().absolutePath(), m_home.path());
}

void tst_FileSelect::startDirectory_data()
{
    QTest::addColumn<QString>("dir"); // "$HOME" stands for the temporary home
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty is home") << QString() << "$HOME";
    QTest::newRow("tilde alone is home") << "~"
                                         << "$HOME";
    QTest::newRow("~/data is below home") << "~/data"
                                          << "$HOME/data";
    QTest::newRow("absolute folder as given") << "$HOME/data"
                                              << "$HOME/data";
    // Only a tilde at the start stands for home. Replacing it anywhere would turn the existing
    // folder "run~1" into a path that does not exist.
    QTest::newRow("tilde inside a name stays") << "$HOME/run~1"
                                               << "$HOME/run~1";
}

void tst_FileSelect::startDirectory()
{
    QFETCH(QString, dir);
    QFETCH(QString, expected);
    // The placeholder is filled in before the call, so the dialog sees a real absolute path and
    // never the text "$HOME".
    dir.replace(QStringLiteral("$HOME"), m_home.path());
    expected.replace(QStringLiteral("$HOME"), m_home.path());

    QCOMPARE(FileSelectDialog::startDirectory(dir), expected);
    FileSelectDialog d;
    // A new dialog already starts at home, so the rows that expect home would pass even if the
    // setter did nothing. Moving to the root first rules that out.
    d.setStartDirectory(QStringLiteral("/"));
    d.setStartDirectory(dir);
    QCOMPARE(d.directory().absolutePath(), expected);
}

void tst_FileSelect::form()
{
    FileSelect f;
    QCOMPARE(f.windowTitle(), QStringLiteral("File Select"));
    QCOMPARE(selectButton(f)->text(), QStringLiteral("Select"));
    auto *grid = qobject_cast<QGridLayout *>(f.layout());
    QVERIFY(grid);
    QCOMPARE(grid->contentsMargins(), QMargins());
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), selectButton(f));
    QCOMPARE(grid->itemAtPosition(0, 1)->widget(), selected(f));
    // Drops land on the frame, not in the line edit.
    QVERIFY(f.acceptDrops());
    // A QLineEdit accepts drops by default, so this has to be switched off for a drop over it to
    // reach the parent frame.
    QVERIFY(!selected(f)->acceptDrops());
}

void tst_FileSelect::setupAndSelect()
{
    const QString file = QDir(m_home.path()).filePath(QStringLiteral("data/block.prm"));
    QFile touch(file);
    QVERIFY(touch.open(QIODevice::WriteOnly));
    touch.close();

    FileSelect f;
    // The first call uses different values throughout, so the checks below show that a second
    // setup replaces mode, filters and directory instead of adding to them.
    f.setup(QFileDialog::AcceptOpen, QFileDialog::AnyFile, { "x (*.x)" }, QString());
    const QStringList filters { "Block Def (*.prm)", "any (*, *.*)" };
    f.setup(QFileDialog::AcceptSave, QFileDialog::ExistingFile, filters, QStringLiteral("~/data"));
    QFileDialog *d = f.dialog();
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(d->nameFilters(), filters);
    QCOMPARE(d->directory().absolutePath(), m_home.path() + QStringLiteral("/data"));

    // "Select" shows the dialog without blocking the rest of the program.
    selectButton(f)->click();
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());

    // Choosing a file in the dialog fills the line edit and is reported once, however often setup ran.
    QSignalSpy spy(&f, &FileSelect::fileSelected);
    // In save mode the dialog asks before overwriting a file that exists, which would hold up the
    // test. Open mode with ExistingFile needs the file to be there, which is why it was created
    // above.
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->selectFile(file);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object;
    // invokeMethod returns false if that fails.
    QVERIFY(QMetaObject::invokeMethod(d, "accept"));
    // setup ran twice above, so a connection added on each call would give 2 here.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), file);
    QCOMPARE(selected(f)->text(), file);
    QVERIFY(!d->isVisible());
}

void tst_FileSelect::drops_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("expected"); // empty: nothing is taken

    const QList<QUrl> two { QUrl::fromLocalFile(QStringLiteral("/data/a.prm")),
        QUrl::fromLocalFile(QStringLiteral("/data/b.prm")) };
    QTest::newRow("several files: the first is taken") << two << true << "/data/a.prm";
    // %20 becomes a space, %23 a "#", and the three bytes %E8%A9%A6 are the UTF-8 form of one
    // character. A bare "#" in the URL would start a fragment and cut the name short.
    QTest::newRow("encoded name is decoded")
        << QList<QUrl> { QUrl(QStringLiteral("file:///data/Cu%20ref%23%E8%A9%A6.prm")) } << true
        << QStringLiteral("/data/Cu ref#試.prm");
    QTest::newRow("hidden widget takes nothing") << two << false << QString();
    QTest::newRow("no URLs") << QList<QUrl>() << true << QString();
    // Only a file URL has a local path, so the path part of this one must not be mistaken for a
    // local file.
    QTest::newRow("remote URL is no file here")
        << QList<QUrl> { QUrl(QStringLiteral("http://example.org/data/a.prm")) } << true << QString();
}

void tst_FileSelect::drops()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, shown);
    QFETCH(QString, expected);

    FileSelect f;
    f.setup(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, { "any (*, *.*)" }, QString());
    // A widget starts out hidden, so without show() the same drop must leave the form unchanged.
    if (shown)
        f.show();
    QSignalSpy spy(&f, &FileSelect::fileSelected);

    QMimeData data;
    data.setUrls(urls);
    // A drop arrives after the drag has entered the frame.
    QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &enter);
    QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &drop);

    // Taking nothing means both no signal and an untouched line edit.
    if (expected.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(selected(f)->text(), QString());
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), expected);
        QCOMPARE(selected(f)->text(), expected);
    }
}

void tst_FileSelect::japaneseCaptions()
{
    QTranslator ja;
    // A path starting with ":/" names a Qt resource, so loading fails unless the translation is
    // built into the test program.
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QCoreApplication::installTranslator(&ja);
    FileSelect f;
    // With the translator gone before the checks, the Japanese caption can only have been set
    // while the form was being constructed.
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(selectButton(f)->text(), QStringLiteral("選択"));
    QCOMPARE(f.windowTitle(), QStringLiteral("File Select")); // window titles stay English
}

QTEST_MAIN(tst_FileSelect)
#include "tst_fileselect.moc"
