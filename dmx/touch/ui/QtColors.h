#pragma once
// Panel colours (0x00BBGGRR; the high bit set names a colour of the theme)
// and texts (Windows-1252 bytes) as Qt shows them.

#include <QColor>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <string>

namespace stagora {

QColor PanelColor(std::int32_t color, const QPalette& palette);
QString PanelText(const std::string& text);

} // namespace stagora
