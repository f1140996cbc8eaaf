#pragma once
// The display preferences of the visualiser: lines along each beam (and how
// finely the beam's outline is divided for them), whether those lines show,
// the depth shading of near and far objects and how object edges are drawn.
// They start from their defaults at every start and are never stored.

#include "visualiser/ZBuffer.h"

#include <cstdint>

namespace stagora::vis {

struct UserSettingsRecord {
    std::int32_t BeamLineCount = 6;        // 2-16
    std::int32_t BeamSubdivisions = 3;     // SubdivisionsForLines (BeamLineCount)
    double FrontDepthColour = 0.9;         // 0-1
    double BackDepthColour = 0.6;          // 0-FrontDepthColour
    double OpenBeamLength = 0.0;           // a beam that hits nothing is scaled by it
    std::int32_t FixedDrawingFlag = 1;
    std::int32_t DrawBeamLines = 1;
    std::int32_t EdgeMode = 0;             // 0 none, 1 highlight, 2 black, 3 white
};

UserSettingsRecord& UserSettings();

// keepValues 0: every field back to its default; else only the subdivisions
// follow the line count. The new subdivisions.
std::int32_t InitUserSettings(std::int32_t keepValues);

// Outline points per beam line: fewer lines, finer division.
std::int32_t SubdivisionsForLines(std::int32_t n);

// Object lines (grey), the picked object (red), the selection marker (green);
// the pixels follow the colours once the display's format is known.
constexpr std::int32_t kDisplayColourCount = 3;
ColourPixel* DisplayColours();

} // namespace stagora::vis
