/*
 * Converts the panel's colour numbers and Windows-1252 texts to Qt values, taking theme colours
 * from the palette the caller passes.
 */
#include "dmx/touch/ui/QtColors.h"

#include "dmx/engine/Encoding.h"

namespace stagora {

QColor PanelColor(std::int32_t color, const QPalette& palette)
{
    // A theme colour is negative as a signed number; unsigned bits make the tests and shifts
    // plain.
    const auto bits = std::uint32_t(color);
    if (bits & 0x80000000u) {
        switch (bits & 0xFFu) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::HighlightedText);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x12: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Window); // 0x0B and the rest: the window's own
        }
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QString PanelText(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

} // namespace stagora
