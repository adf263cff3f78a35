#include "app/startup.h"

#include <QApplication>
#include <QDebug>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator translator;
    Startup::prepare(app, translator, argc, argv);

    // The main window is not built yet; start-up ends here.
    qInfo() << "Zentrel: start-up complete; the main window is not available in this build.";
    return 0;
}
