/*
 * Cuts the console's fixed-position status text into captions, levels and running flags, and lays
 * out the label rows that show them. The two parts share no state:
 * TouchPanel::ReceiveConsoleStatus joins them, doing any layout first because that turns the
 * chasers blue again.
 */
#include "dmx/touch/StatusStrip.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/PanelModel.h"

#include <algorithm>
#include <cmath>

namespace stagora {

namespace {

// Mid$(text, first, 2) with first 1-based: as much as the text holds.
std::string Pair(const std::string& text, std::size_t first)
{
    // A first of 0 wraps round to a huge number and so gives an empty string too.
    return first - 1 < text.size() ? text.substr(first - 1, 2) : std::string();
}

} // namespace

ConsoleStatusFields ReadConsoleStatus(const std::string& status)
{
    ConsoleStatusFields f;
    for (int g = 1; g <= kStatusGroups; ++g) {
        const std::string caption = Pair(status, std::size_t(39 + 2 * g));
        f.GroupCaptions[std::size_t(g)] = caption;
        // Two characters cannot hold 100, so full level comes as letters and gets its number here.
        if (caption == "FL") {
            f.GroupLevels[std::size_t(g)] = 100;
        } else {
            const double v = LeadingNumber(caption);
            f.GroupLevels[std::size_t(g)] = std::int16_t(std::clamp<long long>(RoundHalfEven(v), -32768, 32767));
        }
    }
    for (int c = 1; c <= kStatusChasers; ++c)
        f.ChaserRunning[std::size_t(c)] = LeadingNumber(Pair(status, std::size_t(23 + 2 * c))) > 0;
    return f;
}

StatusStrip::StatusStrip()
{
    Label1[0] = {"", kLightCyan, {60, 195, 1485, 255}, true, true};
    Label2[0] = {"Active Cue Num.", kButtonFaceColor, {75, 435, 1485, 210}, true, false};
}

void StatusStrip::AttivazioneDisplay()
{
    for (int i = 1; i <= kStripLabels; ++i) {
        StripLabel& a = Label1[std::size_t(i)];
        StripLabel& b = Label2[std::size_t(i)];
        // Later calls skip this copy, so group captions already received stay.
        if (!built) {
            // New elements take the look of element 0.
            a = Label1[0];
            b = Label2[0];
        }
        a.Visible = b.Visible = true;
        const StripLabel& pa = Label1[std::size_t(i - 1)];
        const StripLabel& pb = Label2[std::size_t(i - 1)];
        // Each label starts from its left neighbour, so the loop must run upwards: in Label1,
        // element 1 is at 60 + 1485 + 5 = 1550, element 2 at 1795.
        a.Place = {pa.Place.left + pa.Place.width + 5, pa.Place.top, 240, 250};
        b.Place = {pb.Place.left + pb.Place.width + 5, pb.Place.top, 240, 200};
        if (i > kStatusChasers) {
            a.BackColor = kColorMagenta;
            b.Caption = std::to_string(i - kStatusChasers);
            b.BackColor = kColorMagenta;
        } else {
            a.BackColor = kColorBlue;
            a.Caption = b.Caption = std::to_string(i);
        }
    }
    built = true;
}

} // namespace stagora
