/*
 * Draws widgets through one stored palette per set of equal colours, so that the style's pixmap
 * cache finds its earlier entries. Each draw override hands its option and a lambda calling the
 * base drawing to DrawShared, which looks the palette up in the set and, where the keys differ,
 * draws a copy of the option carrying the stored palette. The caller's option is never changed.
 */
#include "dmx/common/ui/SharedPaletteStyle.h"

#include <QStyleOption>

namespace stagora {

namespace {

// The option again with another palette, for the option kinds the style
// draws from its cache; any other kind is drawn as it came.
template <class Option, class... Rest, class Draw>
bool DrawWith(const QStyleOption* option, const QPalette& palette, Draw draw)
{
    // Type and version must both match exactly, so the copy keeps every field of the option's own
    // class; a derived kind is not cut down to its base.
    if (option->type == Option::Type && option->version == Option::Version) {
        Option copy(*static_cast<const Option*>(option));
        copy.palette = palette;
        draw(&copy);
        return true;
    }
    if constexpr (sizeof...(Rest) > 0)
        return DrawWith<Rest...>(option, palette, draw);
    return false;
}

template <class Draw>
void DrawShared(const SharedPaletteStyle& style, const QStyleOption* option, Draw draw)
{
    if (option) {
        const QPalette& shared = style.shared(option->palette);
        // Equal keys mean the option already carries the stored palette, as in nested draws, and
        // needs no copy.
        if (shared.cacheKey() != option->palette.cacheKey() &&
            DrawWith<QStyleOption, QStyleOptionButton, QStyleOptionSlider, QStyleOptionGroupBox, QStyleOptionFrame,
                     QStyleOptionComboBox, QStyleOptionSpinBox, QStyleOptionProgressBar, QStyleOptionToolButton>(
                option, shared, draw))
            return;
    }
    draw(option);
}

} // namespace

SharedPaletteStyle::SharedPaletteStyle(QStyle* base) : QProxyStyle(base) {}

std::size_t SharedPaletteStyle::BrushHash::operator()(const QPalette& palette) const
{
    std::size_t h = 0;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const QBrush& b = palette.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
            // Texture and gradient details are left out: such palettes may collide, and the set's
            // equality tells them apart.
            h = h * 1000003u ^ (std::size_t(b.style()) << 32 | b.color().rgba());
        }
    return h;
}

const QPalette& SharedPaletteStyle::shared(const QPalette& palette) const
{
    if (const auto found = shared_.find(palette); found != shared_.end())
        return *found;
    // A program that paints ever new colours starts the set again.
    if (shared_.size() >= kMaxShared)
        shared_.clear();
    // With 256 held, a 257th empties the set and is then stored alone. The reference lasts until
    // the next clearing; DrawWith copies the palette before drawing, so a nested draw may clear
    // the set.
    return *shared_.insert(palette).first;
}

void SharedPaletteStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    DrawShared(*this, option, [&](const QStyleOption* o) { QProxyStyle::drawPrimitive(element, o, painter, widget); });
}

void SharedPaletteStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    DrawShared(*this, option, [&](const QStyleOption* o) { QProxyStyle::drawControl(element, o, painter, widget); });
}

void SharedPaletteStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const
{
    DrawShared(*this, option, [&](const QStyleOption* o) {
        // The cast holds because DrawWith copies an option as its own class.
        QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(o), painter, widget);
    });
}

} // namespace stagora
