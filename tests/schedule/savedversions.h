#pragma once

// Two versions of a schedule file and of a block file, written again and again by the
// saveloop helper and compared byte for byte by tst_savekill. They differ in length and
// in every line, so a mixture of the two is never one of them.

#include "schedule/blockfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace SavedVersions {

inline QList<QStringList> scheduleRows(int version)
{
    const int rows = version ? 2600 : 3000;
    QList<QStringList> out;
    for (int i = 0; i < rows; ++i) {
        out << QStringList { QString::number(i + 1), QStringLiteral("S%1-v%2").arg(i + 1).arg(version),
            QStringLiteral("comment, with a comma (version %1)").arg(version), QString(),
            QStringLiteral("file-%1-%2.dat").arg(version).arg(i), QStringLiteral("Cu"), QStringLiteral("K"),
            QStringLiteral("Y"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Step"),
            QStringLiteral("Trans"), QStringLiteral("Standard"), QStringLiteral("XAFS"), QString(),
            QStringLiteral("1,1,1,1"), QStringLiteral("4"), QStringLiteral("eV") };
    }
    return out;
}

inline BlockFile::Layout blockLayout(int version)
{
    BlockFile::Layout l;
    l.blocks = version ? 4 : 9;
    l.unit = version;
    const auto scan = [version](int count, double from) {
        BlockFile::Scan s;
        s.count = count;
        for (int i = 0; i <= count; ++i)
            s.nodes << BlockFile::Node { from + 37.5 * i + version, i < count ? 100 + 10 * i : 0, i < count ? 1.5 : 0 };
        return s;
    };
    l.shown = scan(l.blocks, 8800);
    l.quick = scan(version ? 1 : 2, 8700);
    l.step = scan(l.blocks, 8800);
    return l;
}

} // namespace SavedVersions
