// Plan data come from show files: whatever places, counts, icons and shape
// records a file left in the show memory, the redraw, the recolour and the
// mouse never fail.

#include "PlanRig.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora::test {
namespace {

TEST(PlanFuzz, AnyPlanDataRedrawsAndAnswersTheMouse)
{
    // The fixed seed repeats the same data on every run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 rng(52);
    const auto any = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        PlanRig r;
        for (int i = 0; i < 300; ++i) {
            // Channel and spot indices run past both ends of the valid range, so out-of-range
            // access to the show memory is exercised as well as odd values.
            const long ch = any(-5, 2100);
            r.mem.ChannelSpotCounts[ch] = Integer(any(-30, 40));
            r.mem.PlanX(ch, any(-2, 22)) = Integer(any(-32768, 32767));
            r.mem.PlanY(ch, any(-2, 22)) = Integer(any(-32768, 32767));
            r.mem.ChannelIcons[ch] = Integer(any(-32768, 32767));
            r.mem.ChannelFixture[ch] = any(-1000, 1000);
            r.mem.PresetA[ch] = any(-100000, 100000);
            r.mem.OutputLayer[ch] = any(-100000, 100000);
            r.mem.ChannelBeams[ch] = any(0, 1) ? "SCAN" : "";
            r.mem.Fixtures[any(-2, 402)].DimAdr = any(-5000, 5000);
            for (int a = 0; a <= 9; ++a)
                r.mem.PlanLines(a, any(-1, 101)) = std::int32_t(any(-2147483647, 2147483647));
            r.mem.SelectedChannels[any(0, 2048)] = Integer(any(-32768, 32767));
        }
        r.mem.ShowPlanIcons = int(any(-1, 3));
        r.plan.ShowFixtureNumbers = int(any(0, 1));
        r.open(any(-10, 40000), any(-10, 40000));
        r.plan.GridSize = any(-100, 3000);
        r.plan.RecolourLabels(true);
        const long n = long(r.plan.Elements().size());
        // Elements count from 1, so -1 and 0 lie below the first and n + 1 above the last.
        for (int i = 0; i < 20; ++i) {
            const int k = int(any(-1, n + 1));
            // The shift gives 1, 2 or 4, a single button bit each time.
            r.plan.PlanLabelMouseDown(k, PlanMouse(1 << any(0, 2)), int(any(0, 7)));
            r.plan.LabelDragOver(k);
            r.plan.IconMouseDown(k, PlanMouse::Right, double(any(-500, 500)), double(any(-500, 500)));
            // Sources 7 and 8 place and move spots; 6 and 9 are neighbours that should do neither.
            r.mem.DragSource = int(any(6, 9));
            r.mem.EditChannel[0] = Integer(any(-10, 2100));
            r.plan.DragOnGrid(double(any(-70000, 70000)), double(any(-70000, 70000)));
            r.plan.HitTest(double(any(-1000, 40000)), double(any(-1000, 40000)));
        }
        r.plan.autofill();
        r.plan.PlanToolbarClick(kUndoButton);
        // No result is compared: a round passes when nothing crashes or throws.
        SUCCEED();
    }
}

} // namespace
} // namespace stagora::test
