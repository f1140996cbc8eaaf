/*
 * Runs the Moving Light Window's state without drawing it: one slider row per channel of the
 * current fixture, the toolbar, the fixture buttons and the window's size and place. A slider
 * change passes through sliderMoveSteps into Preset A and on to the output callback. Switching
 * fixtures needs Deattivazione before CurrentFixture changes and Attivazione after it. Callbacks
 * can re-enter these methods, so removed rows are kept until no call that counts in depth_ is
 * running.
 */
#include "dmx/movinglight/Vozad.h"

#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"

#include <algorithm>

namespace stagora {

namespace {

MovingLightViews& NoViews()
{
    static MovingLightViews none;
    return none;
}

// Rows 1..16 stand in the first column, 17..50 all in the second.
constexpr int kRowsPerColumn = 16;
constexpr long kRowPitch = 350, kSecondColumnShift = 1460;

} // namespace

// Row 17 is the first of the second column: n is 1, left is 420 + 1460 = 1880, and the tops are 5
// and 185.
RowPlace PlaceOfRow(int j)
{
    const bool second = j > kRowsPerColumn;
    const long left = second ? 420 + kSecondColumnShift : 420;
    const long n = second ? j - kRowsPerColumn : j;
    return {left, kRowPitch * n - 345, left, kRowPitch * n - 165, left + 1050, kRowPitch * n - 165};
}

// Button index 2 stands for fixture 1 and shows "&1". The ampersand makes the digit a keyboard
// mnemonic, which a number of two digits can't have.
std::string FixtureButtonCaption(int index)
{
    const int fixture = index - 1;
    return fixture <= 9 ? "&" + std::to_string(fixture) : std::to_string(fixture);
}

long FixtureButtonLeft(int index) { return 3330 + 315L * (index - Vozad::kFirstFixtureButton); }

Vozad::Vozad(ShowMemory& mem, Prompts& prompts, Clock* clock) : mem_(mem), prompts_(prompts), commandSteps_(clock)
{
    for (int i = 1; i <= kToolbarButtons; ++i)
        if (ToolbarEntryKind(i) == ToolbarEntry::Placeholder)
            Toolbar2[std::size_t(i)].visible = false;
    // The handlers set here capture this, so the object must stay at one address for as long as
    // its controls can call them.
    Check1.onClick = [this] { AllSelectedToggled(); };
    Command4.setCaption("-");
    for (int i = kFirstFixtureButton; i <= kLastFixtureButton; ++i) {
        Command3[std::size_t(i)].setCaption(FixtureButtonCaption(i));
        Command3[std::size_t(i)].setWidth(kFixtureButtonSize);
        Command3[std::size_t(i)].setHeight(kFixtureButtonSize);
    }
    Combo1.onClick = [this] {
        const int i = Combo1.listIndex();
        if (i >= 0 && i < int(Combo1.items().size()))
            comboText = Combo1.items()[std::size_t(i)];
        PresetComboClick();
    };
    // The window begins expanded: button 22 pressed agrees with the "-" caption set above, which
    // CompactButtonClick reads as the expanded state.
    Toolbar2[22].pressed = true;
    for (SliderControl* bar : {&hsbRed, &hsbGreen, &hsbBlue})
        bar->onChange = [this](int) { ColourBarChanged(); };
    Check2.onClick = [this] { SwapPanToggled(); };
    Check3.onClick = [this] { SwapTiltToggled(); };
}

int Vozad::DragSource() const { return mem_.DragSource; }

MovingLightViews& Vozad::other() const { return views_ ? *views_ : NoViews(); }

const scanner* Vozad::shown() const
{
    // Null when no fixture is chosen, so callers test the result before using it.
    const long c = mem_.CurrentFixture;
    return c > 0 ? mem_.Fixtures.at(c) : nullptr;
}

ParameterRow* Vozad::row(int j) { return j >= 1 && j <= kMaxRows ? rows_[std::size_t(j)].get() : nullptr; }

int Vozad::rowCount() const
{
    // Slot 0 is skipped because rows count from 1.
    return int(std::count_if(rows_.begin() + 1, rows_.end(), [](const auto& r) { return r != nullptr; }));
}

// ---- Window life ----

void Vozad::Load()
{
    loaded_ = true;
    Check1.setValue(false);
    // The place comes from the last close and the height returns to its start value, but the width
    // stays as it was. Resize then raises sizes below the minimum and lays out the controls.
    left_ = mem_.MovingLightWindowLeft;
    top_ = mem_.MovingLightWindowTop;
    height_ = kLoadHeight;
    Resize();
    aggiornacombo();
}

void Vozad::Activate()
{
    // Rows already built are kept, so coming back to the window does not rebuild them.
    if (rowCount() == 0)
        Attivazione();
}

void Vozad::Resize()
{
    // The minimum is applied first because the control tops below are measured from the bottom
    // edge.
    width_ = std::max(width_, kMinWidth);
    height_ = std::max(height_, kMinHeight);
    padHeight = height_ - 800;
    // At 3800 or narrower the pad keeps its last width, so the compact window does not shrink it.
    if (width_ > 3800)
        padWidth = width_ - 3550;
    for (int k = kFirstFixtureButton; k <= kLastFixtureButton; ++k) {
        ControlLook& button = Command3[std::size_t(k)];
        button.setTop(height_ - 800);
        // A button is enabled only when its fixture exists: with 3 fixtures, indexes up to 4 are.
        button.setEnabled(k - 1 <= mem_.FixtureCount);
    }
    Check1.setTop(height_ - 1480);
    Check2.setTop(height_ - 1455);
    Check3.setTop(height_ - 1255);
    Command4.setTop(height_ - 1450);
    TabStrip1.setTop(height_ - 1080);
    Combo1.setTop(height_ - 780);
    Command1Immediate.setTop(height_ - 1780);
    Command6.setTop(height_ - 1780);
    disegnalabel();
    // The window stays where the operator left it: a resize never puts it
    // back to where it was last closed.
    view();
}

void Vozad::Unload()
{
    // The place is saved here, for the next Load to read back.
    mem_.MovingLightWindowTop = top_;
    mem_.MovingLightWindowLeft = left_;
    other().FocusFaderScreen();
    if (mem_.GridMode == 10) {
        other().AskSavePersonalityFile();
        other().HideListViewWindow();
    }
    // Removal reads the fixture's channel range through CurrentFixture, so that is cleared only
    // afterwards.
    Deattivazione();
    mem_.CurrentFixture = 0;
    loaded_ = false;
    visible_ = false;
    view();
}

void Vozad::Moved(long left, long top)
{
    left_ = left;
    top_ = top;
}

void Vozad::Resized(long width, long height)
{
    width_ = width;
    height_ = height;
    Resize();
}

void Vozad::setWidth(long width)
{
    // Like a window, only a real change of size is a resize.
    if (width == width_)
        return;
    width_ = width;
    Resize();
}

void Vozad::ShowMovingLightWindow(long left, long top, long width, long height)
{
    if (!loaded_)
        Load();
    // Load sets the place from the show memory, so the requested place has to be stored after it.
    left_ = left;
    top_ = top;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        Resize();
    }
    visible_ = true;
    other().ShowMovingLightWindow(left_, top_, width_, height_);
}

void Vozad::ShowWindowOnCurrentFixture()
{
    ShowMovingLightWindow(mem_.MovingLightWindowLeft, mem_.MovingLightWindowTop, width_, height_);
    Attivazione();
    DoColor();
}

void Vozad::WindowMenuOpen()
{
    if (mem_.GridMode == 10)
        other().HideListViewWindow();
    // An already visible window keeps its fixture. Otherwise the menu starts again at fixture 1,
    // whichever was current.
    if (mem_.FixtureCount < 1 || visible_)
        return;
    if (mem_.CurrentFixture > 0)
        Deattivazione();
    mem_.CurrentFixture = 1;
    ShowWindowOnCurrentFixture();
}

void Vozad::HideMovingLightWindow()
{
    visible_ = false;
    other().HideMovingLightWindow();
}

// ---- Rows ----

void Vozad::buildRow(int j, long ch)
{
    // A row that still exists is reused with its handlers and place; only its level and texts are
    // renewed below.
    if (!rows_[std::size_t(j)]) {
        auto r = std::make_unique<ParameterRow>();
        const RowPlace p = PlaceOfRow(j);
        r->sliderLeft = p.sliderLeft;
        r->sliderTop = p.sliderTop;
        r->labelLeft = p.labelLeft;
        r->labelTop = p.labelTop;
        r->valueLeft = p.valueLeft;
        r->valueTop = p.valueTop;
        // The handlers hold the row number, not a pointer to the row, so each call looks up the
        // row standing there at that time.
        r->HScroll1.onChange = [this, j](int) { ParameterSliderChanged(j); };
        r->HScroll1.onView = [this, j] { rowView(j); };
        r->Check4.onClick = [this, j] { CopyTickClicked(j); };
        rows_[std::size_t(j)] = std::move(r);
        rowView(j);
    }
    // A new row's value box does not exist yet: its slider's change runs
    // only the fader screen's refresh, so building sends nothing.
    rows_[std::size_t(j)]->HScroll1.setValue(int(mem_.PresetA[ch]));
    // The slider's change handler can run outside callbacks, so the row is looked up again rather
    // than trusted to be still there.
    ParameterRow* r = row(j);
    if (!r)
        return;
    r->Label2 = mem_.ChannelTexts[ch];
    r->labelLoaded = true;
    r->Label4 = mem_.LevelLabels[r->HScroll1.value()];
    r->valueBoxLoaded = true;
    rowView(j);
}

void Vozad::removeRow(int j)
{
    auto& r = rows_[std::size_t(j)];
    if (!r)
        return;
    // The row may be removed from inside its own slider's handler. Moving it to retired_ keeps
    // that slider alive until the handler has returned.
    retired_.push_back(std::move(r));
    rowView(j);
}

void Vozad::Attivazione()
{
    if (mem_.CurrentFixture == 0)
        return;
    // Depth 0 means that no slider change or other Attivazione is still running, so no retired row
    // can be in use and they can be destroyed.
    if (depth_ == 0)
        retired_.clear();
    ++depth_;
    setPadBackground(kWhite);
    view();
    // EditChannel[0] is borrowed below to tell DoColor which channel to look at, and put back
    // after the loop.
    const Integer remembered = mem_.EditChannel[0];
    for (int j = 1; j <= kMaxRows; ++j) {
        ParameterRow* r = row(j);
        if (r && r->copyBoxLoaded && r->Check4.visible()) {
            r->copyBoxLoaded = false;
            rowView(j);
        }
    }
    const scanner* f = shown();
    // Without a fixture the range runs from 1 to 0, so the loop builds nothing.
    const long first = f ? f->FirstChan : 1, last = f ? std::min<long>(f->LastChan, kMaxChannels) : 0;
    for (long ch = std::max<long>(first, 0), j = 1; ch <= last; ++ch, ++j) {
        // Channels past the last row get no slider, but DoColor still runs for them.
        if (j <= kMaxRows)
            buildRow(int(j), ch);
        mem_.EditChannel[0] = Integer(ch);
        DoColor();
    }
    mem_.EditChannel[0] = remembered;
    disegnalabel();
    // The fixture is fetched again here and further down, because the steps between run callbacks
    // that may have changed it.
    if ((f = shown()) != nullptr) {
        caption_ = f->Name;
        const long pan = f->PanAdr, tilt = f->TiltAdr;
        if (pan != 0) {
            Check2.setVisible(true);
            Check3.setVisible(true);
            // Either box's click may rewrite a text and run this again.
            const std::string panText = ToUpperAscii(mem_.ChannelTexts[pan]);
            Check2.setValue(panText == "PANI" || panText == "PAN+I");
            const std::string tiltText = ToUpperAscii(mem_.ChannelTexts[tilt]);
            Check3.setValue(tiltText == "TILTI" || tiltText == "TILT+I");
        } else {
            Check2.setVisible(false);
            Check3.setVisible(false);
        }
    }
    MovePad();
    if ((f = shown()) != nullptr) {
        // The two corner buttons show only in the full-range view, since the range corners are
        // stored in that view's pad units.
        Toolbar2[9].visible = Toolbar2[10].visible = f->Zoom == 0;
        bool frames = false;
        // The search stops at the first channel whose label begins with FRAME and a blank.
        for (long ch = std::max<long>(f->FirstChan, 0); !frames && ch <= std::min<long>(f->LastChan, kMaxChannels);
             ++ch)
            frames = LabelBegins(mem_.ChannelTexts[ch], "FRAME ");
        if (frames) {
            Toolbar2[35] = {true, false};
            Toolbar2[36] = {true, false};
        } else {
            Toolbar2[35].visible = false;
        }
    }
    ButtonState();
    disegnalabel();
    view();
    if (FocusFirstSlider)
        FocusFirstSlider();
    --depth_;
}

void Vozad::Deattivazione()
{
    if (mem_.CurrentFixture < 1)
        return;
    if (depth_ == 0)
        retired_.clear();
    if (const scanner* f = shown()) {
        // Channels 11 to 20 give 10 rows to remove. The count comes from the fixture shown, so
        // changing CurrentFixture beforehand would remove the wrong number of rows.
        const long n = std::min<long>(f->LastChan - f->FirstChan + 1, kMaxRows);
        for (int j = 1; j <= n; ++j)
            removeRow(j);
    }
    disegnalabel();
    other().HideColourPicker();
    other().UnloadFramesWindow();
}

void Vozad::attiva2()
{
    // Both calls use the same CurrentFixture, so the rows are built anew from the current texts
    // and levels.
    Deattivazione();
    Attivazione();
}

void Vozad::writeLevel(long ch, int v)
{
    mem_.PresetA[ch] = v;
    // Last-non-zero dimmers would keep their old level at 0.
    if (mem_.DimmerType[ch] >= 60 && mem_.PresetA[ch] == 0)
        mem_.PresetA[ch] = 1;
}

bool Vozad::sliderMoveSteps(int j)
{
    ParameterRow* r = row(j);
    // A row without its value box is still being built; stopping here keeps its first setValue
    // from writing or sending a level.
    if (!r || !r->valueBoxLoaded)
        return false;
    const int v = r->HScroll1.value();
    r->Label4 = mem_.LevelLabels[v];
    rowView(j);
    const scanner* f = shown();
    if (!f)
        return false;
    // Row 3 of a fixture starting at channel 11 controls channel 13.
    const long own = f->FirstChan + j - 1;
    // With the box ticked the level goes to the marked channels whose text equals this row's label
    // exactly. The shown fixture's own channel takes it only when it is marked too.
    if (Check1.value()) {
        const std::string& text = r->Label2;
        const long n = std::min<long>(mem_.ChannelCount, kMaxChannels);
        for (long ch = 1; ch <= n; ++ch)
            if (mem_.ChannelMarks[ch] == 2 && mem_.ChannelTexts[ch] == text && IsFixtureDefinition(mem_.ChannelBeams[ch]))
                writeLevel(ch, v);
    } else {
        if (own < 0 || own > kMaxChannels)
            return false;
        writeLevel(own, v);
    }
    if (manda)
        manda();
    // The moved channel becomes the edit channel before DoColor runs, as in Attivazione.
    mem_.EditChannel[0] = Integer(own);
    DoColor();
    return true;
}

void Vozad::ParameterSliderMoved(int j)
{
    // The level display callback runs even when the steps stopped early, which is how a row under
    // construction still refreshes the fader screen.
    sliderMoveSteps(j);
    if (livellogr)
        livellogr();
}

void Vozad::ParameterSliderChanged(int j)
{
    const int copy = j;
    // The raised depth keeps an Attivazione reached from this change from destroying the row whose
    // slider is still calling.
    ++depth_;
    ParameterSliderMoved(copy);
    --depth_;
}

bool Vozad::ParameterLabelMouseDown(int j, int button)
{
    if (ClearTopmost)
        ClearTopmost();
    const scanner* f = shown();
    // Without a fixture the channel is 0. It is stored before the button test because Channel
    // Options opens on EditChannel[0].
    const Integer ch = Integer(f ? f->FirstChan + j - 1 : 0);
    mem_.EditChannel[0] = ch;
    if (button == 2) {
        // The false result tells the caller that no drag begins; the path below returns true after
        // setting the drag source.
        other().ReopenChannelOptions();
        return false;
    }
    mem_.DragSource = kParameterLabelDrag;
    return true;
}

void Vozad::ValueBoxClick(int j)
{
    if (ParameterRow* r = row(j))
        r->HScroll1.setValue(r->Label4 == "FL" ? 0 : 255);
}

void Vozad::CopyTickClicked(int j)
{
    if (ParameterRow* r = row(j))
        mem_.CopyParameterFlags[j] = r->Check4.value() ? 1 : 0;
}

void Vozad::ShowPresetALevel(long ch)
{
    // Levels are followed only while the window is visible and CrossfadeState is negative.
    if (!visible_ || mem_.CrossfadeState >= 0)
        return;
    const scanner* f = shown();
    if (!f || mem_.ChannelFixture[ch] != mem_.CurrentFixture || !IsFixtureDefinition(mem_.ChannelBeams[ch]))
        return;
    // This reverses the row rule: channel 13 of a fixture starting at 11 is row 3. A channel
    // beyond the last row is ignored.
    const long k = ch + 1 - f->FirstChan;
    if (ParameterRow* r = k >= 1 && k <= kMaxRows ? row(int(k)) : nullptr)
        r->HScroll1.setValue(int(mem_.PresetA[ch]));
}

// ---- Buttons and boxes ----

void Vozad::FixtureButtonClick(int index)
{
    const long n = mem_.FixtureCount;
    const long c = mem_.CurrentFixture;
    auto show = [this](long fixture) {
        // The old rows must go while CurrentFixture still names their fixture, so the new number
        // is stored between the two calls.
        Deattivazione();
        mem_.CurrentFixture = fixture;
        Attivazione();
    };
    if (index == 0 || index == 1) {
        const bool next = index == 0;
        // With 3 fixtures, next goes from 1 to 2 and from 3 round to 1; previous goes from 1, or
        // from none, to 3.
        if (next ? c < n : c >= 2) {
            if (mem_.GridMode == 10)
                other().HideListViewWindow();
            show(next ? c + 1 : c - 1);
        } else if (n > 0) {
            // Wrapping round keeps an open Immediate Window.
            show(next ? 1 : n);
        }
        return;
    }
    if (index < kFirstFixtureButton || index > kLastFixtureButton)
        return;
    const long f = index - 1;
    if (f > n)
        return;
    // Picking a fixture directly ends the control of all selected fixtures; stepping with next and
    // previous leaves the box as it is.
    Check1.setValue(false);
    if (mem_.GridMode == 10)
        other().HideListViewWindow();
    Deattivazione();
    mem_.CurrentFixture = f;
    other().UnloadFramesWindow();
    Attivazione();
}

void Vozad::FixtureButtonMouseMove(int index)
{
    if (index < kFirstFixtureButton || index > kLastFixtureButton || !Command3[std::size_t(index)].enabled())
        return;
    // The tip is read at each move, so it follows a changed fixture name. An enabled button had a
    // fixture at the last Resize.
    fixtureButtonTips[std::size_t(index)] = mem_.Fixtures[index - 1].Name;
    view();
}

void Vozad::ToolWindowButtonClick(int index)
{
    // The tool windows come above this one.
    if (index >= 0 && index <= 2 && ClearTopmost)
        ClearTopmost();
    switch (index) {
    case 0: other().ShowColourPicker(); break;
    case 1: other().ShowFilterLibrary(); break;
    case 2: other().ShowImmediateWindow(); break;
    default: break;
    }
}

void Vozad::MacroButtonClick()
{
    other().ShowMacroWindow();
    mem_.Fixtures[mem_.CurrentFixture].Selected = -1;
}

void Vozad::AbsoluteButtonClick()
{
    arrowsShown = true;
    view();
}

void Vozad::showCompact(bool compact, long expandedWidth)
{
    // The state is stored before the width, because setWidth can run Resize and its view callback.
    // The caption has to follow it, since CompactButtonClick reads the caption to choose the next
    // state.
    CompactWindow = compact ? 1 : 0;
    setWidth(compact ? kCompactWidth : expandedWidth);
    Command4.setCaption(compact ? "+" : "-");
    Toolbar2[23].pressed = compact;
    Toolbar2[22].pressed = !compact;
    view();
}

// The button widens to 9650, the toolbar and the pad mover to 10200.
void Vozad::CompactButtonClick() { showCompact(Command4.caption() == "-", kButtonExpandedWidth); }

// The present state is applied again, which also brings a window widened to 9650 by the button to
// 10200. Attivazione does this each time it runs with a fixture chosen.
void Vozad::MovePad() { showCompact(CompactWindow == 1, kExpandedWidth); }

void Vozad::ButtonState()
{
    for (int b = 1; b <= 4; ++b)
        Toolbar2[std::size_t(b)].pressed = false;
    const scanner* f = shown();
    // Buttons and view numbers do not run in the same order: view 1 presses button 3 and view 2
    // presses button 2. No fixture counts as full range.
    switch (f ? f->Zoom : 0) {
    case 0: Toolbar2[1].pressed = true; break;
    case 1: Toolbar2[3].pressed = true; break;
    case 2: Toolbar2[2].pressed = true; break;
    case 3: Toolbar2[4].pressed = true; break;
    default: break;
    }
    view();
}

void Vozad::AllSelectedToggled()
{
    if (Check1.value())
        other().ShowSelectionWindowOnTop();
    else
        other().HideSelectionWindow();
}

void Vozad::PresetComboKeyDown()
{
    // The warning comes only while the list is empty, which is before a preset tab has filled it
    // or when the tab found no preset.
    if (Combo1.items().empty())
        prompts_.messageBox(kNoPresetText, kNoPresetTitle, MsgButtons::Ok, MsgIcon::Warning);
}

void Vozad::aggiornacombo()
{
    comboText = kComboPrompt;
    view();
}

void Vozad::MovingLightToolbarClick(int index)
{
    switch (index) {
    case 1:
        ToolButton(0);
        Toolbar2[9].enabled = Toolbar2[10].enabled = true;
        view();
        break;
    case 2: ToolButton(2); break;
    case 3:
        ToolButton(1);
        if (const scanner* f = shown()) {
            // The levels at this moment become the centre that PadPointerLevels measures from. In
            // a mode below 11, levels 100 and 50 give 100 * 256 + 50 = 25650; otherwise the centre
            // is the single level.
            const LevelLayer& a = mem_.PresetA;
            const bool fine = f->PanMode < 11;
            mem_.ZoomCentrePan = fine ? a[f->PanAdr] * 256 + a[f->PanAdr + 1] : a[f->PanAdr];
            mem_.ZoomCentreTilt = fine ? a[f->TiltAdr] * 256 + a[f->TiltAdr + 1] : a[f->TiltAdr];
        }
        break;
    case 4:
        // The view is stored first, because ButtonState reads it to choose the pressed button.
        mem_.Fixtures[mem_.CurrentFixture].Zoom = 3;
        AbsoluteButtonClick();
        ButtonState();
        disegnalabel();
        break;
    case 12:
    case 13:
    // Buttons 12 to 14 become tool window numbers 0 to 2.
    case 14: ToolWindowButtonClick(index - 12); break;
    case 15: CopyParametersButtonClick(); break;
    case 17: FixtureButtonClick(0); break;
    case 18: FixtureButtonClick(1); break;
    case 22:
    case 23:
        // MovePad reads the state from CompactWindow, so it is set before the call. Pressing the
        // button of the present state only applies it again.
        CompactWindow = index == 23 ? 1 : 0;
        MovePad();
        break;
    case 25: MacroButtonClick(); break;
    case 9:
    case 10: SetRangeCorner(index == 10); break;
    case 27: HomePosition(); break;
    case 28:
    case 29: LampOnOrReset(index == 29); break;
    case 31: CopyFixtureToNeighbourCues(NeighbourCues::Before); break;
    case 32: CopyFixtureToNeighbourCues(NeighbourCues::BeforeAndAfter); break;
    case 33: CopyFixtureToNeighbourCues(NeighbourCues::After); break;
    case 35: other().ShowFramesWindow(); break;
    // 36 is a drag of the toolbar, which the window begins.
    default: break;
    }
}

} // namespace stagora
