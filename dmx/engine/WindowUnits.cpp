/*
 * Converts window coordinates between twips and pixels, and puts up two stock warning boxes.
 * TwipsPerPixel supplies the whole-number factor that both converters take for each axis.
 */
#include "dmx/engine/WindowUnits.h"

#include "dmx/engine/TextUtil.h"

#include <cmath>

namespace stagora {

int TwipsPerPixel(double dpi)
{
    // Written as a negation so that NaN is caught along with zero and negative values; 15 is the
    // factor at 96 DPI.
    if (!(dpi > 0))
        return 15;
    const long long t = RoundHalfEven(1440.0 / dpi);
    return t < 1 ? 1 : int(t);
}

void TwipsToPixels(long& x, long& y, int twipsPerPixelX, int twipsPerPixelY)
{
    // A factor of zero or less leaves its coordinate unconverted.
    if (twipsPerPixelX > 0)
        x = long(RoundHalfEven(double(x) / twipsPerPixelX));
    if (twipsPerPixelY > 0)
        y = long(RoundHalfEven(double(y) / twipsPerPixelY));
}

bool PixelsToTwips(long& x, long& y, int twipsPerPixelX, int twipsPerPixelY)
{
    // Both products are tested before either is stored. At 15 twips per pixel 2184 gives 32760 and
    // passes, while 2185 gives 32775 and is refused.
    const long long nx = (long long)x * twipsPerPixelX, ny = (long long)y * twipsPerPixelY;
    auto fits = [](long long v) { return v >= -32768 && v <= 32767; };
    if (!fits(nx) || !fits(ny))
        return false;
    x = long(nx);
    y = long(ny);
    return true;
}

void ShowWarning(Prompts& prompts, const std::string& text)
{
    prompts.messageBox(text, text, MsgButtons::Ok, MsgIcon::Warning);
}

void ShowRestartWarning(Prompts& prompts)
{
    prompts.messageBox("You may have to restart this software to activate changes",
                       "Warning, you may have to restart software to applicate changes", MsgButtons::Ok,
                       MsgIcon::Critical);
}

} // namespace stagora
