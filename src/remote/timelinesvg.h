#pragma once

#include <QByteArray>

class TimelineModel;

// The timeline picture as an SVG document, drawn from the model the window's picture
// paints: the same bars, colours, marks and "now" line, with each bar's tool tip as its title.
class TimelineSvg
{
public:
    static constexpr int Width = 800; // px of the drawing; the page scales it
    static constexpr int Height = 36;

    static QByteArray draw(const TimelineModel &model);
};
