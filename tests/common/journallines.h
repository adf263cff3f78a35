#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

// Commands as the target's journal writes what it received: each after the header of the
// node it came from ("Pelnor>Dravik.remote ").
namespace JournalLines {

inline QStringList withHeader(const QString &header, const QStringList &commands)
{
    QStringList lines;
    for (const QString &c : commands)
        lines << header + c;
    return lines;
}

// Where two lists of journal lines part, for a failure that names the line; empty when equal.
inline QString firstDifference(const QStringList &actual, const QStringList &expected)
{
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size() || i >= expected.size() || actual[i] != expected[i]) {
            return QStringLiteral("line %1 of %2 (%3 expected): \"%4\", expected \"%5\"")
                .arg(i)
                .arg(actual.size())
                .arg(expected.size())
                .arg(actual.value(i, QStringLiteral("<none>")), expected.value(i, QStringLiteral("<none>")));
        }
    }
    return QString();
}

} // namespace JournalLines
