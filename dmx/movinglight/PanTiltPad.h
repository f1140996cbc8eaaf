#pragma once
// The pan/tilt pad of the Moving Light Window: where a fixture's pan and tilt
// stand on the pad in each view mode, what the pad draws (a list of lines,
// texts, circles and boxes in pad units for the window to scale), and the way
// back from a pointer position to pan and tilt levels.
//
// Pad units: x in twips to the right, y downward in units of 0.9897172 twip;
// W and H are the pad's outer width and height.

#include "dmx/engine/Controls.h"

#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
struct scanner;

// Pan modes that turn pan, or tilt, the other way round.
inline bool PanMirrored(long mode) { return mode == 2 || mode == 3 || mode == 12 || mode == 13; }
inline bool TiltMirrored(long mode) { return mode == 2 || mode == 4 || mode == 12 || mode == 14; }

// One y unit of the pad in twips.
inline constexpr double kPadTwipsPerUnitY = 0.9897172;

enum class PadView { FullRange = 0, Zoom = 1, SelectedRange = 2, AbsoluteArrows = 3 };

struct PadPoint {
    long x = 0, y = 0;
};

// The fixture's point on the pad, from its Preset A levels and view mode;
// empty in the absolute-arrows view (and any unknown view).
std::optional<PadPoint> FixturePadPoint(const ShowMemory& mem, const scanner& f, double W, double H);

// One thing drawn on the pad. Coordinates are pad units; the pen width is in
// screen pixels (the pad draws thick frames by pixel, not by unit).
struct PadShape {
    enum Kind { Line, Box, Circle, Text } kind = Line;
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0; // Circle: centre x1, y1, radius x2
    std::string text;                    // Text: drawn with its top-left at x1, y1
    int penWidth = 1;
    bool foreground = true; // the pad's text colour; otherwise colour
    Rgb colour = kBlack;
};

struct PadDrawing {
    std::vector<PadShape> shapes;
    bool emptyRange = false; // the selected-range view without a range
};

PadDrawing DrawPad(const ShowMemory& mem, const scanner& f, double W, double H);

// The message of the selected-range view without a range.
inline constexpr const char* kEmptyRangeTitle = "Warning, select a range before! ";
std::string EmptyRangeMessage();

// Pan and tilt levels a pointer at X, Y gives (pad units; outside the pad
// too). Levels to write per channel, in the order they are written; nothing
// when the view or the channel layout writes nothing.
struct PadWrite {
    long channel = 0;
    int level = 0;
};
std::vector<PadWrite> PadPointerLevels(const ShowMemory& mem, const scanner& f, long W, long H, double X, double Y);

// The joystick position (x, y in percent, 50 at rest) an arrow image stands
// for; empty outside images 1..9. Button 1 is the left button's fine step.
struct JoystickPosition {
    int x = 50, y = 50;
};
std::optional<JoystickPosition> ArrowJoystickPosition(int image, int button);

} // namespace stagora
