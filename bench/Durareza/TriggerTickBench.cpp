// The display tick runs every 20 ms on the window thread: one tick with all
// ten bars firing at group targets into a counting inbox.
#include "tests/Durareza/ViraredeRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace stagora;

void TickTenGroupTargets(benchmark::State& state)
{
    test::ViraredeRig rig;
    rig.ConnectConsole();
    rig.v.ChooseGlobal(0);
    rig.SetGains(4);
    rig.SetAllRaw(90);
    for (auto _ : state) {
        rig.v.TriggerFromBands();
        rig.link.texts.clear();
    }
    state.counters["texts per tick"] = 10;
}
BENCHMARK(TickTenGroupTargets)->Unit(benchmark::kMicrosecond);

} // namespace
