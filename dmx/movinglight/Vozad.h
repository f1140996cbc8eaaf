#pragma once
// The Moving Light Window (Vozad) as a model: one fixture at a time, a row
// per channel (slider, label, value box, copy tick box) built and removed at
// run time, the fixture buttons and steps, the tool buttons, the compact
// switch, "All Selected Scanners" and the preset combo, with the window's
// load, activation, resize and unload. Places and sizes are twips; the
// window mirrors the model and forwards the user's moves to it.
//
// It is also what the fixture selector calls for the Moving Light Window;
// the other windows it reaches go on to the views set with setViews.

#include "dmx/engine/Controls.h"
#include "dmx/engine/TimedSteps.h"
#include "dmx/movinglight/MovingLightViews.h"
#include "dmx/movinglight/PanTiltPad.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
struct scanner;
class Prompts;
class Clock;

// Row j's controls; what exists of them is loaded as the window loads it.
struct ParameterRow {
    SliderControl HScroll1{0, 255, 0};
    bool labelLoaded = false, valueBoxLoaded = false, copyBoxLoaded = false;
    std::string Label2; // the channel's text
    std::string Label4; // the level label of the slider's value
    ToggleControl Check4;
    long copyLeft = 0, copyTop = 0;
    long sliderLeft = 0, sliderTop = 0, labelLeft = 0, labelTop = 0, valueLeft = 0, valueTop = 0;
};

// A button of the window's toolbar (Toolbar2).
struct ToolbarButtonLook {
    bool visible = true, pressed = false, enabled = true;
};

// What stands at a toolbar entry: a button, a separator, or a hidden
// placeholder that only keeps the numbering.
enum class ToolbarEntry { Button, Separator, Placeholder };
ToolbarEntry ToolbarEntryKind(int index);

// Where the copy into neighbouring cues writes.
enum class NeighbourCues { Before, BeforeAndAfter, After };

class Vozad final : public MovingLightViews {
public:
    static constexpr const char* kCaption = "Moving Light Window";
    static constexpr int kMaxRows = 50;
    static constexpr int kFirstFixtureButton = 2, kLastFixtureButton = 31;
    static constexpr int kToolbarButtons = 36;
    // Template sizes.
    static constexpr long kSliderWidth = 1245, kSliderHeight = 210, kLabelWidth = 1050, kLabelHeight = 195;
    static constexpr long kValueWidth = 200, kValueHeight = 195, kCopyBoxSize = 165;
    static constexpr long kFixtureButtonSize = 300;
    // Window sizes.
    static constexpr long kMinWidth = 4600, kMinHeight = 8700, kLoadHeight = 8700;
    static constexpr long kCompactWidth = 3300, kExpandedWidth = 10200, kButtonExpandedWidth = 9650;
    static constexpr const char* kComboPrompt = "Click on a Tab to select";
    static constexpr const char* kNoPresetTitle = "Preset Position Cue not defined";
    static constexpr const char* kNoPresetText =
        "If you want to use a Preset position for this fixture, you have to make a cue in which all your "
        "intelligent fixtures are in the right position. Give to this cue any number and call it PP followed by "
        "the number of Position Preset you like e.g. PP1, PP2... PP99, followed by the description of the Preset "
        "e.g. PP1 Center Stage, PP2 Drums.";
    static constexpr int kParameterLabelDrag = 10;

    // The clock times the holds of the lamp-on and reset commands; without
    // one they take no time.
    Vozad(ShowMemory& mem, Prompts& prompts, Clock* clock = nullptr);
    Vozad(const Vozad&) = delete;
    Vozad& operator=(const Vozad&) = delete;

    // The other windows (null: none, as before any window exists).
    void setViews(MovingLightViews* views) { views_ = views; }
    MovingLightViews* views() const { return views_; }

    // ---- Window life ----
    void Load();
    void Activate();
    // The window's size changed (also from code): minimum size, the pad,
    // the buttons along the bottom; the place stays.
    void Resize();
    void Unload();
    // The window is on screen (the window says so).
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Loaded() const { return loaded_; }
    // Shown in its normal state on the fixture CurrentFixture names, with
    // its colour display (the keyboard's shortcut).
    void ShowWindowOnCurrentFixture();
    // The Window menu's item: on fixture 1, unless the window is shown
    // already or there is no fixture.
    void WindowMenuOpen();
    // The user moved the window; the window resized it.
    void Moved(long left, long top);
    void Resized(long width, long height);
    long Left() const { return left_; }
    long Top() const { return top_; }
    long Width() const { return width_; }
    long Height() const { return height_; }
    const std::string& Caption() const { return caption_; }

    // ---- Rows ----
    void Attivazione() override;
    void Deattivazione() override;
    void attiva2();
    void ParameterSliderMoved(int j);
    void ParameterSliderChanged(int j);
    // Mouse button 1 left, 2 right. True when a drag of the label begins.
    bool ParameterLabelMouseDown(int j, int button);
    // Click of value box j: full, or zero when it shows "FL".
    void ValueBoxClick(int j);
    // Click of copy tick box j.
    void CopyTickClicked(int j);
    // livellogr's step for one channel of the page: the row's slider takes
    // the channel's Preset A level when the channel is the shown fixture's.
    void ShowPresetALevel(long ch);

    // Row j (1..50), null when it does not exist. Hold no pointer across a
    // call that may run handlers: rows come and go inside them.
    ParameterRow* row(int j);
    int rowCount() const;

    // ---- Buttons and boxes ----
    void FixtureButtonClick(int index);
    void FixtureButtonMouseMove(int index);
    void ToolWindowButtonClick(int index);
    void MacroButtonClick();
    void AbsoluteButtonClick();
    void CompactButtonClick();
    void AllSelectedToggled();
    void PresetComboClick();
    void PresetComboKeyDown();
    void aggiornacombo();
    // A click of toolbar entry index (1..36); separators, placeholders and
    // any other index do nothing.
    void MovingLightToolbarClick(int index);
    // Entries 9 and 10: the fixture's present position as a corner of its range.
    void SetRangeCorner(bool bottomRight);
    // Entry 27: the levels of the home-position cue, on every channel.
    void HomePosition();
    // Entries 28 and 29: the lamp-on or reset value held on the first channel
    // and on the "CONTROL" channels of the fixture shown.
    void LampOnOrReset(bool reset);
    // The holds of lamp on and reset: steps whose wait is over (the console's
    // timer), and whether steps are left.
    void CommandStepsTick() { commandSteps_.Tick(); }
    bool CommandStepsRunning() const { return commandSteps_.Running(); }
    // Entries 31-33: the fixture's levels, intensity at 0, into the cues
    // next to the one selected in Preset A's cue list.
    void CopyFixtureToNeighbourCues(NeighbourCues direction);
    // The width the compact state asks for, and the toolbar's view mode marks.
    void MovePad();
    void ButtonState();
    // Sets the shown fixture's view mode (0 full range, 1 zoom, 2 selected
    // range) and hides the arrow images.
    void ToolButton(int mode);

    // ---- The pan/tilt pad (W, H: padWidth, padHeight; points in pad units) ----
    // Puts the system pointer on the pad at the fixture's point.
    void MouseRelative();
    void SwapPanToggled();
    void SwapTiltToggled();
    // Button: 1 left, 2 right, 4 middle; a move passes the buttons held.
    void PadMouseMove(int button, double x, double y);
    void PadMouseDown(int button, double x, double y);
    // True when the pad was redrawn (not in the absolute-arrows view).
    bool PadMouseUp();
    // An arrow image (1..9) as a joystick step.
    void frecce(int image, int button);
    // A held arrow steps once at the press, then on each repeat tick until
    // released: every 50 ms with the left button, 30 ms with another.
    void ArrowImageMouseDown(int image, int button);
    void ArrowRepeatTick();
    void ArrowImageMouseUp();
    int NoBeep = 0; // 0 while an arrow image is held
    PadDrawing padDrawing; // what the pad shows now

    // ---- Colour and copy tools ----
    // The pad's colour from the channel EditChannel(0) names, or the pad's
    // redraw for a pan or tilt channel once an arrow image was released.
    void DoColor() override;
    // A colour picked elsewhere: the shown fixture's colour sliders, and with
    // "All Selected Scanners" the selected channels' Preset A levels.
    void color2(int red, int green, int blue);
    void ColourBarChanged() { DoColor(); }
    // "Cop&y": a tick box beside each of the first 35 parameters, then the
    // fixture copy wizard.
    void CopyParametersButtonClick();
    // A drop on fixture button index (2..31): the shown fixture's levels into
    // that fixture's like-named channels, then that fixture is shown.
    void CopyValuesToFixtureDrop(int index);
    // The colour mix shown on the pad (red, green, blue 0..255); a change of
    // one of them runs DoColor again.
    SliderControl hsbRed{0, 255, 0}, hsbGreen{0, 255, 0}, hsbBlue{0, 255, 0};

    // ---- Presets by family ----
    // Click of preset tab 1..5: the tab's preset cues into the preset list.
    void PresetTabClick(int tab);
    int presetTab = 1; // the tab selected on TabStrip1 (1 "Posi" .. 5 "All")
    // A preset into Preset A. A text that begins with a family code and a
    // number ("PP5") names family and preset; otherwise the selected tab's
    // family and preset listPosition + 1, the "AP" presets counted after the
    // family's own.
    void PresetActivation(const std::string& text, int listPosition);
    // The cue index behind each entry of the preset list.
    const std::vector<long>& presetCues() const { return presetCues_; }

    // ---- MovingLightViews: the fixture selector's calls ----
    void UntickAllSelectedScanners() override { Check1.setValue(false); }
    void ShowMovingLightWindow(long left, long top, long width, long height) override;
    void HideMovingLightWindow() override;
    void disegnalabel();
    // The other windows, passed on.
    void UnloadSelectionWindow() override { other().UnloadSelectionWindow(); }
    void ShowSelectionWindowOnTop() override { other().ShowSelectionWindowOnTop(); }
    void HideSelectionWindow() override { other().HideSelectionWindow(); }
    void UnloadFramesWindow() override { other().UnloadFramesWindow(); }
    void HideListViewWindow() override { other().HideListViewWindow(); }
    void FocusFaderScreen() override { other().FocusFaderScreen(); }
    void ShowColourPicker() override { other().ShowColourPicker(); }
    void HideColourPicker() override { other().HideColourPicker(); }
    void ShowFilterLibrary() override { other().ShowFilterLibrary(); }
    void ShowImmediateWindow() override { other().ShowImmediateWindow(); }
    void AskSavePersonalityFile() override { other().AskSavePersonalityFile(); }
    void ShowMacroWindow() override { other().ShowMacroWindow(); }
    void ReopenChannelOptions() override { other().ReopenChannelOptions(); }
    void ShowCopyWizard() override { other().ShowCopyWizard(); }
    void ShowFramesWindow() override { other().ShowFramesWindow(); }

    // ---- Controls the window mirrors ----
    ToggleControl Check1; // "All Selected Scanners"
    ToggleControl Check2; // "Swap Pan"
    ToggleControl Check3; // "Swap Tilt"
    ControlLook Command4; // "-" / "+"
    std::array<ControlLook, kLastFixtureButton + 1> Command3; // fixture buttons 2..31
    std::array<std::string, kLastFixtureButton + 1> fixtureButtonTips;
    std::array<ToolbarButtonLook, kToolbarButtons + 1> Toolbar2;
    ListControl Combo1;     // the preset list
    std::string comboText;  // its text
    ControlLook TabStrip1, Command1Immediate, Command6;
    long padWidth = 0, padHeight = 0;
    Rgb padColor = kWhite;
    bool arrowsShown = false; // the pad's arrow images
    int CompactWindow = 0;    // 1 narrow, 0 expanded
    // The kind of the drag under way, which a drag of the toolbar keeps.
    int DragSource() const;

    // ---- Hooks ----
    std::function<void()> manda, livellogr;
    // The position of the fader screen's Preset A cue list (-1: none selected).
    std::function<int()> PresetAListPosition;
    // The cues (indexes) whose levels "<Cue", "Cue>" or "<Cue>" changed, for
    // the autosave journal.
    std::function<void(const std::vector<int>& cues)> JournalCues;
    // The pad's picture changed.
    std::function<void()> onPadRedraw;
    // The joystick's relative drive (x, y in percent, 50 at rest; buttons).
    std::function<void(int x, int y, int buttons)> joyrel;
    // The pad: move the system pointer to a pad point; start and stop the
    // held arrow's repeat.
    std::function<void(long x, long y)> MovePointer;
    std::function<void(int milliseconds)> StartArrowRepeat;
    std::function<void()> StopArrowRepeat;
    // The window: everything but the rows, one row (created, changed or
    // removed), the first slider's focus, out of the top-most order.
    std::function<void()> onView;
    std::function<void(int j)> onRowView;
    std::function<void()> FocusFirstSlider, ClearTopmost;

private:
    MovingLightViews& other() const;
    void redrawPad(bool warnEmptyRange);
    const scanner* shown() const;
    void view()
    {
        if (onView)
            onView();
    }
    void rowView(int j)
    {
        if (onRowView)
            onRowView(j);
    }
    bool sliderMoveSteps(int j);
    void writeLevel(long ch, int v);
    void buildRow(int j, long ch);
    void removeRow(int j);
    void setWidth(long width);
    void showCompact(bool compact, long expandedWidth);
    void swapAxis(bool pan);
    // True when the slider moved (its change then wrote and sent the level).
    bool setSlider(long j, int value);
    void setPadBackground(Rgb colour);
    void applyPreset(int family, long cue);
    void presetNotFound(int family, int n);

    ShowMemory& mem_;
    Prompts& prompts_;
    MovingLightViews* views_ = nullptr;
    std::array<std::unique_ptr<ParameterRow>, kMaxRows + 1> rows_;
    // Rows removed while a handler of theirs may still run; freed at the next build.
    std::vector<std::unique_ptr<ParameterRow>> retired_;
    std::vector<long> presetCues_;
    TimedSteps commandSteps_;
    int depth_ = 0;
    int heldArrow_ = 0, heldButton_ = 0;
    bool visible_ = false, loaded_ = false;
    long left_ = 0, top_ = 0, width_ = kMinWidth, height_ = kMinHeight;
    std::string caption_ = kCaption;
};

// Where row j (1..50) stands: slider, label and value box (left, top).
struct RowPlace {
    long sliderLeft, sliderTop, labelLeft, labelTop, valueLeft, valueTop;
};
RowPlace PlaceOfRow(int j);

// Fixture button index (2..31): its caption and left edge.
std::string FixtureButtonCaption(int index);
long FixtureButtonLeft(int index);

} // namespace stagora
