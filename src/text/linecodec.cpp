/*
 * Splits and builds text lines in two unrelated syntaxes, one parted by white space and one by
 * commas, and adds small helpers for padding and file names. Both splitters hand back the first
 * piece through an output argument and return the rest, so a caller walks a line by feeding the
 * remainder in again. The output is cleared before the input is read, so the two must not be the
 * same string object.
 */
#include "linecodec.h"

#include "text/logexcerpt.h"
#include "text/repeatthrottle.h"
#include "text/secretmask.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>

namespace {

// The ASCII white space that \s matches without Unicode properties.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

const QChar Quote = QLatin1Char('"');

// Every received Stars line passes here: a peer that repeats a bad line must not fill
// the developer log, nor one line of a megabyte go into it whole.
void debugOddQuote(const char *what, const QString &line)
{
    static RepeatThrottle throttle;
    static QElapsedTimer clock;
    static QMutex clockMutex;
    qint64 now = 0;
    {
        QMutexLocker lock(&clockMutex);
        if (!clock.isValid())
            clock.start();
        now = clock.elapsed();
    }
    int skipped = 0;
    // Both messages share this throttle, so a run of one kind can also hold back the other.
    if (!throttle.admit(now, &skipped))
        return;
    // The line may echo a key of this process.
    qDebug() << RepeatThrottle::withSkipped(
        QString::fromLatin1(what).arg(plainExcerpt(SecretMask::apply(line))), skipped);
}

} // namespace

QString splitFirstItem(const QString &line, QString &item)
{
    item.clear();
    const int n = line.size();
    int f = 0;
    while (f < n && isSpace(line[f]))
        ++f;
    if (f >= n)
        return QString();

    if (line[f] == Quote) {
        const int p = line.indexOf(Quote, f + 1);
        if (p >= 0) {
            item = line.mid(f + 1, p - f - 1);
            // The remainder starts right after the closing quote, with or without white space: "a
            // b"c gives the item a b and the remainder c.
            return line.mid(p + 1);
        }
        debugOddQuote("In a line [%1] item is started from quote but not ended by quote", line);
        item = line.mid(f + 1);
        return QString();
    }

    int w = f;
    while (w < n && !isSpace(line[w]))
        ++w;
    item = line.mid(f, w - f);
    if (item.endsWith(Quote))
        debugOddQuote("In a line [%1] item is started from not quote but ended by quote", line);
    return w < n ? line.mid(w) : QString();
}

QString stripComment(const QString &line)
{
    bool inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // One flag serves both marks, so an odd count of them before a # keeps it: don't #1 comes
        // back whole.
        if (c == Quote || c == QLatin1Char('\''))
            inQuotes = !inQuotes;
        else if (c == QLatin1Char('#') && !inQuotes)
            return line.left(i);
    }
    return line;
}

bool isBlankLine(const QString &line)
{
    return stripComment(line).simplified().isEmpty();
}

QString quoteItem(const QString &text)
{
    QString item = text;
    bool blank = item.isEmpty();
    for (QChar &c : item) {
        if (c == Quote)
            c = QLatin1Char('\'');
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
        // Tested after the replacement, so a control character turned into a blank also forces the
        // quotes: a, tab, b becomes "a b".
        blank = blank || isSpace(c);
    }
    return blank ? Quote + item + Quote : item;
}

QString splitFirstCsvField(const QString &line, QString &field)
{
    field.clear();
    if (line.startsWith(QLatin1Char(',')))
        return line.mid(1);

    if (!line.startsWith(Quote)) {
        const int p = line.indexOf(QLatin1Char(','));
        if (p >= 0) {
            field = line.left(p);
            return line.mid(p + 1);
        }
        field = line;
        return QString();
    }

    // A quote inside the field is undecided until the next character: a second quote makes it a
    // literal one, anything else ends the field. From "a""b",c come the field a"b and the
    // remainder c.
    bool quotePending = false;
    int i = 1;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quotePending) {
            if (c == Quote)
                quotePending = true;
            else
                field.append(c);
        } else if (c == Quote) {
            field.append(Quote);
            quotePending = false;
        } else {
            break;
        }
    }
    if (i >= line.size())
        return QString();
    // Text between the closing quote and the next comma is dropped.
    const int p = line.indexOf(QLatin1Char(','), i);
    return p >= 0 ? line.mid(p + 1) : QString();
}

QString quoteCsvField(QString field)
{
    if (field.isEmpty())
        return field;
    if (field.contains(Quote)) {
        field.replace(Quote, QLatin1String("\"\""));
        return Quote + field + Quote;
    }
    if (field.contains(QLatin1Char(',')))
        return Quote + field + Quote;
    return field;
}

QString padLeft(const QString &text, int width, QChar fill)
{
    // Text already at or over the width is returned uncut; 7 padded to 3 with 0 gives 007.
    const int missing = width - text.size();
    return missing > 0 ? QString(missing, fill) + text : text;
}

QString replaceSuffix(const QString &path, const QString &suffix, bool keepOwnSuffix, bool absolute)
{
    const QFileInfo info(path);
    const QString own = info.suffix();
    const QString s = (keepOwnSuffix && !own.isEmpty()) ? own : suffix;
    // Only the last suffix goes: a.b.txt with dat becomes a.b.dat, so the suffix is passed without
    // its dot.
    const QFileInfo result(QDir(info.absolutePath()), info.completeBaseName() + QLatin1Char('.') + s);
    return absolute ? result.absoluteFilePath() : result.fileName();
}
