/*
 * Turns presses, commands and timer ticks into moves of the store's group faders, which run
 * backwards: 0 is full and 255 is zero. Buttons and the GRO command both go through SetFaderValue,
 * so the store's change handling does the merging into levels. Timed fades are only noted when
 * started; Tick has to be called repeatedly to carry them out. The number labels work on the
 * shared channel selection instead, and the snapshot and macro parts hand their results to the
 * command runner and the movement generator.
 */
#include "dmx/desk/GroupPanelModel.h"

#include "dmx/desk/GroupStore.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace stagora {

namespace {
// The wait before each step of a timed fade.
constexpr double kStepWait = 0.01;
} // namespace

gruppi::gruppi(ShowMemory& mem, GroupStore& store, FaderDesk& desk, Clock& clock, CommandRunner& runner,
               ConsoleViews& views)
    : mem_(mem), store_(store), desk_(desk), clock_(clock), runner_(runner), views_(views)
{
    Command7.setCaption("Midi Snapshot");
    Label5.setVisible(false);
    for (int g = 1; g <= 48; ++g)
        Label1[std::size_t(g)].setVisible(false);
    // The store calls back into this object, so the panel has to live as long as the store may
    // redraw its labels.
    store_.DrawVerticalLabelsGR = [this] { DrawVerticalLabelsGR(); };
    wireChecks();
}

// Kept apart from the constructor because Unload replaces two of the boxes and their handlers go
// with them.
void gruppi::wireChecks()
{
    Check1.onClick = [this] { GroupRadioMode = Check1.value() ? 1 : 0; };
    Check2.onClick = [this] { mem_.IncludeGroupsInCues = Check2.value() ? 1 : 0; };
    Check3.onClick = [this] {
        if (SetTopmost)
            SetTopmost(Check3.value());
    };
    Check4.onClick = [this] { mem_.GroupLtpMode = Check4.value() ? 1 : 0; };
}

int gruppi::FaderValue(int g) { return store_.FaderValue(g); }

void gruppi::SetFaderValue(int g, int value)
{
    // A group without a fader in the store is passed over silently.
    if (SliderControl* fader = store_.Fader(g))
        fader->setValue(value);
}

void gruppi::ClearGroup(int g)
{
    if (FaderValue(g) == 255)
        store_.MergeGroups(g); // the change handling the same value would not run
    else
        SetFaderValue(g, 255);
}

void gruppi::BlackoutGroups() { store_.BlackoutGroups(); }

void gruppi::Load(long mainWindowHeight)
{
    // Only the first load computes a place: a main window of 12000 twips puts the panel at 9500.
    // Later loads reuse the one Unload stored.
    if (!GroupPanelTop)
        GroupPanelTop = mainWindowHeight - 2500;
    Check2.setValue(mem_.IncludeGroupsInCues == 1);
    Check4.setValue(mem_.GroupLtpMode == 1);
    Top = *GroupPanelTop;
    Left = GroupPanelLeft.value_or(0);
    if (!labelsMade_) {
        labelsMade_ = true;
        for (int g = 1; g <= 48; ++g) {
            LabelControl& label = Label1[std::size_t(g)];
            label.setColor(store_.Numerofader1[std::size_t(g)].color());
            label.setVisible(true);
        }
    }
    loaded_ = true;
    DrawVerticalLabelsGR();
    Command7.setVisible(mem_.SyncType == 24);
    store_.aggiornaform();
    if (onView)
        onView();
}

void gruppi::Unload(long top, long left)
{
    GroupPanelTop = top;
    GroupPanelLeft = left;
    loaded_ = false;
    // A new window shows radio and topmost unticked; radio mode itself goes on.
    Check1 = ToggleControl();
    Check3 = ToggleControl();
    wireChecks();
}

void gruppi::DrawVerticalLabelsGR()
{
    for (int g = 1; g <= 48; ++g) {
        // A carriage return after each character stacks the name: "AB" becomes "A", return, "B",
        // return.
        std::string vertical;
        for (char c : mem_.GroupTexts[g]) {
            vertical += c;
            vertical += '\r';
        }
        Label1[std::size_t(g)].setCaption(vertical);
    }
}

void gruppi::GroupButtonPress(int g, Button button, bool shift)
{
    if (g < 1 || g > 48)
        return;
    // Radio mode blacks out the groups before the pressed one moves, so its new level is not
    // wiped. A group already at full skips this, and a left press then just takes it to zero.
    if (GroupRadioMode == 1 && FaderValue(g) != 0)
        store_.BlackoutGroups();
    // Anything short of full goes to full first: a fader at 100 moves to 0, and the next press
    // moves it to 255.
    if (button == Button::Left)
        SetFaderValue(g, FaderValue(g) == 0 ? 255 : 0);
    else if (button == Button::Right && !shift)
        SetFaderValue(g, 0);
    else if (button == Button::Right)
        startFade(g);
}

void gruppi::GroupButtonRelease(int g, Button button)
{
    // Also during a timed fade: zero once, and the next step takes it back.
    if (button == Button::Right)
        SetFaderValue(g, 255);
}

void gruppi::TimedFade(int g)
{
    if (g < 1 || g > 48)
        return;
    startFade(g);
    const long id = fades_[std::size_t(g)].id;
    // The id changes when the fade ends (to 0) and also when a new fade of the group replaces it,
    // so the waiting command is released in both cases.
    runner_.HoldUntil([this, g, id] { return fades_[std::size_t(g)].id != id; });
}

void gruppi::startFade(int g)
{
    // The one second is written back, so it also holds for later fades.
    if (GroupFadeTime == 0)
        GroupFadeTime = 1;
    Fade& fade = fades_[std::size_t(g)];
    fade = Fade{};
    fade.id = nextFadeId_++;
    // Steps come at least 0.01 s apart, so 255 single steps need 2.55 s or more. Short fades
    // therefore move 10 units at a time and finish in 26 steps.
    fade.step = GroupFadeTime < 4 ? 10 : 1;
    fade.seconds = GroupFadeTime;
    // A fade down always runs from full.
    fade.up = FaderValue(g) == 255;
    fade.start = clock_.monotonicSeconds();
    fade.last = fade.start;
}

// Step n (1, 2, ...) puts the fader n x step units along, up from zero or
// down from full. It comes kStepWait after the moment n - 1 steps' share of
// the fade time has passed, and never sooner than kStepWait after the step
// before it; the fade ends with the step that passes 254.
void gruppi::Tick()
{
    // One reading of the clock serves all groups, so fades started together stay together.
    const double now = clock_.monotonicSeconds();
    for (int g = 1; g <= 48; ++g) {
        Fade& fade = fades_[std::size_t(g)];
        if (fade.id == 0)
            continue;
        // For a 5 s fade in single steps, after 100 steps the next is due 100 x 5 / 255 + 0.01 =
        // 1.97 s from the start.
        const double due = fade.start + fade.n * fade.step * fade.seconds / 255 + kStepWait;
        if (now < due || now < fade.last + kStepWait)
            continue;
        // At most one step per group and tick, so a late tick is caught up step by step rather
        // than by a jump.
        const int a = ++fade.n * fade.step;
        fade.last = now;
        if (a > 254)
            fade.id = 0;
        // The clamps matter for steps of 10, whose last count is 260: the fader still lands
        // exactly on 0 or 255.
        SetFaderValue(g, fade.up ? std::max(255 - a, 0) : std::min(a, 255));
    }
}

bool gruppi::GroupNumberPress(int g, Button button)
{
    if (g < 1 || g > 48)
        return false;
    mem_.CurrentGroup = g;
    if (button == Button::Right) {
        if (EscapeAll)
            EscapeAll();
        // Set again in case the cancel changed the current group.
        mem_.CurrentGroup = g;
    }
    const long n = mem_.ChannelCount;
    long count = std::clamp<long>(mem_.SelectedChannels[0], 0, n);
    // Marks the channels already selected so that none is entered twice; sized one larger because
    // channels count from 1.
    std::vector<bool> listed(std::size_t(n) + 1);
    for (long i = 1; i <= count; ++i) {
        const long c = mem_.SelectedChannels[i];
        if (c >= 1 && c <= n)
            listed[std::size_t(c)] = true;
    }
    // New channels are appended in ascending order behind the existing selection, up to one entry
    // per channel.
    for (long ch = 1; ch <= n && count < n; ++ch) {
        if (mem_.GroupLevels(ch, g) < 1 || listed[std::size_t(ch)])
            continue;
        mem_.SelectedChannels[++count] = Integer(ch);
        listed[std::size_t(ch)] = true;
    }
    mem_.SelectedChannels[0] = Integer(count);
    if (count > 0) {
        const long last = mem_.SelectedChannels[count];
        // Follows the last selected channel within the shown bank only. Channel 600 with PageBank
        // 1 gives 18 - 16 + 1 = tab 3; with PageBank 0 it gives 19 and the page stays.
        const long tab = (last - 1) / 32 - long(mem_.PageBank) * 16 + 1;
        if (tab >= 1 && tab <= 16)
            desk_.SelectPageTab(int(tab));
    }
    if (desk_.ShowSelection)
        desk_.ShowSelection();
    if (count > 0 && desk_.ShowLevelWheel)
        desk_.ShowLevelWheel();
    mem_.DragSource = 4;
    return true;
}

void gruppi::GroupNameHint(int g)
{
    if (g < 1 || g > 48)
        return;
    hintGroup = g;
    Label5.setCaption(mem_.GroupTexts[g]);
    Label5.setVisible(!mem_.GroupTexts[g].empty());
}

void gruppi::LabelsClick()
{
    // From the initial 4605 the first click gives 5000; after that the height alternates between
    // 2350 and 5000.
    Height = Height > 4900 ? 2350 : 5000;
    if (onView)
        onView();
}

void gruppi::MidiSnapshot()
{
    if (mem_.SyncType != 24)
        return;
    for (int g = 1; g <= 8; ++g) {
        // Two hex digits always, and MIDI data stops at 7F: full sends 7F.
        const long long level = std::min<long long>(RoundHalfEven((255 - FaderValue(g)) / 2.0), 127);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02llX", level);
        // Group 1 with its fader at 55 has level 200, halved to 100 or hex 64, and sends "MOUT0
        // B05164".
        const std::string line = "MOUT0 B0" + std::to_string(50 + g) + digits;
        mem_.CommandLine = line;
        runner_.RunCommand(line, CommandOrigin::LocalUi);
    }
}

void gruppi::MacroGrActivate(int g)
{
    bool any = false;
    for (int j = 1; j <= 200; ++j)
        any = any || mem_.GroupMacroParameters(j, g) > 0;
    // Without a marked fixture the macro counts as empty, and the present fixture selection is
    // left alone.
    if (!any)
        return;
    mem_.GroupMacroPending = 1;
    // Replaces the whole selection: fixtures outside the macro are deselected too.
    for (int j = 1; j <= 200; ++j)
        mem_.Fixtures[j].Selected = mem_.GroupMacroParameters(j, g) > 0 ? -1 : 0;
    MovementSettings settings;
    // Entries 1 to 200 of a group mark fixtures; the generator's settings follow behind them, the
    // 18 sliders at 201 to 218.
    for (int k = 1; k <= 18; ++k)
        settings.sliders[std::size_t(k)] = mem_.GroupMacroParameters(200 + k, g);
    settings.direction = mem_.GroupMacroParameters(220, g);
    settings.type = mem_.GroupMacroParameters(219, g);
    settings.run = true;
    views_.ShowMovementGenerator(settings);
}

} // namespace stagora
