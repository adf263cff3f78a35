// A process killed with SIGKILL while it saves a schedule file or a block file, again and
// again at random moments: the file on disk is always one of the two versions whole,
// byte for byte (the previous one intact, or the new one complete), never a torn one.
#include "common/scratchfiles.h"
#include "common/scratchworkdir.h"
#include "savedversions.h"
#include "schedule/blockfile.h"
#include "schedule/csv.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

constexpr int Kills = 120;
// Kills come at a random moment within this many saves after the first one is complete,
// so that both versions are left behind, whatever a save takes in this build.
constexpr double KillWithinSaves = 2.5;

// Whether process pid holds a file of folder open (Linux: its descriptors in /proc).
bool savingNow(qint64 pid, const QString &folder)
{
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget().startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

class tst_SaveKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSaving_data();
    void killedWhileSaving();
};

void tst_SaveKill::killedWhileSaving_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("schedule file") << "schedule"
                                   << "night.csv";
    QTest::newRow("block file") << "block"
                                << "night.prm";
}

void tst_SaveKill::killedWhileSaving()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    ScratchWorkDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkdir(QStringLiteral("ref")) && QDir().mkdir(QStringLiteral("out")));

    // The two versions as the program writes them.
    const bool schedule = kind == QLatin1String("schedule");
    QByteArray versions[2];
    for (int v = 0; v < 2; ++v) {
        const QString ref = dir.filePath(QStringLiteral("ref/%1-%2").arg(v).arg(name));
        QVERIFY(schedule ? Csv().writeRows(ref, SavedVersions::scheduleRows(v))
                         : BlockFile::save(ref, SavedVersions::blockLayout(v)));
        versions[v] = ScratchFiles::readAll(ref);
    }
    QVERIFY(versions[0] != versions[1] && !versions[0].isEmpty() && !versions[1].isEmpty());

    const QString path = dir.filePath(QStringLiteral("out/") + name);
    QVERIFY(ScratchFiles::writeFile(path, versions[0]));
    QRandomGenerator random(Kills);
    int found[2] = { 0, 0 };
    int leftOver = 0;
    int caughtSaving = 0; // kills that came while the saver had a file open in the folder
    for (int k = 0; k < Kills; ++k) {
        QProcess saver;
        saver.start(QStringLiteral(SAVELOOP_PATH), { kind, path });
        QVERIFY(saver.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return saver.canReadLine(); }, 10000));
        const QByteArray saving = saver.readLine().trimmed(); // "saving MS"
        QVERIFY2(saving.startsWith("saving "), saving.constData());
        const double saveMs = saving.mid(7).toDouble();
        QTimer::singleShot(int(random.bounded(KillWithinSaves * saveMs + 1)), &saver, [&] {
            if (savingNow(saver.processId(), dir.filePath(QStringLiteral("out"))))
                ++caughtSaving;
            saver.kill();
        });
        QVERIFY(QTest::qWaitFor([&] { return saver.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        const QByteArray now = ScratchFiles::readAll(path);
        const int v = now == versions[0] ? 0 : now == versions[1] ? 1 : -1;
        QVERIFY2(v >= 0,
            qPrintable(QStringLiteral("kill %1 left a torn file of %2 bytes (versions: %3 and %4 bytes)")
                           .arg(k)
                           .arg(now.size())
                           .arg(versions[0].size())
                           .arg(versions[1].size())));
        ++found[v];
        // A save cut off in its last step leaves its finished copy under another name.
        const QStringList others
            = QDir(dir.filePath(QStringLiteral("out")))
                  .entryList(QDir::Files)
                  .filter(QRegularExpression(QStringLiteral("^(?!%1$)").arg(QRegularExpression::escape(name))));
        leftOver += int(others.size());
        for (const QString &o : others)
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("out/") + o)));
    }
    // The kills did land in the middle of saves, and both versions were left behind.
    QVERIFY(caughtSaving > 0);
    QVERIFY(found[0] > 0 && found[1] > 0);
    qInfo("%d kills of a process saving %s files: %d while it had a file open in the folder, %d leaving a copy under "
          "another name; the file was version 0 %d times and version 1 %d times, never torn",
        Kills, qPrintable(kind), caughtSaving, leftOver, found[0], found[1]);
}

QTEST_MAIN(tst_SaveKill)
#include "tst_savekill.moc"
