#pragma once

// Helpers of the main-window tests: entries told apart by their sample ID, the
// order a window shows, clicks, schedule files and the test configuration.

#include "app/config.h"
#include "common/scratchfiles.h"
#include "common/testdata.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/layoutframe.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QAbstractButton>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace BodyTest {

// Entries are told apart by their sample ID.
inline QString ids(const QList<ScheduleEdit *> &entries)
{
    QStringList names;
    for (const ScheduleEdit *e : entries)
        names << e->ui->SampleId->text();
    return names.join(QLatin1Char(' '));
}

// The entries a grid shows, row by row from the top.
inline QList<ScheduleEdit *> shownIn(QGridLayout *grid)
{
    QList<ScheduleEdit *> shown;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (QLayoutItem *item = grid->itemAtPosition(row, 0))
            shown << qobject_cast<ScheduleEdit *>(item->widget());
    }
    return shown;
}

inline QList<ScheduleEdit *> cutWindowTopDown(const Body &b)
{
    return shownIn(b.cutWindow()->entryLayout());
}

// "-" for an entry that never had a number.
inline QString numbers(const QList<ScheduleEdit *> &entries)
{
    QStringList n;
    for (const ScheduleEdit *e : entries)
        n << (e->ui->No->text().isEmpty() ? QStringLiteral("-") : e->ui->No->text());
    return n.join(QLatin1Char(' '));
}

inline ScheduleEdit *addEntry(Body &b, const QString &id, const QString &holder = QStringLiteral("1"))
{
    b.newAtBottom();
    ScheduleEdit *e = b.entries().last();
    e->ui->SampleId->setText(id);
    e->ui->HolderNo->setText(holder);
    e->validate();
    return e;
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void press(ScheduleEdit *e, const QString &button)
{
    auto *b = e->findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    click(b);
}

// Rows for a schedule file: holder, sample ID, comment, reference, data file, element, edge.
inline QList<QStringList> rowsNamed(const QStringList &ids)
{
    QList<QStringList> rows;
    int holder = 1;
    for (const QString &id : ids)
        rows << QStringList { QString::number(holder++), id, QString(), QString(), id + QStringLiteral(".dat"),
            QStringLiteral("Cu"), QStringLiteral("K") };
    return rows;
}

inline bool writeSchedule(const QString &path, const QStringList &ids)
{
    return Csv().writeRows(path, rowsNamed(ids));
}

inline bool waitForLoad(Body &b)
{
    if (b.isLoading()) {
        QSignalSpy loaded(&b, &Body::scheduleLoaded);
        return loaded.wait(20000);
    }
    return true;
}

// A configuration made of the test beamline and the given extra lines.
inline bool configure(const QString &dir, const QByteArray &extra)
{
    Config::clear();
    const QString path = QDir(dir).filePath(QStringLiteral("extra.cfg"));
    return Config::readFile(TestData::path(QStringLiteral("entry.cfg")))
        && ScratchFiles::writeFile(path, "CONNECT_TO_STARS 0\n" + extra) && Config::readFile(path);
}

} // namespace BodyTest
