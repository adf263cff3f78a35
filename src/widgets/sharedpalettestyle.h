#pragma once

#include <QList>
#include <QPalette>
#include <QProxyStyle>

// Paints with one palette for each set of colours. The style keeps what it paints in Qt's
// pixmap cache under names that carry the palette's cache key, and every widget recoloured
// (an entry turning running, done, failed) gets a palette, and so a key, of its own; the
// cache keeps every name it was ever given for the life of the process. Painting each set
// of colours through one palette keeps the names to a few, and the pixels as they were.
class SharedPaletteStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes ownership of base.
    explicit SharedPaletteStyle(QStyle *base);

    // Makes the application's style one of these around the style it has; once is enough.
    static void install();

    // The palette the style paints with in place of p: equal in every colour to p.
    QPalette shared(const QPalette &p) const;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

    static constexpr int MaxPalettes = 32;

private:
    // Lends option the shared palette for the length of one call.
    template<typename Draw> void withShared(const QStyleOption *option, Draw draw) const;

    mutable QList<QPalette> m_palettes; // most recently used first
};
