#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace RunStyle {

// The background an entry shows for its place in a run, written as the style sheet that
// shows that background; empty when it shows none of its own.
inline QString shownStyle(const QWidget *entry)
{
    if (!entry->autoFillBackground() || !entry->palette().isBrushSet(QPalette::Active, QPalette::Window))
        return QString();
    const QColor c = entry->palette().color(QPalette::Window);
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace RunStyle
