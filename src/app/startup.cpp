/*
 * Brings up the program's shared state, then connects the main window with the application and the
 * series. prepare() comes first, because the translation choice, the tables and the "-schedule"
 * option all depend on the parsed command line and configuration. The two display checks stand
 * apart: they use only the arguments and environment passed in, so they can run before an
 * application object exists.
 */
#include "startup.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "physics/xraydatabase.h"
#include "schedule/body.h"
#include "series/series.h"
#include "series/seriesbar.h"
#include "widgets/logarea.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QTranslator>

QString Startup::prepare(QCoreApplication &app, QTranslator &translator, int argc, char **argv, bool *read)
{
    QString configFile = QLatin1String(DefaultConfigFile);
    // Must precede the option lookups below, which choose the file to read.
    Config::parseArgs(argc, argv);
    if (Config::hasOption(QStringLiteral("-c")))
        configFile = Config::argValue(QStringLiteral("-c"), QLatin1String(DefaultConfigFile));
    // Looked up second, so "-config" wins when "-c" is given too.
    if (Config::hasOption(QStringLiteral("-config")))
        configFile = Config::argValue(QStringLiteral("-config"), QLatin1String(DefaultConfigFile));
    // A failed read does not stop the start-up: the steps below still run, and the caller learns
    // of it through read.
    const bool wasRead = Config::readFile(configFile);
    if (read)
        *read = wasRead;

    // Checked after the file is read, so a file key written -e counts too.
    installTranslations(app, translator, Config::hasOption(QStringLiteral("-e")));

    XrayDataBase::load(QLatin1String(ElementTable));
    // Needs the file's contents in Config; built any earlier, the tables would lack its rows.
    SetupTables::instance().build();
    return configFile;
}

void Startup::installTranslations(QCoreApplication &app, QTranslator &translator, bool english)
{
    const QString extraName = QStringLiteral("zentrel-extra-catalogue");
    // The object name marks the catalogues an earlier call added, so other translators of the
    // application stay. findChildren returns its own list, which the deletions do not disturb.
    for (QTranslator *old : app.findChildren<QTranslator *>(extraName, Qt::FindDirectChildrenOnly))
        delete old; // which removes it from the application
    const auto addExtra = [&](const QString &name, const QString &dir) {
        auto *t = new QTranslator(&app);
        t->setObjectName(extraName);
        // Once installed, the catalogue lives on as a child of app; one that fails to load is
        // deleted at once, and its texts stay untranslated.
        if (t->load(name, dir))
            app.installTranslator(t);
        else
            delete t;
    };
    if (english) {
        // Only taken out, not deleted, since translator belongs to the caller; this undoes an
        // earlier call in Japanese.
        QCoreApplication::removeTranslator(&translator);
        addExtra(QLatin1String(EnglishPlurals), QString());
        return;
    }
    if (translator.load(QLatin1String(Translation), QCoreApplication::applicationDirPath()))
        app.installTranslator(&translator);
    // Tried even if the program's own catalogue did not load. Qt searches the translator installed
    // last first, so this one is asked before the program's.
    addExtra(QLatin1String(QtTranslation), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void Startup::showMainWindow(QApplication &app, Body &body)
{
    // Read as the PNG it is: left to guess, the reader would load every image plug-in first.
    QImageReader icon(QLatin1String(WindowIcon), "png");
    icon.setAutoDetectImageFormat(false);
    // An icon that cannot be read becomes an empty one, and the window still opens.
    app.setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    body.fitIntoScreen();
    body.show();
    // Qt by default quits when the last window closes, so another window left open would keep the
    // program running.
    QObject::connect(&body, &Body::closed, &app, &QApplication::closeAllWindows);
    // As "Load" with "Clear on Load" would.
    if (Config::hasOption(QLatin1String(ScheduleOption)))
        body.openSchedule(Config::argValue(QLatin1String(ScheduleOption), QString()), true);
}

void Startup::addSeries(Body &body, Series &series)
{
    // From now on the engine takes its passes, scans and the data file names of later scans from
    // series.
    body.engine().setRepeatPlan(&series);
    body.addBesideStart(new SeriesBar(series, body.engine()));
    // Signals sent before these connections are lost: call this before showMainWindow, which may
    // already open a schedule.
    QObject::connect(&body, &Body::scheduleFileRead, &series, &Series::scheduleRead);
    QObject::connect(&body, &Body::scheduleFileWritten, &series, &Series::scheduleWritten);
    // The log window is the context object, so the connection ends with it and the lambda is not
    // called afterwards.
    QObject::connect(&series, &Series::sideFileFailed, body.logWindow(),
        [&body](const QString &text) { body.logWindow()->log(text, QColor(255, 0, 0)); });
}

QString Startup::missingDisplay(const QStringList &args, const QProcessEnvironment &env)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A platform chosen by the user is left to Qt.
    if (!env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() || args.contains(QStringLiteral("-platform")))
        return {};
    // One of the two is enough. Whether the display answers is left to unreachableDisplay.
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty() || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {};
    // Only the file name is shown: "/opt/bin/zentrel" gives "zentrel".
    const QString program = args.isEmpty() ? QStringLiteral("zentrel") : QFileInfo(args.first()).fileName();
    return QStringLiteral("%1: no display to open the window on (DISPLAY is not set); run it under xvfb-run "
                          "(xvfb-run -a %1), or on Qt's VNC platform (-platform vnc, then a VNC viewer on port 5900).")
        .arg(program);
#else
    Q_UNUSED(args)
    Q_UNUSED(env)
    return {};
#endif
}

QString Startup::unreachableDisplay(const QStringList &args, const QProcessEnvironment &env)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() || args.contains(QStringLiteral("-platform")))
        return {};
    const QString display = env.value(QStringLiteral("DISPLAY"));
    // An empty DISPLAY is missingDisplay's case; with a Wayland display set, the X server is not
    // probed.
    if (display.isEmpty() || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {};
    // The X client library that Qt's own X platform loads; without it Qt reports for itself.
    QLibrary xcb(QStringLiteral("xcb"), 1);
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    // Resolved at run time, so the program needs no link to the library; if it or a function is
    // missing, the result is null and the check is skipped below.
    const auto connectTo = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
    if (!connectTo || !hasError || !disconnect)
        return {};
    void *c = connectTo(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when the connection fails, so a non-null pointer proves
    // nothing; only error code 0 means the server let the program in.
    const bool answers = c && hasError(c) == 0;
    // A failed connection has to be released as well.
    if (c)
        disconnect(c);
    if (answers)
        return {};
    const QString program = args.isEmpty() ? QStringLiteral("zentrel") : QFileInfo(args.first()).fileName();
    // Both values go in with one arg call, so a "%1" within DISPLAY would be shown as it is, not
    // replaced.
    return QStringLiteral("%1: the display [%2] does not answer (DISPLAY names no X server that lets this program "
                          "in); run it under xvfb-run (xvfb-run -a %1), or headless with QT_QPA_PLATFORM=offscreen.")
        .arg(program, display);
#else
    Q_UNUSED(args)
    Q_UNUSED(env)
    return {};
#endif
}
