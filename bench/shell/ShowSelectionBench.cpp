// The selection highlight runs on every drag-over: 2048 selected channels
// with the output monitor open, on the fader labels and the 512 monitor cells.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/ChannelSelection.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stagora;

struct NoOutput : Output {
    void SendOutput() override {}
};

void BM_ShowSelection2048WithMonitor(benchmark::State& state)
{
    ShowMemory mem;
    mem.ChannelCount = 2048;
    mem.MonitorOpen = -1;
    mem.PageBank = 2;
    mem.FaderPage = 35;
    NoOutput out;
    StatusTexts status;
    FaderDesk desk(mem, out, &status);
    ChannelSelection selection(mem, desk, status);
    // Added from the top down so that the list is not in channel order.
    for (int c = 2048; c >= 1; --c) {
        mem.EditChannel[0] = mem.EditChannel[1] = Integer(c);
        selection.AddRangeToSelection();
    }
    long painted = 0;
    selection.onMonitorCells = [&] { ++painted; };
    for (auto _ : state) {
        selection.ShowSelection();
        benchmark::DoNotOptimize(selection.MonitorCells.data());
    }
    if (painted == 0 || mem.SelectedChannels[0] != 2048)
        state.SkipWithError("the monitor was not painted or the list is short");
}
BENCHMARK(BM_ShowSelection2048WithMonitor)->Unit(benchmark::kMicrosecond);

} // namespace
