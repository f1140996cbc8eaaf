#pragma once
// The console's plan window opened on spots placed for a test.

#include "dmx/plan/ui/PlanWindow.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "shell/console/WindowRig.h"

#include <initializer_list>

namespace stagora::test {

// One spot of each channel, in a row 1500 twips down from 600 twips on,
// 1200 twips apart; then the plan window opened at 700 x 500 px. Null when
// it did not open.
inline PlanWindow* ShowPlanOfSpots(WindowRig& w, std::initializer_list<long> channels)
{
    ShowMemory& mem = w.rig.console.mem();
    long x = 600;
    for (long ch : channels) {
        mem.ChannelSpotCounts[ch] = 1;
        mem.PlanX(ch, 1) = Integer(x);
        mem.PlanY(ch, 1) = 1500;
        x += 1200;
    }
    if (!w.window.showWindowNamed("graf"))
        return nullptr;
    PlanWindow* plan = w.window.tools()->planWindow();
    plan->resize(700, 500);
    return plan;
}

} // namespace stagora::test
