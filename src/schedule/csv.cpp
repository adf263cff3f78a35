#include "csv.h"

#include "schedule/scheduleedit.h"
#include "text/linecodec.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString CommentMark = QStringLiteral("#");
const QString Quote = QStringLiteral("\"");
const QChar ByteOrderMark(0xFEFF);

// Writes head (bytes kept as they are) and the rows through a save file: the
// target is replaced only once everything is on disk.
bool saveWhole(const QString &path, const QByteArray &head, const QList<QStringList> &rows, const char *operation)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "Can't open" << path << operation;
        return false;
    }
    file.write(head);
    file.setTextModeEnabled(true);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    if (!head.isEmpty() && !head.endsWith('\n'))
        out << '\n';
    for (const QStringList &row : rows)
        out << Csv::encodeRow(row) << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qDebug() << "Can't write" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

} // namespace

Csv::Csv(QObject *parent)
    : QObject(parent)
{ }

void Csv::deliverPostedEvents(QObject *entry)
{
    // Only the entry's own: the window's updates and the list's layout wait for the event loop,
    // which does each once however many entries a turn builds.
    QCoreApplication::sendPostedEvents(entry);
    for (QObject *o : entry->findChildren<QObject *>())
        QCoreApplication::sendPostedEvents(o);
}

QString Csv::csvFilePath(const QString &filePath)
{
    return replaceSuffix(filePath, QStringLiteral("csv"), false, true);
}

QString Csv::encodeRow(const QStringList &contents)
{
    QStringList fields;
    fields.reserve(contents.size());
    for (QString f : contents) {
        // A line break would split the entry into two rows.
        f.replace(QLatin1String("\r\n"), QLatin1String(" "));
        f.replace(QLatin1Char('\n'), QLatin1Char(' '));
        f.replace(QLatin1Char('\r'), QLatin1Char(' '));
        fields.append(quoteCsvField(f));
    }
    // A row whose first field begins with "#" would read back as a comment; one
    // that begins with U+FEFF would, at the start of a file, read as a byte-order mark.
    if (!fields.isEmpty() && (fields.first().startsWith(CommentMark) || fields.first().startsWith(ByteOrderMark)))
        fields.first() = Quote + fields.first() + Quote;
    return fields.join(QLatin1Char(','));
}

QList<QStringList> Csv::readRows(QTextStream &in)
{
    QList<QStringList> rows;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(CommentMark) || line.trimmed().isEmpty())
            continue;
        rows.append(decodeRow(line));
    }
    return rows;
}

bool Csv::writeRows(const QString &filePath, const QList<QStringList> &rows)
{
    return saveWhole(csvFilePath(filePath), QByteArray(), rows, "to write");
}

bool Csv::appendRows(const QString &filePath, const QList<QStringList> &rows)
{
    QByteArray old;
    QFile existing(filePath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            qDebug() << "Can't open" << filePath << "to append";
            return false;
        }
        old = existing.readAll();
        existing.close();
    }
    return saveWhole(filePath, old, rows, "to append");
}

bool Csv::readRows(const QString &filePath, QList<QStringList> &rows)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open" << filePath << "to read";
        return false;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    rows.append(readRows(in));
    return true;
}

void Csv::writeHeader(QTextStream &out)
{
    Q_UNUSED(out)
}

void Csv::writeCsvLine(QTextStream &out, const QStringList &contents)
{
    out << encodeRow(contents) << '\n';
    out.flush();
}

QStringList Csv::readCsvLine(const QString &line)
{
    return decodeRow(line);
}

QStringList Csv::decodeRow(const QString &line)
{
    QStringList fields;
    QString rest = line;
    QString field;
    while (!rest.isEmpty()) {
        rest = splitFirstCsvField(rest, field);
        fields.append(field);
    }
    return fields;
}

void Csv::writeBody(QTextStream &out, const QList<ScheduleEdit *> &ses)
{
    for (const ScheduleEdit *e : ses)
        writeCsvLine(out, e->toStringList());
}

void Csv::readBody(QTextStream &in, QList<ScheduleEdit *> &ses)
{
    appendEntries(readRows(in), ses);
}

bool Csv::writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses)
{
    return writeRows(filePath, rowsOf(ses));
}

bool Csv::appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses)
{
    return appendRows(filePath, rowsOf(ses));
}

bool Csv::readCsv(const QString &filePath, QList<ScheduleEdit *> &ses)
{
    QList<QStringList> rows;
    if (!readRows(filePath, rows))
        return false;
    appendEntries(rows, ses);
    return true;
}
