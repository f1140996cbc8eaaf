/*
 * Numbers the show's fixtures by walking the channels, and keeps the toolbar list in step with
 * that numbering. The rebuild fills the fixture table and the entries together, so a list index
 * above 0 is also a fixture number. Picking an entry moves CurrentFixture and drives the windows
 * through the views object, while the "+" methods leave their drag code and channel marks in the
 * show memory.
 */
#include "dmx/movinglight/ToolbarFixtureSelector.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"
#include "dmx/movinglight/MovingLightViews.h"

#include <algorithm>

namespace stagora {

namespace {

MovingLightViews& NoViews()
{
    // The base class's methods do nothing, so one shared object stands in for missing views and
    // callers need no null test.
    static MovingLightViews none;
    return none;
}

// A channel's definition as the walk compares it: none, or its first channel.
struct Definition {
    bool present = false;
    long long first = 0;
};

Definition DefinitionAt(const ShowMemory& mem, long c)
{
    const std::string& beam = mem.ChannelBeams[c];
    if (!IsFixtureDefinition(beam))
        return {};
    return {true, RoundHalfEven(DefinitionFirstChannel(beam))};
}

} // namespace

ToolbarFixtureSelector::ToolbarFixtureSelector(ShowMemory& mem, MovingLightViews* views) : mem_(mem), views_(views) {}

MovingLightViews& ToolbarFixtureSelector::lightViews() const { return views_ ? *views_ : NoViews(); }

void ToolbarFixtureSelector::aggiornacomboscanners()
{
    MovingLightViews& views = lightViews();
    views.UnloadSelectionWindow();
    mem_.FixtureCount = 0;
    entries_.clear();
    listIndex_ = -1;
    entries_.emplace_back(kAllScanners);

    // A fixture starts where a definition begins or names another first
    // channel than the channel before: comparing whole first-channel numbers
    // keeps adjacent fixtures apart at any channel number.
    const long last = std::min<long>(mem_.ChannelCount, kMaxChannels);
    Definition previous = DefinitionAt(mem_, 0);
    for (long c = 1; c <= last; ++c) {
        // With channels 1 to 5 naming first channel 1 and 6 to 10 naming 6, fixtures start at 1
        // and 6. A channel without a definition also ends a fixture.
        const Definition here = DefinitionAt(mem_, c);
        const bool starts = here.present && (!previous.present || here.first != previous.first);
        previous = here;
        if (!starts)
            continue;
        // No slot exists beyond the table: later starts are neither counted nor listed.
        if (mem_.FixtureCount >= kMaxFixtures)
            break;
        // BuildScannerObject is given nothing but the show memory, so the new count and the start
        // channel are stored before the call. The name is read only afterwards.
        ++mem_.FixtureCount;
        mem_.EditChannel[0] = Integer(c);
        BuildScannerObject(mem_);
        entries_.push_back(fullWidth_ ? mem_.Fixtures[mem_.FixtureCount].Name : mem_.ChannelBeams[c]);
    }
    view();
    SelectToolbarFixture(0);
}

bool ToolbarFixtureSelector::SelectToolbarFixture(int index)
{
    if (index < -1 || index >= int(entries_.size()))
        return false;
    listIndex_ = index;
    view();
    MovingLightViews& views = lightViews();
    // The old rows go while CurrentFixture still names their fixture, because removal works out
    // the row count from it.
    if (mem_.CurrentFixture > 0)
        views.Deattivazione();
    mem_.CurrentFixture = index;
    // Entry 0 and no entry stop here: no fixture is shown and the light window is not opened.
    if (mem_.CurrentFixture <= 0)
        return true;
    views.UntickAllSelectedScanners();
    if (mem_.GridMode == 10)
        views.HideListViewWindow();
    views.ShowMovingLightWindow(mem_.MovingLightWindowLeft, mem_.MovingLightWindowTop, kLightWindowWidth,
                                kLightWindowHeight);
    views.Attivazione();
    views.DoColor();
    views.UnloadFramesWindow();
    return true;
}

void ToolbarFixtureSelector::PlusMouseDown(int button)
{
    const bool left = button == kLeftButton;
    // Codes 1 and 11 carry the chosen fixture, 2 and 12 stand for entry 0 or no choice. The higher
    // pair means another button than the left.
    if (listIndex_ > 0)
        mem_.DragSource = left ? 1 : 11;
    else
        mem_.DragSource = left ? 2 : 12;
    lightViews().FocusFaderScreen();
}

int ToolbarFixtureSelector::DragSource() const { return mem_.DragSource; }

void ToolbarFixtureSelector::PlusDragDrop()
{
    mem_.DragSource = 0;
    lightViews().FocusFaderScreen();
}

void ToolbarFixtureSelector::PlusClick()
{
    MovingLightViews& views = lightViews();
    if (listIndex_ == 0) {
        views.ShowSelectionWindowOnTop();
    } else if (listIndex_ > 0 && mem_.Fixtures.inRange(listIndex_)) {
        const scanner& s = mem_.Fixtures[listIndex_];
        // The limits keep the loop inside the channel table. Mark 2 is also what the light window
        // looks for when a slider moves all selected fixtures.
        const long first = std::max<long>(s.FirstChan, 0);
        const long last = std::min<long>(s.LastChan, kMaxChannels);
        for (long c = first; c <= last; ++c)
            mem_.ChannelMarks[c] = 2;
    }
    views.FocusFaderScreen();
}

} // namespace stagora
