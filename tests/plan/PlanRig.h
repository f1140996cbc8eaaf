/*
 * Builds a working plan for a test out of show memory, scripted prompts and recording neighbours,
 * which PlanRig owns and shares with the plan. A test writes places and shapes into the memory,
 * calls open to load and activate, and then acts on the plan. The neighbours look at the same
 * memory, because several calls pass their channel or range through EditChannel, and they note its
 * contents at the moment of the call. Places and shapes written after open need a redraw to show.
 */
#pragma once
// A plan on a fresh show memory with scripted prompts and a neighbour that
// records what the plan asks of the other windows.

#include "dmx/engine/ShowMemory.h"
#include "dmx/plan/LightingPlan.h"
#include "support/Fakes.h"

#include <string>
#include <vector>

namespace stagora::test {

struct RecordingNeighbours : PlanNeighbours {
    std::vector<std::string> calls;
    // Not owned; PlanRig's constructor sets it before a test can make the plan call anything.
    ShowMemory* mem = nullptr;
    void AddRangeToSelection() override
    {
        calls.push_back("AddRangeToSelection " + std::to_string(mem->EditChannel[0]) + ".." +
                        std::to_string(mem->EditChannel[1]));
    }
    void RemoveFromSelection() override { calls.push_back("RemoveFromSelection " + std::to_string(mem->EditChannel[0])); }
    // Really swaps the ends, because the plan adds the range afterwards and the recorded text must
    // show the new order.
    void SwapRangeEnds() override
    {
        std::swap(mem->EditChannel[0], mem->EditChannel[1]);
        calls.push_back("SwapRangeEnds");
    }
    void ShowSelection() override { calls.push_back("ShowSelection"); }
    void EscapeAll() override { calls.push_back("EscapeAll"); }
    void LookUpChannelIcon() override
    {
        calls.push_back("LookUpChannelIcon " + std::to_string(mem->EditChannel[0]));
        // A fixed 7 can be told from the 10 that the redraw puts in place of icon 0.
        mem->ChannelIcons[mem->EditChannel[0]] = 7;
    }
    void ShowChannelOptions() override { calls.push_back("ShowChannelOptions " + std::to_string(mem->EditChannel[0])); }
    void RefreshSelectionWindow() override { calls.push_back("RefreshSelectionWindow"); }
    void UnselectAllFixtures() override { calls.push_back("UnselectAllFixtures"); }
    void ShowLevelWheel(bool button) override { calls.push_back(button ? "ShowLevelWheel M.L." : "ShowLevelWheel"); }
    void HideLevelWheel() override { calls.push_back("HideLevelWheel"); }
    void WriteConfig() override { calls.push_back("WriteConfig"); }
    // Compares the whole text, so "ShowLevelWheel" does not match "ShowLevelWheel M.L.".
    bool called(const std::string& call) const
    {
        for (const auto& c : calls)
            if (c == call)
                return true;
        return false;
    }
};

struct PlanRig {
    PlanRig()
    {
        neighbours.mem = &mem;
        mem.ChannelCount = 2048;
        BuildLevelLabelsForTest();
    }
    void BuildLevelLabelsForTest()
    {
        for (int l = 0; l <= 255; ++l)
            mem.LevelLabels[l] = "L" + std::to_string(l);
    }
    // Channel ch with n spots, spot s at (x, y).
    void place(long ch, int s, long x, long y, int spots = 0)
    {
        // A given count is stored as it is, even below s. Without one the count is raised to s if
        // needed but not lowered.
        if (spots > 0)
            mem.ChannelSpotCounts[ch] = Integer(spots);
        else if (mem.ChannelSpotCounts[ch] < s)
            mem.ChannelSpotCounts[ch] = Integer(s);
        mem.PlanX(ch, s) = Integer(x);
        mem.PlanY(ch, s) = Integer(y);
    }
    // Field 0 holds the shape's own number, with 0 for a free record, and field 5 is 0 for a line
    // and 1 for a box. Fields 6 to 8, fill style, colour and draw style, are left alone.
    void shape(long i, long kind, long x1, long y1, long x2, long y2, long width = 0)
    {
        mem.PlanLines(0, i) = i;
        mem.PlanLines(1, i) = x1;
        mem.PlanLines(2, i) = y1;
        mem.PlanLines(3, i) = x2;
        mem.PlanLines(4, i) = y2;
        mem.PlanLines(5, i) = kind;
        mem.PlanLines(9, i) = width;
    }
    // Load and activate as the window does.
    void open(long width = 28800, long height = 16200)
    {
        plan.Load(width, height);
        plan.Activate();
    }
    // Returns the position plus 1, as the plan's mouse methods expect, or 0 when the spot is not
    // drawn.
    int labelOf(long ch, int spot = 1) const
    {
        for (std::size_t k = 0; k < plan.Elements().size(); ++k) {
            const PlanElement& e = plan.Elements()[k];
            if (e.spot == spot && (e.channel == ch || e.text == " " + std::to_string(ch)))
                return int(k + 1);
        }
        return 0;
    }

    ShowMemory mem;
    FakePrompts prompts;
    RecordingNeighbours neighbours;
    // Declared last, because members are built in order and the plan needs the three above.
    LightingPlan plan{mem, prompts, neighbours, "Stagora"};
};

} // namespace stagora::test
