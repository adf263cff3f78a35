// The series in the main window as start-up hands it over: the setting beside Start, and its
// side file following the schedule's saves and loads, while the schedule file itself stays
// what a program without series writes and reads.
#include "app/setuptables.h"
#include "app/startup.h"
#include "common/bodyhelpers.h"
#include "common/scratchfiles.h"
#include "physics/xraydatabase.h"
#include "schedule/body.h"
#include "series/series.h"
#include "series/seriesbar.h"
#include "series/seriesfile.h"

#include "ui_scheduleedit.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace BodyTest;

Q_DECLARE_METATYPE(SeriesSetting)

namespace {

QList<QStringList> rowsOf(const QList<ScheduleEdit *> &entries)
{
    QList<QStringList> rows;
    for (ScheduleEdit *e : entries)
        rows << e->toStringList();
    return rows;
}

void save(Body &b, const QString &path)
{
    b.saveSchedule();
    b.scheduleFileSelected(path);
    b.scheduleDialog()->hide();
}

} // namespace

class tst_SeriesBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void barBesideStart();
    void savedScheduleReadsAsBefore();
    void loadsTakeTheSideFile();

private:
    QTemporaryDir m_dir;
};

void tst_SeriesBody::initTestCase()
{
    QVERIFY(m_dir.isValid());
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
}

void tst_SeriesBody::init()
{
    QVERIFY(configure(m_dir.path(), QByteArray()));
    SetupTables::instance().clear();
    SetupTables::instance().build();
}

void tst_SeriesBody::barBesideStart()
{
    Series series;
    Body b;
    Startup::addSeries(b, series);
    auto *bar = b.findChild<SeriesBar *>();
    QVERIFY(bar);
    auto *start = b.findChild<QPushButton *>(QStringLiteral("Go"));
    QVERIFY(start);
    auto *row = qobject_cast<QHBoxLayout *>(start->parentWidget()->layout());
    QVERIFY(row);
    QCOMPARE(row->indexOf(bar) + 1, row->indexOf(start));
    QCOMPARE(b.engine().repeatPlan(), &series);
}

// A schedule saved with a series is, byte for byte, the file saved without one; the series
// lives in the side file only, which a program without series never opens.
void tst_SeriesBody::savedScheduleReadsAsBefore()
{
    Series series;
    Body b;
    Startup::addSeries(b, series);
    addEntry(b, QStringLiteral("s1"))->ui->DataFile->setText(QStringLiteral("Cu-0001.dat"));
    addEntry(b, QStringLiteral("s2"), QStringLiteral("2"))->ui->DataFile->setText(QStringLiteral("Cu-0002.dat"));
    const QString with = m_dir.filePath(QStringLiteral("with.csv"));
    const QString plain = m_dir.filePath(QStringLiteral("plain.csv"));
    series.setSetting({ 3, 2 });
    save(b, with);
    series.setSetting({ 1, 1 });
    save(b, plain);

    QCOMPARE(ScratchFiles::readAll(with), ScratchFiles::readAll(plain));
    QVERIFY(QFile::exists(SeriesFile::pathFor(with)));
    QVERIFY(!QFile::exists(SeriesFile::pathFor(plain)));

    // The program without series reads it into the same entries.
    Body without;
    QVERIFY(without.openSchedule(with, true));
    QVERIFY(waitForLoad(without));
    QCOMPARE(rowsOf(without.entries()), rowsOf(b.entries()));
    QCOMPARE(without.engine().repeatPlan(), nullptr);
}

// A load that replaces the list takes the setting of the file's side file (a plain run when it
// has none); a load that adds to the list keeps the setting.
void tst_SeriesBody::loadsTakeTheSideFile()
{
    const QString with = m_dir.filePath(QStringLiteral("series.csv"));
    const QString plain = m_dir.filePath(QStringLiteral("alone.csv"));
    QVERIFY(writeSchedule(with, { QStringLiteral("w1"), QStringLiteral("w2") }));
    QVERIFY(writeSchedule(plain, { QStringLiteral("p1") }));
    QVERIFY(SeriesFile::write(with, { SeriesSetting::UntilStopped, 4 }));

    Series series;
    Body b;
    Startup::addSeries(b, series);
    QVERIFY(b.openSchedule(with, true));
    QVERIFY(waitForLoad(b));
    QCOMPARE(series.setting(), (SeriesSetting { SeriesSetting::UntilStopped, 4 }));
    QVERIFY(b.openSchedule(plain, false));
    QVERIFY(waitForLoad(b));
    QCOMPARE(series.setting(), (SeriesSetting { SeriesSetting::UntilStopped, 4 }));
    QCOMPARE(ids(b.entries()), QStringLiteral("w1 w2 p1"));
    QVERIFY(b.openSchedule(plain, true));
    QVERIFY(waitForLoad(b));
    QCOMPARE(series.setting(), SeriesSetting {});
}

QTEST_MAIN(tst_SeriesBody)
#include "tst_seriesbody.moc"
