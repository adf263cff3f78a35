/*
 * Collects command-line options and configuration lines into one list of entries, in the order
 * they are read, and answers look-ups from it. A line is stripped of comments, skipped if blank
 * and split into name, value and rest before it is stored; an included file is read at the place
 * of its INCLUDE line. Single-value look-ups search from the end, so a later source overrides an
 * earlier one and the reading order decides which setting counts.
 */
#include "config.h"

#include "text/linecodec.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QList<ConfigEntry> &store()
{
    // Built on the first call, so it exists whichever caller comes first.
    static QList<ConfigEntry> entries;
    return entries;
}

const QLatin1String CommentDirective("%COMMENT");
const QLatin1String IncludeDirective("INCLUDE");

// A value is an argument that does not look like an option: "-5" and "-.5" are values.
bool readsAsValue(const QString &arg)
{
    if (!arg.startsWith(QLatin1Char('-')))
        return true;
    // A lone "-" has no second character to test and is not a value.
    if (arg.size() < 2)
        return false;
    const QChar second = arg[1];
    if (second == QLatin1Char('.'))
        return true;
    if (second.unicode() < 0x80)
        return second.isDigit();
    return second.isNumber();
}

} // namespace

void Config::parseArgs(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);
    parseArgs(args);
}

void Config::parseArgs(const QStringList &args)
{
    int i = 0;
    while (i < args.size()) {
        const QString &a = args[i];
        // Only words before the first option get here, such as the program name; later ones were
        // taken into the rest of their option.
        if (!a.startsWith(QLatin1Char('-'))) {
            ++i;
            continue;
        }
        ConfigEntry e;
        e.name = a;
        e.key = a.toUpper();
        if (i + 1 < args.size() && readsAsValue(args[i + 1]))
            e.value = args[i + 1];
        QStringList rest;
        int j = i + 1;
        while (j < args.size() && !args[j].startsWith(QLatin1Char('-')))
            rest << args[j++];
        e.rest = rest.join(QLatin1Char(' '));
        store().append(e);
        i = j;
    }
}

bool Config::readFile(const QString &fileName)
{
    QStringList chain;
    return readFile(fileName, chain);
}

bool Config::readFile(const QString &fileName, QStringList &openChain)
{
    QFile file(fileName);
    // The system reads a name only up to a NUL, Qt sees all of it: such a name opens
    // another file under a name of its own and so passes the cycle check below.
    if (fileName.contains(QChar(0)) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open config file : " << fileName;
        return false;
    }
    // A file already open higher up the include chain is not read again; the canonical
    // path sees through "./", ".." and symbolic links.
    const QString identity = QFileInfo(file).canonicalFilePath();
    if (openChain.contains(identity)) {
        qDebug() << "Include cycle, not read again :" << fileName;
        return true;
    }
    openChain.append(identity);

    // Local to this call: a comment block left open in an included file ends with that file.
    bool inCommentBlock = false;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        line = stripComment(line);
        if (isBlankLine(line))
            continue;
        QString name;
        QString value;
        const QString rest = splitFirstItem(line, name);
        splitFirstItem(rest, value);
        const QString key = name.toUpper();

        // Tested before the block check below, or no line could end a block. Any value other than
        // 1 ends it.
        if (key == CommentDirective) {
            inCommentBlock = value.toInt() == 1;
            continue;
        }
        if (inCommentBlock)
            continue;
        // The result is ignored: an included file that cannot be opened is logged and the lines
        // after it are still read. A relative name is looked up from the working directory.
        if (key == IncludeDirective) {
            readFile(value, openChain);
            continue;
        }
        store().append(ConfigEntry { name, key, value, rest });
    }
    // Only files still being read count as a cycle, so a file may be included twice in a row.
    openChain.removeLast();
    return true;
}

QString Config::value(const QString &key, const QString &def)
{
    const QString k = key.toUpper();
    const QList<ConfigEntry> &list = store();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->key == k)
            return it->value;
    }
    return def;
}

QStringList Config::values(const QString &key)
{
    const QString k = key.toUpper();
    QStringList result;
    for (const ConfigEntry &e : store()) {
        if (e.key == k)
            result << e.rest;
    }
    return result;
}

// An option present without a value gives an empty string; def is for an absent option.
QString Config::argValue(const QString &name, const QString &def)
{
    const QList<ConfigEntry> &list = store();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->name == name)
            return it->value;
    }
    return def;
}

bool Config::hasOption(const QString &name)
{
    for (const ConfigEntry &e : store()) {
        if (e.name == name)
            return true;
    }
    return false;
}

const QList<ConfigEntry> &Config::entries()
{
    return store();
}

void Config::clear()
{
    store().clear();
}
