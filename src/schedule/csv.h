#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <type_traits>

class QTextStream;
class ScheduleEdit;

// Schedule CSV files: one row per entry, no header, fields joined by ",".
// A line that begins with "#" is a comment; empty and blank lines are skipped.
// An empty last field is written as nothing and so does not come back.
//
// The row of an entry comes from Entry::toStringList() and goes back through
// Entry::fromStringList(); the file and row handling is the same for any Entry
// type offering those two and a default constructor.
class Csv : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("schedule/scheduleedit.h")

public:
    explicit Csv(QObject *parent = nullptr);

    // The file writeCsv writes: filePath made absolute, its last suffix replaced by "csv".
    static QString csvFilePath(const QString &filePath);

    // Encodes one row as written (without line end).
    static QString encodeRow(const QStringList &contents);
    // The fields of one line; a comma at the very end adds no empty field.
    static QStringList decodeRow(const QString &line);
    // Rows of a stream that make entries: comment and empty rows left out.
    static QList<QStringList> readRows(QTextStream &in);

    // Replaces csvFilePath(filePath) with the rows. The file is written aside and
    // renamed into place, so on failure the previous file stays as it was.
    bool writeRows(const QString &filePath, const QList<QStringList> &rows);
    // Adds the rows to the end of filePath (suffix untouched), created when missing;
    // on failure the file stays as it was.
    bool appendRows(const QString &filePath, const QList<QStringList> &rows);
    // Reads the entry rows of filePath (suffix untouched); false when it cannot be opened.
    bool readRows(const QString &filePath, QList<QStringList> &rows);

    template<class Entry> static QList<QStringList> rowsOf(const QList<Entry *> &ses);
    // One new entry without parent per row, appended to ses in file order; the caller owns them.
    // Events that building an entry posts are delivered before the next one is built.
    template<class Entry> static void appendEntries(const QList<QStringList> &rows, QList<Entry *> &ses);

public Q_SLOTS:
    // The format has no header; kept so a caller can write one the same way as the body.
    void writeHeader(QTextStream &out);
    void writeCsvLine(QTextStream &out, const QStringList &contents);
    QStringList readCsvLine(const QString &line);

    void writeBody(QTextStream &out, const QList<ScheduleEdit *> &ses);
    // Appends one new entry without parent per row; the caller owns them.
    void readBody(QTextStream &in, QList<ScheduleEdit *> &ses);
    // The entries to csvFilePath(filePath); false, and the old file kept, on failure.
    bool writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses);
    bool appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses);
    // New entries appended to ses in file order; false, and ses untouched, when the file cannot be read.
    bool readCsv(const QString &filePath, QList<ScheduleEdit *> &ses);

private:
    // Left queued, every widget built later is matched against the whole growing
    // queue of posted events, and reading slows down with the length of the file.
    static void deliverPostedEvents(QObject *entry);
};

template<class Entry> QList<QStringList> Csv::rowsOf(const QList<Entry *> &ses)
{
    QList<QStringList> rows;
    rows.reserve(ses.size());
    for (const Entry *e : ses)
        rows.append(e->toStringList());
    return rows;
}

template<class Entry> void Csv::appendEntries(const QList<QStringList> &rows, QList<Entry *> &ses)
{
    for (const QStringList &row : rows) {
        auto *e = new Entry();
        e->fromStringList(row);
        ses.append(e);
        if constexpr (std::is_base_of_v<QObject, Entry>)
            deliverPostedEvents(e);
    }
}
