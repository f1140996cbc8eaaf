/*
 * Keeps a tick list, the fixtures' Selected flags and the channel marks in agreement. Tick changes
 * go through tick(), which runs selezione to write the flag and the marks; the whole-rig buttons
 * and the groups are loops over it that refresh the view once at the end. List positions count
 * from 0 and fixtures from 1, so position p is fixture p + 1, while group membership is stored by
 * position. The public click handlers load the model first if needed. Several of them finish by
 * pointing the Moving Light Window at the lowest-numbered selected fixture.
 */
#include "dmx/mltools/FixtureSelection.h"

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/Vozad.h"

#include <algorithm>
#include <mutex>

namespace stagora {

namespace {

// lineText returns a reference, so the empty answer for a bad position has to be an object that
// outlives the call.
const std::string kNoText;

} // namespace

FixtureSelection::FixtureSelection(ShowMemory& mem, Prompts& prompts, Vozad& lightWindow)
    : mem_(mem), prompts_(prompts), lightWindow_(lightWindow)
{
}

// Three forms are in use: group 1 has a trailing blank, 7 gives "Fix. Group 7" and 12 gives the
// shorter "Fix. Gr. 12".
std::string FixtureSelection::DefaultGroupCaption(int g)
{
    if (g == 1)
        return "Fix. Group 1 ";
    return g <= 9 ? "Fix. Group " + std::to_string(g) : "Fix. Gr. " + std::to_string(g);
}

void FixtureSelection::Load()
{
    loaded_ = true;
    // Defaults go in first; the list rebuild then overwrites the captions of those groups that
    // have a stored name.
    for (int g = 1; g <= kGroups; ++g) {
        captions_[std::size_t(g)] = DefaultGroupCaption(g);
        colours_[std::size_t(g)] = kGroupCyan;
    }
    aggiornacomboscanners();
}

// Only the list goes. The Selected flags and channel marks stay, and the next Load rebuilds the
// ticks from them.
void FixtureSelection::Unload()
{
    loaded_ = false;
    lines_.clear();
    view();
}

const std::string& FixtureSelection::lineText(int p) const
{
    return p >= 0 && p < lineCount() ? lines_[std::size_t(p)].text : kNoText;
}

void FixtureSelection::aggiornacomboscanners()
{
    lines_.clear();
    const long n = std::clamp<long>(mem_.FixtureCount, 0, kMaxFixtures);
    for (long p = 0; p < n; ++p) {
        // Added unticked and then ticked through tick(), so that the change is noticed and the
        // channels of a selected fixture are marked again.
        lines_.push_back({mem_.Fixtures[p + 1].Name, false});
        if (mem_.Fixtures[p + 1].Selected != 0)
            tick(int(p), true);
    }
    for (int g = 1; g <= kGroups; ++g)
        if (!mem_.FixtureGroupTexts[g].empty())
            captions_[std::size_t(g)] = mem_.FixtureGroupTexts[g];
    view();
}

void FixtureSelection::setTick(int p, bool on)
{
    if (tick(p, on))
        view();
}

// The test for an unchanged tick keeps the selection step from running needlessly and tells
// setTick whether to refresh. The line is updated before selezione is called because that method
// reads the tick back from the list.
bool FixtureSelection::tick(int p, bool on)
{
    if (p < 0 || p >= lineCount() || lines_[std::size_t(p)].ticked == on)
        return false;
    lines_[std::size_t(p)].ticked = on;
    selezione(p);
    return true;
}

void FixtureSelection::selezione(int p)
{
    scanner* f = mem_.Fixtures.at(p + 1);
    if (!f)
        return;
    const bool on = ticked(p);
    const long first = f->FirstChan;
    // The range is cut to the channel table, so a fixture reaching past either end cannot index
    // outside it.
    for (long c = std::max<long>(first, 0); c <= std::min<long>(f->LastChan, kMaxChannels); ++c) {
        mem_.EditChannel[0] = Integer(first);
        if (on) {
            mem_.ChannelMarks[c] = 2;
        } else {
            mem_.ChannelMarks[c] = 1;
            // A last-non-zero dimmer would keep what the outside gave it.
            if (mem_.DimmerType[c] >= 60) {
                // The step thread sends the external layer under the send lock.
                std::lock_guard lock(mem_.OutputLock);
                mem_.ExternalLayer[c] = 0;
            }
        }
    }
    // Selected is stored as -1 or 0; the readers here test for non-zero, not for a particular
    // value.
    f->Selected = on ? -1 : 0;
    if (mem_.PlanShown == 1) {
        // Both entries get the fixture's first channel before the hook runs, on unticking as well,
        // although the hook is called only for a tick.
        mem_.EditChannel[0] = Integer(first);
        mem_.EditChannel[1] = Integer(first);
        if (on && AddRangeToSelection)
            AddRangeToSelection();
    }
}

void FixtureSelection::escapeWhilePlanShown()
{
    if (mem_.PlanShown == 1 && EscapeAll)
        EscapeAll();
}

// Group numbers outside 1 to 64 are ignored, which covers the -1 the command passes on. Slot 0
// keeps its initial colour, and that is what groupColour returns for such numbers.
void FixtureSelection::setGroupColour(int g, Rgb colour)
{
    if (g < 1 || g > kGroups)
        return;
    colours_[std::size_t(g)] = colour;
}

void FixtureSelection::showFirstSelected()
{
    // Ticking the box loads the Moving Light Window first, as showing it would.
    if (!lightWindow_.Loaded())
        lightWindow_.Load();
    lightWindow_.Check1.setValue(true);
    long first = 0;
    // Stops at the first hit, so the lowest-numbered selected fixture wins. With none selected the
    // light window stays on its present fixture.
    for (long i = 1; i <= std::min<long>(mem_.FixtureCount, kMaxFixtures) && first == 0; ++i)
        if (mem_.Fixtures[i].Selected != 0)
            first = i;
    if (first == 0)
        return;
    // The old fixture is deactivated while CurrentFixture still names it; the switch, the showing
    // and the activation follow in that order.
    if (mem_.CurrentFixture > 0)
        lightWindow_.Deattivazione();
    mem_.CurrentFixture = first;
    lightWindow_.ShowMovingLightWindow(mem_.MovingLightWindowLeft, mem_.MovingLightWindowTop, lightWindow_.Width(),
                                       lightWindow_.Height());
    lightWindow_.DoColor();
    lightWindow_.Attivazione();
}

void FixtureSelection::FixtureSelectionButtonClick(int index)
{
    ensureLoaded();
    const int n = lineCount();
    switch (index) {
    case SelectAll:
        escapeWhilePlanShown();
        for (int p = 0; p < n; ++p)
            tick(p, true);
        break;
    case UnselectAll:
        escapeWhilePlanShown();
        for (int p = 0; p < n; ++p)
            tick(p, false);
        // With nothing selected no group counts as recalled, so the stored colours and the fader
        // screen's buttons all go back to cyan.
        for (int g = 1; g <= kGroups; ++g) {
            setGroupColour(g, kGroupCyan);
            if (onFixGrColour)
                onFixGrColour(g, kGroupCyan);
        }
        break;
    case LightWindow: showFirstSelected(); break;
    case Invert:
        escapeWhilePlanShown();
        for (int p = 0; p < n; ++p)
            tick(p, !ticked(p));
        showFirstSelected();
        break;
    case ActiveOnA:
    case ActiveOnB:
        // Each fixture is unticked and then ticked again if its dimmer level is at least 1, so a
        // lit fixture that was already selected runs the selection step twice.
        for (int p = 0; p < n; ++p) {
            tick(p, false);
            const long dim = mem_.Fixtures[p + 1].DimAdr;
            Long level;
            {
                // With the external merge on, the step thread writes Preset B.
                std::lock_guard lock(mem_.OutputLock);
                // The level is copied out and the lock released before tick() is called, since
                // selezione may take the same lock itself.
                level = index == ActiveOnA ? mem_.PresetA[dim] : mem_.PresetB[dim];
            }
            if (level >= 1)
                tick(p, true);
        }
        break;
    case FixturesToGroups:
        if (prompts_.messageBox("Do you want to store all installed fixtures in the relative Fixture Group No. "
                                "(E.G. Fixture #1 in fixture group #1)",
                                "Fixtures to Groups selection", MsgButtons::YesNo,
                                MsgIcon::Question) != MsgResult::Yes)
            break;
        for (int p = 0; p < n; ++p)
            tick(p, false);
        for (int p = 0; p < n; ++p) {
            tick(p, true);
            // The fixture at position 0 goes to group 1, position 1 to group 2 and so on;
            // positions from 64 upwards have no group and are passed over.
            const int g = p + 1;
            if (g <= kGroups) {
                mem_.FixtureGroupMembers(p, g) = 1;
                captions_[std::size_t(g)] = mem_.FixtureGroupTexts[g] = "Fix #" + std::to_string(g);
            }
        }
        for (int p = 0; p < n; ++p)
            tick(p, false);
        break;
    default: break;
    }
    view();
}

// Recalling toggles: a member that was ticked is unticked and turns the group cyan, one that was
// not is ticked and turns it green. In a mixed group the last member in the list decides the
// colour, and a group without members keeps the one it had.
void FixtureSelection::recall(int g)
{
    escapeWhilePlanShown();
    for (int p = 0; p < lineCount(); ++p) {
        if (mem_.FixtureGroupMembers(p, g) == 1) {
            const bool was = ticked(p);
            tick(p, !was);
            setGroupColour(g, was ? kGroupCyan : kGroupGreen);
        }
        // Run for each line, member or not, so marks and flags are rewritten from the ticks even
        // where no tick changed.
        selezione(p);
    }
    if (g >= 1 && g <= kGroups && onFixGrColour)
        onFixGrColour(g, colours_[std::size_t(g)]);
    // showFirstSelected changes CurrentFixture, which the copy wizard reads as its source. While
    // the wizard is active the window therefore stays on the fixture being copied.
    if (mem_.CopyWizardActive == 0)
        showFirstSelected();
    if (mem_.PlanShown == 1 && FocusPlan)
        FocusPlan();
}

// A No or a Cancel leaves the group as it was, because nothing is written before both questions
// are answered. Membership is then replaced outright: unticked lines are written as 0.
void FixtureSelection::store(int g)
{
    if (g < 1 || g > kGroups)
        return;
    if (prompts_.messageBox("Do you want to store this fixture selection in Group No. " + StrForm(g),
                            "Fixtrure Group selection", MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    const std::optional<std::string> named = prompts_.inputBox(
        "Do you want tho give a name for this selection", "Fixture Group selection", captions_[std::size_t(g)]);
    if (!named)
        return;
    const std::string& name = *named;
    captions_[std::size_t(g)] = name;
    mem_.FixtureGroupTexts[g] = name;
    for (int p = 0; p < lineCount(); ++p)
        mem_.FixtureGroupMembers(p, g) = ticked(p) ? 1 : 0;
}

void FixtureSelection::FixtureGroupMouseDown(int group, int button)
{
    ensureLoaded();
    if (button == 1)
        recall(group);
    else if (button == 2)
        store(group);
    view();
}

// Clearing first turns the toggling recall into a plain select, since each member then starts
// unticked.
void FixtureSelection::GroupDoubleClick(int group)
{
    FixtureSelectionButtonClick(UnselectAll);
    FixtureGroupMouseDown(group, 1);
    if (mem_.PlanShown == 1 && FocusPlan)
        FocusPlan();
}

void FixtureSelection::RunFixtureGroupCommand()
{
    const std::string& line = mem_.CommandLine;
    // The number is read after the first three characters: "FGR12" gives group 12, while "FGR70"
    // is beyond the last group and becomes -1. The unselect below runs in either case.
    const long long n = RoundHalfEven(LeadingNumber(line.size() > 3 ? std::string_view(line).substr(3) : ""));
    // A number outside the groups names none (never a group by wrap-round).
    const int group = n >= 1 && n <= kGroups ? int(n) : -1;
    FixtureSelectionButtonClick(UnselectAll);
    FixtureGroupMouseDown(group, 1);
}

} // namespace stagora
