// Recoloured widgets paint through one palette per set of colours, and look as they did.
#include "widgets/sharedpalettestyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <memory>

class tst_SharedPaletteStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharesEqualColours();
    void paintsAsBefore_data();
    void paintsAsBefore();
    void installsOnce();
};

namespace {
// As an entry is coloured: a palette of its own each time, the same colours.
QPalette runColours(const QColor &c)
{
    QPalette p;
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Button, QPalette::Base })
        p.setColor(role, c);
    return p;
}

QImage rendered(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}
} // namespace

void tst_SharedPaletteStyle::sharesEqualColours()
{
    SharedPaletteStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QColor running(255, 200, 200);
    QPalette first = runColours(running);
    const QPalette second = runColours(running);
    QVERIFY(first.cacheKey() != second.cacheKey());

    const QPalette a = style.shared(first);
    const QPalette b = style.shared(second);
    QCOMPARE(a.cacheKey(), b.cacheKey());
    QCOMPARE(b, second);
    QCOMPARE(b.color(QPalette::Button), running);

    const QPalette done = style.shared(runColours(QColor(200, 255, 200)));
    QVERIFY(done.cacheKey() != a.cacheKey());
    QCOMPARE(done.color(QPalette::Window), QColor(200, 255, 200));

    first.setCurrentColorGroup(QPalette::Disabled);
    QCOMPARE(style.shared(first).currentColorGroup(), QPalette::Disabled);
    QCOMPARE(style.shared(first).cacheKey(), a.cacheKey());
}

void tst_SharedPaletteStyle::paintsAsBefore_data()
{
    QTest::addColumn<std::function<QWidget *()>>("make");
    QTest::newRow("selector") << std::function<QWidget *()>([] {
        auto *box = new QComboBox;
        box->addItems({ QStringLiteral("Quick"), QStringLiteral("Step") });
        return box;
    });
    QTest::newRow("button") << std::function<QWidget *()>([] { return new QPushButton(QStringLiteral("Go")); });
    QTest::newRow("check box") << std::function<QWidget *()>([] { return new QCheckBox(QStringLiteral("dark")); });
    QTest::newRow("field") << std::function<QWidget *()>([] { return new QLineEdit(QStringLiteral("q1.dat")); });
}

void tst_SharedPaletteStyle::paintsAsBefore()
{
    QFETCH(std::function<QWidget *()>, make);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    SharedPaletteStyle shared(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QColor &c : { QColor(255, 200, 200), QColor(200, 255, 200), QColor(255, 255, 150) }) {
        const std::unique_ptr<QWidget> plain(make());
        const std::unique_ptr<QWidget> through(make());
        plain->setStyle(fusion.get());
        through->setStyle(&shared);
        for (QWidget *w : { plain.get(), through.get() }) {
            w->setPalette(runColours(c));
            w->resize(120, 30);
        }
        // Twice: the second paint comes from the pixmap cache.
        QCOMPARE(rendered(*through), rendered(*plain));
        QCOMPARE(rendered(*through), rendered(*plain));
    }
}

void tst_SharedPaletteStyle::installsOnce()
{
    const QString name = QApplication::style()->name();
    SharedPaletteStyle::install();
    QStyle *installed = QApplication::style();
    QVERIFY(qobject_cast<SharedPaletteStyle *>(installed));
    QCOMPARE(qobject_cast<SharedPaletteStyle *>(installed)->baseStyle()->name(), name);
    SharedPaletteStyle::install();
    QCOMPARE(QApplication::style(), installed);
}

QTEST_MAIN(tst_SharedPaletteStyle)
#include "tst_sharedpalettestyle.moc"
