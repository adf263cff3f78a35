/*
 * Builds the timeline as SVG text by appending elements in drawing order. The model places bars,
 * marks and the now line in a Width by Height rectangle, and the same numbers go into the viewBox,
 * so scaling is left to the viewer. Later elements cover earlier ones, which puts the now line on
 * top.
 */
#include "timelinesvg.h"

#include "monitor/timelinemodel.h"
#include "remote/runstatus.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace {

const QColor NowColour(200, 0, 0);
const QColor BorderColour(120, 120, 120);

QString num(qreal v)
{
    // The decimal sign is a point in every locale, as SVG needs: 12.34 gives "12.3".
    return QString::number(v, 'f', 1);
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

QByteArray TimelineSvg::draw(const TimelineModel &model)
{
    const QRectF area(0, 0, Width, Height);
    // Stretched to the page's width: the strokes keep their width in pixels however narrow it is.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" "
                                 "preserveAspectRatio=\"none\" role=\"img\">")
                      .arg(Width)
                      .arg(Height);
    for (int i = 0; i < model.count(); ++i) {
        // A bar 0.6 wide becomes -0.4 here, so width and height are held at 0 below: SVG allows no
        // negative size.
        const QRectF bar = model.barRect(i, area).adjusted(0.5, 0.5, -0.5, -0.5);
        const TimelineModel::Bar &b = model.bars()[i];
        // The tool tip goes in with the last arg(), so a %1 inside its text is not taken for a
        // placeholder.
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" "
                              "vector-effect=\"non-scaling-stroke\" data-state=\"%7\"><title>%8</title></rect>")
                   .arg(num(bar.x()), num(bar.y()), num(std::max<qreal>(0, bar.width())),
                       num(std::max<qreal>(0, bar.height())), TimelineModel::colour(b.state).name(),
                       BorderColour.name())
                   .arg(RunStatus::word(b.state))
                   .arg(escaped(model.toolTip(i)));
        const QRectF mark = model.markRect(i, area);
        if (!mark.isNull()) {
            // A triangle pointing down: both top corners, then the middle of the bottom edge.
            svg += QStringLiteral("<polygon points=\"%1,%2 %3,%2 %4,%5\" fill=\"%6\"/>")
                       .arg(num(mark.left()), num(mark.top()), num(mark.right()), num(mark.center().x()),
                           num(mark.bottom()), TimelineModel::markColour().name());
        }
    }
    const qreal x = model.nowX(area);
    if (x >= 0) {
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"%4\" stroke-width=\"2\" "
                              "vector-effect=\"non-scaling-stroke\"/>")
                   .arg(num(x), num(area.top() + TimelineModel::MarkHeight), num(area.bottom()), NowColour.name());
    }
    svg += QStringLiteral("</svg>");
    return svg.toUtf8();
}
