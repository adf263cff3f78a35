/*
 * Drives LogArea through log(), vlog() and its check boxes, then reads back the text view and the
 * log file. Every logged message gets a time stamp in front, which differs from run to run, so the
 * tests either strip it with messages() or check that it lies between two clock readings. Tests
 * that write a file name one in their own temporary directory, which is removed when the test
 * returns. The helpers find child widgets by object name and turn view and file into plain lists
 * of lines, so both can be compared in the same way.
 */
#include "widgets/logarea.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTranslator>

namespace {
// Matches the 23 characters of a stamp such as "24/03/05 17:08:09.045: ". The anchor limits it to
// the start of a line, so a time inside a message survives, and a continuation line without a
// stamp is left as it is.
const QRegularExpression Stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: "));

// This lookup and the two below return null for an unknown object name, and their callers use the
// result directly. The names must match those given in LogArea.
QTextEdit *view(LogArea &a)
{
    return a.findChild<QTextEdit *>(QStringLiteral("LogDisp"));
}
QCheckBox *box(LogArea &a, const char *name)
{
    return a.findChild<QCheckBox *>(QString::fromLatin1(name));
}
QLineEdit *fileName(LogArea &a)
{
    return a.findChild<QLineEdit *>(QStringLiteral("LogFileName"));
}

// The view's lines without the empty block that follows the last line break.
QStringList lines(LogArea &a)
{
    QStringList out = view(a)->toPlainText().split(QLatin1Char('\n'));
    // "x\n" splits into "x" and "", and the last entry goes. An empty text splits into a single
    // "", so it ends up as an empty list.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}
// Lines with their time stamps removed, so that only the messages are compared.
QStringList messages(const QStringList &ls)
{
    QStringList out;
    // Taken by value because remove() changes the string in place.
    for (QString l : ls)
        out << l.remove(Stamp);
    return out;
}
// A file that cannot be opened gives an empty list, just like an empty file, so tests that care
// about the difference ask QFile::exists() as well.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}
// Searches from the top and returns the text colour at the start of the first line that ends with
// the message, or an invalid colour if there is none. Within one test no message should be the
// ending of another, or the wrong line may answer.
QColor colourOfLine(LogArea &a, const QString &msg)
{
    for (QTextBlock b = view(a)->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().endsWith(msg))
            return b.begin().fragment().charFormat().foreground().color();
    }
    return QColor();
}
} // namespace

class tst_LogArea : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void lineFormat();
    void keepsAtMostLimit_data();
    void keepsAtMostLimit();
    void insertsAtCursor_data();
    void insertsAtCursor();
    void keepsUserSelection();
    void writeToFollowsCheckBox();
    void unopenableFileIsSkipped_data();
    void unopenableFileIsSkipped();
    void vlogFollowsVerbose();
    void japaneseCaptions();
};

void tst_LogArea::initialState()
{
    // The name is made from the clock during construction, so it is bracketed by readings taken
    // just before and after.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss"));
    LogArea a;
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss"));

    QCOMPARE(a.windowTitle(), QStringLiteral("Log Area"));
    QCOMPARE(a.size(), QSize(578, 275));
    QVERIFY(view(a)->toPlainText().isEmpty());
    QVERIFY(!view(a)->isReadOnly());
    QCOMPARE(box(a, "IsWriteTo")->text(), QStringLiteral("Write To"));
    QCOMPARE(box(a, "IsWriteTo")->isChecked(), false);
    QCOMPARE(box(a, "KeepAtEnd")->text(), QStringLiteral("Keep at End"));
    QCOMPARE(box(a, "KeepAtEnd")->isChecked(), true);
    QCOMPARE(box(a, "Verbose")->text(), QStringLiteral("Verbose"));
    QCOMPARE(box(a, "Verbose")->isChecked(), false);

    // Default log file: log-yyMMdd-hhmmss.dat in the working directory, shown as an absolute path.
    const QFileInfo info(fileName(a)->text());
    QVERIFY(info.isAbsolute());
    QCOMPARE(info.absolutePath(), QDir::current().absolutePath());
    // In "log-240305-170809.dat" this skips the 4 characters "log-" and takes the 13 of
    // "240305-170809". Putting the name together again from that part checks the prefix and the
    // suffix.
    const QString stamp = info.fileName().mid(4, 13);
    QVERIFY2(info.fileName() == QStringLiteral("log-%1.dat").arg(stamp), qPrintable(info.fileName()));
    // Comparing as text works because the fields have a fixed width and run from year down to
    // second.
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(stamp));
}

void tst_LogArea::lineFormat()
{
    // Two-digit year, 24-hour clock, milliseconds, then ": ".
    QCOMPARE(LogArea::logLine(QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9, 45)), QStringLiteral("msg")),
        QStringLiteral("24/03/05 17:08:09.045: msg"));

    LogArea a;
    // An empty message leaves the bare stamp, whose length is used below to cut the stamp off each
    // line.
    const QString before = LogArea::logLine(QDateTime::currentDateTime(), QString());
    a.log(QStringLiteral("plain"));
    a.log(QStringLiteral("coloured"), QColor(Qt::red));
    const QString after = LogArea::logLine(QDateTime::currentDateTime(), QString());

    const QStringList ls = lines(a);
    QCOMPARE(messages(ls), QStringList({ "plain", "coloured" }));
    for (const QString &l : ls) {
        const QString stamp = l.left(before.size());
        QVERIFY2(Stamp.match(l).hasMatch() && stamp >= before && stamp <= after, qPrintable(l));
    }
    // A message logged without a colour is expected in black.
    QCOMPARE(colourOfLine(a, QStringLiteral("plain")), QColor(Qt::black));
    QCOMPARE(colourOfLine(a, QStringLiteral("coloured")), QColor(Qt::red));
}

void tst_LogArea::keepsAtMostLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("below the limit all stay") << 3 << QStringList({ "a", "b" }) << QStringList({ "a", "b" });
    QTest::newRow("one past the limit drops the first")
        << 3 << QStringList({ "a", "b", "c", "d" }) << QStringList({ "b", "c", "d" });
    // The limit counts lines, not messages: three calls make the four lines a, b, c and d, so a is
    // dropped.
    QTest::newRow("a message with line breaks takes several lines")
        << 3 << QStringList({ "a", "b\nc", "d" }) << QStringList({ "b", "c", "d" });
    QTest::newRow("limit 0 keeps everything")
        << 0 << QStringList({ "a", "b", "c", "d" }) << QStringList({ "a", "b", "c", "d" });

    QStringList many;
    for (int i = 1; i <= 2001; ++i)
        many << QString::number(i);
    // The list runs from 1 to 2001, and mid(1) leaves the 2000 entries from 2 to 2001.
    QTest::newRow("2001st line of 2000 pushes out the first") << 2000 << many << many.mid(1);
}

void tst_LogArea::keepsAtMostLimit()
{
    QFETCH(int, limit);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, kept);

    // The limit is given to the constructor, so it is in force from the first line on.
    LogArea a(nullptr, limit);
    for (const QString &m : logged)
        a.log(m);
    // Comparing the whole list checks the order and which end was trimmed, not just the number of
    // lines.
    QCOMPARE(messages(lines(a)), kept);
}

void tst_LogArea::insertsAtCursor_data()
{
    QTest::addColumn<bool>("keepAtEnd");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("cursorAtEnd");

    // The line goes where the cursor is in both cases; "Keep at End" only moves the cursor after it.
    QTest::newRow("not kept at end: lines follow each other at the cursor")
        << false << QStringList({ "a", "x", "y", "b", "c" }) << false;
    // The cursor stands before b, so x goes in there; then the cursor jumps to the end and y lands
    // after c. In the row above it stays behind x, so y follows x directly.
    QTest::newRow("kept at end: first line at the cursor, next at the end")
        << true << QStringList({ "a", "x", "b", "c", "y" }) << true;
}

void tst_LogArea::insertsAtCursor()
{
    QFETCH(bool, keepAtEnd);
    QFETCH(QStringList, expected);
    QFETCH(bool, cursorAtEnd);

    LogArea a;
    // Even with the box off, a, b and c come out in order, because the cursor of an empty view is
    // already at the end and moves along with each insertion.
    box(a, "KeepAtEnd")->setChecked(keepAtEnd);
    a.log(QStringLiteral("a"));
    a.log(QStringLiteral("b"));
    a.log(QStringLiteral("c"));
    // The user clicks at the start of the second line.
    QTextCursor c = view(a)->textCursor();
    // Blocks are numbered from 0, so 1 is the second line. textCursor() returns a copy, which has
    // no effect on the view until it is set again.
    c.setPosition(view(a)->document()->findBlockByNumber(1).position());
    view(a)->setTextCursor(c);

    a.log(QStringLiteral("x"));
    a.log(QStringLiteral("y"));
    QCOMPARE(messages(lines(a)), expected);
    // characterCount() includes the separator that closes the last block, so the last position a
    // cursor can take is one less.
    const bool atEnd = view(a)->textCursor().position() == view(a)->document()->characterCount() - 1;
    QCOMPARE(atEnd, cursorAtEnd);
}

// Inserting text through a cursor with a selection replaces the selected text. Logging must
// therefore add its line without wiping out what the user has marked or changing its colour.
void tst_LogArea::keepsUserSelection()
{
    LogArea a;
    box(a, "KeepAtEnd")->setChecked(false);
    a.log(QStringLiteral("first"), QColor(Qt::blue));
    a.log(QStringLiteral("second"), QColor(Qt::blue));
    // The user selects the whole first line, for instance to copy it.
    QTextCursor c(view(a)->document()->findBlockByNumber(0));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view(a)->setTextCursor(c);

    a.log(QStringLiteral("new"), QColor(Qt::red));
    // Only the presence of the three messages is checked, so this test does not fix where the new
    // line goes relative to the selection.
    const QString all = view(a)->toPlainText();
    QVERIFY2(all.contains(QStringLiteral(": first")) && all.contains(QStringLiteral(": second")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral(": new")), qPrintable(all));
    QCOMPARE(colourOfLine(a, QStringLiteral("second")), QColor(Qt::blue));
    QTextCursor firstLine(view(a)->document()->findBlockByNumber(0));
    // charFormat() describes the character before the cursor, so one step to the right reads the
    // first character of the line.
    firstLine.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(firstLine.charFormat().foreground().color(), QColor(Qt::blue));
}

void tst_LogArea::writeToFollowsCheckBox()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("log.dat"));
    const QString other = dir.filePath(QStringLiteral("other.dat"));

    LogArea a;
    fileName(a)->setText(first);
    a.log(QStringLiteral("unchecked"));
    // The file must not even be created while the box is off, although a name is already set.
    QVERIFY(!QFile::exists(first));

    box(a, "IsWriteTo")->setChecked(true);
    a.log(QStringLiteral("Cu Kα 試料"));
    // The file is read as soon as log() returns, so the line has to be written out by then and not
    // held in a buffer.
    QCOMPARE(fileLines(first), QStringList({ lines(a).last() })); // same text and stamp as shown, UTF-8

    box(a, "IsWriteTo")->setChecked(false);
    a.log(QStringLiteral("off again"));
    // Lines logged while the box was off are not made up for later; the next check shows the same
    // after it is switched on again.
    QCOMPARE(messages(fileLines(first)), QStringList({ "Cu Kα 試料" }));

    box(a, "IsWriteTo")->setChecked(true);
    a.log(QStringLiteral("on again"));
    QCOMPARE(messages(fileLines(first)), QStringList({ "Cu Kα 試料", "on again" }));

    // A new name takes effect with the next line; the old file is left as it was.
    fileName(a)->setText(other);
    a.log(QStringLiteral("elsewhere"));
    QCOMPARE(messages(fileLines(other)), QStringList({ "elsewhere" }));
    QCOMPARE(fileLines(first).size(), 2);

    // Appending also continues a file that existed before the program started.
    LogArea b;
    fileName(b)->setText(first);
    box(b, "IsWriteTo")->setChecked(true);
    b.log(QStringLiteral("second window"));
    // This window has written nothing to the file before, so keeping the two earlier lines shows
    // that it opens for appending and does not truncate.
    QCOMPARE(messages(fileLines(first)), QStringList({ "Cu Kα 試料", "on again", "second window" }));
}

void tst_LogArea::unopenableFileIsSkipped_data()
{
    QTest::addColumn<QString>("name"); // relative to a fresh temporary directory; "" stays empty

    QTest::newRow("empty name") << QString();
    QTest::newRow("a directory") << QStringLiteral(".");
    // Opening a file for writing does not create missing folders, so this fails even though the
    // temporary directory itself is writable.
    QTest::newRow("missing folder") << QStringLiteral("no/such/log.dat");
}

void tst_LogArea::unopenableFileIsSkipped()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    LogArea a;
    // filePath() with an empty name would give the directory itself, which is already the second
    // row, so the empty name is passed on as it is.
    fileName(a)->setText(name.isEmpty() ? QString() : dir.filePath(name));
    box(a, "IsWriteTo")->setChecked(true);
    a.log(QStringLiteral("still shown"));
    QCOMPARE(messages(lines(a)), QStringList({ "still shown" }));
    // The failed attempt must leave nothing behind, neither a file nor a newly made folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void tst_LogArea::vlogFollowsVerbose()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log.dat"));

    LogArea a;
    fileName(a)->setText(path);
    box(a, "IsWriteTo")->setChecked(true);

    // Writing is already switched on here, so the missing file shows that a suppressed message
    // skips the file as well as the view.
    a.vlog(QStringLiteral("quiet"), QColor(Qt::red));
    QVERIFY(view(a)->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(path));

    box(a, "Verbose")->setChecked(true);
    a.vlog(QStringLiteral("verbose"), QColor(Qt::red));
    // The earlier message does not turn up now: what vlog() suppresses is dropped, not kept until
    // the box is checked.
    QCOMPARE(messages(lines(a)), QStringList({ "verbose" }));
    QCOMPARE(colourOfLine(a, QStringLiteral("verbose")), QColor(Qt::red));
    QCOMPARE(messages(fileLines(path)), QStringList({ "verbose" }));
}

void tst_LogArea::japaneseCaptions()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    QCoreApplication::installTranslator(&ja);
    LogArea a;
    // The captions were set during construction, so they stay Japanese once the translator is
    // removed.
    QCoreApplication::removeTranslator(&ja);

    // The window title is translated here along with the check boxes.
    QCOMPARE(a.windowTitle(), QStringLiteral("ログ表示"));
    QCOMPARE(box(a, "IsWriteTo")->text(), QStringLiteral("記録する"));
    QCOMPARE(box(a, "KeepAtEnd")->text(), QStringLiteral("最終行維持"));
    QCOMPARE(box(a, "Verbose")->text(), QStringLiteral("詳細も表示"));
}

// Creates the QApplication that the widgets need and runs the private slots in the order they are
// declared.
QTEST_MAIN(tst_LogArea)
#include "tst_logarea.moc"
