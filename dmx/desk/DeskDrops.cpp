/*
 * Decides what a drag does when it is dropped on Preset A, Preset B or the trash, and passes
 * clicks on the fixture groups on. The start of a drag leaves a code in mem_.DragSource; the drop
 * handlers branch on it, ask before they overwrite or delete, and then have the desk or the cue
 * store show the result. Drops of channels and fixtures copy Preset A's present levels into stored
 * cues, and the step thread reads those too, so the writes go through the send lock. Windows and
 * fixture tools are reached through optional hooks.
 */
#include "dmx/desk/DeskDrops.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"

#include <algorithm>
#include <vector>

namespace stagora {

namespace {
// The plan keeps positions for spots 1 to 20 of a channel.
constexpr int kPlanSpots = 20;

// A hook that was never set is skipped, so the handlers work without the window behind it.
void Call(const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

DeskDrops::DeskDrops(ShowMemory& mem, Prompts& prompts, FaderDesk& desk, CueStore& cues)
    : mem_(mem), prompts_(prompts), desk_(desk), cues_(cues)
{
}

bool DeskDrops::ask(const std::string& text)
{
    // Only an explicit Yes counts; any other result leaves the show as it was.
    return prompts_.messageBox(text, "WARNING", MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

// ---- Groups onto the presets ----

bool DeskDrops::askAddGroup(char preset, bool withBreak)
{
    // Asks about the group that is current at the drop; addGroupTo reads the same CurrentGroup
    // afterwards.
    const int g = mem_.CurrentGroup;
    return ask(std::string("Do you want to add to preset ") + preset + " Group No. " + StrForm(g) + " Text: " +
               mem_.GroupTexts[g] + (withBreak ? "\r" : "") + " at 100% as channels value (Yellow) ? ");
}

void DeskDrops::addGroupTo(bool presetA)
{
    LevelLayer& preset = presetA ? mem_.PresetA : mem_.PresetB;
    // The higher level wins for each channel, so adding a group never lowers the preset: 120 with
    // a group level of 200 becomes 200, while 200 with 80 stays 200.
    const int g = mem_.CurrentGroup;
    // With the external merge on, the step thread writes Preset B too.
    std::lock_guard lock(mem_.OutputLock);
    for (long c = 1; c <= mem_.ChannelCount; ++c)
        preset[c] = std::max<long>(preset[c], mem_.GroupLevels(c, g));
}

void DeskDrops::DragOnPresetA()
{
    if (mem_.DragSource != DragCode::Group || !askAddGroup('A', true))
        return;
    // The merge is finished and its lock released before the desk is asked to send and redraw.
    addGroupTo(true);
    desk_.manda();
    desk_.livellogr();
}

void DeskDrops::DropOnPresetAFrame()
{
    // Other drags also reach the redraw below; only a group that was refused returns without it.
    if (mem_.DragSource == DragCode::Group) {
        if (!askAddGroup('A', false))
            return;
        addGroupTo(true);
    }
    // The frame redraws only: the next mix from elsewhere sends.
    desk_.livellogr();
}

// Marks the drag as a Preset B cue, the code that makes DropOnTrash offer to delete the selected
// cue.
void DeskDrops::PresetBFrameMouseDown() { mem_.DragSource = DragCode::PresetBCue; }

// ---- Channels and fixtures onto cues ----

bool DeskDrops::isIntensity(long c) const
{
    return IsIntensityLabel(static_cast<const ShowMemory&>(mem_).ChannelTexts[c]);
}

// Takes the level from Preset A as it stands at the drop. The zero option touches only channels
// labelled as intensity: with it on, an intensity of 255 is stored as 0 while a position of 128 on
// the same fixture is stored as 128.
void DeskDrops::writeChannel(int k, long c, bool intensityZero)
{
    // The chasers' step reads the cues.
    SetUnderSendLock(mem_, mem_.CueLevels(c, k), Integer(intensityZero && isIntensity(c) ? 0 : mem_.PresetA[c]));
}

// Levels come from Preset A, but effects come from a stored cue: the callers pass the one selected
// in Combo1.
void DeskDrops::copyEffects(int k, int source)
{
    for (int j = 1; j <= 220; ++j)
        mem_.CueMacroParameters(j, k) = mem_.CueMacroParameters(j, source);
}

// From the current cue to the target, either way round; only stored cues,
// so that no current cue never writes the crossfade's start slot.
bool DeskDrops::cueRange(int target, int& first, int& last) const
{
    // With current cue 7 and target 3 the range is 3 to 7. With no current cue (0) and target 4 it
    // is 1 to 4. False means no stored cue lies in between, and the callers must then skip their
    // loop.
    first = std::max(std::min(mem_.CurrentCue, target), 1);
    last = std::min(std::max(mem_.CurrentCue, target), mem_.CueCount);
    return first <= last;
}

void DeskDrops::DragOnPresetB()
{
    const int code = mem_.DragSource;
    if (code == DragCode::Group) {
        if (!askAddGroup('B', true))
            return;
        addGroupTo(false);
        desk_.manda();
        desk_.livellogrB();
        return;
    }
    if (code != DragCode::Channels && code != DragCode::ToolbarFixture && code != DragCode::SelectedFixtures &&
        code != DragCode::ToolbarFixtureRange && code != DragCode::SelectedFixturesRange)
        return;
    // List rows count from 0 and cues from 1, so a list without a selection gives 0 and the check
    // below ends the drop.
    const int target = cues_.Combo2().selected + 1;
    const int source = cues_.Combo1().selected + 1;
    if (target <= 0 || target > mem_.CueCount)
        return;
    const std::string targetText = StrForm(mem_.CueNumbers[target]);
    const std::string fromText = StrForm(mem_.CueNumbers[mem_.CurrentCue]);
    const std::string range = "  Until cue No. " + targetText + " ";
    int first = 0, last = -1;
    const bool anyInRange = cueRange(target, first, last);
    const long n = mem_.ChannelCount;
    // Selected here means a channel mark of 2 on a channel whose beam text is a fixture
    // definition; other marked channels are passed over.
    const auto selectedFixtureChannel = [this](long c) {
        return mem_.ChannelMarks[c] == 2 && IsFixtureDefinition(static_cast<const ShowMemory&>(mem_).ChannelBeams[c]);
    };
    // Unanswered, the drop writes nothing.
    const auto askIntensity = [this] {
        return AskYesNo(prompts_, "Do you want to put Intensity at zero ? ", "WARNING");
    };
    std::vector<int> changed;

    if (code == DragCode::Channels) {
        std::string list;
        // Element 0 holds how many channels are selected; the channels themselves follow from 1.
        for (long k = 1; k <= mem_.SelectedChannels[0]; ++k)
            list += StrForm(mem_.SelectedChannels[k]) + ", ";
        if (!ask("Do you want to put all the parameters of channel No. " + list + "\r on all Cues from No. " +
                 fromText + range))
            return;
        // Asked a second time because this overwrites the channels in a whole range of cues, not
        // in one.
        if (!ask("ATTENTION: This action will overwrite all channel values for channel No. " + list +
                 "\r on all Cues from No. " + fromText + range + "\r\rContinue Anyway?"))
            return;
        for (int k = first; anyInRange && k <= last; ++k) {
            // Intensity is copied like any other level here, as this kind of drop does not ask
            // about zeroing it.
            for (long i = 1; i <= mem_.SelectedChannels[0]; ++i)
                writeChannel(k, mem_.SelectedChannels[i], false);
            changed.push_back(k);
        }
    } else if (code == DragCode::ToolbarFixture || code == DragCode::ToolbarFixtureRange) {
        const int entry = ToolbarFixtureEntry ? ToolbarFixtureEntry() : 0;
        mem_.CurrentFixture = entry;
        // "All Scanners" is no fixture.
        if (entry < 1)
            return;
        const scanner& f = mem_.Fixtures[entry];
        const long from = f.FirstChan, to = f.LastChan;
        const std::string head = "Do you want to put all the parameters of scanner No. " + StrForm(from) + "\r";
        // The two codes share this branch: one writes the target cue alone, the other every cue
        // between the current one and the target.
        const bool one = code == DragCode::ToolbarFixture;
        if (!ask(head + (one ? " On Cue No. " + targetText + " Text: " + mem_.CueTexts[target] + " "
                             : " On all Cues from No. " + fromText + range)))
            return;
        // An empty result means the box went unanswered and ends the drop; a No goes on and copies
        // intensity as it is.
        const auto intensity = askIntensity();
        if (!intensity)
            return;
        const bool zero = *intensity;
        // With current cue 2 and target 5, the single drop runs from 5 to 5 and the range drop
        // from 2 to 5. The single drop needs no range check, since the target was tested above.
        const int a = one ? target : first, b = one ? target : last;
        for (int k = a; (one || anyInRange) && k <= b; ++k) {
            for (long c = from; c <= to; ++c)
                writeChannel(k, c, zero);
            copyEffects(k, source);
            changed.push_back(k);
        }
    } else {
        const bool one = code == DragCode::SelectedFixtures;
        if (!ask("Do you want to put all the parameters of all selected scanners \r" +
                 (one ? " On Cue No. " + targetText + " Text: " + mem_.CueTexts[target] + " "
                      : " On all Cues from No. " + fromText + range)))
            return;
        const auto intensity = askIntensity();
        if (!intensity)
            return;
        const bool zero = *intensity;
        const int a = one ? target : first, b = one ? target : last;
        for (int k = a; (one || anyInRange) && k <= b; ++k) {
            // Selected fixtures need not lie side by side, so all channels are tested instead of
            // one span from first to last.
            for (long c = 1; c <= n; ++c)
                if (selectedFixtureChannel(c))
                    writeChannel(k, c, zero);
            copyEffects(k, source);
            changed.push_back(k);
        }
    }
    // Reached only once the cues are written, so the journal gets their new content; a refused
    // drop has returned before this.
    cues_.JournalCues(changed);
    cues_.LoadPresetBListCue();
}

// ---- The trash ----

void DeskDrops::clearPlanPositions(long c)
{
    // The count may exceed what the plan holds: a channel with 25 spots has 20 positions to clear.
    const int spots = std::min<int>(mem_.ChannelSpotCounts[c], kPlanSpots);
    for (int s = 1; s <= spots; ++s) {
        mem_.PlanX(c, s) = 0;
        mem_.PlanY(c, s) = 0;
    }
}

void DeskDrops::clearDescription(long c)
{
    // Has to come first, because it reads the spot count that is set to 0 further down; afterwards
    // no position would be cleared.
    clearPlanPositions(c);
    for (auto* texts : {&mem_.ChannelTexts, &mem_.ChannelBeams, &mem_.ChannelFilters, &mem_.ChannelTypes,
                        &mem_.ChannelPositions, &mem_.ChannelManufacturers})
        (*texts)[c].clear();
    mem_.ChannelWatts[c] = 0;
    mem_.ChannelSpotCounts[c] = 0;
    mem_.ChannelIcons[c] = 0;
}

void DeskDrops::DropOnTrash()
{
    switch (mem_.DragSource) {
    case DragCode::Channels: {
        // Deletes the description of the one channel being edited, not of the whole selection, and
        // leaves its levels alone.
        const long c = mem_.EditChannel[0];
        if (ask("Do you want to delete all the parameters of channel No. " + StrForm(c) + " " + mem_.ChannelTexts[c]))
            clearDescription(c);
        break;
    }
    case DragCode::ToolbarFixture: {
        mem_.CurrentFixture = ToolbarFixtureEntry ? ToolbarFixtureEntry() : 0;
        const scanner& f = mem_.Fixtures[mem_.CurrentFixture];
        const long from = f.FirstChan, to = f.LastChan;
        Call(HideMovingLightWindow);
        if (!ask("Do you want to delete all the parameters of scanner No. " + StrForm(from)))
            break;
        for (long c = from; c <= to; ++c) {
            // The send reads the dimmer types on the step thread too.
            SetUnderSendLock(mem_, mem_.DimmerType[c], 0);
            clearDescription(c);
        }
        // The whole table is emptied, not only the deleted entry, before the list is rebuilt. The
        // channels' descriptions are already cleared by then.
        for (long i = 0; i <= kMaxFixtures; ++i)
            mem_.Fixtures[i] = scanner{};
        Call(RebuildFixtureList);
        // The index belonged to the table just emptied, so no fixture stays current.
        mem_.CurrentFixture = 0;
        break;
    }
    case DragCode::PresetBCue: {
        // A drag without a selection carries no cue.
        const int k = cues_.Combo2().selected + 1;
        // The question is left to the cue store; the two calls below run whether or not a cue was
        // deleted.
        if (k >= 1 && k <= mem_.CueCount)
            cues_.AskDeleteCue(k);
        // The drag's pointer went back to the arrow with the drop itself.
        Call(WriteConfig);
        cues_.ShowCueStatus();
        break;
    }
    case DragCode::Group: {
        const int g = mem_.CurrentGroup;
        if (!ask("Do you want to delete all the parameters of Group No. " + StrForm(g) + " Text: " +
                 mem_.GroupTexts[g]))
            break;
        mem_.GroupTexts[g].clear();
        const long n = mem_.ChannelCount;
        // A group keeps two columns, g and -g; both are cleared so nothing of the old group shows
        // up when its number is used again.
        for (long c = 1; c <= n; ++c) {
            mem_.GroupLevels(c, g) = 0;
            mem_.GroupLevels(c, -g) = 0;
        }
        mem_.GroupLevels(kGroupPercentColumn, -g) = 0;
        break;
    }
    case DragCode::PlanPositions: {
        const long c = mem_.EditChannel[0];
        if (!ask("Do you want to delete the 2D parameters of channel No. " + StrForm(c) + " " + mem_.ChannelTexts[c]))
            break;
        // Only the positions go; the channel keeps its texts and its spot count.
        clearPlanPositions(c);
        Call(ReopenPlan);
        break;
    }
    default: break;
    }
}

void DeskDrops::TrashClick() { Call(ShowDeletePanel); }

// ---- Group and fixture-group buttons ----

std::string DeskDrops::GroupButtonTooltip(int i) const
{
    return "Group" + StrForm(i) + "  " + static_cast<const ShowMemory&>(mem_).GroupTexts[i];
}

std::string DeskDrops::FixtureGroupTooltip(int n) const
{
    return "Fix. Gr." + StrForm(n) + " : " + static_cast<const ShowMemory&>(mem_).FixtureGroupTexts[n];
}

void DeskDrops::FixtureGroupClick(int n)
{
    // The press handler runs before the selection window is minimised, the reverse of the order
    // used when opening it by a double click.
    if (FixtureGroupMouseDown)
        FixtureGroupMouseDown(n);
    Call(MinimiseFixtureSelection);
}

void DeskDrops::FixtureGroupDoubleClick(int n)
{
    // Button 1 of the selection window is pressed before the group is, so the group's press comes
    // last and acts on what the button left.
    if (FixtureSelectionButtonClick)
        FixtureSelectionButtonClick(1);
    if (FixtureGroupMouseDown)
        FixtureGroupMouseDown(n);
}

void DeskDrops::FixtureFrameMouseDown(bool left, bool right)
{
    // Other mouse buttons do nothing. Left and right both show the selection window, and right
    // then also presses its button 4.
    if (!left && !right)
        return;
    Call(ShowFixtureSelection);
    if (right && FixtureSelectionButtonClick)
        FixtureSelectionButtonClick(4);
}

} // namespace stagora
