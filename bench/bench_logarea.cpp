#include "widgets/logarea.h"

#include "common/residentmemory.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

// Cost of one log line once the view is full (the steady state of a long unattended run,
// where every received Stars line is logged), with and without the log file.
class bench_LogArea : public QObject
{
    Q_OBJECT

private slots:
    void logIntoFullView_data();
    void logIntoFullView();
    void memoryOfLongRun();
};

void bench_LogArea::logIntoFullView_data()
{
    QTest::addColumn<bool>("writeTo");
    QTest::newRow("view only") << false;
    QTest::newRow("view and file") << true;
}

void bench_LogArea::logIntoFullView()
{
    QFETCH(bool, writeTo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    LogArea a(nullptr, 2000);
    a.findChild<QLineEdit *>(QStringLiteral("LogFileName"))->setText(dir.filePath(QStringLiteral("log.dat")));
    a.findChild<QCheckBox *>(QStringLiteral("IsWriteTo"))->setChecked(writeTo);
    const QString msg = QStringLiteral("msg from stars[Dravik>Zentrel @GetBlockNum 4]");
    for (int i = 0; i < 2000; ++i)
        a.log(msg);

    QBENCHMARK
    {
        a.log(msg, Qt::blue);
    }
    QVERIFY(a.findChild<QTextEdit *>(QStringLiteral("LogDisp"))->document()->blockCount() <= 2001);
}

// Memory after the view is full and after 100000 more lines: the second figure must not
// run away from the first, since the view keeps 2000 lines.
void bench_LogArea::memoryOfLongRun()
{
    LogArea a(nullptr, 2000);
    const QString msg = QStringLiteral("msg from stars[Dravik>Zentrel @GetBlockNum 4]");
    for (int i = 0; i < 2000; ++i)
        a.log(msg);
    const long full = residentKiB();
    for (int i = 0; i < 100000; ++i)
        a.log(msg);
    const long later = residentKiB();
    qInfo("resident: %ld KiB with 2000 lines, %ld KiB after 100000 more (%+ld KiB)", full, later, later - full);
}

QTEST_MAIN(bench_LogArea)
#include "bench_logarea.moc"
