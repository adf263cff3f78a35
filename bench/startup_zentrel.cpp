// The program's start-up as main does it, leaving once the window is shown and idle.
#include "app/program.h"
#include "app/startup.h"
#include "startupidle.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator translator;
    bool configRead = false;
    const QString configFile = Startup::prepare(app, translator, argc, argv, &configRead);
    Program program(app, configFile, configRead);
    program.show();
    return StartupIdle::runUntilIdle(app, program.window());
}
