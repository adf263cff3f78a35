// The program's start-up as main does it, leaving once the window is shown and idle.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "startupidle.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator translator;
    Startup::prepare(app, translator, argc, argv);
    MainWindow body;
    Startup::showMainWindow(app, body);
    return StartupIdle::runUntilIdle(app, body);
}
