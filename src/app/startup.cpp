#include "startup.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "physics/xraydatabase.h"

#include <QCoreApplication>
#include <QTranslator>

QString Startup::prepare(QCoreApplication &app, QTranslator &translator, int argc, char **argv)
{
    QString configFile = QLatin1String(DefaultConfigFile);
    Config::parseArgs(argc, argv);
    if (Config::hasOption(QStringLiteral("-c")))
        configFile = Config::argValue(QStringLiteral("-c"), QLatin1String(DefaultConfigFile));
    if (Config::hasOption(QStringLiteral("-config")))
        configFile = Config::argValue(QStringLiteral("-config"), QLatin1String(DefaultConfigFile));
    Config::readFile(configFile);

    // Checked after the file is read, so a file key written -e counts too.
    if (!Config::hasOption(QStringLiteral("-e"))) {
        if (translator.load(QLatin1String(Translation), QCoreApplication::applicationDirPath()))
            app.installTranslator(&translator);
    }

    XrayDataBase::load(QLatin1String(ElementTable));
    SetupTables::instance().build();
    return configFile;
}
