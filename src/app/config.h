#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One command-line option or configuration-file line.
struct ConfigEntry
{
    QString name;  // as written ("-config", "Crystal")
    QString key;   // name in upper case
    QString value; // first item after the name, quotes removed; for an option the next argument
    QString rest;  // everything after the name, verbatim
};

// The process-wide store of command-line options and configuration lines.
// Filled once during start-up, read-only afterwards.
class Config
{
public:
    static void parseArgs(int argc, char **argv);
    static void parseArgs(const QStringList &args);
    static bool readFile(const QString &fileName);

    // Keys compared in upper case; the last matching entry wins.
    static QString value(const QString &key, const QString &def);
    static QStringList values(const QString &key);
    // Names compared exactly.
    static QString argValue(const QString &name, const QString &def);
    static bool hasOption(const QString &name);

    static const QList<ConfigEntry> &entries();
    // Empties the store (tests and a repeated start-up in one process).
    static void clear();

private:
    static bool readFile(const QString &fileName, QStringList &openChain);
};
