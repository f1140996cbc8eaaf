#pragma once
// The programs' style: the application's own, drawing every palette of the
// same colours as one palette.
//
// The style caches what it paints (button faces, slider grooves and handles)
// under the palette's serial key, and a widget gets a palette of a new key at
// every change of colour, even back to a colour it had before. A button that
// turns red and grey again at each blackout would leave an entry per toggle.
// Drawn through the one palette of its colours, it reuses the two entries.

#include <QPalette>
#include <QProxyStyle>

#include <cstddef>
#include <unordered_set>

namespace stagora {

class SharedPaletteStyle final : public QProxyStyle {
public:
    // Over the platform's default style, or over `base` (taken over).
    explicit SharedPaletteStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // The palette of these brushes that every draw passes on.
    const QPalette& shared(const QPalette& palette) const;
    // How many palettes are kept: at most kMaxShared; the cache's entries of
    // those let go age out of it as any unused entry does.
    std::size_t sharedCount() const { return shared_.size(); }
    static constexpr std::size_t kMaxShared = 256;

private:
    struct BrushHash {
        std::size_t operator()(const QPalette& palette) const;
    };
    // Equal as QPalette compares them: brush by brush, whatever their keys.
    mutable std::unordered_set<QPalette, BrushHash> shared_;
};

} // namespace stagora
