#pragma once

#include <QString>

class QWidget;

// The height of a blank entry, which is the height of every entry: the form fixes it,
// whatever the entry holds. Building an entry to measure it costs more than laying out
// the rest of the window, so the height is kept with the window's settings, under the
// look it was measured in (language, font, style, screen), for the next start.
class EntryHeight
{
public:
    // Builds a blank entry and measures it, once a process for each look, and keeps the height.
    static int measure(const QWidget *w);
    // What this process has measured for the look w has now; 0 when it has not.
    static int measuredHere(const QWidget *w);
    // The height kept for the look w has now; 0 when none is kept.
    static int kept(const QWidget *w);
    static void keep(const QWidget *w, int height);

    // Beyond this a kept height is taken as none.
    static constexpr int MaxHeight = 10000;
};
