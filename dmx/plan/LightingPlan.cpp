/*
 * Turns the channel places and drawn shapes held in show memory into a list of elements and
 * strokes to paint, and writes the user's mouse and toolbar actions back to that memory.
 * attivagraf is the centre: it throws away both lists and builds them again, so whatever must
 * outlast a redraw has to be in show memory first. Mouse handlers pass channels to the neighbours
 * through EditChannel, with slot 0 and slot 1 as the two ends of a range, and DragSource tells the
 * drag methods what is being carried. Load must run first, because it sets the sizes and offsets
 * the rebuild uses.
 */
#include "dmx/plan/LightingPlan.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ShowFileClear.h"

#include <algorithm>
#include <cmath>

namespace stagora {

namespace {

constexpr long kIconSize = 300;
constexpr long kLabelHeight = 195;
constexpr long kLevelLabelWidth = 330, kLevelLabelHeight = 195;
// Distance between neighbouring spots in a row and between rows, used both when a channel is
// dropped and when autofill places channels.
constexpr long kSpotStep = 500;

// Places are 16-bit: a point past the range is kept at its edge, never wrapped.
Integer ClampPlace(double v)
{
    // The cast drops any fraction, so a caller that wants rounding must round first: 40000 is kept
    // as 32767, and 12.9 becomes 12.
    return Integer(std::clamp<double>(v, -32768.0, 32767.0));
}

bool StartsWith(const std::string& text, const char* head)
{
    // Searching backwards from position 0 can only match at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(head, 0) == 0;
}

bool InRect(double x, double y, long left, long top, long width, long height)
{
    // The right and bottom edges are outside: an icon at 100 with width 300 covers 100 up to, but
    // not including, 400.
    return x >= left && x < left + width && y >= top && y < top + height;
}

} // namespace

const std::array<PlanToolbarButton, kPlanButtonCount>& PlanToolbarButtons()
{
    using B = PlanToolbarButton;
    // The order matters: press and PlanToolbarClick look a button up at its number less one, so
    // button n must stay in position n - 1.
    static const std::array<PlanToolbarButton, kPlanButtonCount> buttons{{
        {1, "Pointer", B::Group, true},
        {2, "Line", B::Group, true},
        {3, "Delete Line", B::Group, false},
        {4, "Box", B::Group, true},
        {5, "Polygone", B::Group, false},
        {6, "Cercle", B::Group, false},
        {7, "Etoile", B::Group, false},
        {8, "", B::Separator, true},
        {9, "Draw Style", B::Push, true},
        {10, "Color", B::Push, true},
        {11, "Fill Style", B::Push, true},
        {12, "Line Width", B::Push, true},
        {13, "", B::Push, false},
        {14, "", B::Push, false},
        {15, "Show Grid", B::Check, true},
        {16, "", B::Separator, true},
        {17, "Show Icons", B::Group, true},
        {18, "Hide Icons", B::Group, true},
        {19, "Show Level", B::Group, true},
        {20, "Show Moving Light Address/Number", B::Check, true},
        {21, "", B::Separator, true},
        {22, "Undo last line", B::Push, true},
        {23, "Show Icons On/Off", B::Check, false},
        {24, "Delete all lines", B::Push, true},
        {25, "Clear All", B::Push, true},
        {26, "Auto Load", B::Push, true},
        {27, "Redraw Plan", B::Push, true},
        {28, "", B::Push, false},
        {29, "Insert Picture", B::Push, true},
        {30, "Remove Picture", B::Push, true},
        {31, "", B::Separator, true},
        {32, "Print Plan", B::Push, true},
        {33, "On Top", B::Check, true},
    }};
    return buttons;
}

LightingPlan::LightingPlan(ShowMemory& mem, Prompts& prompts, PlanNeighbours& neighbours, std::string brandTitle)
    : mem_(mem), prompts_(prompts), neighbours_(neighbours), brandTitle_(std::move(brandTitle))
{
    // Pressed states are indexed by the button number itself, unlike the button table, which is
    // indexed by the number less one.
    pressed_[kPointerButton] = true;
    pressed_[kShowGridButton] = true;
}

void LightingPlan::changed()
{
    // Hooks are optional, so each is tested before it is called.
    if (hooks.Changed)
        hooks.Changed();
}

// Buttons of one group (1..7, 17..19) release each other.
void LightingPlan::press(int index, bool on)
{
    // Keeps the number valid for both the button table and the pressed states.
    if (index < 1 || index > kPlanButtonCount)
        return;
    if (on && PlanToolbarButtons()[std::size_t(index - 1)].style == PlanToolbarButton::Group) {
        const auto [first, last] = index <= 7 ? std::pair{1, 7} : std::pair{17, 19};
        for (int i = first; i <= last; ++i)
            pressed_[std::size_t(i)] = false;
    }
    // Set after the group is released, or the button would clear itself: pressing 18 first
    // releases 17 to 19 and then marks 18. Releasing a button leaves the others of its group
    // alone.
    pressed_[std::size_t(index)] = on;
}

// ---------------------------------------------------------------- life cycle

void LightingPlan::Load(long screenWidth, long screenHeight)
{
    press(kShowGridButton, ShowGrid);
    press(kPointerButton, true);
    PictureWidth = screenWidth;
    PictureHeight = screenHeight;
    HScrollMax = VScrollMax = 0;
    Fill = 1;
    GridSize = 60;
    LabelOffset = 300;
    // The picture box's design pen.
    DrawWidth = 1;
    DrawStyle = 0;
    FillStyle = 1;
    loaded_ = true;
    // The rebuild places labels by LabelOffset and gives lines the current fill style, so these
    // defaults have to be set before it.
    attivagraf();
}

LightingPlan::Place LightingPlan::Activate()
{
    // PlanShown at 0 means the elements no longer stand for the show. Once it is 1, further
    // activations keep the elements and only refresh the selection.
    const bool redraw = mem_.PlanShown == 0;
    if (redraw)
        attivagraf();
    mem_.PlanShown = 1;
    neighbours_.ShowSelection();
    return {PlanWindowLeft, PlanWindowTop, PlanWindowWidth, PlanWindowHeight, redraw};
}

bool LightingPlan::RedrawOpenedShow()
{
    // Does nothing for a plan that is not loaded or whose drawing is still current, so the caller
    // may ask at any time and learns from the result whether a redraw took place.
    if (!loaded_ || mem_.PlanShown != 0)
        return false;
    Activate();
    return true;
}

void LightingPlan::QueryUnload() { neighbours_.WriteConfig(); }

void LightingPlan::Placed(const Place& windowPlace)
{
    PlanWindowTop = windowPlace.top;
    PlanWindowLeft = windowPlace.left;
    PlanWindowHeight = windowPlace.height;
    PlanWindowWidth = windowPlace.width;
}

void LightingPlan::Unload(const Place& windowPlace)
{
    // Makes the next Activate rebuild. The elements and stored shapes dropped below come back from
    // show memory then; freehand strokes do not, as they are held only in kept_.
    mem_.PlanShown = 0;
    Placed(windowPlace);
    loaded_ = false;
    elements_.clear();
    kept_.clear();
    band_.reset();
}

// ---------------------------------------------------------------- work area

void LightingPlan::GetWorkArea(const Metrics& m, std::int16_t& xArea, std::int16_t& yArea) const
{
    // Rounded and clamped while still a double, because converting a double outside the 16-bit
    // range to an integer is undefined.
    const double x = std::round(m.windowWidth - m.frameWidth - m.vscrollWidth - m.toolbarWidth);
    const double y = std::round(m.windowHeight - m.hscrollHeight - m.frameHeight);
    xArea = std::int16_t(std::clamp(x, -32768.0, 32767.0));
    yArea = std::int16_t(std::clamp(y, -32768.0, 32767.0));
}

void LightingPlan::InitScrollBars(const Metrics& m)
{
    GetWorkArea(m, XWidth, YHeight);
    // The scroll range is the part of the picture that does not fit: a height of 12000 in an area
    // of 9000 gives 3000, and a picture smaller than the area gives 0. GetWorkArea must have
    // filled XWidth and YHeight first.
    VScrollMax = std::max(0L, PictureHeight - YHeight);
    HScrollMax = std::max(0L, PictureWidth - XWidth);
}

void LightingPlan::ClampWindowSize(double& width, double& height)
{
    width = std::max(width, 4500.0);
    height = std::max(height, 3500.0);
}

// ---------------------------------------------------------------- redraw

long LightingPlan::labelValue(const std::string& text) const { return long(LeadingNumber(text)); }

std::string LightingPlan::fixtureLabel(long fixture) const
{
    // The leading "#" is what labelChannel and PlanLabelMouseDown use to tell a fixture label from
    // a plain channel number.
    return "#" + PlainForm(double(mem_.Fixtures[fixture].Fixture));
}

long LightingPlan::labelWidth(const std::string& text) const
{
    if (hooks.LabelWidth)
        return hooks.LabelWidth(text);
    // Estimate for when nobody can measure the text: three characters give 3 * 90 + 30 = 300.
    // HitTest uses it as the label's clickable width.
    return long(text.size()) * 90 + 30;
}

PlanElement& LightingPlan::newElement(int spot)
{
    elements_.emplace_back();
    PlanElement& e = elements_.back();
    e.spot = spot;
    // The count follows the list on every addition, and attivagraf sets it to 0 when it empties
    // the list.
    PlanIconCount = long(elements_.size());
    return e;
}

const PlanElement* LightingPlan::Element(int k) const
{
    // Element numbers start at 1, and a number without an element gives null. Callers test this
    // before they index elements_ with k - 1.
    return k >= 1 && k <= int(elements_.size()) ? &elements_[std::size_t(k - 1)] : nullptr;
}

// Rebuilds everything shown from show memory: button states first, then the picture, the elements
// and the shapes. Element numbers and pointers taken before the call may not fit the new list.
void LightingPlan::attivagraf()
{
    if (mem_.ShowPlanIcons == 1)
        press(kHideIconsButton, true);
    else if (mem_.ShowPlanIcons == 0)
        pressed_[kHideIconsButton] = false;
    if (ShowFixtureNumbers == 1)
        press(kFixtureNumbersButton, true);
    else if (ShowFixtureNumbers == 0)
        pressed_[kFixtureNumbersButton] = false;
    if (hooks.LoadPicture && FileExists(mem_.PlanPictureFile))
        hooks.LoadPicture(mem_.PlanPictureFile);
    kept_.clear();
    band_.reset();
    DrawWidth = 1;
    elements_.clear();
    PlanIconCount = 0;

    // The mode is 0 for icons, 1 for labels alone and 2 for level labels.
    const int mode = mem_.ShowPlanIcons;
    const std::vector<long> stage = stageLevels();
    const long last = std::clamp<long>(mem_.ChannelCount, 0, kMaxChannels);
    for (long ch = 1; ch <= last; ++ch) {
        // A coordinate of 0 means not placed, and the first spot decides for the whole channel: if
        // it has no place, the other spots are not shown either.
        if (mem_.PlanX(ch, 1) == 0 || mem_.PlanY(ch, 1) == 0)
            continue;
        const int spots = std::clamp<int>(mem_.ChannelSpotCounts[ch], 0, 20);
        for (int s = 1; s <= spots; ++s) {
            const long x = mem_.PlanX(ch, s), y = mem_.PlanY(ch, s);
            PlanElement& e = newElement(s);
            e.iconX = x;
            e.iconY = y;
            // This writes to show memory, so a rebuild gives every placed channel that has a spot
            // an icon number for good.
            if (mem_.ChannelIcons[ch] == 0)
                mem_.ChannelIcons[ch] = 10;
            if (mode == 2) {
                e.levelLabel = true;
                e.levelX = x;
                e.levelY = y + 100;
            }
            // The window shows no picture for a number its icon list lacks.
            e.picture = mode == 0 ? mem_.ChannelIcons[ch] : 0;
            e.text = StrForm(double(ch));
            // Only the fixture's first channel carries the "#" label; its other channels keep
            // their own numbers.
            const scanner& owner = mem_.Fixtures[mem_.ChannelFixture[ch]];
            if (ShowFixtureNumbers == 1 && owner.FirstChan == ch)
                e.text = "#" + PlainForm(double(owner.Fixture));
            e.channel = labelValue(e.text);
            // levelChannel works the channel out from the label's text, so the text must be set
            // before this. A level of 128 gives PlanRgb(128, 128, 0), and a level below 1 gives
            // white.
            const long level = stage[std::size_t(levelChannel(e))];
            e.back = level < 1 ? kPlanWhite : PlanRgb(int(level & 0xFF), int(level & 0xFF), 0);
            e.labelX = x;
            e.labelY = y + LabelOffset;
        }
    }

    ShapeCount = 0;
    for (long i = 1; i <= kMaxPlanShapes; ++i) {
        if (mem_.PlanLines(0, i) < 1)
            continue;
        // Ends as the number of the last used slot, not as a count: with slots 1 and 3 filled it
        // is 3, so the next shape goes to slot 4 and overwrites nothing.
        ShapeCount = i;
        // A shape stored without a width takes the width of the shape before it, or 1 if none has
        // set one.
        if (mem_.PlanLines(9, i) >= 1)
            DrawWidth = int(std::min<long>(mem_.PlanLines(9, i), 1000));
        DrawStyle = int(mem_.PlanLines(8, i));
        PlanStroke s;
        s.kind = mem_.PlanLines(5, i) != 0 ? 1 : 0;
        if (s.kind == 1)
            FillStyle = int(mem_.PlanLines(6, i));
        s.x1 = mem_.PlanLines(1, i);
        s.y1 = mem_.PlanLines(2, i);
        s.x2 = mem_.PlanLines(3, i);
        s.y2 = mem_.PlanLines(4, i);
        s.color = mem_.PlanLines(7, i);
        s.drawStyle = DrawStyle;
        s.fillStyle = FillStyle;
        s.width = DrawWidth;
        kept_.push_back(s);
    }
    // The shapes' widths were read through the pen itself, so it is put back to 1 for the user's
    // next stroke.
    DrawWidth = 1;
    neighbours_.ShowSelection();
    changed();
}

// What the console sends: the output layer as the fader screen's mix or the
// crossfade left it, at A, part way and at B alike (Preset A holds the next
// cue while the crossfader stands at B). The step thread writes the layer:
// it is copied under the send lock.
std::vector<long> LightingPlan::stageLevels() const
{
    // Indexed by channel number. Slot 0 stays 0, so a label that leads to no channel reads as
    // dark.
    std::vector<long> levels(std::size_t(kMaxChannels) + 1, 0);
    std::lock_guard lock(mem_.OutputLock);
    for (long c = 1; c <= kMaxChannels; ++c)
        levels[std::size_t(c)] = std::clamp<long>(mem_.OutputLayer[c], 0, 255);
    return levels;
}

// The channel whose level a label shows: a fixture's "#n" label and a moving
// light's first channel show the fixture's dimmer channel.
long LightingPlan::levelChannel(const PlanElement& e) const
{
    long ch = labelChannel(e);
    if (StartsWith(mem_.ChannelBeams[ch], "SCAN"))
        ch = mem_.Fixtures[mem_.ChannelFixture[ch]].DimAdr;
    // Keeps the result a valid index into the vector stageLevels returns.
    return std::clamp<long>(ch, 0, kMaxChannels);
}

// Changes colours and level texts in place, so it can follow the output without a rebuild and
// without losing freehand strokes.
void LightingPlan::RecolourLabels(bool selection)
{
    const bool levels = mem_.ShowPlanIcons == 2;
    const std::vector<long> stage = stageLevels();
    for (PlanElement& e : elements_) {
        const long level = stage[std::size_t(levelChannel(e))];
        e.back = level > 0 ? PlanRgb(int(level & 0xFF), int(level & 0xFF), 0) : kPlanWhite;
        if (levels && e.levelLabel)
            e.levelText = mem_.LevelLabels[level];
    }
    if (selection) {
        // Slot 0 of SelectedChannels holds how many channels follow from slot 1 on.
        const long n = std::clamp<long>(mem_.SelectedChannels[0], 0, kMaxChannels);
        if (n > 0) {
            // Marking the selected channels first means one pass over the selection and one over
            // the elements, instead of a search for each element. A channel listed twice does no
            // harm.
            std::vector<bool> marked(kMaxChannels + 1, false);
            for (long i = 1; i <= n; ++i) {
                const long c = mem_.SelectedChannels[i];
                if (c >= 0 && c <= kMaxChannels)
                    marked[std::size_t(c)] = true;
            }
            // Painted after the levels so that red wins. The colour also serves as state:
            // PlanLabelMouseDown and LabelDragOver take a red label as already selected.
            for (PlanElement& e : elements_)
                if (e.channel >= 0 && e.channel <= kMaxChannels && marked[std::size_t(e.channel)])
                    e.back = kPlanRed;
        }
    }
    changed();
}

// ---------------------------------------------------------------- spots

double LightingPlan::ToGrid(double curPos) const
{
    const long g = GridSize;
    if (g == 0)
        return curPos; // no grid to snap to: the step is skipped
    // With a grid of 60, position 130 has remainder 10 and goes down to 120, while 100 has
    // remainder 40 and goes up to 120. Exactly half, as at 90, goes down to 60. Only the whole
    // part is used for the remainder, so a fraction survives: 130.4 gives 120.4.
    const long long whole = RoundHalfEven(curPos);
    const double r = double(whole % g);
    if (g / 2.0 >= r)
        return curPos - r;
    return curPos + (g - r);
}

long LightingPlan::labelChannel(int k) const
{
    const PlanElement* e = Element(k);
    // Channel 0 stands for no element.
    return e == nullptr ? 0 : labelChannel(*e);
}

long LightingPlan::labelChannel(const PlanElement& e) const
{
    // Trimmed first so that a leading blank cannot hide the "#". The number after it is used
    // directly as an index into Fixtures, so a fixture's printed number has to be its index there
    // as well.
    const std::string text = TrimBlanks(e.text);
    if (StartsWith(text, "#"))
        return mem_.Fixtures[labelValue(text.substr(1))].FirstChan;
    return labelValue(text);
}

void LightingPlan::DragOnGrid(double x, double y)
{
    if (GridShown()) {
        x = ToGrid(x) + 1;
        y = ToGrid(y) + 1;
    }
    // Source 7 places all spots of the channel in EditChannel[0]; source 8 moves the one element
    // IconMouseDown picked up. Other sources leave the plan as it is.
    if (mem_.DragSource == 7) {
        const long ch = mem_.EditChannel[0];
        const int spots = std::clamp<int>(mem_.ChannelSpotCounts[ch], 0, 20);
        if (spots == 0) {
            prompts_.messageBox("Spot number is 0 for Channel No. " + StrForm(double(ch)), "Warning");
            return;
        }
        for (int s = 1; s <= spots; ++s) {
            if (mem_.PlanX(ch, s) != 0 && mem_.PlanY(ch, s) != 0) {
                prompts_.messageBox("Channel No. " + StrForm(double(ch)) + " is already loaded ", "Warning");
                // Earlier passes of the loop may have added spots, which still have to be painted.
                changed();
                return;
            }
            // Wraps before stepping: in a picture 12000 wide, a second spot coming from x = 11600
            // moves one row down, restarts at 500 and is then stepped to 1000.
            if (x + kSpotStep > PictureWidth) {
                y += kSpotStep;
                x = kSpotStep;
            }
            if (s > 1)
                x += kSpotStep;
            PlanElement& e = newElement(s);
            e.iconX = ClampPlace(x - DeltaX);
            e.iconY = ClampPlace(y - DeltaY);
            e.picture = mem_.ChannelIcons[ch];
            mem_.PlanX(ch, s) = ClampPlace(RoundHalfEven(x - DeltaX));
            mem_.PlanY(ch, s) = ClampPlace(RoundHalfEven(y - DeltaY));
            e.text = StrForm(double(ch));
            e.channel = ch;
            // Under its icon, where every redraw puts it.
            e.labelX = e.iconX;
            e.labelY = e.iconY + LabelOffset;
        }
        changed();
        return;
    }
    if (mem_.DragSource != 8)
        return;
    const int k = int(DraggedIcon);
    // The element number was noted when the drag began, so it is checked against the list as it is
    // now.
    if (Element(k) == nullptr)
        return;
    PlanElement& e = elements_[std::size_t(k - 1)];
    const int s = e.spot;
    // Read before the text is replaced below, because the text is the only link from a "#" label
    // to its channel.
    const long ch = labelChannel(k);
    mem_.EditChannel[0] = Integer(ch);
    long nx, ny;
    if (GridShown()) {
        // A snapped place is held at 1 or more, since 0 would read as not placed and the next
        // rebuild would skip the channel if this is its first spot. Taking off DeltaX and DeltaY
        // allows for the point at which the icon was grabbed.
        nx = std::max(1L, long(std::clamp(ToGrid(x - DeltaX), -32768.0, 32767.0)));
        ny = std::max(1L, long(std::clamp(ToGrid(y - DeltaY), -32768.0, 32767.0)));
    } else {
        nx = ClampPlace(std::floor(x - DeltaX));
        ny = ClampPlace(std::floor(y - DeltaY));
    }
    mem_.PlanX(ch, s) = ClampPlace(double(nx));
    mem_.PlanY(ch, s) = ClampPlace(double(ny));
    e.iconX = nx;
    e.iconY = ny;
    e.labelX = nx;
    e.labelY = ny + LabelOffset;
    e.text = StrForm(double(ch));
    e.channel = ch;
    // The level label keeps the same distance from the icon that attivagraf gives it.
    if (e.levelLabel) {
        e.levelX = nx;
        e.levelY = ny + 100;
    }
    // The text was just set to the channel number, so the "#" label is put back here, for channels
    // whose text begins with LAMP in upper or lower case.
    if (ShowFixtureNumbers == 1 && StartsWith(ToUpperAscii(TrimBlanks(mem_.ChannelTexts[ch])), "LAMP")) {
        e.text = fixtureLabel(mem_.ChannelFixture[ch]);
        e.channel = 0;
    }
    changed();
}

void LightingPlan::autofill()
{
    long left = kSpotStep, top = kSpotStep;
    // LookUpChannelIcon takes no argument, so EditChannel[0] is set to the channel at hand during
    // the loop. The earlier value is put back at the end.
    const Integer kept = mem_.EditChannel[0];
    const long last = std::clamp<long>(mem_.ChannelCount, 0, kMaxChannels);
    for (long ch = 1; ch <= last; ++ch) {
        mem_.EditChannel[0] = Integer(ch);
        const int spots = std::clamp<int>(mem_.ChannelSpotCounts[ch], 0, 20);
        for (int s = 1; s <= spots; ++s) {
            // A spot with either coordinate set keeps its place, so running this again only adds
            // what is still unplaced.
            if (mem_.PlanX(ch, s) != 0 || mem_.PlanY(ch, s) != 0)
                continue;
            // Stepping comes before placing, so the first spot lands at 1000, 500. In a wide
            // enough picture the row runs on to 8500; the next step reaches 9000, which is 18
            // steps, and wraps to 500 one row down.
            left += kSpotStep;
            if (left + kSpotStep > PictureWidth) {
                top += kSpotStep;
                left = kSpotStep;
            }
            if (left == 18 * kSpotStep) {
                top += kSpotStep;
                left = kSpotStep;
            }
            PlanElement& e = newElement(s);
            e.iconX = left;
            e.iconY = top;
            mem_.PlanX(ch, s) = ClampPlace(double(left));
            mem_.PlanY(ch, s) = ClampPlace(double(top));
            if (mem_.ChannelIcons[ch] == 0)
                neighbours_.LookUpChannelIcon();
            e.picture = mem_.ChannelIcons[ch];
            e.text = StrForm(double(ch));
            e.channel = ch;
            e.labelX = left;
            e.labelY = top + LabelOffset;
        }
    }
    mem_.EditChannel[0] = kept;
    changed();
}

// Returns true only when a left press went down the selecting path; a right press, a deselection
// or a bad number gives false.
bool LightingPlan::PlanLabelMouseDown(int k, PlanMouse button, int shift)
{
    if (Element(k) == nullptr)
        return false;
    if (button == PlanMouse::Right) {
        // A "#" label stands for its fixture's first channel.
        mem_.EditChannel[0] = Integer(labelChannel(k));
        const long ch = mem_.EditChannel[0];
        // A fixture number below 1 means a plain channel, which gets the options window. The plan
        // gives up its topmost place first so that it does not cover that window.
        if (mem_.ChannelFixture[ch] < 1) {
            if (hooks.SetTopmost)
                hooks.SetTopmost(false);
            neighbours_.ShowChannelOptions();
        } else {
            ShiftProv = 0;
            neighbours_.UnselectAllFixtures();
            neighbours_.EscapeAll();
            neighbours_.HideLevelWheel();
        }
        return false;
    }
    if (button != PlanMouse::Left)
        return false;
    // Zero is the source LabelDragOver asks for, so this press can grow into a drag over a range
    // of labels, with EditChannel[0] as its start.
    mem_.DragSource = 0;
    // A press on a selected label deselects it. Both range ends get the same channel, so only that
    // one is removed.
    if (elements_[std::size_t(k - 1)].back == kPlanRed) {
        mem_.EditChannel[0] = Integer(labelChannel(k));
        mem_.EditChannel[1] = mem_.EditChannel[0];
        neighbours_.RemoveFromSelection();
        neighbours_.ShowSelection();
        const long fixture = mem_.ChannelFixture[mem_.EditChannel[0]];
        if (fixture >= 1) {
            mem_.Fixtures[fixture].Selected = 0;
            neighbours_.RefreshSelectionWindow();
        }
        return false;
    }
    // Pressing a fixture label switches the plan back to channel numbers, and the press then
    // counts for the channel now shown. The rebuild replaces the whole list, so k is tested again
    // and the text read afresh.
    if (StartsWith(TrimBlanks(elements_[std::size_t(k - 1)].text), "#")) {
        pressed_[kFixtureNumbersButton] = false;
        ShowFixtureNumbers = 0;
        attivagraf();
        if (Element(k) == nullptr)
            return false;
    }
    mem_.EditChannel[0] = Integer(labelValue(elements_[std::size_t(k - 1)].text));
    const long ch = mem_.EditChannel[0];
    if (mem_.ChannelFixture[ch] < 1) {
        mem_.EditChannel[1] = mem_.EditChannel[0];
        neighbours_.AddRangeToSelection();
        neighbours_.ShowSelection();
        neighbours_.ShowLevelWheel(false);
    } else if (shift > 0 && ShiftProv != 0) {
        // ShiftProv holds the channel of the last plain press on a fixture. After a press on 21, a
        // shifted press on 5 walks 5 to 21 and selects each fixture whose first channel lies in
        // that range.
        long low = ShiftProv, high = ch;
        if (low > high)
            std::swap(low, high);
        for (long n = low; n <= high; ++n) {
            mem_.EditChannel[0] = Integer(n);
            mem_.EditChannel[1] = Integer(n);
            mem_.CurrentFixture = mem_.ChannelFixture[n];
            scanner& f = mem_.Fixtures[mem_.CurrentFixture];
            if (f.FirstChan == n) {
                f.Selected = -1;
                neighbours_.AddRangeToSelection();
                neighbours_.ShowSelection();
                neighbours_.RefreshSelectionWindow();
            }
        }
        // The start is used up, so another shifted press begins a new range instead of extending
        // this one.
        ShiftProv = 0;
    } else {
        mem_.CurrentFixture = mem_.ChannelFixture[ch];
        ShiftProv = int(ch);
        mem_.Fixtures[mem_.CurrentFixture].Selected = -1;
        mem_.EditChannel[1] = mem_.EditChannel[0];
        neighbours_.AddRangeToSelection();
        neighbours_.ShowSelection();
        neighbours_.ShowLevelWheel(true);
        neighbours_.RefreshSelectionWindow();
    }
    return true;
}

void LightingPlan::LabelMouseMove(int k)
{
    if (Element(k) != nullptr)
        mem_.DragSource = 0;
}

void LightingPlan::LabelDragOver(int k)
{
    // Drags of a channel or an icon carry other sources and select nothing as they pass over
    // labels.
    if (mem_.DragSource != 0 || Element(k) == nullptr)
        return;
    // A "#" label stands for its fixture's first channel.
    mem_.EditChannel[1] = Integer(labelChannel(k));
    // Already selected, so it is not added again while the pointer stays on it.
    if (elements_[std::size_t(k - 1)].back == kPlanRed)
        return;
    // A drag towards lower channels, such as from 20 to 12, has its ends swapped before the range
    // is added. The fixture test below then looks at the new first end.
    if (mem_.EditChannel[1] < mem_.EditChannel[0])
        neighbours_.SwapRangeEnds();
    if (mem_.ChannelFixture[mem_.EditChannel[0]] >= 1)
        return;
    neighbours_.AddRangeToSelection();
    neighbours_.ShowSelection();
    neighbours_.ShowLevelWheel(false);
}

bool LightingPlan::IconMouseDown(int k, PlanMouse button, double x, double y)
{
    if (button != PlanMouse::Right || Element(k) == nullptr)
        return false;
    // The grab point, the source code and the element number are all DragOnGrid needs to finish
    // the move at the drop.
    DeltaX = float(x);
    DeltaY = float(y);
    mem_.EditChannel[0] = Integer(labelValue(elements_[std::size_t(k - 1)].text));
    mem_.DragSource = 8;
    DraggedIcon = k;
    return true;
}

void LightingPlan::IconDblClick(int k)
{
    if (Element(k) == nullptr)
        return;
    mem_.EditChannel[0] = Integer(labelValue(elements_[std::size_t(k - 1)].text));
    if (hooks.SetTopmost)
        hooks.SetTopmost(false);
    neighbours_.ShowChannelOptions();
}

PlanHit LightingPlan::HitTest(double x, double y) const
{
    // Later elements lie above earlier ones; labels above icons.
    for (int k = int(elements_.size()); k >= 1; --k) {
        // All three parts of an element are tried before the one below it, so a later element's
        // icon wins over an earlier one's label.
        const PlanElement& e = elements_[std::size_t(k - 1)];
        if (e.levelLabel && InRect(x, y, e.levelX, e.levelY, kLevelLabelWidth, kLevelLabelHeight))
            return {PlanHit::LevelLabel, k};
        if (InRect(x, y, e.labelX, e.labelY, labelWidth(e.text), kLabelHeight))
            return {PlanHit::Label, k};
        if (InRect(x, y, e.iconX, e.iconY, kIconSize, kIconSize))
            return {PlanHit::Icon, k};
    }
    return {};
}

// ---------------------------------------------------------------- shapes

float LightingPlan::Radius(float x1, float y1, float x2, float y2)
{
    // Points 0, 0 and 3, 4 give 5. Coordinates so large that their squares overflow give infinity
    // or not-a-number, and the result is then 0.
    const float r = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
    return std::isfinite(r) ? r : 0.0f;
}

void LightingPlan::PictureMouseDown(PlanMouse, double x, double y)
{
    if (GridShown()) {
        x = ToGrid(x);
        y = ToGrid(y);
    }
    // The anchor of the shape: a line or box keeps it until the release, while a freehand stroke
    // moves it along.
    LastX = float(x);
    LastY = float(y);
    UnDoX = UnDoY = 0;
}

void LightingPlan::PlanMouseMove(int buttons, double x, double y)
{
    if (GridShown()) {
        x = ToGrid(x);
        y = ToGrid(y);
    }
    if (Fonction == kBoxButton)
        FillStyle = Fill;
    // The left button must be the only one held; with a second button down nothing is drawn.
    const bool leftOnly = buttons == int(PlanMouse::Left);
    if ((Fonction == kLineButton || Fonction == kBoxButton) && leftOnly) {
        PlanStroke band;
        band.kind = Fonction == kBoxButton ? 1 : 0;
        band.x1 = long(LastX);
        band.y1 = long(LastY);
        band.x2 = long(x);
        band.y2 = long(y);
        band.color = GColor;
        band.drawStyle = DrawStyle;
        band.fillStyle = FillStyle;
        band.width = DrawWidth;
        // Each move replaces the band, so only the newest outline shows. Nothing reaches show
        // memory until PlanMouseUp.
        band_ = band;
        UnDoX = float(x);
        UnDoY = float(y);
        changed();
    } else if (Fonction == kFreehandButton && leftOnly) {
        // Freehand strokes stay on the picture until the next redraw only.
        kept_.push_back({0, long(LastX), long(LastY), long(x), long(y), GColor, DrawStyle, FillStyle, DrawWidth});
        // The end of this piece becomes the start of the next, which joins the pieces into one
        // stroke.
        LastX = float(x);
        LastY = float(y);
        changed();
    }
}

void LightingPlan::storeShape(int kind, double x, double y)
{
    // Shape 101 would vanish at the next redraw: it is refused, not drawn.
    if (ShapeCount + 1 > kMaxPlanShapes)
        return;
    PlanStroke s{kind, long(RoundHalfEven(LastX)), long(RoundHalfEven(LastY)), long(RoundHalfEven(x)),
                 long(RoundHalfEven(y)), GColor, DrawStyle, FillStyle, DrawWidth};
    kept_.push_back(s);
    const long n = ++ShapeCount;
    // Row 0 holds the slot's own number. attivagraf reads a value of 1 or more as a used slot, and
    // undo finds the last shape by it.
    mem_.PlanLines(0, n) = n;
    mem_.PlanLines(1, n) = s.x1;
    mem_.PlanLines(2, n) = s.y1;
    mem_.PlanLines(3, n) = s.x2;
    mem_.PlanLines(4, n) = s.y2;
    mem_.PlanLines(5, n) = kind;
    // Only boxes have a fill, and attivagraf reads this row only for them.
    if (kind == 1)
        mem_.PlanLines(6, n) = Fill;
    mem_.PlanLines(7, n) = GColor;
    mem_.PlanLines(8, n) = GDraw;
    mem_.PlanLines(9, n) = DrawWidth;
}

void LightingPlan::PlanMouseUp(PlanMouse button, double x, double y)
{
    // Must come before storeShape, which writes GDraw as the shape's line style.
    GDraw = DrawStyle;
    if (GridShown()) {
        x = ToGrid(x);
        y = ToGrid(y);
    }
    // A band left over from a move has to vanish on any release, even if no shape is stored, so it
    // also calls for a repaint.
    const bool hadBand = band_.has_value();
    band_.reset();
    if (Fonction == kLineButton && button == PlanMouse::Left) {
        storeShape(0, x, y);
        UnDoX = UnDoY = 0;
    } else if (Fonction == kBoxButton && button == PlanMouse::Left) {
        FillStyle = Fill;
        storeShape(1, x, y);
    }
    if (hadBand || Fonction == kLineButton || Fonction == kBoxButton)
        changed();
}

// ---------------------------------------------------------------- toolbar

void LightingPlan::PlanToolbarClick(int index)
{
    if (index < 1 || index > kPlanButtonCount)
        return;
    const PlanToolbarButton& b = PlanToolbarButtons()[std::size_t(index - 1)];
    // The state flips before the switch below, so the cases that read it see the new one. Push
    // buttons hold no state.
    if (b.style == PlanToolbarButton::Check)
        pressed_[std::size_t(index)] = !pressed_[std::size_t(index)];
    else if (b.style == PlanToolbarButton::Group)
        press(index, true);

    switch (index) {
    case kLineButton:
    case kBoxButton: UnDoX = UnDoY = 0; break;
    case kDrawStyleButton:
    case kFillStyleButton:
    case kLineWidthButton:
        if (hooks.ShowDialog)
            hooks.ShowDialog(index);
        break;
    case kColorButton:
        // A cancelled dialog returns nothing and the old colour stays.
        if (auto c = prompts_.colorDialog(GColor))
            GColor = *c;
        break;
    case kShowGridButton:
        ShowGrid = !ShowGrid;
        if (ShowGrid) {
            // Asked only when the grid is switched on. A cancelled prompt, or a number not
            // strictly between 1 and 3000, keeps the old size, so the grid size cannot become 0
            // here.
            if (auto answer = prompts_.inputBox("Input the size of the grid:", "Grid Size", StrForm(double(GridSize)))) {
                const double v = LeadingNumber(*answer);
                if (v > 1 && v < 3000)
                    GridSize = long(RoundHalfEven(v));
            }
        }
        attivagraf();
        break;
    case kShowIconsButton:
    case kHideIconsButton:
    case kShowLevelButton:
        // Buttons 17, 18 and 19 give the modes 0, 1 and 2 that attivagraf works with.
        mem_.ShowPlanIcons = index - kShowIconsButton;
        attivagraf();
        break;
    case kFixtureNumbersButton:
        ShowFixtureNumbers = ShowFixtureNumbers == 0 ? 1 : 0;
        attivagraf();
        break;
    case kUndoButton:
        // Empties the slot that carries the highest number; the rebuild then counts again. With
        // slots 1 to 4 filled, slot 4 goes and ShapeCount becomes 3, so each further click takes
        // away one more shape.
        for (long i = 0; i <= kMaxPlanShapes; ++i)
            if (mem_.PlanLines(0, i) == ShapeCount)
                for (long a = 0; a <= 6; ++a)
                    mem_.PlanLines(a, i) = 0;
        attivagraf();
        break;
    case kDeleteLinesButton: {
        const auto erase = AskYesNo(prompts_, "Do you really want delete all lines?", "Delete all lines", MsgIcon::None);
        if (!erase)
            break;
        if (*erase)
            mem_.PlanLines.clear();
        // After a No the shapes are still in show memory, and the rebuild finds their count again.
        // Only a prompt left without an answer skips the redraw.
        ShapeCount = 0;
        attivagraf();
        break;
    }
    case kClearAllButton:
        if (prompts_.messageBox("Erase all attributes for 2D Plan ", "Warning", MsgButtons::YesNo,
                                MsgIcon::Question) == MsgResult::Yes) {
            ClearPlanPositions(mem_);
            mem_.PlanPictureFile.clear();
            if (hooks.RemovePicture)
                hooks.RemovePicture();
        }
        attivagraf();
        break;
    case kAutoLoadButton:
        if (hooks.BusyPointer)
            hooks.BusyPointer(true);
        autofill();
        if (hooks.BusyPointer)
            hooks.BusyPointer(false);
        break;
    case kRedrawButton: attivagraf(); break;
    case kInsertPictureButton: {
        FileDialogRequest request;
        request.title = "Open Image File";
        request.filter = "JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|WMF files(*.wmf)|*.wmf|EMF "
                         "files(*.emf)|*.emf|GIF files(*.gif)|*.gif|";
        request.filterIndex = 0;
        const auto file = prompts_.fileDialog(request);
        // The file name is kept only once the picture has really loaded, so a file that fails
        // leaves the earlier name in place for the next rebuild.
        if (file && !file->empty() && hooks.LoadPicture && hooks.LoadPicture(*file))
            mem_.PlanPictureFile = *file;
        changed();
        break;
    }
    case kRemovePictureButton:
        if (hooks.RemovePicture)
            hooks.RemovePicture();
        mem_.PlanPictureFile.clear();
        changed();
        break;
    case kPrintButton:
        if (hooks.Print)
            hooks.Print();
        break;
    case kOnTopButton:
        // Already flipped above, so this passes on the state the user has just chosen.
        if (hooks.SetTopmost)
            hooks.SetTopmost(pressed_[kOnTopButton]);
        break;
    default: break;
    }
    // The style and colour buttons end the drawing tool: the pointer shows as pressed and Fonction
    // no longer names a tool, so Line or Box must be chosen again before drawing.
    if (index >= kDrawStyleButton && index <= kLineWidthButton)
        press(kPointerButton, true);
    Fonction = index;
}

void LightingPlan::ApplyLineStyle(int selected)
{
    // No choice, or one past the visible styles, falls back to style 0.
    DrawStyle = selected >= 0 && selected < kVisibleDrawStyles ? selected : 0;
}
// Sets Fill, not FillStyle: the mouse methods copy it across when a box is drawn, so existing
// shapes keep their own fill.
void LightingPlan::ApplyFillStyle(int selected) { Fill = selected >= 0 && selected <= 7 ? selected : 0; }
// A width of 0 becomes 1, and 80 becomes 50. The next rebuild puts the pen back to 1.
void LightingPlan::ApplyLineWidth(int width) { DrawWidth = std::clamp(width, 1, 50); }

} // namespace stagora
