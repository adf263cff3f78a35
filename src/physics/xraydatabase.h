#pragma once

#include "aatom.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The element X-ray table, loaded once at start-up and read-only afterwards. The file is
// read at load and parsed at the first look-up, from any thread.
class XrayDataBase
{
public:
    // Reads the table; ends the process with status 1 when the file cannot be opened.
    static void load(const QString &fileName);
    // Symbol (case-sensitive) or atomic-number text; blank record (z 0) or default record (z -1)
    // when nothing matches.
    static aAtom atom(const QString &text);
    static aAtom atomByNumber(int z, const aAtom &def);
    // "K", "L1", "L2", "L3": the index of a name is the edge index.
    static const QStringList &edgeNames();

    static const QMap<int, aAtom> &byNumber();
    static const QMap<QString, aAtom> &bySymbol();
    static void clear();
};
