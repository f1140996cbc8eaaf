// The load bench's own configuration and show on the simulated machine the
// bench runs (STAGORA_IOPORT=sim2, set for this test as the bench sets it):
// all 2048 channels it names reach the four links of the two cards.

#include "BenchConsole.h"

#include "dmx/engine/Output.h"

#include "platform/ioport/CardWindowMap.h"
#include "platform/ioport/SimBus.h"

#include <gtest/gtest.h>

#include <string>

namespace stagora::test {
namespace {

// Links with every slot at level, as "card port/link".
std::vector<std::string> LinksAt(std::uint8_t level)
{
    std::vector<std::string> full;
    auto* bus = dynamic_cast<ioport::SimBus*>(&ioport::processIoPort());
    if (!bus)
        return full;
    for (int port : {3352, 3360}) {
        const ioport::SimCard* card = bus->cardAt(port);
        if (!card)
            continue;
        for (int link : {1, 2}) {
            const std::uint32_t buffer = link == 1 ? ioport::card::kBufferA : ioport::card::kBufferB;
            bool all = true;
            for (std::uint32_t i = 0; i < 512 && all; ++i)
                all = card->peek(buffer + i) == level;
            if (all)
                full.push_back(std::to_string(port) + "/" + std::to_string(link));
        }
    }
    return full;
}

TEST(LoadBench, ItsConfigurationDrivesThe2048ChannelsItNames)
{
    TempFolder dir;
    ConsoleRig rig(dir.path());
    Console& console = rig.console;
    StartOnBenchShow(dir, console, 0);
    ShowMemory& m = console.mem();
    EXPECT_EQ(m.ChannelCount, 2048);
    EXPECT_EQ(m.DualInputOutput, 1);

    // Cue 1 of the bench show holds every channel at full.
    for (long c = 1; c <= 2048; ++c)
        m.PresetA[c] = m.OutputLayer[c] = m.CueLevels(c, 1);
    console.output().SendOutput();
    EXPECT_EQ(LinksAt(255), (std::vector<std::string>{"3352/1", "3352/2", "3360/1", "3360/2"}));
}

} // namespace
} // namespace stagora::test
