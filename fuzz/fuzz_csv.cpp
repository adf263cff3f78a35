// Fuzzes the schedule CSV reader: a file read into real schedule entries, which are then
// validated, written back and read again. An entry that validates has no block of more
// points than the bound, so its estimates cannot overflow.

#include "fuzzbeamline.h"
#include "history/entryrecord.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"

#include <QCoreApplication>

namespace {

// Entries are heavy: inputs of more rows teach nothing new.
constexpr int MaxRows = 8;

// A row as it reads back from its line: line breaks turned into blanks, an empty last field gone.
QStringList asWritten(QStringList row)
{
    for (QString &f : row) {
        f.replace(QLatin1String("\r\n"), QLatin1String(" "));
        f.replace(QLatin1Char('\n'), QLatin1Char(' '));
        f.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    if (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBeamline::ensureLoaded();
    const QByteArray input = FuzzSupport::bytes(data, size);
    if (input.count('\n') >= MaxRows)
        return 0;

    const QString path = FuzzSupport::scratchPath(QStringLiteral("schedule.csv"));
    FuzzSupport::writeFile(path, input);

    Csv csv;
    QList<ScheduleEdit *> entries;
    FUZZ_CHECK(csv.readCsv(path, entries));
    QList<QStringList> rows;
    for (ScheduleEdit *e : entries) {
        if (e->validate()) {
            for (const EntryRecord::Block &b : EntryRecord::fromEntry(*e, 0).blocks)
                FUZZ_CHECK(b.points >= 0 && b.points <= ScheduleEdit::MaxPoints);
        }
        rows << e->toStringList();
        // The row codec gives back what it was given.
        FUZZ_CHECK(Csv::decodeRow(Csv::encodeRow(rows.last())) == asWritten(rows.last()));
    }

    // Written and read again, the entries make the same rows.
    const QString again = FuzzSupport::scratchPath(QStringLiteral("again.csv"));
    FUZZ_CHECK(csv.writeCsv(again, entries));
    QList<ScheduleEdit *> reread;
    FUZZ_CHECK(csv.readCsv(again, reread));
    FUZZ_CHECK(reread.size() == entries.size());
    for (int i = 0; i < reread.size(); ++i)
        FUZZ_CHECK(reread[i]->toStringList() == rows[i]);

    qDeleteAll(entries);
    qDeleteAll(reread);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
