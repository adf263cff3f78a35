/*
 * Feeds argument lists and config files from the test data directory to Config, then compares the
 * entries it stores and the answers of its lookups. parseArgs() and readFile() append to one list
 * shared by the whole process, so the list is emptied before each test function and each data row.
 * The parsing tests compare whole entries in order as compact text, while the include tests
 * compare names alone, which is enough to show which lines were read and when.
 */
#include "app/config.h"
#include "common/argvlist.h"
#include "common/testdata.h"

#include <QDir>
#include <QTest>

namespace {

// "name|value|rest" per entry, compact to compare.
QStringList entryTexts()
{
    // An entry named -root with value D:/data and rest "D:/data x" becomes -root|D:/data|D:/data
    // x. The rest is not trimmed here, so blanks at either end count in the comparison.
    QStringList out;
    for (const ConfigEntry &e : Config::entries())
        out << e.name + QLatin1Char('|') + e.value + QLatin1Char('|') + e.rest;
    return out;
}

QStringList entryNames()
{
    QStringList out;
    for (const ConfigEntry &e : Config::entries())
        out << e.name;
    return out;
}

} // namespace

class tst_Config : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void parseArgs_data();
    void parseArgs();
    void fileLines();
    void lookups();
    void optionsAndFileKeys();
    void includesAndCommentBlocks();
    void includeCycle_data();
    void includeCycle();
    void missingFile();
};

// If this fails, Qt Test runs none of the test functions. Plain names such as lookups.cfg are
// opened from this directory too.
void tst_Config::initTestCase()
{
    // INCLUDE names are relative to the working directory.
    QVERIFY(QDir::setCurrent(TestData::dir()));
}

// Qt Test calls this before every test function and every data row, so missingFile() can expect an
// empty list whatever ran earlier.
void tst_Config::init()
{
    Config::clear();
}

void tst_Config::parseArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("program path skipped") << QStringList { "/usr/bin/zentrel" } << QStringList {};
    // The value is the first word after the option, the rest is all words up to the next option:
    // -root gets D:/data and "D:/data x".
    QTest::newRow("six arguments") << QStringList { "prog", "-c", "my.cfg", "-root", "D:/data", "x", "-e" }
                                   << QStringList { "-c|my.cfg|my.cfg", "-root|D:/data|D:/data x", "-e||" };
    // Here the list begins with an option and still yields an entry for it, so the first argument
    // is not dropped by its position alone.
    QTest::newRow("option as next argument gives empty value")
        << QStringList { "-c", "-e" } << QStringList { "-c||", "-e||" };
    // The argument -5 is used twice: as the value of -x, and as an option of its own that takes
    // foo. The rest of -x stays empty because -5 also begins the next option.
    QTest::newRow("negative number is a value but starts an option")
        << QStringList { "-x", "-5", "foo" } << QStringList { "-x|-5|", "-5|foo|foo" };
    QTest::newRow("leading full stop is a value") << QStringList { "-x", "-.5" } << QStringList { "-x|-.5|", "-.5||" };
    QTest::newRow("lone minus is no value") << QStringList { "-x", "-" } << QStringList { "-x||", "-||" };
    // U+0663 is an Arabic-Indic digit, so the check for a number after the minus goes by Unicode
    // digits and not by 0 to 9.
    QTest::newRow("non-ASCII digit is a value")
        << QStringList { "-x", QString::fromUtf8("-\u0663") }
        << QStringList { "-x|" + QString::fromUtf8("-\u0663|"), QString::fromUtf8("-\u0663||") };
    QTest::newRow("non-ASCII letter is no value")
        << QStringList { "-x", QString::fromUtf8("-\u00e9") } << QStringList { "-x||", QString::fromUtf8("-\u00e9||") };
    QTest::newRow("last option has no value") << QStringList { "prog", "-config" } << QStringList { "-config||" };
}

void tst_Config::parseArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, entries);
    ArgvList argv(args);
    Config::parseArgs(argv.argc(), argv.argv());
    QCOMPARE(entryTexts(), entries);
    for (const ConfigEntry &e : Config::entries())
        QCOMPARE(e.key, e.name.toUpper());
}

void tst_Config::fileLines()
{
    // The expected entries keep file order and the spelling of each name, so Repeat, REPEAT and
    // repeat remain three entries. A # between double quotes belongs to the value, and text after
    // the closing quote is left in the rest only.
    QVERIFY(Config::readFile(QStringLiteral("lookups.cfg")));
    // Comment lines and blank lines add nothing; comments are cut, quotes stay in rest.
    QCOMPARE(entryTexts(),
        (QStringList {
            "Stars_IP|10.0.0.5|  10.0.0.5",
            "STARS_IP|192.168.1.2| 192.168.1.2 ",
            "Repeat|one| one",
            "REPEAT|two words| \"two words\"   ",
            "repeat|three| three ",
            "EmptyKey||",
            "Quoted|a # b| \"a # b\" tail",
            "Name|Bob's| Bob's # not a comment after an apostrophe",
            "-e||",
        }));
}

void tst_Config::lookups()
{
    QVERIFY(Config::readFile(QStringLiteral("lookups.cfg")));

    QCOMPARE(Config::value(QStringLiteral("stars_ip"), QStringLiteral("localhost")), QStringLiteral("192.168.1.2"));
    QCOMPARE(Config::value(QStringLiteral("STARS_PORT"), QStringLiteral("6057")), QStringLiteral("6057"));
    QCOMPARE(Config::value(QStringLiteral("Repeat"), QString()), QStringLiteral("three"));
    // values() returns the rest of each matching entry in file order, with blanks and quotes kept,
    // unlike value().
    QCOMPARE(Config::values(QStringLiteral("rEpEaT")), (QStringList { " one", " \"two words\"   ", " three " }));
    QCOMPARE(Config::values(QStringLiteral("Absent")), QStringList());

    // A key with nothing after it has an empty value, not the default.
    QCOMPARE(Config::value(QStringLiteral("EmptyKey"), QStringLiteral("def")), QString());
    // One empty string means the key is there without a value; an absent key gives an empty list.
    QCOMPARE(Config::values(QStringLiteral("EmptyKey")), QStringList { QString() });

    // argValue and hasOption compare names exactly.
    QCOMPARE(Config::argValue(QStringLiteral("Quoted"), QStringLiteral("def")), QStringLiteral("a # b"));
    QCOMPARE(Config::argValue(QStringLiteral("quoted"), QStringLiteral("def")), QStringLiteral("def"));
    QCOMPARE(Config::argValue(QStringLiteral("STARS_IP"), QString()), QStringLiteral("192.168.1.2"));
    QCOMPARE(Config::argValue(QStringLiteral("Stars_IP"), QString()), QStringLiteral("10.0.0.5"));
    QVERIFY(Config::hasOption(QStringLiteral("-e")));
    QVERIFY(!Config::hasOption(QStringLiteral("-E")));
    QVERIFY(!Config::hasOption(QStringLiteral("stars_ip")));
}

void tst_Config::optionsAndFileKeys()
{
    const QStringList args { "prog", "-root", "/data/a", "-Root", "/data/b" };
    ArgvList argv(args);
    Config::parseArgs(argv.argc(), argv.argv());

    // Options read like keys: value() compares in upper case, argValue() exactly.
    QCOMPARE(Config::value(QStringLiteral("-ROOT"), QString()), QStringLiteral("/data/b"));
    QCOMPARE(Config::argValue(QStringLiteral("-root"), QString()), QStringLiteral("/data/a"));
    QCOMPARE(Config::argValue(QStringLiteral("-ROOT"), QStringLiteral("none")), QStringLiteral("none"));
    QVERIFY(!Config::hasOption(QStringLiteral("-e")));

    // File lines come after the options: a file key written -e counts as the option.
    QVERIFY(Config::readFile(QStringLiteral("lookups.cfg")));
    QVERIFY(Config::hasOption(QStringLiteral("-e")));
    // Reading a file appends to the list, so the options stay in front.
    QCOMPARE(Config::entries().first().name, QStringLiteral("-root"));
}

void tst_Config::includesAndCommentBlocks()
{
    // The message must be announced before the read that causes it. Qt Test also fails the test if
    // it does not come, so this line checks the report as well as silencing it.
    QTest::ignoreMessage(QtDebugMsg, "Can't open config file :  \"missing.cfg\"");
    QVERIFY(Config::readFile(QStringLiteral("outer.cfg")));
    // The included file's comment block ends with that file; INCLUDE inside a block is skipped;
    // a missing include is reported and reading goes on.
    QCOMPARE(entryNames(), (QStringList { "First", "Inner", "After", "Shown", "Last" }));
    // Both directives steer the reader and leave no entry behind.
    QVERIFY(!Config::hasOption(QStringLiteral("%COMMENT")));
    QVERIFY(!Config::hasOption(QStringLiteral("INCLUDE")));
}

void tst_Config::includeCycle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");

    QTest::newRow("file includes itself")
        << "self.cfg" << QStringList { "Self", "Self2" } << "Include cycle, not read again : \"self.cfg\"";
    // The names show the path: A is read, B is entered, its include of ./cycle_a.cfg is refused,
    // then B2 and A2 follow as each file is read to its end. The differing spelling shows that
    // files are not told apart by the text of their names.
    QTest::newRow("cycle through another file, other spelling")
        << "cycle_a.cfg" << QStringList { "A", "B", "B2", "A2" } << "Include cycle, not read again : \"./cycle_a.cfg\"";
    // Only a file still being read counts as a cycle, so Inner is read twice. The empty message
    // means that none is expected.
    QTest::newRow("same file twice in a row is no cycle")
        << "twice.cfg" << QStringList { "Inner", "Between", "Inner" } << QString();
    // Opened, the name would read the file itself again, under an identity of its own each time.
    QTest::newRow("name with a NUL is not opened") << "nul_self.cfg" << QStringList { "Nul", "After" }
                                                   << "Can't open config file :  \"nul_self.cfg\\u0000\\u0000x\"";
}

void tst_Config::includeCycle()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    if (!message.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    // A refused include does not make the outer read fail.
    QVERIFY(Config::readFile(file));
    QCOMPARE(entryNames(), names);
}

void tst_Config::missingFile()
{
    QTest::ignoreMessage(QtDebugMsg, "Can't open config file :  \"no-such.cfg\"");
    // A file that cannot be opened gives false and adds nothing, so the lookup below falls back to
    // its default.
    QVERIFY(!Config::readFile(QStringLiteral("no-such.cfg")));
    QVERIFY(Config::entries().isEmpty());
    QCOMPARE(Config::value(QStringLiteral("STARS_IP"), QStringLiteral("localhost")), QStringLiteral("localhost"));
}

QTEST_GUILESS_MAIN(tst_Config)
#include "tst_config.moc"
