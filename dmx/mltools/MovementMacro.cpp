/*
 * Moves the selected fixtures around their Preset A position, one step per timer tick. Each tick
 * advances an angle, plots a preview point, writes the offset pan and tilt levels into
 * ExternalLayer and gets them sent. Combo1 holds the movement type, and its click handler decides
 * which sliders show; the tick reads the sliders directly. Timer1.Enabled is the running state,
 * which cues and groups save and restore through Settings and ShowMovementGenerator, even while
 * the window is not loaded.
 */
#include "dmx/mltools/MovementMacro.h"

#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/PanTiltPad.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace stagora {

namespace {

constexpr const char* kTypeNames[] = {"No Macro", "Ellipse", "Ellipse 2"};
// What each label shows before its slider first moves.
constexpr const char* kBuiltCaptions[] = {"", "Pan Amplitude", "Tilt Amplitude", "Speed", "Tilt Speed", "Delay"};

Long Clamp255(long long v) { return Long(std::clamp<long long>(v, 0, 255)); }

// The count moves by the speed, down under "CCW"; only the upper end restarts.
void Advance(double& count, int speed, int direction)
{
    // Under direction 1 the count may go below zero and keep falling; cosine and sine take
    // negative angles as well.
    count += direction == 1 ? -speed : speed;
    if (count > Gener::kRestartLimit)
        count = Gener::kRestartValue;
}

} // namespace

Gener::Gener(ShowMemory& mem, Output& output) : mem_(mem), output_(output)
{
    Timer1.Interval = kTickMs;
    Combo1.onClick = [this] { MovementMacroTypeClick(); };
    buildControls();
}

void Gener::buildControls()
{
    // The handler is taken off while the list is refilled, so that this cannot reach
    // MovementMacroTypeClick and its PrimeLayerWithLtp call.
    const auto click = std::move(Combo1.onClick);
    Combo1.onClick = nullptr;
    Combo1.clear();
    for (const char* name : kTypeNames)
        Combo1.addItem(name);
    Combo1.setListIndex(NoMacro);
    Combo1.onClick = click;
    for (int n = 1; n <= kSliders; ++n) {
        SliderControl& s = HScroll1[std::size_t(n)];
        // Assigning a fresh slider would drop the window's onView hook, so it is carried across;
        // onChange is bound anew to this slider's number.
        auto mirror = std::move(s.onView);
        s = SliderControl(0, kSliderMax, 0);
        s.onView = std::move(mirror);
        s.onChange = [this, n](int) { sliderChanged(n); };
        Label1[std::size_t(n)].setCaption(kBuiltCaptions[n]);
        Label1[std::size_t(n)].setVisible(false);
        HScroll1Look[std::size_t(n)].setVisible(false);
    }
    TickOption(Option1, 0);
    Direction = 0;
    TickOption(Option2, 0);
    DisplayMacro = 0;
    Check3.setValue(true);
}

// ---- Window life ----

void Gener::Load()
{
    loaded_ = true;
    // Marks the fixture shown as selected, since writeFixtures moves those whose Selected is not
    // 0. A CurrentFixture below 1 means there is none to mark.
    if (mem_.CurrentFixture >= 1)
        mem_.Fixtures[mem_.CurrentFixture].Selected = -1;
    if (Timer1.Enabled) {
        // A cue or group started a movement before the window opened: it goes on.
        view();
        return;
    }
    DirectionClick(0);
    DisplayOptionClick(0);
    Combo1.clear();
    for (const char* name : kTypeNames)
        Combo1.addItem(name);
    // Unlike in buildControls the handler is attached here, so the choice passes through
    // MovementMacroTypeClick, which hides the sliders.
    Combo1.setListIndex(NoMacro);
    view();
}

void Gener::Activate()
{
    clearPreview();
    // The timer runs even with "No Macro": such a tick advances Ang and returns before it draws,
    // writes or sends.
    Timer1.Enabled = true;
    mem_.GroupMacroPending = 0;
    if (SetTopmost)
        SetTopmost(true);
    view();
}

void Gener::Unload()
{
    loaded_ = false;
    Timer1.Enabled = false;
    buildControls();
    view();
}

void Gener::Moved(long left, long top)
{
    MovementMacroLeft = left;
    MovementMacroTop = top;
}

// ---- Events ----

void Gener::OnTopClick()
{
    if (SetTopmost)
        SetTopmost(Check3.value());
}

void Gener::MlSelectClick()
{
    if (ShowSelectionWindowOnTop)
        ShowSelectionWindowOnTop();
}

void Gener::ClearImageClick() { clearPreview(); }

void Gener::DirectionClick(int index)
{
    if (index < 0 || index > 1)
        return;
    TickOption(Option1, std::size_t(index));
    Direction = index;
    view();
}

void Gener::DisplayOptionClick(int index)
{
    if (index < 0 || index > 1)
        return;
    clearPreview();
    TickOption(Option2, std::size_t(index));
    DisplayMacro = index;
    view();
}

void Gener::showSlider(int n, bool visible)
{
    HScroll1Look[std::size_t(n)].setVisible(visible);
    Label1[std::size_t(n)].setVisible(visible);
}

std::string Gener::sliderCaption(int n) const
{
    static constexpr const char* kNames[] = {"", "Pan Amplitude", "Tilt Amplitude", "", "Tilt Speed", "Delay"};
    // Under Ellipse slider 3 drives both axes; otherwise it is the pan speed, with slider 4 for
    // the tilt.
    const std::string name = n == 3 ? (Combo1.listIndex() == Ellipse ? "Speed" : "Pan Speed") : kNames[n];
    return name + " " + std::to_string(HScroll1[std::size_t(n)].value());
}

void Gener::sliderChanged(int n) { Label1[std::size_t(n)].setCaption(sliderCaption(n)); }

void Gener::MovementMacroTypeClick()
{
    clearPreview();
    switch (Combo1.listIndex()) {
    case NoMacro:
        for (int n = 1; n <= kSliders; ++n)
            HScroll1Look[std::size_t(n)].setVisible(false);
        if (PrimeLayerWithLtp)
            PrimeLayerWithLtp(9);
        for (int n = 1; n <= kSliders; ++n)
            Label1[std::size_t(n)].setVisible(false);
        disegnalabel();
        break;
    case Ellipse:
        for (int n = 1; n <= kSliders; ++n)
            showSlider(n, n != 4);
        // The captions are rebuilt on a change of type because slider 3's name depends on it, and
        // the labels may still show their built text without a value. Slider 4 is hidden here, so
        // its label is left.
        for (int n : {1, 2, 3, 5})
            sliderChanged(n);
        break;
    case Ellipse2:
        for (int n = 1; n <= kSliders; ++n)
            showSlider(n, true);
        for (int n = 1; n <= kSliders; ++n)
            sliderChanged(n);
        break;
    default: break;
    }
    view();
}

// ---- Preview ----

void Gener::clearPreview()
{
    ++preview.clears;
    preview.trail.clear();
    preview.trailTotal = 0;
    preview.crossHair = false;
    disegnalabel();
}

void Gener::disegnalabel()
{
    preview.crossHair = true;
    if (onPreview)
        onPreview();
}

void Gener::drawPoint(double x, double y)
{
    preview.trail.push_back({x, y});
    // The window keeps what it painted; the model holds a bounded tail.
    if (preview.trail.size() > MovementPreview::kTrailKept)
        preview.trail.pop_front();
    // The total goes on counting after the trail has reached kTrailKept, where its size no longer
    // shows that a point was added.
    ++preview.trailTotal;
    preview.shapeLeft = x - 4;
    preview.shapeTop = y - 4;
    preview.shapeWidth = 10;
    if (onPreview)
        onPreview();
}

// ---- The generator ----

void Gener::MovementMacroTick()
{
    Advance(Ang, HScroll1[3].value(), Direction);
    double x0 = kCentre, y0 = kCentre;
    if (DisplayMacro != 1) {
        const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
        // No fixture shown, or one without pan and tilt: the middle.
        if (mem_.CurrentFixture >= 1 && f.PanAdr > 0 && f.TiltAdr > 0) {
            // The centre uses the coarse bytes only, and the mirroring serves the preview alone: a
            // mirrored pan of 40 is drawn at 215, while writeFixtures works from the unmirrored
            // level.
            x0 = mem_.PresetA[f.PanAdr];
            y0 = mem_.PresetA[f.TiltAdr];
            if (PanMirrored(f.PanMode))
                x0 = 255 - x0;
            if (TiltMirrored(f.PanMode))
                y0 = 255 - y0;
        }
    }
    const double a = Ang / kCountsPerRadian;
    const int type = Combo1.listIndex();
    if (type != Ellipse && type != Ellipse2)
        return;
    double b = a;
    // Ellipse uses one angle for both axes. Ellipse 2 gives the tilt its own count and speed, so
    // the two drift apart when sliders 3 and 4 differ. Its preview is drawn around the middle
    // whatever DisplayMacro says, but the output still moves around each fixture's own levels.
    if (type == Ellipse2) {
        Advance(AngTilt, HScroll1[4].value(), Direction);
        b = AngTilt / kCountsPerRadian;
        x0 = y0 = kCentre;
    }
    drawPoint(x0 + HScroll1[1].value() * std::cos(a), y0 + HScroll1[2].value() * std::sin(b));
    writeFixtures(a, b);
    // With engine 1 the tick only raises StepSendCount; otherwise it sends at once. Both happen
    // after writeFixtures has returned and released OutputLock.
    if (mem_.MmTimerEngine == 1)
        mem_.StepSendCount += 2;
    else
        output_.SendOutput();
}

void Gener::writeFixtures(double a, double b)
{
    const double ap = HScroll1[1].value(), at = HScroll1[2].value();
    // The delay is a phase step multiplied by the fixture's number, not by its place among the
    // selected ones: fixtures 3 and 7 stand four steps apart. At 0 they move in unison.
    const double phase = HScroll1[5].value() * kPhaseStep;
    // The base is read from Preset A and the result goes to another layer, so offsets do not add
    // up from tick to tick.
    const LevelLayer& l = mem_.PresetA;
    LevelLayer& out = mem_.ExternalLayer;
    // The step thread never sends a coarse byte without its fine one.
    std::lock_guard lock(mem_.OutputLock);
    const long count = std::min<long>(mem_.FixtureCount, kMaxFixtures);
    for (long i = 1; i <= count; ++i) {
        const scanner& f = mem_.Fixtures[i];
        if (f.Selected == 0)
            continue;
        const long pan = f.PanAdr, tilt = f.TiltAdr;
        const bool eightBit = f.PanMode > 10;
        // A fixture without pan and tilt, or whose fine channel lies past the
        // last channel, has nothing to move: channels 0 and 1 stay alone.
        const long last = eightBit ? kMaxChannels : kMaxChannels - 1;
        if (pan < 1 || tilt < 1 || pan > last || tilt > last)
            continue;
        const double pp = a + double(i) * phase, pt = b + double(i) * phase;
        if (eightBit) {
            // A swing past the range is cut flat: level 250 with an offset of 10 gives 260, held
            // at 255.
            out[pan] = Clamp255(RoundHalfEven(l[pan] + ap * std::cos(pp)));
            out[tilt] = Clamp255(RoundHalfEven(l[tilt] + at * std::sin(pt)));
            continue;
        }
        // Coarse and fine bytes join into one value before the offset is added. Coarse 100 and
        // fine 128 make 25728; an offset of 300 gives 26028, which splits into 101 and 172. At
        // -300 in total the parts are -1 and -44, both held at 0.
        const long long pan16 = RoundHalfEven(l[pan] * 256.0 + l[pan + 1] + ap * kSixteenBitFactor * std::cos(pp));
        const long long tilt16 =
            RoundHalfEven(l[tilt] * 256.0 + l[tilt + 1] + at * kSixteenBitFactor * std::sin(pt));
        // Division toward zero and a remainder with the sign of the value,
        // each byte then held in 0..255 on its own.
        out[pan] = Clamp255(pan16 / 256);
        out[pan + 1] = Clamp255(pan16 % 256);
        out[tilt] = Clamp255(tilt16 / 256);
        out[tilt + 1] = Clamp255(tilt16 % 256);
    }
}

// ---- Settings with cues and groups ----

MovementSettings Gener::Settings() const
{
    MovementSettings s;
    for (int n = 1; n <= kSliders; ++n)
        s.sliders[std::size_t(n)] = HScroll1[std::size_t(n)].value();
    s.type = Combo1.listIndex();
    s.direction = Direction;
    // This follows the timer and not the type, so run can be true with "No Macro".
    s.run = Timer1.Enabled;
    return s;
}

void Gener::ShowMovementGenerator(const MovementSettings& s)
{
    if (s.run || s.type > 0) {
        // A stored value outside a slider's range leaves that slider as it was.
        for (int n = 1; n <= kSliders; ++n)
            HScroll1[std::size_t(n)].setValue(s.sliders[std::size_t(n)]);
        // DirectionClick ignores indexes other than 0 and 1, so any stored value but 0 is taken as
        // 1.
        DirectionClick(s.direction != 0 ? 1 : 0);
    }
    if (s.run) {
        Timer1.Enabled = true;
        // The type comes after the sliders, so that the captions its click handler rebuilds show
        // the restored values under the new type's names.
        Combo1.setListIndex(s.type);
    } else {
        Timer1.Enabled = false;
        // A stopped setting with a type above 0 has loaded its sliders and direction, but leaves
        // Combo1 as it was.
        if (s.type <= 0)
            Combo1.setListIndex(NoMacro);
    }
    view();
}

} // namespace stagora
