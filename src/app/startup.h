#pragma once

#include <QString>
#include <QStringList>

class Body;
class Series;
class QApplication;
class QCoreApplication;
class QProcessEnvironment;
class QTranslator;

// Builds the process-wide state before the first window exists:
// command line, configuration file, translation, element table, set-up tables.
class Startup
{
public:
    static constexpr const char *DefaultConfigFile = "config.cfg";
    static constexpr const char *ElementTable = ":XrayDataBase2.txt";
    static constexpr const char *Translation = ":Zentrel_ja_JP";
    // The English plural forms of the texts that count ("1 entry", "2 entries").
    static constexpr const char *EnglishPlurals = ":Zentrel_en";
    // Qt's own Japanese texts (standard buttons and dialogs), where Qt's catalogues are installed.
    static constexpr const char *QtTranslation = "qtbase_ja";
    static constexpr const char *ScheduleOption = "-schedule";
    // The program's icon, on every window.
    static constexpr const char *WindowIcon = ":/zentrel.png";

    // Returns the configuration file name that was read (or tried); *read tells which.
    static QString prepare(QCoreApplication &app, QTranslator &translator, int argc, char **argv, bool *read = nullptr);
    // Installs the program's Japanese catalogue into translator and Qt's own beside it, or,
    // in English, the English plural forms; the catalogues beside translator belong to app
    // and replace those of an earlier call.
    static void installTranslations(QCoreApplication &app, QTranslator &translator, bool english);

    // Shows the main window, makes closing it close every window, and applies the
    // start-up options that act on it ("-schedule FILE": load FILE, clearing the list).
    static void showMainWindow(QApplication &app, Body &body);

    // Hands the series to the window and its engine: the setting beside Start, the plan of
    // the engine's runs, and the side file that follows the schedule's loads and saves.
    static void addSeries(Body &body, Series &series);

    // Empty when a window can be shown; otherwise one line saying why not and what to do.
    // Checked before the application object exists, whose platform plugin would abort.
    static QString missingDisplay(const QStringList &args, const QProcessEnvironment &env);
    // Empty unless the X display DISPLAY names is set but does not answer (Qt would pick
    // its X platform and abort); then one line as missingDisplay's. Opens and closes one
    // connection to the display.
    static QString unreachableDisplay(const QStringList &args, const QProcessEnvironment &env);
    // The option that only asks whether a window can be opened: status 0, or the line and 1.
    static constexpr const char *CheckDisplayOption = "-check-display";
};
