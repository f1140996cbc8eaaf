// One run of the show clock's body under type 101 on a full cue store:
// time cues, sun texts that the late path looks for in vain, and repeat
// codes that the walk from the last cue down tries one by one.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/media/ShowClock.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "support/CountingOutput.h"
#include "support/Fakes.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace stagora;

namespace {

void BM_ShowClockTickType101FullStore(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    mem->BuildMonthTable();
    test::FakeClock clock(10 * 3600.0);
    test::FakePrompts prompts;
    test::CountingOutput output;
    StatusTexts status;
    TimerControl timer4, timer9;
    LabelControl button;
    SyncModes sync(*mem, output, status, {timer4, timer9, button}, 0);
    SunClock sun(*mem, clock, prompts, "Console");
    ShowClock show(*mem, clock, status, sync, sun);
    mem->SyncType = 101;
    show.MidnightDone = 0;
    // 1000 time cues in the small hours, then 1999 repeat codes none of which
    // holds at the times measured (minutes 00 to 09 never match "1x").
    const int count = 2999;
    for (int k = 1; k <= 1000; ++k) {
        mem->CueNumbers[k] = 8888000000.0 + 10000 + k;
        mem->CueTexts[k] = k % 3 ? "START AT SUNSET" : "Scene " + std::to_string(k);
    }
    for (int k = 1001; k <= count; ++k)
        mem->CueNumbers[k] = 8888000000.0 + 991000 + (k - 1001) * 4;
    mem->CueCount = count;
    mem->CurrentCue = 0;
    // Sunrise has passed and no cue starts at it: each run looks again.
    sun.SunriseTrigger = 8888064200.0;
    sun.HourBeforeSunriseTrigger = 8888054200.0;
    sun.SunsetTrigger = 8888164200.0;
    sun.HourBeforeSunsetTrigger = 8888154200.0;
    for (auto _ : state) {
        // A new second every run, so the whole body runs.
        clock.advance(1);
        if (clock.secondsSinceMidnight() >= 10 * 3600.0 + 540)
            clock.setTimeOfDay(10 * 3600.0);
        show.ShowClockTick();
    }
}
BENCHMARK(BM_ShowClockTickType101FullStore)->Unit(benchmark::kMicrosecond);

} // namespace
