// The engine bound to libstagora.so: the send routine's twenty arguments reach
// the library's patched send in their order, on its default simulated card.
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/SendDriverLibrary.h"
#include "dmx/engine/SendRoutine.h"
#include "driver/stagora_driver.h"
#include "platform/ioport/SimBus.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace stagora::test {
namespace {

TEST(LinkedDriverTest, PatchedSendReachesTheSimulatedCard)
{
    auto* bus = dynamic_cast<ioport::SimBus*>(&ioport::processIoPort());
    ASSERT_NE(bus, nullptr) << "the library's default back-end is the simulated one";
    LinkedDriverLibrary driver;
    Long version = 0;
    driver.LIBVER(version);
    EXPECT_EQ(version, 0x37312E31);

    auto mem = std::make_unique<ShowMemory>();
    FakePrompts prompts;
    ExternalMapModule map(prompts, "stagora");
    SendRoutine send(*mem, driver, map);
    driver.DMXINIT(3352, 512, 1);
    mem->CardPort1 = 3352;
    mem->ChannelCount = 512;
    mem->GrandMaster = 50;
    for (long d = 1; d <= 512; ++d) {
        mem->PatchChannel[d] = d;
        mem->PatchLevel[d] = 100;
    }
    // One level per layer, each on a channel of its own, and one patched slot.
    mem->OutputLayer[1] = 200;
    for (long n = 1; n <= 8; ++n)
        mem->ChaserLayers[std::size_t(n)][1 + n] = Long(10 * n);
    mem->ExternalLayer[10] = 90;
    mem->GroupLayer[11] = 110;
    mem->PatchChannel[20] = 1;
    mem->PatchLevel[20] = 96;
    mem->DimmerType[21] = 16; // curve 2, no master
    mem->PatchChannel[21] = 11;
    mem->CurveTable[256 + 110] = 33;
    mem->ExternalMap[kOverrideFlagsBlock + 21] = 1;
    mem->ExternalMap[kOverrideLevelsBlock + 21] = 250;
    send.SendOutput();

    const auto out = [&](int slot) { return bus->cardAt(3352)->peek(0x200 + uint32_t(slot - 1)); };
    EXPECT_EQ(out(1), 100);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(out(1 + n), 5 * n);
    EXPECT_EQ(out(10), 45);
    EXPECT_EQ(out(11), 55);
    EXPECT_EQ(out(20), 96);
    EXPECT_EQ(out(21), 33);
    EXPECT_EQ(out(22), 250);
    EXPECT_EQ(mem->ExternalMap[kOutputBlock + 19], 96);
}

} // namespace
} // namespace stagora::test
