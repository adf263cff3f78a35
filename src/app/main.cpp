#include "app/mainwindow.h"
#include "app/scriptedrun.h"
#include "app/startup.h"
#include "monitor/runmonitor.h"
#include "remote/remoteview.h"
#include "schedule/body.h"
#include "schedule/setupnote.h"
#include "watch/beamhold.h"
#include "watch/beamwatchlink.h"
#include "watch/linkhold.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QTranslator>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString problem = Startup::missingDisplay(args, env);
    if (problem.isEmpty())
        problem = Startup::unreachableDisplay(args, env);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    if (args.contains(QLatin1String(Startup::CheckDisplayOption)))
        return 0;

    QApplication app(argc, argv);
    QTranslator translator;
    bool configRead = false;
    const QString configFile = Startup::prepare(app, translator, argc, argv, &configRead);

    // Declared after the translator and the application, so destroyed before them.
    MainWindow body;
    if (!configRead)
        body.setupNote()->setUnreadConfiguration(configFile);
    ScriptedRun script(body, ScriptedRun::fromConfig());
    QObject::connect(&script, &ScriptedRun::over, &app, [&app](int status, const QString &reason) {
        if (!reason.isEmpty())
            std::fprintf(stderr, "zentrel: %s\n", reason.toLocal8Bit().constData());
        app.exit(status);
    });
    QObject::connect(&script, &ScriptedRun::report, &app, [](const QString &line) {
        std::fprintf(stderr, "zentrel: %s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    });
    // A scripted run tells its holds and what it measures again on standard error too.
    const bool scripted = script.options().start || script.options().quitAtEnd;
    const auto toStderr = [](const QString &line, const QColor &) {
        std::fprintf(stderr, "zentrel: %s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    if (scripted && body.beamWatch()->hold())
        QObject::connect(body.beamWatch()->hold(), &BeamHold::log, &app, toStderr);
    if (scripted && body.beamWatch()->linkHold())
        QObject::connect(body.beamWatch()->linkHold(), &LinkHold::log, &app, toStderr);
    // The run watched from elsewhere: the Stars status requests, and the page when configured.
    RemoteView remote(body, *body.runMonitor());
    if (BeamHold *hold = body.beamWatch()->hold())
        QObject::connect(hold, &BeamHold::holdChanged, &remote.status(), &RunStatusBuilder::setHeld);
    if (!remote.startServer(StatusServer::fromConfig()) || !remote.note().isEmpty()) {
        std::fprintf(stderr, "zentrel: %s\n", remote.note().toLocal8Bit().constData());
        std::fflush(stderr);
    }
    Startup::showMainWindow(app, body);
    // After the schedule's side file, which the options override.
    script.applySeries(*body.series());
    // A scripted run must not wait for an answer to the offer to resume.
    body.runMonitor()->startUp(scripted);
    return script.exitStatus(app.exec());
}
