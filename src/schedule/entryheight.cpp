#include "entryheight.h"

#include "schedule/scheduleedit.h"
#include "widgets/windowplace.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace {

const QString KeyFormat = QStringLiteral("mainWindow/entryHeight/%1");

// What the height depends on besides the form: the language of its texts, the font, the
// style and the screen.
QString lookOf(const QWidget *w)
{
    const QString look = QStringList { QLatin1String(qVersion()),
        QCoreApplication::translate("ScheduleEdit", "Holder No."), QApplication::font().toString(),
        QApplication::style()->name(), QString::number(w->devicePixelRatioF()), QString::number(w->logicalDpiY()) }
                             .join(QLatin1Char('|'));
    return QString::fromLatin1(QCryptographicHash::hash(look.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QSettings settings()
{
    return QSettings(QLatin1String(WindowPlace::SettingsOrganisation), QLatin1String(WindowPlace::SettingsFile));
}

// The heights this process has measured, by look.
QHash<QString, int> &measuredHeights()
{
    static QHash<QString, int> heights;
    return heights;
}

int keptFor(const QString &look)
{
    bool ok = false;
    const int h = settings().value(KeyFormat.arg(look)).toInt(&ok);
    return ok && h > 0 && h <= EntryHeight::MaxHeight ? h : 0;
}

} // namespace

int EntryHeight::measure(const QWidget *w)
{
    const QString look = lookOf(w);
    int h = measuredHeights().value(look);
    if (h == 0) {
        h = ScheduleEdit().sizeHint().height();
        measuredHeights().insert(look, h);
    }
    if (keptFor(look) != h)
        settings().setValue(KeyFormat.arg(look), h);
    return h;
}

int EntryHeight::measuredHere(const QWidget *w)
{
    return measuredHeights().value(lookOf(w));
}

int EntryHeight::kept(const QWidget *w)
{
    return keptFor(lookOf(w));
}

void EntryHeight::keep(const QWidget *w, int height)
{
    settings().setValue(KeyFormat.arg(lookOf(w)), height);
}
