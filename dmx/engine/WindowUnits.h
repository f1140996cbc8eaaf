#pragma once
// Twips and pixels, and the console's two stock warning boxes. Window
// positions and sizes are kept in twips (1440 per inch); the screen's twips
// per pixel is a whole number taken from its real DPI.

#include "dmx/engine/Ports.h"

#include <string>

namespace stagora {

// 1440 / dpi, rounded to a whole number (at least 1).
int TwipsPerPixel(double dpi);
// x / twips-per-pixel-x and y / twips-per-pixel-y, each rounded (halves to even).
void TwipsToPixels(long& x, long& y, int twipsPerPixelX, int twipsPerPixelY);
// x * twips-per-pixel-x and y * twips-per-pixel-y; false (x and y unchanged)
// when a product leaves the 16-bit range -32768..32767.
bool PixelsToTwips(long& x, long& y, int twipsPerPixelX, int twipsPerPixelY);

// A warning box whose title is its text.
void ShowWarning(Prompts& prompts, const std::string& text);
// Settings that only a new start puts into effect.
void ShowRestartWarning(Prompts& prompts);

} // namespace stagora
