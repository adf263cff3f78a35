// Fuzzes the line codec: white-space items, comments and CSV fields.

#include "fuzzsupport.h"
#include "text/linecodec.h"

#include <QStringList>

namespace {

// Every split must shorten the rest, or a reader's loop would never end.
void splitAllItems(const QString &line)
{
    QString rest = line;
    while (!rest.isEmpty()) {
        QString item;
        const QString next = splitFirstItem(rest, item);
        FUZZ_CHECK(next.size() < rest.size());
        FUZZ_CHECK(rest.endsWith(next));
        FUZZ_CHECK(item.size() <= rest.size());
        rest = next;
    }
}

QStringList splitAllCsvFields(const QString &line)
{
    QStringList fields;
    QString rest = line;
    while (!rest.isEmpty()) {
        QString field;
        const QString next = splitFirstCsvField(rest, field);
        FUZZ_CHECK(next.size() < rest.size());
        FUZZ_CHECK(rest.endsWith(next));
        fields << field;
        rest = next;
    }
    return fields;
}

// A quoted field reads back as itself, alone, first in a line, or before an empty field.
void quotedReadsBack(const QString &field, const QString &tail)
{
    const QString quoted = quoteCsvField(field);
    QString back;
    QString rest = splitFirstCsvField(quoted, back);
    FUZZ_CHECK(back == field);
    FUZZ_CHECK(rest.isEmpty());

    rest = splitFirstCsvField(quoted + QLatin1Char(',') + tail, back);
    FUZZ_CHECK(back == field);
    FUZZ_CHECK(rest == tail);

    const QStringList two = splitAllCsvFields(quoted + QLatin1Char(',') + quoteCsvField(tail));
    FUZZ_CHECK(two.value(0) == field);
    FUZZ_CHECK(tail.isEmpty() ? two.size() == 1 : (two.size() == 2 && two.value(1) == tail));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QStringList lines = text.split(QLatin1Char('\n'));

    for (const QString &line : lines) {
        splitAllItems(line);
        const QString stripped = stripComment(line);
        FUZZ_CHECK(line.startsWith(stripped));
        FUZZ_CHECK(isBlankLine(line) == stripped.simplified().isEmpty());
        splitAllCsvFields(line);
        padLeft(line, 12, QLatin1Char('0'));
    }

    // The first line and the rest as two fields of one row.
    const int cut = text.indexOf(QLatin1Char('\n'));
    const QString first = cut < 0 ? text : text.left(cut);
    const QString tail = cut < 0 ? QString() : text.mid(cut + 1);
    quotedReadsBack(first, tail);
    quotedReadsBack(text, QString());
    return 0;
}
