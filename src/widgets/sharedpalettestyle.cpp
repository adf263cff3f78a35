/*
 * Wraps the application's style so that drawing with equal palettes reaches it through one shared
 * palette. The draw overrides go through withShared(), which swaps the option's palette for the
 * one shared() finds in a short, most recently used list, and puts the caller's back afterwards.
 */
#include "sharedpalettestyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

SharedPaletteStyle::SharedPaletteStyle(QStyle *base)
    : QProxyStyle(base)
{ }

void SharedPaletteStyle::install()
{
    if (qobject_cast<SharedPaletteStyle *>(QApplication::style()))
        return;
    // A new instance is created by name because setStyle() deletes the style it replaces, so that
    // one cannot be wrapped. An unknown name gives null and leaves the style alone.
    if (QStyle *base = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new SharedPaletteStyle(base));
}

QPalette SharedPaletteStyle::shared(const QPalette &p) const
{
    for (int i = 0; i < m_palettes.size(); ++i) {
        // isCopyOf() is the cheap test for shared data; only when it fails are the colours
        // compared.
        if (m_palettes.at(i).isCopyOf(p) || m_palettes.at(i) == p) {
            if (i > 0)
                m_palettes.move(i, 0);
            QPalette found = m_palettes.first();
            // Palette comparison ignores the current colour group, so the caller's is carried over
            // to the copy.
            found.setCurrentColorGroup(p.currentColorGroup());
            return found;
        }
    }
    m_palettes.prepend(p);
    // A 33rd palette pushes out the one unused for longest.
    if (m_palettes.size() > MaxPalettes)
        m_palettes.removeLast();
    return p;
}

template<typename Draw> void SharedPaletteStyle::withShared(const QStyleOption *option, Draw draw) const
{
    if (!option) {
        draw();
        return;
    }
    // The option belongs to the caller's paint event; it gets its own palette back.
    auto *lent = const_cast<QStyleOption *>(option);
    const QPalette own = lent->palette;
    lent->palette = shared(own);
    draw();
    lent->palette = own;
}

void SharedPaletteStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    withShared(option, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
}

void SharedPaletteStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    withShared(option, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

void SharedPaletteStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    withShared(option, [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
}
