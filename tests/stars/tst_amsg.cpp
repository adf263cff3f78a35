/*
 * Feeds single text lines to AMsg::parse and checks the record it fills. One table holds lines
 * that must be accepted, with the expected value of each part: sender, receiver, command word,
 * kind and parameters. A second table holds lines that must be refused, with the header that is
 * still reported for them. Each row starts from a fresh record, so the rows share no state and can
 * run in any order or alone.
 */
#include "stars/amsg.h"

#include <QTest>

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which fills its table first; the test then runs once per row. Renaming one of a pair
// without the other breaks that link.
class tst_AMsg : public QObject
{
    Q_OBJECT
private slots:
    void defaultRecord();
    void parse_data();
    void parse();
    void invalid_data();
    void invalid();
};

// A record that has parsed nothing must be recognisable as such: not valid, NoType, id 0 and empty
// texts. The refused lines further down are held to much the same state.
void tst_AMsg::defaultRecord()
{
    const AMsg m;
    QVERIFY(!m.valid);
    QCOMPARE(m.type, AMsgType::NoType);
    // The cast gives both sides the type int, as QCOMPARE's template wants for its two arguments.
    QCOMPARE(qint32(m.id), 0);
    QVERIFY(m.params.isEmpty());
    QVERIFY(m.line.isEmpty() && m.from.isEmpty() && m.msg.isEmpty());
}

// A row streams its values in the order of the addColumn calls and with their types. Plain
// literals become QString, but the kind and the parameter list must be written as AMsgType and
// QStringList. The long run of similar strings makes a swapped pair easy to miss.
void tst_AMsg::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("fromNode");
    QTest::addColumn<QString>("fromCh");
    QTest::addColumn<QString>("fromFull");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("toNode");
    QTest::addColumn<QString>("toCh");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<AMsgType>("type");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("paramText");

    // The mark before the command word decides the kind and is dropped from msg: "_" gives Event,
    // "@" gives Ans, and no mark gives Ask.
    QTest::newRow("event") << "Dravik>Pelnor _EvEndMeas"
                           << "Dravik"
                           << "Dravik"
                           << ""
                           << "Dravik"
                           << "Pelnor"
                           << "Pelnor"
                           << ""
                           << "EvEndMeas" << AMsgType::Event << QStringList() << "";
    // The sender splits at the dot into node "Dravik" and channel "remote". paramText is the raw
    // rest after the command word, so it keeps its leading blank: " 5" beside the list { "5" }.
    QTest::newRow("answer from a channel") << "Dravik.remote>Pelnor @GetBlockNum 5"
                                           << "Dravik.remote"
                                           << "Dravik"
                                           << "remote"
                                           << "Dravik.remote"
                                           << "Pelnor"
                                           << "Pelnor"
                                           << ""
                                           << "GetBlockNum" << AMsgType::Ans << QStringList { "5" } << " 5";
    QTest::newRow("answer to a channel") << "System>Pelnor.ch @listnodes Dravik Pelnor"
                                         << "System"
                                         << "System"
                                         << ""
                                         << "System"
                                         << "Pelnor.ch"
                                         << "Pelnor"
                                         << "ch"
                                         << "listnodes" << AMsgType::Ans << QStringList { "Dravik", "Pelnor" }
                                         << " Dravik Pelnor";
    QTest::newRow("request") << "X>Pelnor Help IsBusy"
                             << "X"
                             << "X"
                             << ""
                             << "X"
                             << "Pelnor"
                             << "Pelnor"
                             << ""
                             << "Help" << AMsgType::Ask << QStringList { "IsBusy" } << " IsBusy";
    QTest::newRow("CR LF at the end removed") << "Dravik>Pelnor _EvEndMeas 1\r\n"
                                              << "Dravik"
                                              << "Dravik"
                                              << ""
                                              << "Dravik"
                                              << "Pelnor"
                                              << "Pelnor"
                                              << ""
                                              << "EvEndMeas" << AMsgType::Event << QStringList { "1" } << " 1";
    // Carriage returns go before the line is split, so one in the middle of a name or command
    // leaves "Pelnor" and "EvEndMeas" whole.
    QTest::newRow("CR inside removed") << "Dravik>Pel\rnor _EvEnd\rMeas"
                                       << "Dravik"
                                       << "Dravik"
                                       << ""
                                       << "Dravik"
                                       << "Pelnor"
                                       << "Pelnor"
                                       << ""
                                       << "EvEndMeas" << AMsgType::Event << QStringList() << "";
    QTest::newRow("quoted header") << "\"Dravik>Pelnor\" _EvEndMeas"
                                   << "Dravik"
                                   << "Dravik"
                                   << ""
                                   << "Dravik"
                                   << "Pelnor"
                                   << "Pelnor"
                                   << ""
                                   << "EvEndMeas" << AMsgType::Event << QStringList() << "";
    // The header is split at its first ">", so all that follows, "B>C", is the receiver.
    QTest::newRow("two > in header") << "A>B>C cmd"
                                     << "A"
                                     << "A"
                                     << ""
                                     << "A"
                                     << "B>C"
                                     << "B>C"
                                     << ""
                                     << "cmd" << AMsgType::Ask << QStringList() << "";
    // Only the first dot parts node from channel; later dots stay in the channel, here "b.c".
    QTest::newRow("channel with dots") << "A.b.c>B cmd"
                                       << "A.b.c"
                                       << "A"
                                       << "b.c"
                                       << "A.b.c"
                                       << "B"
                                       << "B"
                                       << ""
                                       << "cmd" << AMsgType::Ask << QStringList() << "";
    // from keeps the text as received, "A.", while fromFull is "A" without the dot because the
    // channel is empty.
    QTest::newRow("trailing dot") << "A.>B cmd"
                                  << "A."
                                  << "A"
                                  << ""
                                  << "A"
                                  << "B"
                                  << "B"
                                  << ""
                                  << "cmd" << AMsgType::Ask << QStringList() << "";
    // A blank after the command word opens a parameter even if nothing follows, so the list has
    // one empty item and is not itself empty.
    QTest::newRow("one trailing blank is one empty parameter") << "A>B cmd "
                                                               << "A"
                                                               << "A"
                                                               << ""
                                                               << "A"
                                                               << "B"
                                                               << "B"
                                                               << ""
                                                               << "cmd" << AMsgType::Ask << QStringList { "" } << " ";
    // The line is still valid, with an empty command word of kind Ask and no parameters. Without
    // any blank after the header, a line is refused instead, as the first row of invalid_data
    // shows.
    QTest::newRow("blanks alone after the header") << "A>B   "
                                                   << "A"
                                                   << "A"
                                                   << ""
                                                   << "A"
                                                   << "B"
                                                   << "B"
                                                   << ""
                                                   << "" << AMsgType::Ask << QStringList() << "";
    // Quotes hold "Cu foil" together as one parameter and are removed in params, but paramText
    // keeps them.
    QTest::newRow("quoted parameter") << "A>B SetComment \"Cu foil\" x"
                                      << "A"
                                      << "A"
                                      << ""
                                      << "A"
                                      << "B"
                                      << "B"
                                      << ""
                                      << "SetComment" << AMsgType::Ask << QStringList { "Cu foil", "x" }
                                      << " \"Cu foil\" x";
    QTest::newRow("only one mark removed") << "A>B @@x"
                                           << "A"
                                           << "A"
                                           << ""
                                           << "A"
                                           << "B"
                                           << "B"
                                           << ""
                                           << "@x" << AMsgType::Ans << QStringList() << "";
    QTest::newRow("empty answer keeps its blank") << "A>B @Foo "
                                                  << "A"
                                                  << "A"
                                                  << ""
                                                  << "A"
                                                  << "B"
                                                  << "B"
                                                  << ""
                                                  << "Foo" << AMsgType::Ans << QStringList { "" } << " ";
}

// QTEST compares a field with the column of the given name in the current row, so those strings
// must match the names given to addColumn.
void tst_AMsg::parse()
{
    QFETCH(QString, line);
    AMsg m;
    QVERIFY(m.parse(line));
    QVERIFY(m.valid);

    // The stored line is the input without its line-end characters, wherever they stood.
    QString clean = line;
    clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    QCOMPARE(m.line, clean);
    QTEST(m.from, "from");
    QTEST(m.fromNode, "fromNode");
    QTEST(m.fromCh, "fromCh");
    QTEST(m.fromFull, "fromFull");
    QTEST(m.to, "to");
    QTEST(m.toNode, "toNode");
    QTEST(m.toCh, "toCh");
    QTEST(m.msg, "msg");
    QTEST(m.type, "type");
    QTEST(m.params, "params");
    QTEST(m.paramText, "paramText");
    QFETCH(QStringList, params);
    // value(0) yields an empty string for an empty list, so this also covers lines without
    // parameters.
    QCOMPARE(m.firstParam, params.value(0));
    // content is what follows the header: for "A>B cmd" with the header "A>B" it is " cmd". Quoted
    // headers are left out, since the quotes take up room in the line that the header's length
    // does not count.
    if (!line.startsWith(QLatin1Char('"')))
        QCOMPARE(m.content, clean.mid(m.header.size()));
}

// The header column gives the first item of the line, which is reported even though the line is
// refused.
void tst_AMsg::invalid_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("header");

    QTest::newRow("header without command word") << "Dravik>Pelnor"
                                                 << "Dravik>Pelnor";
    QTest::newRow("no > in the first item") << "DravikPelnor _EvEndMeas 1"
                                            << "DravikPelnor";
    // The ">" must stand in the first item; one in a later item does not make a header.
    QTest::newRow("> only later in the line") << "Dravik Pelnor>X _EvEndMeas"
                                              << "Dravik";
    // The quotes are stripped, leaving an empty header, and a command word after it does not save
    // the line.
    QTest::newRow("empty quoted header") << "\"\" cmd"
                                         << "";
    QTest::newRow("empty line") << "\n"
                                << "";
}

// A refusal shows both in the return value and in valid, and leaves the other checked fields as in
// an unused record, so a caller finds no half-filled sender or command.
void tst_AMsg::invalid()
{
    QFETCH(QString, line);
    AMsg m;
    QVERIFY(!m.parse(line));
    QVERIFY(!m.valid);
    QTEST(m.header, "header");
    QVERIFY(m.from.isEmpty() && m.to.isEmpty() && m.msg.isEmpty());
    QVERIFY(m.params.isEmpty());
    QCOMPARE(m.type, AMsgType::NoType);
}

// This main creates no application object, so a test that needs an event loop or timers cannot
// simply be added here. The moc include below has to stay, as the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_APPLESS_MAIN(tst_AMsg)
#include "tst_amsg.moc"
