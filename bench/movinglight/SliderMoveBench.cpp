// A drag on a parameter slider of the Moving Light Window fires one move per
// pointer event: with "All Selected Scanners", 400 selected fixtures of five
// channels over 2048 channels take the level, then the idle mix sends on two
// simulated cards and the fader screen refreshes its page.

#include "FullRig.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/SendRoutine.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "support/Fakes.h"
#include "tests/engine/output/SimulatedDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace stagora;

void BM_SliderMoveAllSelected(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    BuildLevelLabels(m);
    bench::DefineFullRig(m);
    for (long c = 1; c <= 2000; ++c)
        m.ChannelMarks[c] = 2;
    for (long d = 1; d <= kMaxChannels; ++d)
        m.PatchChannel[d] = d;
    test::SimulatedDriver sim;
    for (Long port : {3352, 3360}) {
        sim.bus->addCard(port);
        sim.library->DMXINIT(port, 512, 1);
    }
    m.CardPort1 = 3352;
    m.CardPort2 = 3360;
    m.DualInputOutput = 1;
    test::FakePrompts prompts;
    ExternalMapModule map{prompts, "stagora"};
    SendRoutine send{m, *sim.library, map};
    FaderDesk desk{m, send};
    Vozad ml{m, prompts};
    ml.manda = [&] { desk.manda(); };
    ml.livellogr = [&] { desk.livellogr(); };
    desk.ShowOnLightWindow = [&](long ch) { ml.ShowPresetALevel(ch); };
    ToolbarFixtureSelector list{m, &ml};
    list.aggiornacomboscanners();
    m.CurrentFixture = 200;
    ml.Attivazione();
    ml.SetVisible(true);
    ml.Check1.setValue(true);
    int v = 0;
    for (auto _ : state) {
        v = v % 255 + 1;
        ml.row(5)->HScroll1.setValue(v);
        benchmark::DoNotOptimize(m.PresetA[2000]);
    }
    if (m.PresetA[5] != v || m.PresetA[2000] != v)
        state.SkipWithError("the move did not reach every selected dimmer");
}
BENCHMARK(BM_SliderMoveAllSelected)->Unit(benchmark::kMicrosecond);

} // namespace
