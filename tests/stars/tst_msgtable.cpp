/*
 * Checks the table that maps message names to ids and descriptions and joins the names into the
 * text of the help command. Most checks use the standard table, and the rules for marked names use
 * a small one filled by hand.
 */
#include "stars/msgtable.h"

#include <QRegularExpression>
#include <QTest>

class tst_MsgTable : public QObject
{
    Q_OBJECT
private slots:
    void idOf_data();
    void idOf();
    void helpListFollowsOrderOfEntry();
    void descriptions();
    void duplicatesRefused();
    void helpListSkipsMarkedAndEmptyNames();
};

void tst_MsgTable::idOf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");

    QTest::newRow("Hello") << "Hello" << 0;
    QTest::newRow("IsBusy") << "IsBusy" << 2;
    QTest::newRow("Disconnected") << "Disconnected" << 4;
    // Ids do not follow the order of entry: EvStartMeas has 7 and EvEndDarkMeas 8, yet the help
    // list names EvEndDarkMeas first. A position in the table cannot stand in for the id.
    QTest::newRow("EvStartMeas entered after EvEndDarkMeas") << "EvStartMeas" << 7;
    QTest::newRow("EvEndDarkMeas") << "EvEndDarkMeas" << 8;
    QTest::newRow("EvErrChangerMove") << "EvErrChangerMove" << 14;
    QTest::newRow("listnodes entered after RemoteOn") << "listnodes" << 15;
    QTest::newRow("RemoteOn") << "RemoteOn" << 16;
    QTest::newRow("GetBlockNum") << "GetBlockNum" << 17;
    // 19 is what idOf returns for a name the table does not hold.
    QTest::newRow("lookup is case-sensitive") << "hello" << 19;
    QTest::newRow("unknown name") << "Foo" << 19;
    QTest::newRow("empty name") << "" << 19;
}

void tst_MsgTable::idOf()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    QCOMPARE(qint32(MsgTable::standard().idOf(name)), id);
}

void tst_MsgTable::helpListFollowsOrderOfEntry()
{
    QCOMPARE(MsgTable::standard().helpList(),
        QStringLiteral("Hello Help IsBusy Connected Disconnected EvChangerMoving EvMovingCurTh EvEndDarkMeas "
                       "EvStartMeas EvEndMeas EvStartQMeas EvEndQMeas EvErrStartXAFSMeas EvErrRemote "
                       "EvErrChangerMove RemoteOn listnodes GetBlockNum"));
}

void tst_MsgTable::descriptions()
{
    const MsgTable t = MsgTable::standard();
    QCOMPARE(t.descOf("Hello"), QStringLiteral("Answer greeting message"));
    QCOMPARE(t.descOf("Help"), QStringLiteral("Show help message"));
    QCOMPARE(t.descOf("IsBusy"), QStringLiteral("Answer if Pelnor is busy"));
    // A listed name without a description and an unknown name both give an empty text, so descOf
    // alone cannot tell them apart.
    QCOMPARE(t.descOf("EvEndMeas"), QString());
    QCOMPARE(t.descOf("Foo"), QString());
}

void tst_MsgTable::duplicatesRefused()
{
    MsgTable t = MsgTable::standard();
    const int before = t.entries().size();

    // The expected message must be registered before the call. The test also fails if it does not
    // arrive, so this line is a check in itself.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Duplicated id 7 \"Other\""));
    t.add(MsgId::EvStartMeas, "Other", "x");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Duplicated msg 18 \"Hello\""));
    // Here the id is free and the name is taken, the reverse of the case above; one clash is
    // enough for a refusal.
    t.add(MsgId(18), "Hello", "x");

    QCOMPARE(t.entries().size(), before);
    QCOMPARE(t.idOf("Other"), MsgId::NotFound);
    QCOMPARE(t.descOf("Hello"), QStringLiteral("Answer greeting message"));

    // Id 18 is accepted now, so the refused entry has not used it up.
    t.add(MsgId(18), "Extra", "an extra entry");
    QCOMPARE(t.entries().size(), before + 1);
    QCOMPARE(qint32(t.idOf("Extra")), 18);
}

void tst_MsgTable::helpListSkipsMarkedAndEmptyNames()
{
    MsgTable t;
    t.add(MsgId(1), "A");
    t.add(MsgId(2), "@B");
    t.add(MsgId(3), "_C");
    t.add(MsgId(4), "");
    t.add(MsgId(5), "D");
    QCOMPARE(t.helpList(), QStringLiteral("A D"));
}

// Nothing here needs an event loop, so no application object is created.
QTEST_APPLESS_MAIN(tst_MsgTable)
#include "tst_msgtable.moc"
