/*
 * Models four framing blades, each with two sliders for the ends of its edge, together with
 * rotation, zoom and focus sliders. Buttons, labels and mouse moves just set slider values; the
 * onChange hooks then write the level to the Moving Light Window's row, update the caption and,
 * for blades, redraw the preview and pull locked sliders along. Load must come first, because it
 * finds which parameters of the current fixture the sliders stand for. Activate then copies the
 * fixture's levels in. While loading_ is set, the hooks redraw and label but neither write to the
 * fixture nor drag followers.
 */
#include "dmx/mltools/Frames.h"

#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/Vozad.h"

#include <cmath>

namespace stagora {

namespace {

// The blades ticked (and enabled) by each lock mode; Unlock ticks none and enables all.
constexpr bool kLocked[7][5] = {
    {}, {false, false, false, false, false}, {false, true, true, true, true}, {false, true, false, true, false},
    {false, false, true, false, true}, {false, true, true, false, false}, {false, false, false, true, true},
};

// The blade in TOP, RIGHT, BOTTOM and LEFT for each display value.
struct Arrangement {
    // The option 1 to 6, plus 10 when Check3 is ticked.
    int value;
    std::array<int, 5> bladeOfRow;
};
// Entry 0 of each row list is unused. Value 11, for example, puts blade 1 at the top, 3 at the
// right, 2 at the bottom and 4 at the left. Each entry names all four blades once, so placing one
// leaves no blade at its former position.
constexpr Arrangement kArrangements[] = {
    {1, {0, 1, 2, 3, 4}},  {2, {0, 4, 1, 2, 3}},  {3, {0, 3, 4, 1, 2}},  {4, {0, 2, 3, 4, 1}},
    {5, {0, 1, 4, 3, 2}},  {6, {0, 3, 2, 1, 4}},  {11, {0, 1, 3, 2, 4}}, {12, {0, 4, 1, 3, 2}},
    {13, {0, 2, 4, 1, 3}}, {14, {0, 3, 2, 4, 1}}, {15, {0, 1, 4, 2, 3}}, {16, {0, 2, 3, 1, 4}},
};

// Null for values without an entry, such as 0 or 10, so the caller has to supply a fallback.
const Arrangement* ArrangementOf(int v)
{
    for (const Arrangement& a : kArrangements)
        if (a.value == v)
            return &a;
    return nullptr;
}

} // namespace

Frames::Frames(ShowMemory& mem, Vozad& lightWindow) : mem_(mem), light_(lightWindow)
{
    for (int k = 1; k <= 4; ++k) {
        // The fresh control is assigned before its hook is attached; the other way round, the
        // assignment would wipe the hook out.
        for (SliderControl* s : {&HScroll1[std::size_t(k)], &HScroll2[std::size_t(k)]})
            *s = SliderControl(0, 255, 0);
        HScroll1[std::size_t(k)].onChange = [this, k](int) { FrameBladeSliderChanged(k, false); };
        HScroll2[std::size_t(k)].onChange = [this, k](int) { FrameBladeSliderChanged(k, true); };
    }
    for (SliderControl* s : {&HScroll3, &HScroll7, &HScroll9})
        *s = SliderControl(0, 255, 0);
    // The parameter number is worked out when the slider moves, not here, so the hook follows
    // whatever Load finds later. The hooks hold this object's address, so it has to stay where it
    // is.
    HScroll3.onChange = [this](int) { otherChanged(HScroll3, Label5[5], StartingFrameChannel + 9); };
    HScroll7.onChange = [this](int) { otherChanged(HScroll7, Label7, ZoomChannel); };
    HScroll9.onChange = [this](int) { otherChanged(HScroll9, Label9, FocusChannel); };
    for (std::size_t i = 1; i <= 6; ++i) {
        Option1[i] = ToggleControl(true);
        Option2[i] = ToggleControl(true);
    }
    for (int k = 1; k <= 4; ++k)
        blades_[std::size_t(k)].guidesVertical = k == 1 || k == 3;
}

// ---- Window life ----

void Frames::Load()
{
    loaded_ = true;
    StartingFrameChannel = ZoomChannel = FocusChannel = 0;
    const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
    if (mem_.CurrentFixture >= 1) {
        for (long c = f.FirstChan; c <= f.LastChan; ++c) {
            const std::string& text = mem_.ChannelTexts[c];
            const int j = int(c - f.FirstChan + 1);
            // The last matching label counts. With FRAME 1 labels on parameters 9 and 10 the base
            // becomes 8, and blade 1 then uses 8 + 1 and 8 + 2, the same two parameters.
            if (LabelBegins(text, "FRAME 1"))
                StartingFrameChannel = j - 2;
            if (LabelBegins(text, "ZOOM"))
                ZoomChannel = j;
            if (LabelBegins(text, "FOCU") || LabelBegins(text, "EDGE"))
                FocusChannel = j;
        }
    }
    // A fresh window: sliders at 0, no lock, every slider enabled, "0 °".
    loading_ = true;
    // Zeroing the sliders fires their hooks, but with loading_ set none of these zeros reaches the
    // fixture.
    for (int k = 1; k <= 4; ++k) {
        HScroll1[std::size_t(k)].setValue(0);
        HScroll2[std::size_t(k)].setValue(0);
        Check1[std::size_t(k)].setValue(false);
        Check2[std::size_t(k)].setValue(false);
        HScroll1Look[std::size_t(k)].setEnabled(true);
        HScroll2Look[std::size_t(k)].setEnabled(true);
    }
    for (SliderControl* s : {&HScroll3, &HScroll7, &HScroll9})
        s->setValue(0);
    loading_ = false;
    for (std::size_t m = 1; m <= 6; ++m)
        Option1[m].setValue(false);
    TickOption(Option2, 1);
    const long stored = mem_.ChannelRotateIndex[mem_.CurrentFixture];
    // The tens digit is the tick and the units digit the option: 13 means ticked with option 3.
    // The tick has to be set first, because FrameDisplayOptionClick adds the 10 from it.
    Check3.setValue(stored / 10 != 0);
    FrameDisplayOptionClick(int(stored % 10));
}

void Frames::Activate()
{
    // The sliders show the Moving Light Window's levels; nothing is written
    // back and no lock drags a follower on a mere change of focus.
    loading_ = true;
    int v = 0;
    // A parameter the fixture lacks makes readLight return false, and that slider keeps its value.
    if (readLight(StartingFrameChannel + 9, v))
        HScroll3.setValue(v);
    for (int k = 1; k <= 4; ++k) {
        if (readLight(StartingFrameChannel + 2 * k - 1, v))
            HScroll1[std::size_t(k)].setValue(v);
        if (readLight(StartingFrameChannel + 2 * k, v))
            HScroll2[std::size_t(k)].setValue(v);
        // Drawn directly, so that the preview appears even if neither slider was set.
        disegnapicture(k);
    }
    if (readLight(ZoomChannel, v))
        HScroll7.setValue(v);
    if (readLight(FocusChannel, v))
        HScroll9.setValue(v);
    loading_ = false;
    view();
}

void Frames::Unload()
{
    loaded_ = false;
    view();
}

// ---- The Moving Light Window's sliders ----

void Frames::writeLight(int j, int value)
{
    // An index that names no channel of the fixture is skipped.
    if (ParameterRow* r = light_.row(j))
        r->HScroll1.setValue(value);
}

// On failure value is left untouched, so callers must test the result before using it.
bool Frames::readLight(int j, int& value)
{
    const ParameterRow* r = light_.row(j);
    if (!r)
        return false;
    value = r->HScroll1.value();
    return true;
}

void Frames::label(LabelControl& l, int value) { l.setCaption(mem_.LevelLabels[value]); }

// ---- Sliders ----

void Frames::FrameBladeSliderChanged(int k, bool b)
{
    SliderControl& s = b ? HScroll2[std::size_t(k)] : HScroll1[std::size_t(k)];
    const int v = s.value();
    disegnapicture(k);
    if (!loading_) {
        writeLight(StartingFrameChannel + 2 * k - (b ? 0 : 1), v);
        for (std::size_t i = 1; i <= 4; ++i) {
            if (Check1[i].value())
                HScroll1[i].setValue(v);
            if (Check2[i].value())
                HScroll2[i].setValue(v);
        }
    }
    label(b ? Label5[std::size_t(k)] : Label4[std::size_t(k)], v);
    view();
}

void Frames::otherChanged(SliderControl& s, LabelControl& l, int slider)
{
    if (!loading_)
        writeLight(slider, s.value());
    label(l, s.value());
    view();
}

void Frames::step(SliderControl& s, int delta)
{
    // A step past either end leaves the slider where it is.
    const int v = s.value() + delta;
    // At 253 a step of 5 would give 258, so the slider stays at 253 and is not pulled up to 255.
    if (v >= 0 && v <= 255)
        s.setValue(v);
}

void Frames::BladeStepMouseDown(int k, bool close, int button)
{
    if (k < 1 || k > 4)
        return;
    // Any lock is dropped first; otherwise the slider hooks would carry the other blades along.
    // This happens even for a button that then causes no step.
    FrameLockOptionClick(1);
    const int size = button == Left ? 1 : button == Right ? 5 : 0;
    if (size == 0)
        return;
    // Closing adds to both ends, which keeps the edge's tilt as long as neither end is refused at
    // its limit.
    const int delta = close ? size : -size;
    step(HScroll1[std::size_t(k)], delta);
    step(HScroll2[std::size_t(k)], delta);
}

void Frames::ZoomStepMouseDown(bool in, int button)
{
    const int size = button == Left ? 1 : button == Right ? 5 : 0;
    // Zooming in lowers the level and zooming out raises it, by 1 with the left button and 5 with
    // the right.
    if (size != 0)
        step(HScroll7, in ? -size : size);
}

void Frames::FocusStepMouseDown(bool in, int button)
{
    const int size = button == Left ? 1 : button == Right ? 5 : 0;
    if (size != 0)
        step(HScroll9, in ? -size : size);
}

// The caption decides, not the slider: "FL" sends the slider to 0 and any other text to 255, so an
// intermediate level goes to full first.
void Frames::BladeLabelClick(int k, bool b)
{
    if (k < 1 || k > 4)
        return;
    const LabelControl& l = b ? Label5[std::size_t(k)] : Label4[std::size_t(k)];
    (b ? HScroll2 : HScroll1)[std::size_t(k)].setValue(l.caption() == "FL" ? 0 : 255);
}

void Frames::RotationLabelClick()
{
    // Round the four marks: 0, half (128), full (255), just past half (129).
    const std::string text = TrimBlanks(Label5[5].caption());
    // An empty caption leads to 128, "50" to 255, "FL" to 129 and anything else to 0, so a click
    // at a level between the marks restarts the round.
    const int v = text.empty() ? 128 : text == "50" ? 255 : text == "FL" ? 129 : 0;
    HScroll3.setValue(v);
}

void Frames::ZoomLabelClick() { HScroll7.setValue(Label7.caption() == "FL" ? 0 : 255); }
void Frames::FocusLabelClick() { HScroll9.setValue(Label9.caption() == "FL" ? 0 : 255); }

// ---- Locks ----

void Frames::FrameLockOptionClick(int m)
{
    if (m < 1 || m > 6)
        return;
    // Each mode is a row of kLocked: mode 3 ticks blades 1 and 3, which then move together, and
    // disables the sliders of 2 and 4. Mode 1 ticks none, so it needs its own case below to leave
    // all of them enabled.
    TickOption(Option1, std::size_t(m));
    for (std::size_t k = 1; k <= 4; ++k) {
        Check1[k].setValue(kLocked[m][k]);
        Check2[k].setValue(kLocked[m][k]);
    }
    for (std::size_t k = 1; k <= 4; ++k) {
        const bool enabled = m == 1 || kLocked[m][k];
        HScroll1Look[k].setEnabled(enabled);
        HScroll2Look[k].setEnabled(enabled);
    }
    view();
}

void Frames::FrameGroupClick(int k)
{
    if (k < 1 || k > 4)
        return;
    // Check1 alone decides the new state and both boxes take it, so a pair that had come apart is
    // brought back together.
    const bool locked = !Check1[std::size_t(k)].value();
    Check1[std::size_t(k)].setValue(locked);
    Check2[std::size_t(k)].setValue(locked);
    view();
}

// ---- Display arrangement ----

void Frames::placeRows(const std::array<int, 5>& bladeOfRow, bool groups)
{
    for (int r = 1; r <= 4; ++r) {
        const int k = bladeOfRow[std::size_t(r)];
        previewTop_[std::size_t(k)] = kRowTops[r];
        if (groups)
            groupTop_[std::size_t(k)] = kRowTops[r] - 15;
    }
}

// Looks the blade up from the preview positions, so it reflects the last arrangement placed; 0
// means a bad row or no match.
int Frames::bladeInRow(int r) const
{
    for (int k = 1; k <= 4; ++k)
        if (r >= 1 && r <= 4 && previewTop_[std::size_t(k)] == kRowTops[r])
            return k;
    return 0;
}

void Frames::FrameDisplayOptionClick(int u)
{
    placeRows({0, 1, 3, 4, 2}, false);
    // Option 3 with Check3 ticked gives 13, without it 3.
    const int v = u + (Check3.value() ? 10 : 0);
    const Arrangement* a = ArrangementOf(v);
    // No option stored yet: shown as "0 °", each preview beside its group.
    if (!a)
        a = ArrangementOf(Check3.value() ? 11 : 1);
    // Taken from the arrangement actually shown, so a fallback ticks option 1. The value stored
    // below is v itself, which leaves an unset option unset.
    TickOption(Option2, std::size_t(a->value % 10));
    placeRows(a->bladeOfRow, true);
    mem_.ChannelRotateIndex[mem_.CurrentFixture] = v;
    view();
}

// Keeps the option digit and lets the box supply the tens anew: a stored 3 becomes 13 when ticked,
// and 13 becomes 3 when cleared.
void Frames::Check3Click() { FrameDisplayOptionClick(int(mem_.ChannelRotateIndex[mem_.CurrentFixture] % 10)); }

// ---- Previews ----

void Frames::disegnapicture(int k)
{
    if (k < 1 || k > 4)
        return;
    BladePreview& p = blades_[std::size_t(k)];
    const double w = kBladeSize, h = kBladeSize, o = kBandOffset;
    // Whole picture units per slider step; rounding down keeps the edge on whole units.
    const double s = std::floor((k == 1 || k == 3 ? h : w) / 256);
    const double a = HScroll1[std::size_t(k)].value(), b = HScroll2[std::size_t(k)].value();
    // Each blade enters from its own side: 1 from the top, 2 from the right, 3 from the bottom, 4
    // from the left. The first slider places the left or upper end of the edge and the second the
    // other end. At level 0 the line lies the band offset outside the picture.
    switch (k) {
    case 1: p.x1 = 0, p.y1 = s * a - o, p.x2 = w, p.y2 = s * b - o; break;
    case 2: p.x1 = w + o - s * a, p.y1 = 0, p.x2 = w + o - s * b, p.y2 = h; break;
    case 3: p.x1 = 0, p.y1 = h + o - s * a, p.x2 = w, p.y2 = h + o - s * b; break;
    case 4: p.x1 = s * a - o, p.y1 = 0, p.x2 = s * b - o, p.y2 = h; break;
    }
    ++p.draws;
    if (onBlade)
        onBlade(k);
}

void Frames::BladePictureMouseMove(int k, int button, double x, double y)
{
    if (k < 1 || k > 4 || button != Left)
        return;
    const double w = kBladeSize, h = kBladeSize;
    const bool across = k == 1 || k == 3;
    const double p = across ? x : y;
    // q is the depth from the blade's own side and p the place along its edge, so the rest of the
    // method is the same for all four blades.
    const double q = k == 1 ? y : k == 2 ? w - x : k == 3 ? h - y : x;
    // Scales the depth to slider steps. A pointer dragged outside gives a negative value or 256
    // and more, which the setter below ignores.
    const long long d = (long long)std::floor(q / (across ? h : w) * 256);
    const double t = double(RoundHalfEven(w / 3));
    SliderControl& a = HScroll1[std::size_t(k)];
    SliderControl& b = HScroll2[std::size_t(k)];
    // A value outside 0..255 is refused by the slider, which keeps its own.
    auto set = [](SliderControl& s, long long v) {
        if (v >= 0 && v <= 255)
            s.setValue(int(v));
    };
    // The outer thirds move one end each, the middle third both. With ends 100 and 140 and d =
    // 150, the first becomes 150 - 120 + 100 = 130. The average is then 135, so the remaining 15
    // is doubled and the second becomes 170: both moved by 30 and the middle lies at 150. The
    // second formula depends on the first slider having moved already.
    if (p >= 1 && p <= t) {
        set(a, d);
    } else if (p > t && p <= 2 * t) {
        // The middle of the edge comes to d: both ends move by the same amount.
        set(a, d - (a.value() + b.value()) / 2 + a.value());
        set(b, 2 * (d - (a.value() + b.value()) / 2) + b.value());
    } else if (p > 2 * t && p <= 3 * t) {
        set(b, d);
    }
}

void Frames::BeamPictureMouseDown(int button, double x, double y)
{
    // Locks are released so that the drag can give each blade its own level. The press point is
    // kept because BeamPictureMouseMove measures the opening from it.
    FrameLockOptionClick(1);
    StartMovX = int(RoundHalfEven(x));
    StartMovY = int(RoundHalfEven(y));
    if (button == Right) {
        // A right press restores the plain circle in the picture; the sliders are not touched.
        ++beam_.clears;
        beam_.box = beam_.cross = false;
        beam_.circle = true;
        if (onBeam)
            onBeam();
    }
}

void Frames::BeamPictureMouseMove(int button, double x, double y)
{
    const double w = kBeamSize;
    beam_.penWidth = 3;
    if (button != Left)
        return;
    auto set = [](SliderControl& s, long long v) {
        if (v >= 0 && v <= 255)
            s.setValue(int(v));
    };
    // The opening between press and pointer, crossed over as through a lens.
    const long long bottom = (long long)std::floor(StartMovY / w * 256);
    const long long right = (long long)std::floor(StartMovX / w * 255);
    const long long top = 255 - (long long)std::floor(y / w * 256);
    const long long left = 255 - (long long)std::floor(x / w * 256);
    // The press point sets blades 3 and 2, the pointer blades 1 and 4. A press at a quarter of the
    // width and height with the pointer at three quarters gives bottom 64, right 63, top 63 and
    // left 63. Both sliders of a blade get the same level, so its edge stays straight; a level
    // outside 0 to 255 leaves that blade where it is.
    const std::pair<int, long long> order[] = {{3, bottom}, {2, right}, {1, top}, {4, left}};
    for (const auto& [k, v] : order) {
        set(HScroll1[std::size_t(k)], v);
        set(HScroll2[std::size_t(k)], v);
    }
    ++beam_.clears;
    beam_.box = beam_.cross = beam_.circle = true;
    beam_.boxX1 = StartMovX;
    beam_.boxY1 = StartMovY;
    beam_.boxX2 = x;
    beam_.boxY2 = y;
    if (onBeam)
        onBeam();
}

} // namespace stagora
