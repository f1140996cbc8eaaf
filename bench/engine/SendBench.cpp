// The send routine runs after every level change and at every engine step
// (up to 25 a second): one full send of 2048 channels on the simulated cards,
// and of 1536 channels on USB units with the console's own merge.
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/SendRoutine.h"
#include "platform/usbdmx/UsbDmxSim.h"
#include "support/Fakes.h"
#include "tests/engine/output/SimulatedDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace stagora;

// Times SendOutput on one filled console, through two simulated cards or three simulated USB
// units. The constructor fills patch, levels and curve; each benchmark then sets its outputs and
// channel count before the loop, since the send works from that shared memory.
struct Console {
    Console()
    {
        for (long d = 1; d <= kMaxChannels; ++d) {
            // The patch runs backwards: slot 1 takes the last channel, the last slot channel 1.
            mem->PatchChannel[d] = kMaxChannels + 1 - d;
            mem->PatchLevel[d] = 90;
            mem->DimmerType[d] = (d % 7) * 10 + d % 6;
            mem->OutputLayer[d] = d % 256;
            // Spreads the channels over chaser layers 1 to 8: channel 8 goes to layer 1, channel 9
            // to layer 2.
            mem->ChaserLayers[std::size_t(d % 8 + 1)][d] = 255 - d % 256;
            mem->GroupLayer[d] = 128;
        }
        for (long v = 0; v < 512; ++v)
            mem->CurveTable[v] = 255 - v % 256;
    }
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::SimulatedDriver sim;
    test::FakePrompts prompts;
    ExternalMapModule map{prompts, "stagora"};
    // Declared last, because members are built in order and this one takes the three above.
    SendRoutine send{*mem, *sim.library, map};
};

void SendOutputTwoCards(benchmark::State& state)
{
    Console c;
    for (Long port : {3352, 3360}) {
        c.sim.bus->addCard(port);
        c.sim.library->DMXINIT(port, 512, 1);
    }
    c.mem->CardPort1 = 3352;
    c.mem->CardPort2 = 3360;
    c.mem->ChannelCount = 2048;
    c.mem->DualInputOutput = 1;
    long level = 0;
    for (auto _ : state) {
        // Channel 1 steps through 1 to 255 and then 0, so successive sends differ.
        c.mem->OutputLayer[1] = ++level % 256;
        c.send.SendOutput();
        benchmark::DoNotOptimize(c.mem->ExternalMap[kOutputBlock]);
    }
}
BENCHMARK(SendOutputTwoCards)->Unit(benchmark::kMicrosecond);

void SendOutputUsbOwnMerge(benchmark::State& state)
{
    Console c;
    UsbDmxSim::reset(3);
    for (long u = 1; u <= 3; ++u) {
        std::int32_t handle = 0;
        // Units count from 1 here but from 0 in the open call.
        c.mem->UsbUnits[u].Present = susbdmx_open(std::int16_t(u - 1), handle);
        c.mem->UsbUnits[u].Handle = handle;
    }
    c.mem->ChannelCount = 1536;
    c.mem->NewerDriverLibrary = -1;
    for (auto _ : state) {
        c.send.SendOutput();
        benchmark::DoNotOptimize(c.mem->UsbUnits[1].OutFrame[1]);
    }
}
BENCHMARK(SendOutputUsbOwnMerge)->Unit(benchmark::kMicrosecond);

} // namespace
