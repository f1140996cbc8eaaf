/*
 * Checks a single merge tick against a fake shared map and a counting sender. A tick first
 * refreshes the local ExternalMap from the shared one if mapping is on, then takes the third block
 * into ExternalLayer and PresetB for the channels in use, and finally sends. The tests plant bytes
 * in either map, run the tick and compare both layers.
 */
#include "InputFakes.h"

#include "dmx/engine/ExternalMerge.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/StatusPanels.h"
#include "support/CountingOutput.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

// Start of the third block in the map; byte n after it belongs to channel n + 1.
constexpr int kBlock3 = 2 * kExternalBlockSize;

struct MergeFixture : ::testing::Test {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakeMapReader map;
    test::CountingSender sender;
    test::FakeDesk desk;
    // Keeps references to the members above, so it has to be declared last.
    ExternalMerge merge{*mem, map, sender, desk};
};

TEST_F(MergeFixture, Block3ByteNineDrivesChannelTenWithinOneTickEvenWhenFrozen)
{
    test::CountingOutput output;
    StatusTexts status;
    test::FakeInputServices services{*mem};
    OutputModes modes{*mem, output, status, desk, services};
    modes.ApplyModeMenuItem(kModeMergeExternal);
    modes.ApplyModeMenuItem(kModeFreeze);
    ASSERT_EQ(mem->MergeTimerEnabled.load(), 1); // the send routine gives way

    map.shared[kBlock3 + 9] = 255;
    merge.MergeExternalInput();
    EXPECT_EQ(mem->ExternalLayer[10], 255);
    EXPECT_EQ(mem->PresetB[10], 255);
    EXPECT_EQ(mem->ExternalMap[kBlock3 + 9], 255);
    // The tick calls its sender even while frozen; holding the frame back is left to the sender.
    // The separate output counter at the end shows that the ordinary send path was not used.
    EXPECT_EQ(sender.sends, 1);
    EXPECT_EQ(desk.redrawsB, 1);

    // It sends on every tick, changed or not.
    merge.MergeExternalInput();
    EXPECT_EQ(sender.sends, 2);
    EXPECT_EQ(output.sends, 0);
}

TEST_F(MergeFixture, WithMappingOffTheLocalCopyIsTaken)
{
    mem->MapExternalMemory = 0;
    mem->ExternalMap[kBlock3 + 0] = 42; // left by the last patched send
    // A different value in the shared map: 200 on channel 1 would betray a read that should not
    // happen.
    map.shared[kBlock3 + 0] = 200;
    merge.MergeExternalInput();
    EXPECT_EQ(map.reads, 0);
    EXPECT_EQ(mem->ExternalLayer[1], 42);
    EXPECT_EQ(mem->PresetB[1], 42);
}

TEST_F(MergeFixture, OnlyChannelsInUseAreMerged)
{
    mem->MapExternalMemory = 1;
    mem->ChannelCount = 512;
    // Byte 511 is channel 512, the last one in use; byte 512 is channel 513 and must stay out of
    // both layers.
    map.shared[kBlock3 + 511] = 9;
    map.shared[kBlock3 + 512] = 8;
    map.shared[0] = 1; // override flags are copied into the local map too
    merge.MergeExternalInput();
    EXPECT_EQ(mem->ExternalLayer[512], 9);
    EXPECT_EQ(mem->ExternalLayer[513], 0);
    EXPECT_EQ(mem->PresetB[513], 0);
    EXPECT_EQ(mem->ExternalMap[0], 1);
}

} // namespace
} // namespace stagora
