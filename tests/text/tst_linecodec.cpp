/*
 * Checks the free functions that take lines of text apart and build them: items separated by white
 * space, comments after a hash, CSV fields, padding and file suffixes. Apart from splitWholeLine,
 * a test is a pair: a _data slot fills a table, and the slot of the same name runs once for each
 * row of it. The splitters return the remainder of the line and put the item into their second
 * argument, so a loop can feed the remainder back in until it is empty. The quoting functions are
 * also read back through the splitters, which holds the two directions together.
 */
#include "text/linecodec.h"
#include "text/secretmask.h"

#include <QDir>
#include <QTest>

// Many slots bear the name of the function they test, and within the class that name hides the
// free function. The calls therefore need the leading ::, without which the name would mean the
// slot.
class tst_LineCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitFirstItem_data();
    void splitFirstItem();
    void splitFirstItemBadQuotes_data();
    void splitFirstItemBadQuotes();
    void splitWholeLine();
    void quoteItem_data();
    void quoteItem();
    void stripComment_data();
    void stripComment();
    void isBlankLine_data();
    void isBlankLine();
    void splitFirstCsvField_data();
    void splitFirstCsvField();
    void csvRoundTrip_data();
    void csvRoundTrip();
    void quoteCsvField_data();
    void quoteCsvField();
    void padLeft_data();
    void padLeft();
    void replaceSuffix_data();
    void replaceSuffix();
};

void tst_LineCodec::splitFirstItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");

    QTest::newRow("empty line") << ""
                                << ""
                                << "";
    // Blanks alone are used up in one call and yield an empty item. A loop that runs until the
    // remainder is empty thus gets one empty item more from a line with trailing blanks.
    QTest::newRow("blanks only") << "   \t "
                                 << ""
                                 << "";
    QTest::newRow("rest keeps its leading blanks") << "  abc  def"
                                                   << "abc"
                                                   << "  def";
    QTest::newRow("single item") << "abc"
                                 << "abc"
                                 << "";
    QTest::newRow("tab separates") << "a\tb"
                                   << "a"
                                   << "\tb";
    QTest::newRow("quoted item with blanks") << "\"a b\" c"
                                             << "a b"
                                             << " c";
    // The item is empty here as it is for an empty line; only the remainder, " next", tells the
    // two cases apart.
    QTest::newRow("quoted empty item") << "\"\" next"
                                       << ""
                                       << " next";
    // The closing quote ends the item by itself, with no blank needed after it, so the next item
    // starts at once with "cd".
    QTest::newRow("quoted item glued to next") << "\"ab\"cd"
                                               << "ab"
                                               << "cd";
    // Without the C++ escapes the line is "a\" b. The quote after the backslash closes the item,
    // which keeps the backslash as its last character.
    QTest::newRow("backslash is not an escape") << "\"a\\\" b"
                                                << "a\\"
                                                << " b";
    QTest::newRow("trailing blanks stay in rest") << "k v  "
                                                  << "k"
                                                  << " v  ";
    // QChar::isSpace counts U+00A0 as a space, so a splitter built on it would cut this item after
    // the "a".
    QTest::newRow("no-break space is not white space")
        << QString::fromUtf8("a\u00a0b c") << QString::fromUtf8("a\u00a0b") << " c";
}

void tst_LineCodec::splitFirstItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    // Filled beforehand so that a splitter which leaves its argument alone when the item is empty
    // fails the rows that expect "".
    QString got = QStringLiteral("stale");
    QCOMPARE(::splitFirstItem(line, got), rest);
    QCOMPARE(got, item);
}

// Lines with unbalanced quotes still give an item and a remainder; the fault shows only as a debug
// message. The %1 in the message is filled in by the test, from the logged column or, where that
// is empty, from the line.
void tst_LineCodec::splitFirstItemBadQuotes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged"); // the line as the message shows it; empty: as it is

    const QString open = QStringLiteral("In a line [%1] item is started from quote but not ended by quote");
    const QString close = QStringLiteral("In a line [%1] item is started from not quote but ended by quote");
    QTest::newRow("unterminated quote takes the rest") << " \"ab cd"
                                                       << "ab cd"
                                                       << "" << open << "";
    // A quote that did not open the item does not close it either: it stays in the item as an
    // ordinary character.
    QTest::newRow("quote at end, nothing after") << "abc\""
                                                 << "abc\""
                                                 << "" << close << "";
    QTest::newRow("quote at end, blank after") << "abc\" def"
                                               << "abc\""
                                               << " def" << close << "";
    // A peer that echoes a key of this process: the developer log masks it.
    SecretMask::add({ QStringLiteral("sek-Zq9") });
    // The secret is registered while the table is built, so before the first row runs. Only the
    // message is masked: the item handed back still holds the whole key.
    QTest::newRow("a secret of the process is masked")
        << " \"ab sek-Zq9 cd" << "ab sek-Zq9 cd" << "" << open << " \"ab *** cd";
}

void tst_LineCodec::splitFirstItemBadQuotes()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    // The message is one string argument: the debug stream quotes it and escapes its quotes.
    QString shown = message.arg(logged.isEmpty() ? line : logged);
    // Follows what the debug stream does to a string: a line abc" appears in the message as
    // [abc\"], and the whole message then stands between two plain quotes.
    shown.replace(QLatin1Char('"'), QLatin1String("\\\""));
    // Must come before the call that logs. It is a check as well, since Qt Test fails a test whose
    // announced message does not arrive.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QLatin1Char('"') + shown + QLatin1Char('"')));
    QString got;
    QCOMPARE(::splitFirstItem(line, got), rest);
    QCOMPARE(got, item);
}

void tst_LineCodec::splitWholeLine()
{
    QString rest = QStringLiteral("Crystal \"Si 111\" 3.1355  4000 \"\" x");
    QStringList items;
    // The loop looks at the remainder and not at the item: the "" before the x gives an empty item
    // while " x" is still to be read.
    while (!rest.isEmpty()) {
        QString item;
        rest = ::splitFirstItem(rest, item);
        items << item;
    }
    // The extra parentheses keep the preprocessor from taking the commas of the list for
    // separators of macro arguments.
    QCOMPARE(items, (QStringList { "Crystal", "Si 111", "3.1355", "4000", "", "x" }));
}

// Quoting may change the text, since the item syntax has no escape for a quote. Hence a readBack
// column of its own, which differs from text where a quote or a line break was replaced.
void tst_LineCodec::quoteItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("a plain word stays bare") << "state=running"
                                             << "state=running"
                                             << "state=running";
    QTest::newRow("blanks are quoted") << "sample=Cu foil"
                                       << "\"sample=Cu foil\""
                                       << "sample=Cu foil";
    QTest::newRow("empty is a quoted empty item") << ""
                                                  << "\"\""
                                                  << "";
    QTest::newRow("a quote becomes an apostrophe") << "a\"b"
                                                   << "a'b"
                                                   << "a'b";
    // The replacement counts for the quoting too: the line break becomes a blank, and that blank
    // makes the quotes necessary.
    QTest::newRow("a line break becomes a blank") << "a\nb"
                                                  << "\"a b\""
                                                  << "a b";
    QTest::newRow("a leading quote cannot open an item") << "\"x y"
                                                         << "\"'x y\""
                                                         << "'x y";
}

void tst_LineCodec::quoteItem()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QFETCH(QString, readBack);
    QCOMPARE(::quoteItem(text), quoted);
    // Read back as one item among others.
    QString item;
    // The item appended behind shows that the quoted one ends where it should. The remainder keeps
    // its leading blank, which is why it is trimmed before the comparison.
    const QString rest = ::splitFirstItem(quoted + QStringLiteral(" next"), item);
    QCOMPARE(item, readBack);
    QCOMPARE(rest.trimmed(), QStringLiteral("next"));
}

void tst_LineCodec::stripComment_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("no comment") << "key value"
                                << "key value";
    QTest::newRow("comment cut") << "key value # note"
                                 << "key value ";
    QTest::newRow("whole line comment") << "# note"
                                        << "";
    QTest::newRow("hash inside quotes kept") << "key \"a#b\" # c"
                                             << "key \"a#b\" ";
    // The apostrophe opens a quote region that nothing closes, so the hash lies inside it and is
    // kept.
    QTest::newRow("hash after lone apostrophe kept") << "name Bob's # not a comment"
                                                     << "name Bob's # not a comment";
    // Either quote character closes a region, whichever opened it: the double quote opens it, the
    // apostrophe ends it, and the hash after that starts a comment.
    QTest::newRow("apostrophe closes a quote region") << "k \"a' # c"
                                                      << "k \"a' ";
    QTest::newRow("first hash only") << "a#b#c"
                                     << "a";
}

void tst_LineCodec::stripComment()
{
    QFETCH(QString, line);
    QFETCH(QString, stripped);
    QCOMPARE(::stripComment(line), stripped);
}

void tst_LineCodec::isBlankLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks and tabs") << " \t  " << true;
    QTest::newRow("comment only") << "   # comment" << true;
    QTest::newRow("text") << " x " << false;
    // Holds isBlankLine to the quoting rule of stripComment; cutting at the first hash regardless
    // of quotes would still leave a quote here, but not the same line.
    QTest::newRow("quoted hash is text") << "\"#\"" << false;
}

void tst_LineCodec::isBlankLine()
{
    QFETCH(QString, line);
    QFETCH(bool, blank);
    QCOMPARE(::isBlankLine(line), blank);
}

void tst_LineCodec::splitFirstCsvField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // fields taken until the remainder is empty

    QTest::newRow("plain fields") << "a,b,c" << QStringList { "a", "b", "c" };
    // A comma ends the field before it and starts none by itself, so an empty field after the last
    // comma is not reported. With two commas the first call leaves ",", the second leaves nothing:
    // two fields.
    QTest::newRow("single comma") << "," << QStringList { "" };
    QTest::newRow("two commas") << ",," << QStringList { "", "" };
    QTest::newRow("blanks kept") << " a , b" << QStringList { " a ", " b" };
    QTest::newRow("quoted comma") << "\"a,b\",c" << QStringList { "a,b", "c" };
    // Inside quotes a pair of quotes stands for one. Of the three quotes after hi the first two
    // are such a pair and the third closes the field.
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << QStringList { "say \"hi\"", "x" };
    QTest::newRow("text after closing quote dropped") << "\"ab\"zz,c" << QStringList { "ab", "c" };
    QTest::newRow("closing quote last") << "\"ab\"" << QStringList { "ab" };
    QTest::newRow("unterminated quote") << "\"ab,c" << QStringList { "ab,c" };
    // A quote has a meaning only as the first character of a field; further in it is plain text
    // and does not protect a comma.
    QTest::newRow("inner quote is ordinary") << "a\"b,c" << QStringList { "a\"b", "c" };
    QTest::newRow("quoted last field, no comma after junk") << "\"a\"b" << QStringList { "a" };
}

void tst_LineCodec::splitFirstCsvField()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QStringList got;
    QString rest = line;
    do {
        QString field = QStringLiteral("stale");
        rest = ::splitFirstCsvField(rest, field);
        got << field;
    } while (!rest.isEmpty() && got.size() < 100);
    // The bound of 100 in the loop above turns a splitter that never uses up its input into a
    // failed comparison here instead of an endless run.
    QCOMPARE(got, fields);
}

// No row may end with an empty field: the remainder is empty after the last comma, so the loop
// would stop without giving that field back.
void tst_LineCodec::csvRoundTrip_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << QStringList { "S001", "Cu", "Cu-0001.dat" };
    QTest::newRow("comma and quotes") << QStringList { "a,b", "\"", "say \"x\", y", "1,1,1,1" };
    QTest::newRow("blanks") << QStringList { " lead", "trail ", "in side" };
}

void tst_LineCodec::csvRoundTrip()
{
    QFETCH(QStringList, fields);
    QStringList quoted;
    for (const QString &f : fields)
        quoted << ::quoteCsvField(f);
    QString rest = quoted.join(QLatin1Char(','));
    QStringList back;
    while (!rest.isEmpty()) {
        QString field;
        rest = ::splitFirstCsvField(rest, field);
        back << field;
    }
    QCOMPARE(back, fields);
}

void tst_LineCodec::quoteCsvField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("comma wrapped") << "a,b"
                                   << "\"a,b\"";
    // The quote is doubled and the field then wrapped, which makes four quotes out of one.
    QTest::newRow("one quote") << "\""
                               << "\"\"\"\"";
    // Comma and quote each call for wrapping, but it is done once: a,"b becomes "a,""b".
    QTest::newRow("comma and quote wrapped once") << "a,\"b"
                                                  << "\"a,\"\"b\"";
    QTest::newRow("blanks untouched") << " a "
                                      << " a ";
}

void tst_LineCodec::quoteCsvField()
{
    QFETCH(QString, field);
    QFETCH(QString, quoted);
    QCOMPARE(::quoteCsvField(field), quoted);
}

void tst_LineCodec::padLeft_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");

    QTest::newRow("padded") << "123" << 5 << "00123";
    QTest::newRow("exact width") << "12345" << 5 << "12345";
    // The width is a minimum, so a longer text is not cut.
    QTest::newRow("longer unchanged") << "123456" << 5 << "123456";
    QTest::newRow("empty text") << "" << 3 << "000";
}

void tst_LineCodec::padLeft()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, padded);
    QCOMPARE(::padLeft(text, width, QLatin1Char('0')), padded);
}

void tst_LineCodec::replaceSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("keepOwn");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("replaced") << "/d/a.txt"
                              << "csv" << false << "a.csv";
    QTest::newRow("added") << "/d/a"
                           << "csv" << false << "a.csv";
    QTest::newRow("last suffix only") << "/d/a.b.txt"
                                      << "csv" << false << "a.b.csv";
    // With keepOwn the given suffix serves only as a default: blk.dat keeps its own, while blk
    // gets prm.
    QTest::newRow("own suffix kept") << "/d/blk.dat"
                                     << "prm" << true << "blk.dat";
    QTest::newRow("no own suffix, given one") << "/d/blk"
                                              << "prm" << true << "blk.prm";
}

void tst_LineCodec::replaceSuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(bool, keepOwn);
    QFETCH(QString, fileName);
    QCOMPARE(::replaceSuffix(path, suffix, keepOwn, false), fileName);
    // The last argument chooses between the bare file name and the path with its directory, so one
    // expected name serves both calls.
    QCOMPARE(::replaceSuffix(path, suffix, keepOwn, true), QStringLiteral("/d/") + fileName);
}

// Runs under a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in this source file itself.
QTEST_GUILESS_MAIN(tst_LineCodec)
#include "tst_linecodec.moc"
