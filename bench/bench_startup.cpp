// Start-up costs every window pays for: the element table and a large configuration file.
#include "app/config.h"
#include "app/setuptables.h"
#include "physics/xraydatabase.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// Times three start-up steps: loading the element table, reading a 10000-line configuration file
// and building the set-up tables from it. Qt Test runs initTestCase first, and it writes the file
// whose path the later slots share through m_config. The two loading benchmarks clear what they
// fill inside the timed block, so each repetition starts from nothing.
class bench_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadElementTable();
    void readConfig10000Lines();
    void buildSetupTables();

private:
    QTemporaryDir m_dir;
    QString m_config;
};

void bench_Startup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_config = m_dir.filePath(QStringLiteral("big.cfg"));
    QFile file(m_config);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    // Declared after file, so destroyed first: its buffer is flushed while the file is still open.
    QTextStream out(&file);
    // A realistic mix: comments, settings with quoted values, list keys, set-up table rows.
    for (int i = 0; i < 10000; ++i) {
        switch (i % 8) {
        case 0:
            out << "# comment line " << i << '\n';
            break;
        case 1:
            out << "STARS_IP 192.168.0." << i % 250 << "   # trailing comment\n";
            break;
        case 2:
            out << "Crystal \"Si " << i << "\" 3.1355316 4000 " << 20000 + i << " alias" << i << " other\n";
            break;
        case 3:
            out << "DARK \"Option " << i << "\" opt" << i << " o" << i << '\n';
            break;
        case 4:
            out << "HOCMode " << i << ' ' << i * 10 << ' ' << i * 10 + 5000 << '\n';
            break;
        case 5:
            out << "Q_MEAS_MODE Fluo " << i << '\n';
            break;
        case 6:
            out << "INIT_CMDS_ON_CONNECTED_TO_STARS \"System flgon Dravik\" " << i << '\n';
            break;
        default:
            out << '\n';
        }
    }
}

void bench_Startup::loadElementTable()
{
    QBENCHMARK
    {
        XrayDataBase::clear();
        XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
    }
    QCOMPARE(XrayDataBase::atom(QStringLiteral("Cf")).z, 98);
}

void bench_Startup::readConfig10000Lines()
{
    QBENCHMARK
    {
        Config::clear();
        Config::readFile(m_config);
    }
    // Each of the 8 line kinds occurs 10000 / 8 = 1250 times; comments and blank lines give no
    // entry, which leaves 6 * 1250 = 7500.
    QCOMPARE(Config::entries().size(), 7500);
}

void bench_Startup::buildSetupTables()
{
    // Read outside QBENCHMARK, so only build() is timed.
    Config::clear();
    Config::readFile(m_config);
    QBENCHMARK
    {
        SetupTables::instance().build();
    }
    // Only case 2 writes Crystal rows, so the count must stay 1250 however often build() was
    // repeated.
    QCOMPARE(SetupTables::instance().crystals.size(), 1250);
}

QTEST_GUILESS_MAIN(bench_Startup)
#include "bench_startup.moc"
