/*
 * Checks the start of the program: which configuration file is chosen, which translations are
 * installed, how the main window opens and what is said when there is no display. Most tests call
 * the Startup functions in this process, while the two program tests run the built executable,
 * since its exit status and error output are what they judge. initTestCase() writes the
 * configuration files to a temporary directory and makes that the working directory, which
 * relative file names depend on. init() empties the shared configuration, element table and set-up
 * tables, so each data row sees just what its own call has loaded.
 */
#include "app/startup.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "common/argvlist.h"
#include "common/scratchfiles.h"
#include "physics/xraydatabase.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/layoutframe.h"
#include "schedule/scheduleedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void prepare_data();
    void prepare();
    void showMainWindow_data();
    void showMainWindow();
    void translations_data();
    void translations();
    void missingDisplay_data();
    void missingDisplay();
    void programWithoutDisplay();
    void programWithUnreachableDisplay();

private:
    QTemporaryDir m_dir;
    // Working directory before the tests, restored at the end so that the process no longer stands
    // in m_dir when that is deleted.
    QString m_oldCurrent;
};

void tst_Startup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Each file names itself under WHICH, so a test can tell which one was really read. Only
    // config.cfg has a Crystal line, and english.cfg carries -e as a key.
    const struct
    {
        const char *name;
        const char *text;
    } files[] = {
        { "config.cfg", "WHICH config.cfg\nCrystal Si111 3.1355316 4000 20000\n" },
        { "a.cfg", "WHICH a.cfg\n" },
        { "b.cfg", "WHICH b.cfg\n" },
        { "english.cfg", "WHICH english.cfg\n-e\n" },
    };
    for (const auto &f : files) {
        QFile file(m_dir.filePath(QLatin1String(f.name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.text);
    }
    // Relative configuration names are taken from the working directory.
    m_oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void tst_Startup::cleanupTestCase()
{
    QDir::setCurrent(m_oldCurrent);
}

void tst_Startup::init()
{
    Config::clear();
    XrayDataBase::clear();
    SetupTables::instance().clear();
}

void tst_Startup::prepare_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file"); // configuration file chosen
    QTest::addColumn<QString>("which"); // WHICH value read from it, "" when none was read
    QTest::addColumn<bool>("japanese"); // translator installed

    QTest::newRow("no arguments") << QStringList {} << "config.cfg"
                                  << "config.cfg" << true;
    QTest::newRow("-c") << QStringList { "-c", "a.cfg" } << "a.cfg"
                        << "a.cfg" << true;
    // This row and the next give the same options in both orders, so -config wins by its name and
    // not by its place.
    QTest::newRow("-config wins over -c") << QStringList { "-c", "a.cfg", "-config", "b.cfg" } << "b.cfg"
                                          << "b.cfg" << true;
    QTest::newRow("-config wins, given first") << QStringList { "-config", "b.cfg", "-c", "a.cfg" } << "b.cfg"
                                               << "b.cfg" << true;
    QTest::newRow("-C is no file option") << QStringList { "-C", "a.cfg" } << "config.cfg"
                                          << "config.cfg" << true;
    QTest::newRow("-e") << QStringList { "-e" } << "config.cfg"
                        << "config.cfg" << false;
    // The -e is found only in the file, so the file has to be read before the language is chosen.
    QTest::newRow("-e as a file key") << QStringList { "-c", "english.cfg" } << "english.cfg"
                                      << "english.cfg" << false;
    QTest::newRow("-c without a value") << QStringList { "-c" } << ""
                                        << "" << true;
    // The chosen name is returned even though the file could not be read.
    QTest::newRow("missing file") << QStringList { "-c", "none.cfg" } << "none.cfg"
                                  << "" << true;
}

void tst_Startup::prepare()
{
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(QString, which);
    QFETCH(bool, japanese);

    args.prepend(QStringLiteral("zentrel"));
    ArgvList argv(args);

    // Has to be announced before the call; Qt Test also fails the test if the message never comes.
    if (which.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Can't open config file :  \"%1\"").arg(file)));
    QTranslator translator;
    const QString chosen = Startup::prepare(*QCoreApplication::instance(), translator, argv.argc(), argv.argv());
    // removeTranslator() returns true only for an installed translator, so it answers the question
    // and tidies up at once. It comes before the comparisons because a failed one leaves the
    // function.
    const bool installed = QCoreApplication::removeTranslator(&translator);

    QCOMPARE(chosen, file);
    QCOMPARE(Config::value(QStringLiteral("WHICH"), QString()), which);
    QCOMPARE(installed, japanese);
    // Removing the translator does not unload it, so the language of its catalogue can still be
    // asked.
    QCOMPARE(translator.language(), japanese ? QStringLiteral("ja_JP") : QString());
    // Element table and set-up tables are built whatever the configuration.
    QCOMPARE(XrayDataBase::atom(QStringLiteral("Cu")).z, 29);
    QCOMPARE(SetupTables::instance().crystals.size(), which == QLatin1String("config.cfg") ? 1 : 0);
}

void tst_Startup::showMainWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("entries"); // sample IDs
    QTest::addColumn<bool>("told"); // the user is told of an unreadable file

    QTest::newRow("no schedule option") << QStringList {} << "" << false;
    QTest::newRow("-schedule loads the file") << QStringList { "-schedule", "plan.csv" } << "S1 S2" << false;
    QTest::newRow("-schedule with an unreadable file") << QStringList { "-schedule", "none.csv" } << "" << true;
}

void tst_Startup::showMainWindow()
{
    QFETCH(QStringList, args);
    QFETCH(QString, entries);
    QFETCH(bool, told);
    // Written in the working directory, where the relative plan.csv of the option is looked for.
    // The second field of each row is the sample ID expected below.
    QVERIFY(Csv().writeRows(m_dir.filePath(QStringLiteral("plan.csv")),
        { { "1", "S1", "", "", "a.dat", "Cu", "K" }, { "2", "S2", "", "", "b.dat", "Fe", "K" } }));
    args.prepend(QStringLiteral("zentrel"));
    // prepare() is not called here, so its work is done by hand: arguments, configuration, element
    // table and set-up tables are all in place before the window is made.
    Config::parseArgs(args);
    const QString quiet = m_dir.filePath(QStringLiteral("quiet.cfg"));
    QVERIFY(ScratchFiles::writeFile(quiet, "CONNECT_TO_STARS 0\n"));
    QVERIFY(Config::readFile(quiet));
    XrayDataBase::load(QLatin1String(Startup::ElementTable));
    SetupTables::instance().build();

    Body body;
    QSignalSpy loaded(&body, &Body::scheduleLoaded);
    Startup::showMainWindow(*qApp, body);
    QVERIFY(body.isVisible());
    // wait() counts only signals that come after it starts, so this relies on the loading
    // finishing in the event loop, once showMainWindow() has returned.
    if (!entries.isEmpty())
        QVERIFY(loaded.wait(20000));
    QStringList ids;
    for (const ScheduleEdit *e : body.entries())
        ids << e->findChild<QLineEdit *>(QStringLiteral("SampleId"))->text();
    QCOMPARE(ids.join(' '), entries);
    QCOMPARE(body.noticeBox() != nullptr, told);

    // Closing the main window closes the others with it.
    body.findChild<QCheckBox *>(QStringLiteral("ShowCutBuffer"))->setChecked(true);
    // The cut window has to be open first, or its being hidden after close() would prove nothing.
    QVERIFY(body.cutWindow()->isVisible());
    QVERIFY(body.close());
    QVERIFY(!body.cutWindow()->isVisible());
}

void tst_Startup::translations_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("shown");

    // translate() fills in %n only; %1 and %2 stay in the text for a later arg(), so they appear
    // in the expected strings too.
    const QString checked = QStringLiteral("%n entries checked: %1 with errors, %2 with warnings.");
    const QString ended = QStringLiteral("The run ended ok: %n entries measured in %1.");
    // English needs a catalogue as well, for the plural: 1 gives "1 entry", while 0 and 2 give
    // "entries".
    QTest::newRow("English, one entry") << true << "Body" << checked << 1
                                        << "1 entry checked: %1 with errors, %2 with warnings.";
    QTest::newRow("English, two entries")
        << true << "Body" << checked << 2 << "2 entries checked: %1 with errors, %2 with warnings.";
    QTest::newRow("English, none") << true << "Body" << checked << 0
                                   << "0 entries checked: %1 with errors, %2 with warnings.";
    QTest::newRow("English, a run of one")
        << true << "ScriptedRun" << ended << 1 << "The run ended ok: 1 entry measured in %1.";
    QTest::newRow("English, commands lost")
        << true << "Body"
        << "Connected to Stars again: %n command(s) were not sent while the connection was down." << 1
        << "Connected to Stars again: 1 command was not sent while the connection was down.";
    QTest::newRow("Japanese, one entry") << false << "Body" << checked << 1
                                         << "1 件のエントリーを確認しました: エラーあり %1 件、警告あり %2 件。";
    QTest::newRow("Japanese, five entries")
        << false << "Body" << checked << 5 << "5 件のエントリーを確認しました: エラーあり %1 件、警告あり %2 件。";
    // A count of -1 tells translate() that the text has no number.
    QTest::newRow("Japanese stage name") << false << "Exec"
                                         << "Not In Exec" << -1 << "待機中(非実行中)";
    // Qt's own catalogue (qt6-translations-l10n) for the standard buttons.
    QTest::newRow("Qt's own Discard in Japanese") << false << "QPlatformTheme"
                                                  << "Discard" << -1 << "変更を破棄";
    QTest::newRow("Qt's own Discard in English") << true << "QPlatformTheme"
                                                 << "Discard" << -1 << "Discard";
}

void tst_Startup::translations()
{
    QFETCH(bool, english);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(int, n);
    QFETCH(QString, shown);
    QTranslator translator;
    Startup::installTranslations(*QCoreApplication::instance(), translator, english);
    const QByteArray c = context.toUtf8();
    const QByteArray s = source.toUtf8();
    QCOMPARE(QCoreApplication::translate(c.constData(), s.constData(), nullptr, n), shown);
    QCoreApplication::removeTranslator(&translator);
    // A second call replaces the catalogues of the first.
    Startup::installTranslations(*QCoreApplication::instance(), translator, !english);
    // Going through the other language and back shows whether any of its texts stay behind.
    Startup::installTranslations(*QCoreApplication::instance(), translator, english);
    QCOMPARE(QCoreApplication::translate(c.constData(), s.constData(), nullptr, n), shown);
    QCoreApplication::removeTranslator(&translator);
    // Whatever the row, the test ends in English, so Japanese texts are not carried into the next
    // row.
    Startup::installTranslations(*QCoreApplication::instance(), translator, true);
    QCoreApplication::removeTranslator(&translator);
}

void tst_Startup::missingDisplay_data()
{
    QTest::addColumn<QStringList>("env"); // NAME=value
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("missing");

    QTest::newRow("no display") << QStringList {} << QStringList {} << true;
    QTest::newRow("empty DISPLAY") << QStringList { "DISPLAY=" } << QStringList {} << true;
    QTest::newRow("X display") << QStringList { "DISPLAY=:0" } << QStringList {} << false;
    QTest::newRow("Wayland display") << QStringList { "WAYLAND_DISPLAY=wayland-0" } << QStringList {} << false;
    QTest::newRow("platform chosen in the environment")
        << QStringList { "QT_QPA_PLATFORM=offscreen" } << QStringList {} << false;
    QTest::newRow("platform chosen on the command line")
        << QStringList {} << QStringList { "-platform", "vnc" } << false;
}

void tst_Startup::missingDisplay()
{
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(bool, missing);
    // Starts empty, so the display of the machine that runs the tests does not count.
    QProcessEnvironment e;
    // The name ends at the first equals sign: DISPLAY=:0 gives DISPLAY and :0, and DISPLAY= gives
    // a variable that is set but empty.
    for (const QString &v : env)
        e.insert(v.section('=', 0, 0), v.section('=', 1));
    // The line is expected to start with zentrel alone, so the directory has to be cut off.
    args.prepend(QStringLiteral("/opt/bin/zentrel"));
    const QString line = Startup::missingDisplay(args, e);
    QCOMPARE(!line.isEmpty(), missing);
    if (missing) {
        // One line, naming the program and both ways out.
        QVERIFY(!line.contains('\n'));
        QVERIFY(line.startsWith(QStringLiteral("zentrel: ")));
        QVERIFY(line.contains(QStringLiteral("xvfb-run")));
        QVERIFY(line.contains(QStringLiteral("vnc")));
    }
}

// A display that is set but does not answer: one line and status 1, not Qt's abort.
void tst_Startup::programWithUnreachableDisplay()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Either of these would offer another way to open a window, and DISPLAY would not decide.
    for (const char *name : { "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral(ZENTREL_PATH), QStringList { "-e" });
    // A program that opened its window would keep running and fail here after 20 seconds.
    QVERIFY(p.waitForFinished(20000));
    // An abort would count as CrashExit, so this tells a deliberate exit from a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("zentrel: the display [:987] does not answer"), lines.first().constData());

    // Asked only whether a window can open: the same answer; with a platform chosen, yes.
    p.start(QStringLiteral(ZENTREL_PATH), QStringList { "-check-display" });
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    // The environment and working directory set on p hold for this start too, so DISPLAY is still
    // :987 and only the chosen platform changes the answer.
    p.start(QStringLiteral(ZENTREL_PATH), QStringList { "-check-display", "-platform", "offscreen" });
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
}

// The program itself says so before Qt's platform plugin would abort it.
void tst_Startup::programWithoutDisplay()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DISPLAY gone too, no display is named at all, and the message differs from that for one
    // that does not answer.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral(ZENTREL_PATH), QStringList {});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().startsWith("zentrel: no display"));
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
