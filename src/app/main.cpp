#include "app/scriptedrun.h"
#include "app/startup.h"
#include "monitor/runmonitor.h"
#include "schedule/body.h"
#include "series/series.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QTranslator>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (const QString problem = Startup::missingDisplay(args, QProcessEnvironment::systemEnvironment());
        !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    QTranslator translator;
    Startup::prepare(app, translator, argc, argv);

    // Declared after the translator and the application, so destroyed before them.
    // The series outlives the window, whose setting beside Start and engine refer to it.
    Series series;
    Body body;
    Startup::addSeries(body, series);
    const ScriptedRun::Options options = ScriptedRun::fromConfig();
    if (!options.badOption.isEmpty()) {
        std::fprintf(stderr, "zentrel: %s\n", options.badOption.toLocal8Bit().constData());
        return 1;
    }
    ScriptedRun script(body, options);
    QObject::connect(&script, &ScriptedRun::over, &app, [&app](int status, const QString &reason) {
        if (!reason.isEmpty())
            std::fprintf(stderr, "zentrel: %s\n", reason.toLocal8Bit().constData());
        app.exit(status);
    });
    Startup::showMainWindow(app, body);
    // After the schedule's side file, which the options override.
    script.applySeries(series);
    // A scripted run must not wait for an answer to the offer to resume.
    body.runMonitor()->startUp(script.options().start || script.options().quitAtEnd);
    return script.exitStatus(app.exec());
}
