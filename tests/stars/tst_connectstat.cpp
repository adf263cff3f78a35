/*
 * Checks how a ConnectStat drives a label and a button handed to it through setWidgets: the
 * caption and background shown for a state, and whether a click emits askConnect or askDisconnect.
 * The table-driven tests come in pairs, where the _data function fills the rows and the test of
 * the same name runs once per row. Each run builds its own widgets and ConnectStat on the stack,
 * so no state passes from row to row. The last pair adds the retrying flag and the failure text,
 * which change how a state is shown.
 */
#include "stars/connectstat.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_ConnectStat : public QObject
{
    Q_OBJECT
private slots:
    void showsState_data();
    void showsState();
    void unknownStateChangesNothingOnScreen();
    void buttonAsksByState_data();
    void buttonAsksByState();
    void retryingAndFailure_data();
    void retryingAndFailure();
};

void tst_ConnectStat::showsState_data()
{
    // The values streamed into a row must follow the columns in this order and type. Plain string
    // literals are stored as QString, which is why the text columns have that type.
    QTest::addColumn<ConnectStat::Stat>("stat");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<QString>("labelStyle");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("buttonStyle");

    QTest::newRow("disconnected") << ConnectStat::Disconnected << "Disconnected"
                                  << "background-color: rgb(176, 192, 192);"
                                  << "Connect"
                                  << "background-color: rgb(96, 255, 181);";
    QTest::newRow("connecting") << ConnectStat::Connecting << "Connecting"
                                << "background-color: rgb(255, 243, 162);"
                                << "Connecting"
                                << "background-color: rgb(240, 240, 240);";
    QTest::newRow("connected") << ConnectStat::Connected << "Connected"
                               << "background-color: rgb(211, 255, 241);"
                               << "Disconnect"
                               << "background-color: rgb(255, 255, 128);";
}

void tst_ConnectStat::showsState()
{
    QFETCH(ConnectStat::Stat, stat);
    // "set-up" matches no expected caption, so a row passes only if ConnectStat has written both
    // texts itself, in the Disconnected row too.
    QLabel label("set-up");
    QPushButton button("set-up");
    ConnectStat cs;
    cs.setWidgets(&label, &button);
    cs.setStat(stat);

    QCOMPARE(cs.stat(), stat);
    // QTEST fetches the named column on its own, so these four columns need no QFETCH above.
    QTEST(label.text(), "labelText");
    QTEST(label.styleSheet(), "labelStyle");
    QTEST(button.text(), "buttonText");
    QTEST(button.styleSheet(), "buttonStyle");
}

void tst_ConnectStat::unknownStateChangesNothingOnScreen()
{
    QLabel label;
    QPushButton button;
    ConnectStat cs;
    cs.setWidgets(&label, &button);
    cs.setStat(ConnectStat::Connected);
    // 7 is none of the three states in the tables. The number is stored as given, but the captions
    // drawn for Connected stay: stat() returns 7 while the label still reads "Connected".
    cs.setStat(ConnectStat::Stat(7));

    QCOMPARE(qint32(cs.stat()), 7);
    QCOMPARE(label.text(), QStringLiteral("Connected"));
    QCOMPARE(button.text(), QStringLiteral("Disconnect"));

    // Without widgets the state is still kept.
    ConnectStat bare;
    bare.setStat(ConnectStat::Connecting);
    QCOMPARE(bare.stat(), ConnectStat::Connecting);
}

void tst_ConnectStat::buttonAsksByState_data()
{
    QTest::addColumn<ConnectStat::Stat>("stat");
    QTest::addColumn<bool>("asksConnect");

    QTest::newRow("disconnected asks to connect") << ConnectStat::Disconnected << true;
    QTest::newRow("connecting asks to disconnect") << ConnectStat::Connecting << false;
    QTest::newRow("connected asks to disconnect") << ConnectStat::Connected << false;
}

void tst_ConnectStat::buttonAsksByState()
{
    QFETCH(ConnectStat::Stat, stat);
    QFETCH(bool, asksConnect);
    QLabel label;
    QPushButton button;
    ConnectStat cs;
    cs.setWidgets(&label, &button);
    cs.setStat(stat);
    // The spies are attached after setStat, so they count what the click causes and nothing from
    // the set-up.
    QSignalSpy connectSpy(&cs, &ConnectStat::askConnect);
    QSignalSpy disconnectSpy(&cs, &ConnectStat::askDisconnect);

    button.click();
    QCOMPARE(connectSpy.count(), asksConnect ? 1 : 0);
    // Both counts are compared, so a click that emitted both signals would fail as well.
    QCOMPARE(disconnectSpy.count(), asksConnect ? 0 : 1);
}

void tst_ConnectStat::retryingAndFailure_data()
{
    QTest::addColumn<ConnectStat::Stat>("stat");
    QTest::addColumn<bool>("retrying");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<QString>("labelStyle");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<bool>("asksConnect");

    const QString grey = "background-color: rgb(176, 192, 192);";
    const QString yellow = "background-color: rgb(255, 243, 162);";
    const QString red = "background-color: rgb(255, 192, 192);";
    QTest::newRow("failure shown while disconnected") << ConnectStat::Disconnected << false << "Connection refused"
                                                      << "Failed" << red << "Connect" << true;
    // Retrying turns the button round while the state is still Disconnected: a click now emits
    // askDisconnect, which lets the user end the tries.
    QTest::newRow("reconnecting offers disconnect") << ConnectStat::Disconnected << true << ""
                                                    << "Reconnecting" << yellow << "Disconnect" << false;
    QTest::newRow("reconnecting hides the failure") << ConnectStat::Disconnected << true << "Connection refused"
                                                    << "Reconnecting" << yellow << "Disconnect" << false;
    // Connecting wins over the retrying flag: the label reads "Connecting", not "Reconnecting".
    QTest::newRow("a try's handshake shows connecting") << ConnectStat::Connecting << true << ""
                                                        << "Connecting" << yellow << "Connecting" << false;
    QTest::newRow("connected hides an old failure") << ConnectStat::Connected << false << "Connection refused"
                                                    << "Connected"
                                                    << "background-color: rgb(211, 255, 241);"
                                                    << "Disconnect" << false;
    QTest::newRow("cleared failure") << ConnectStat::Disconnected << false << ""
                                     << "Disconnected" << grey << "Connect" << true;
}

void tst_ConnectStat::retryingAndFailure()
{
    QFETCH(ConnectStat::Stat, stat);
    QFETCH(bool, retrying);
    QFETCH(QString, failure);
    QFETCH(bool, asksConnect);
    QLabel label;
    QPushButton button;
    ConnectStat cs;
    cs.setWidgets(&label, &button);
    // An older text is set first so that the row's own text has to replace it. In the "cleared
    // failure" row the empty text must bring back "Disconnected" and an empty tool tip.
    cs.setFailure(QStringLiteral("an older failure"));
    cs.setRetrying(retrying);
    cs.setFailure(failure);
    // The state comes last and must be combined with the flag and text stored before it. In the
    // connected row that means neither the red background nor the tool tip may remain.
    cs.setStat(stat);

    QTEST(label.text(), "labelText");
    QTEST(label.styleSheet(), "labelStyle");
    QTEST(button.text(), "buttonText");
    // The reason stays readable on the label while disconnected.
    QCOMPARE(label.toolTip(), stat == ConnectStat::Disconnected ? failure : QString());

    QSignalSpy connectSpy(&cs, &ConnectStat::askConnect);
    QSignalSpy disconnectSpy(&cs, &ConnectStat::askDisconnect);
    button.click();
    QCOMPARE(connectSpy.count(), asksConnect ? 1 : 0);
    QCOMPARE(disconnectSpy.count(), asksConnect ? 0 : 1);
}

// Labels and buttons need a QApplication, which QTEST_MAIN creates. The .moc include must follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_ConnectStat)
#include "tst_connectstat.moc"
