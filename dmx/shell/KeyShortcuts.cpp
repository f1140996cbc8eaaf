/*
 * Turns a key-down into a change of show memory, a call on the channel selection, fader desk, cue
 * store or group panel, or a wired-in hook. HandleKeyDown first gives the key to the Moving Light
 * Window or, failing that, to joystick mode 21, then to the function keys, then to the letters.
 * The steps meet in ShowMemory: a function key sets CurrentGroup before ToggleGroupFader reads it,
 * and stepping a cue moves CurrentCue before the cue store loads it and the lists follow.
 */
#include "dmx/shell/KeyShortcuts.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/GroupCommand.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/ChannelSelection.h"

#include <algorithm>

namespace stagora {

namespace {

// The chasers' letters, chaser 1 to 8.
constexpr char kChaserKeys[] = "ERTYUIDF";

} // namespace

KeyShortcuts::KeyShortcuts(ShowMemory& mem, ChannelSelection& selection, FaderDesk& desk, CueStore& cues,
                           GroupPanel& groups, StatusPanels& status)
    : mem_(mem), selection_(selection), desk_(desk), cues_(cues), groups_(groups), status_(status)
{
}

void KeyShortcuts::ToggleGroupFader()
{
    // CurrentGroup may be 0, as the Up key of joystick mode 21 leaves it, so anything outside 1 to
    // 48 is ignored.
    const int g = mem_.CurrentGroup;
    if (g < 1 || g > 48)
        return;
    // Only a fader at exactly zero counts as out. Outside radio mode a group at 120 therefore goes
    // to 0 first, and the next press takes it to 255.
    const bool full = groups_.FaderValue(g) == 0;
    if (groups_.RadioMode()) {
        if (full)
            return;
        groups_.BlackoutGroups();
    }
    groups_.SetFaderValue(g, full ? 255 : 0);
}

void KeyShortcuts::nextCue(bool refreshLightWindow)
{
    if (mem_.CueCount < 1)
        return;
    cues_.StepFromStageOnPresetA();
    // On the last cue the number stays put and that cue is loaded again.
    if (mem_.CurrentCue < mem_.CueCount)
        ++mem_.CurrentCue;
    if (!NoLightHead(mem_.CueTexts[mem_.CurrentCue]))
        cues_.LoadCurrentCueToPresetA();
    // Cues count from 1 and list entries from 0. Going from cue 3 to 4 of 5 selects entry 3 here
    // and entry 4, cue 5, in the next-cue list.
    cues_.SelectPresetAEntry(mem_.CurrentCue - 1);
    // The last cue has no successor, so the next-cue list keeps its selection.
    if (mem_.CurrentCue < mem_.CueCount)
        cues_.SelectNextCueEntry(mem_.CurrentCue);
    if (refreshLightWindow && lightWindowVisible() && RefreshMovingLightWindow)
        RefreshMovingLightWindow();
}

void KeyShortcuts::previousCue()
{
    if (mem_.CueCount < 1)
        return;
    cues_.StepFromStageOnPresetA();
    // Cue 1 is the floor: stepping back from it loads cue 1 again.
    if (mem_.CurrentCue > 1)
        --mem_.CurrentCue;
    if (!NoLightHead(mem_.CueTexts[mem_.CurrentCue]))
        cues_.LoadCurrentCueToPresetA();
    cues_.SelectPresetAEntry(mem_.CurrentCue - 1);
    cues_.SelectNextCueEntry(mem_.CurrentCue);
}

// Sets CurrentGroup from the function key number n and the modifiers, then toggles that group.
// Each path sets key to 0, so the calling window sees the key as consumed.
void KeyShortcuts::groupKey(int n, int shift, int& key)
{
    // Tested before the modifiers, so in this mode F10 means GO even with Shift, Ctrl or Alt down.
    if (n == 10 && mem_.JoystickMode == 21) {
        if (Go)
            Go();
        key = 0;
        return;
    }
    if ((shift & vk::AltMask) && n <= 2) {
        mem_.CurrentGroup = 30 + n;
        ToggleGroupFader();
        key = 0;
        return;
    }
    // F3 gives group 3, Ctrl+F3 group 13 and Shift+F3 group 23; Shift wins over Ctrl. With Alt, F3
    // to F10 only choose the group and leave its fader alone.
    mem_.CurrentGroup = (shift & vk::ShiftMask) ? 20 + n : (shift & vk::CtrlMask) ? 10 + n : n;
    if (!(shift & vk::AltMask))
        ToggleGroupFader();
    key = 0;
}

void KeyShortcuts::HandleKeyDown(int& key, int shift)
{
    const bool ctrl = (shift & vk::CtrlMask) != 0;
    if (lightWindowVisible()) {
        int arrow = 0;
        switch (key) {
        case vk::Left: arrow = 4; break;
        case vk::Up: arrow = 2; break;
        case vk::Right: arrow = 6; break;
        case vk::Down: arrow = 8; break;
        default: break;
        }
        // Keys other than the arrows arrive here too, with arrow 0, and still go on to the
        // shortcuts below.
        if (MoveLightPad)
            MoveLightPad(arrow, ctrl ? 2 : 1);
    } else if (mem_.JoystickMode == 21) {
        if (FocusFaderScreen)
            FocusFaderScreen();
        switch (key) {
        case vk::Up:
            if (ClearIntensityLevels)
                ClearIntensityLevels();
            mem_.EditChannel[0] = 0;
            mem_.EditChannel[1] = 0;
            mem_.CurrentGroup = 0;
            selection_.Clear();
            selection_.ShowSelection();
            // The page is turned first, so that the focus then goes to a fader with page 1
            // showing.
            desk_.SelectPageTab(1);
            if (FocusFirstFader)
                FocusFirstFader();
            break;
        case vk::Down: selection_.CheckNextChannel(); break;
        case vk::Right: nextCue(false); break;
        case vk::Left: previousCue(); break;
        default: break;
        }
    }

    if (key >= vk::F1 && key <= vk::F10) {
        // Only this path clears key; after a letter, Esc or Backspace the window still gets the
        // code and may act on it as well.
        groupKey(key - vk::F1 + 1, shift, key);
        return;
    }
    switch (key) {
    case vk::Back:
        if ((shift & vk::AltMask) && ToggleMasterSlave)
            ToggleMasterSlave();
        break;
    case vk::Escape:
        if (shift & vk::ShiftMask)
            mem_.MacroBreak = -1;
        selection_.EscapeAll();
        break;
    case 'G':
        if (cues_.Combo2().selected >= 0 && Go)
            Go();
        break;
    case 'N':
        if (ctrl)
            selection_.CheckPreviousChannel();
        else
            selection_.CheckNextChannel();
        break;
    case 'K':
        if (ctrl) {
            if (ControlCrossfade)
                ControlCrossfade(6);
        } else {
            previousCue();
        }
        break;
    case 'L': nextCue(true); break;
    case 'M':
        if (mem_.CrossfadeState < 0) {
            // Set before the panel opens, so that the panel finds no earlier record target.
            mem_.RecordTarget = -1;
            if (OpenRecordPanel)
                OpenRecordPanel();
        } else {
            // Pending events run first, so a status text they write cannot replace the message
            // below.
            if (ProcessEvents)
                ProcessEvents();
            status_.setText(1, "You can't Record during crossfade");
        }
        break;
    case 'O':
        if (desk_.selectedTab() > 1)
            desk_.SelectPageTab(desk_.selectedTab() - 1);
        break;
    case 'P':
        if (desk_.selectedTab() < 16)
            desk_.SelectPageTab(desk_.selectedTab() + 1);
        break;
    case 'W':
        if (BusyDelay)
            BusyDelay();
        break;
    case 'S':
        if (HideListView)
            HideListView();
        if (cues_.Combo1().lines.size() >= 2 && !lightWindowVisible()) {
            mem_.CurrentFixture = 1;
            if (OpenMovingLightWindow)
                OpenMovingLightWindow();
        }
        break;
    case 'X':
        if (RecordPositionCue)
            RecordPositionCue();
        break;
    default:
        // The position in kChaserKeys gives the chaser: T is the third letter and toggles chaser
        // 3. A letter added there must not have a case above, which would catch it first.
        for (int n = 1; n <= 8; ++n)
            if (key == kChaserKeys[n - 1] && ToggleChaser)
                ToggleChaser(n);
        break;
    }
}

} // namespace stagora
