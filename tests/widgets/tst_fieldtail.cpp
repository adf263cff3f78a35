// A narrow field shows the end of its text while it has no focus, and the whole text
// in its tool tip.
#include "widgets/fieldtail.h"

#include <QLineEdit>
#include <QTest>

class tst_FieldTail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endInView();
};

void tst_FieldTail::endInView()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    edit->setFixedWidth(60);
    new FieldTail(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = QStringLiteral("/tmp/zentrel-demo.abcdef/night/demo.csv");

    edit->setText(path);
    QCOMPARE(edit->toolTip(), path);
    QCOMPARE(edit->cursorPosition(), int(path.size()));
    edit->setText(path + QStringLiteral(".bak"));

    // Being edited, the cursor stays where the user put it; leaving the field shows the end again.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(edit->toolTip(), QStringLiteral("x") + path + QStringLiteral(".bak"));
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(edit->cursorPosition(), int(edit->text().size()));
}

QTEST_MAIN(tst_FieldTail)
#include "tst_fieldtail.moc"
