/*
 * Converts between a fixture's pan and tilt levels and places on the pad, and builds the pad's
 * picture as a list of shapes. The view mode in Zoom selects the arithmetic in both directions:
 * DrawPad takes the crosshair from FixturePadPoint, while PadPointerLevels turns a pointer place
 * back into channel writes. Nothing here changes the show memory; the caller applies the returned
 * writes and paints the shapes.
 */
#include "dmx/movinglight/PanTiltPad.h"

#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>

namespace stagora {

namespace {

// Modes 1 to 4 write a coarse and a fine channel per axis, modes 11 to 14 a single one. A mode in
// neither range makes PadPointerLevels return no writes.
bool SixteenBitLayout(long mode) { return mode >= 1 && mode <= 4; }
bool EightBitLayout(long mode) { return mode >= 11 && mode <= 14; }

long Nearest(double v) { return long(RoundHalfEven(v)); }

// The axis's place along extent: 16-bit when its label says so, whatever the mode.
long AxisPlace(const ShowMemory& mem, long adr, const char* sixteenBitHead, double extent)
{
    // The coarse level counts 256 times the fine one in the next channel. With an extent of 6000
    // and levels 128 and 0, 6000 * 32768 / 65536 gives 3000. The product is rounded first, then
    // the integer division drops the remainder.
    if (UntrimmedBeginsIgnoringCase(mem.ChannelTexts[adr], sixteenBitHead))
        return Nearest(extent * double(mem.PresetA[adr] * 256 + mem.PresetA[adr + 1])) / 65536;
    return Nearest(extent * double(mem.PresetA[adr])) / 256;
}

// A single-precision factor; a range of no extent gives 0.
double Factor(double extent, long span) { return span == 0 ? 0.0 : double(float(extent / double(span))); }

void Add(PadDrawing& d, PadShape::Kind kind, long x1, long y1, long x2, long y2)
{
    PadShape s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    d.shapes.push_back(std::move(s));
}

void AddText(PadDrawing& d, long x, long y, std::string text)
{
    PadShape s;
    s.kind = PadShape::Text;
    s.x1 = x;
    s.y1 = y;
    s.text = std::move(text);
    d.shapes.push_back(std::move(s));
}

void AddRedBox(PadDrawing& d, long x1, long y1, long x2, long y2, int pen)
{
    // The pen and colour are set on the last shape of the list, so nothing may be added between
    // this call and those lines.
    Add(d, PadShape::Box, x1, y1, x2, y2);
    d.shapes.back().penWidth = pen;
    d.shapes.back().foreground = false;
    d.shapes.back().colour = kRed;
}

void AddCrosshair(PadDrawing& d, PadPoint p, long r)
{
    Add(d, PadShape::Circle, p.x, p.y, r, 0);
    Add(d, PadShape::Line, p.x, p.y + r, p.x, p.y - r);
    Add(d, PadShape::Line, p.x + r, p.y, p.x - r, p.y);
}

std::string Letter(long code) { return std::string(1, char(code)); }

} // namespace

std::optional<PadPoint> FixturePadPoint(const ShowMemory& mem, const scanner& f, double W, double H)
{
    long x = AxisPlace(mem, f.PanAdr, "PAN+", W);
    long y = AxisPlace(mem, f.TiltAdr, "TILT+", H);
    switch (f.Zoom) {
    case 0:
    case 2:
        // Mirroring comes before the range scaling below, so the range corners are compared with
        // places as the full-range pad shows them.
        if (PanMirrored(f.PanMode))
            x = Nearest(W - double(x));
        if (TiltMirrored(f.PanMode))
            y = Nearest(H - double(y));
        if (f.Zoom == 0)
            return PadPoint{x, y};
        // The selected range is stretched over the whole pad. With W 6000 and a range from 1500 to
        // 4500 the factor is 2, so x 3000 lands on 3000 and x 1500 on 0. A place outside the range
        // falls outside the pad.
        return PadPoint{Nearest(Factor(W, f.RangeBX - f.RangeAX) * double(x - f.RangeAX)),
                        Nearest(Factor(H, f.RangeBY - f.RangeAY) * double(y - f.RangeAY))};
    // This view keeps the fixture in the middle whatever its levels; pointer places count from the
    // stored zoom centre instead.
    case 1: return PadPoint{Nearest(W) / 2, Nearest(H) / 2};
    default: return std::nullopt;
    }
}

std::string EmptyRangeMessage()
{
    const std::string cr = "\r";
    return "You must select the range before using the Selected Range visualisation" + cr + cr +
           "To select a range you must be in mode 1 (full range visualisation)." + cr +
           "After put your moving light in the right position for Top-Left corner and click on button 5 " + cr +
           "Then put your moving light in the right position for Bottom-Right corner and click on button 6 of the "
           "Moving Light Window ToolBar.";
}

PadDrawing DrawPad(const ShowMemory& mem, const scanner& f, double W, double H)
{
    PadDrawing d;
    // The point holds a value for view modes 0, 1 and 2, the cases that dereference it below.
    const std::optional<PadPoint> point = FixturePadPoint(mem, f, W, H);
    const long w = Nearest(W), h = Nearest(H);
    switch (f.Zoom) {
    case 0: {
        // Twenty lines each way make 21 cells. Code 64 + i letters the columns A to T, while the
        // rows carry the numbers 1 to 20.
        const long gx = w / 21, gy = h / 21;
        for (long i = 1; i <= 20; ++i) {
            Add(d, PadShape::Line, 0, gy * i, w, gy * i);
            AddText(d, -65, gy * i, StrForm(double(i)));
            Add(d, PadShape::Line, gx * i, 0, gx * i, h);
            AddText(d, gx * i + 20, 0, Letter(64 + i));
        }
        AddRedBox(d, f.RangeAX, f.RangeAY, f.RangeBX, f.RangeBY, 3);
        AddCrosshair(d, *point, 200);
        break;
    }
    case 1: {
        const long gx = w / 3, gy = h / 3;
        for (long i = 1; i <= 3; ++i) {
            Add(d, PadShape::Line, 0, gy * i, w, gy * i);
            Add(d, PadShape::Line, gx * i, 0, gx * i, h);
        }
        AddCrosshair(d, *point, 400);
        break;
    }
    case 2: {
        const long rw = f.RangeBX - f.RangeAX, rh = f.RangeBY - f.RangeAY;
        // A range without width or height leaves the shape list empty and sets the flag, so the
        // caller can tell this from a drawn pad.
        if (rw == 0 || rh == 0) {
            d.emptyRange = true;
            break;
        }
        const long gx = w / 21, gy = h / 21;
        const double sx = Factor(W, rw), sy = Factor(H, rh);
        // The first grid line inside the range keeps its full-range name. With gx 300 and a range
        // from 1000 to 2000, firstCol is 4, offX 200 and nCols 3: the lines at 1200, 1500 and
        // 1800, lettered D, E and F.
        const long firstCol = f.RangeAX / gx + 1, offX = gx - f.RangeAX % gx, nCols = (rw - offX) / gx + 1;
        const long firstRow = f.RangeAY / gy + 1, offY = gy - f.RangeAY % gy, nRows = (rh - offY) / gy + 1;
        // The same distances scaled to the pad: with W 6300 the factor is 6.3, so the first line
        // stands at 1260 and the next 1890 further on.
        const long offXp = Nearest(sx * double(offX)), stepX = Nearest(sx * double(gx));
        const long offYp = Nearest(sy * double(offY)), stepY = Nearest(sy * double(gy));
        AddRedBox(d, 0, 0, w - 100, h - 10, 5);
        for (long i = 0; i < nCols; ++i) {
            const long X = stepX * i + offXp;
            Add(d, PadShape::Line, X, 0, X, h);
            AddText(d, X + 20, 30, Letter(64 + firstCol + i));
        }
        for (long i = 0; i < nRows; ++i) {
            const long Y = stepY * i + offYp;
            Add(d, PadShape::Line, 0, Y, w, Y);
            AddText(d, 0, Y, StrForm(double(firstRow + i)));
        }
        AddCrosshair(d, *point, 400);
        break;
    }
    default: break;
    }
    return d;
}

std::vector<PadWrite> PadPointerLevels(const ShowMemory& mem, const scanner& f, long W, long H, double X, double Y)
{
    // A pad of no size makes every candidate fail, and a failed one counts as 0.
    const auto ratio = [](double a, long b) { return b == 0 ? 0.0 : a / double(b); };
    const double x = ratio(X, W), y = ratio(Y, H), xm = ratio(double(W) - X, W), ym = ratio(double(H) - Y, H);
    double p16 = 0, t16 = 0, p8 = 0, t8 = 0, p16m = 0, t16m = 0, p8m = 0, t8m = 0;
    switch (f.Zoom) {
    case 0:
    case 2: {
        double u = x, v = y;
        if (f.Zoom == 2) {
            // The range is in full-range pad units: back to a fraction of the pad.
            u = ratio(double(f.RangeAX) + x * double(f.RangeBX - f.RangeAX), W);
            v = ratio(double(f.RangeAY) + y * double(f.RangeBY - f.RangeAY), H);
        }
        // Half of the pad gives 32768 in 16 bits and 128 in 8 bits. A pointer beyond the pad gives
        // values out of range, which the clamp below deals with.
        p16 = std::floor(u * 65536);
        t16 = std::floor(v * 65536);
        p8 = std::floor(u * 256);
        t8 = std::floor(v * 256);
        p16m = 65536 - p16;
        t16m = 65536 - t16;
        p8m = 256 - p8;
        t8m = 256 - t8;
        break;
    }
    case 1: {
        // The pad covers s steps of pan but 2 * s of tilt around the stored centre. With s 3840,
        // the middle of the pad adds 1920 to centre - 1920 and so returns the centre itself.
        // Mirrored values start from the opposite edge.
        const double s = f.PanMode < 10 ? 3840 : 15;
        p16 = p8 = (double(mem.ZoomCentrePan) - s / 2) + std::floor(x * s);
        t16 = t8 = (double(mem.ZoomCentreTilt) - s) + std::floor(y * 2 * s);
        p16m = p8m = (double(mem.ZoomCentrePan) - s / 2) + std::floor(xm * s);
        t16m = t8m = (double(mem.ZoomCentreTilt) - s) + std::floor(ym * 2 * s);
        break;
    }
    default: return {};
    }
    const long mode = f.PanMode;
    const auto clamp = [](long long v) { return int(v < 0 ? 0 : v > 255 ? 255 : v); };
    std::vector<PadWrite> writes;
    if (SixteenBitLayout(mode)) {
        // A mirrored value can reach 65536, whose quotient 256 is clamped to 255. For a negative
        // value neither quotient nor remainder is above zero, so both channels become 0.
        const long long pan = RoundHalfEven(PanMirrored(mode) ? p16m : p16);
        const long long tilt = RoundHalfEven(TiltMirrored(mode) ? t16m : t16);
        writes = {{f.PanAdr, clamp(pan / 256)},
                  {f.PanAdr + 1, clamp(pan % 256)},
                  {f.TiltAdr, clamp(tilt / 256)},
                  {f.TiltAdr + 1, clamp(tilt % 256)}};
    } else if (EightBitLayout(mode)) {
        writes = {{f.PanAdr, clamp(RoundHalfEven(PanMirrored(mode) ? p8m : p8))},
                  {f.TiltAdr, clamp(RoundHalfEven(TiltMirrored(mode) ? t8m : t8))}};
    }
    return writes;
}

std::optional<JoystickPosition> ArrowJoystickPosition(int image, int button)
{
    if (image < 1 || image > 9)
        return std::nullopt;
    static constexpr int kFine[] = {30, 50, 80}, kCoarse[] = {0, 50, 95};
    const int* at = button == 1 ? kFine : kCoarse;
    // Images run row by row from the top left: image 6 has column index 2 and row index 1, giving
    // 80, 50 for button 1 and 95, 50 for another button.
    return JoystickPosition{at[(image - 1) % 3], at[(image - 1) / 3]};
}

} // namespace stagora
