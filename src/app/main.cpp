/*
 * Checks that a display can be used, then builds the application, its settings and the main window
 * in that order and runs the event loop to the exit status.
 */
#include "app/program.h"
#include "app/startup.h"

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
    // Must come before QApplication, which ends the process itself when its platform cannot start;
    // here the user gets a message and status 1.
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
    Program program(app, configFile, configRead);
    program.show();
    return program.exitStatus(app.exec());
}
