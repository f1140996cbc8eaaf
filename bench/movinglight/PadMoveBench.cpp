// A drag on the pan/tilt pad runs one move per pointer event: a 16-bit
// fixture shown with "All Selected Scanners", 400 selected fixtures over 2048
// channels taking every changed level, each slider change sending on two
// simulated cards, then the move's own send and fader-screen refresh.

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

void BM_PadMoveAllSelected16Bit(benchmark::State& state)
{
    auto mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    BuildLevelLabels(m);
    bench::DefineFullRig(m, true);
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
    ml.padWidth = 7245;
    ml.padHeight = 6060;
    ml.Check1.setValue(true);
    // Two points far apart: every move changes all four sliders.
    bool far = false;
    for (auto _ : state) {
        far = !far;
        ml.PadMouseMove(1, far ? 6000.5 : 1000.25, far ? 5000.5 : 1000.25);
        benchmark::DoNotOptimize(m.PresetA[1996]);
    }
    if (m.PresetA[1996] != m.PresetA[996] || m.PresetA[1997] != m.PresetA[997])
        state.SkipWithError("the move did not reach every selected fixture");
}
BENCHMARK(BM_PadMoveAllSelected16Bit)->Unit(benchmark::kMicrosecond);

} // namespace
