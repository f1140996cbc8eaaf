/*
 * Holds the settings record and the colour table that callers share and change in place, and
 * derives the outline division from the line count.
 */
#include "visualiser/UserSettings.h"

#include <algorithm>

namespace stagora::vis {

UserSettingsRecord& UserSettings()
{
    static UserSettingsRecord settings;
    return settings;
}

std::int32_t InitUserSettings(std::int32_t keepValues)
{
    UserSettingsRecord& s = UserSettings();
    if (keepValues == 0)
        s = UserSettingsRecord{};
    // Worked out again even when values are kept, since BeamLineCount may have changed.
    s.BeamSubdivisions = SubdivisionsForLines(s.BeamLineCount);
    return s.BeamSubdivisions;
}

std::int32_t SubdivisionsForLines(std::int32_t n)
{
    n = std::clamp(n, 2, 32);
    // 2 gives 6 and 5 gives 3.
    if (n < 6)
        return 8 - n;
    if (n == 6)
        return 3;
    return n < 12 ? 2 : 1;
}

ColourPixel* DisplayColours()
{
    static ColourPixel colours[kDisplayColourCount] = {
        {0xC0C0C0, 0x00FF00}, {0x0000FF, 0x00FF00}, {0x00FF00, 0x00FF00}};
    return colours;
}

} // namespace stagora::vis
