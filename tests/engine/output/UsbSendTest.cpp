// The send routine on USB units: the console's own merge, the library's merge
// on its compute-only port, and the transmission of the 513-byte frames.
#include "OutputFixture.h"

namespace stagora::test {
namespace {

using Calls = std::vector<std::string>;

class UsbSendTest : public OutputFixture {
protected:
    // Units 1..n open, as the bring-up leaves them.
    void units(int n)
    {
        UsbDmxSim::reset(n);
        for (long u = 1; u <= n; ++u) {
            std::int32_t handle = 0;
            mem->UsbUnits[u].Present = susbdmx_open(std::int16_t(u - 1), handle);
            mem->UsbUnits[u].Handle = handle;
        }
        mem->ChannelCount = 512 * std::min(n, 3);
    }
    static Byte sent(int unit, int slot) { return UsbDmxSim::unit(unit - 1).transmitted[std::size_t(slot)]; }
};

TEST_F(UsbSendTest, OwnMergeRules)
{
    units(1);
    mem->NewerDriverLibrary = -1;
    mem->CurveTable[256] = 123;
    mem->CurveTable[128] = 7;
    mem->GrandMaster = 50;
    struct Slot {
        long dimmer, channel, type, percent;
        std::function<void()> levels;
        int expected;
    };
    const Slot slots[] = {
        // Chaser 3 highest: 200 x 50 / 100 x 96 / 100.
        {1, 7, 0, 96, [&] { mem->ChaserLayers[3][7] = 200; mem->OutputLayer[7] = 150; }, 96},
        {2, 20, 6, 100, [] {}, 123},                                   // curve 2 of level 0
        {3, 21, 1, 100, [&] { mem->ExternalLayer[21] = 16; }, 8},      // on/off leaves 8 alone
        {4, 22, 1, 100, [&] { mem->GroupLayer[22] = 30; }, 255},       // 15 is above 10
        {5, 23, 10, 150, [&] { mem->OutputLayer[23] = 255; }, 255},    // no master, clamped
        {6, 24, 3, 96, [] {}, 245},                                    // constant: 255 x 96 / 100 rounded
        {7, 25, 5, 100, [&] { mem->OutputLayer[25] = 255; }, 7},       // curve of 127.5 rounded to 128
        {8, 26, 0, 100, [&] { mem->OutputLayer[26] = 1; }, 0},         // 0.5 rounds to even
        {9, 27, 0, 100, [&] { mem->OutputLayer[27] = 3; }, 2},         // 1.5 rounds to even
        {10, 5000, 10, 100, [] {}, 0},                                 // a patch beyond the channels
        {11, -7, 3, 100, [] {}, 255},
        {12, 28, 13, 100, [] {}, 0},                                   // only the exact code 3 is constant
    };
    for (const Slot& s : slots) {
        mem->PatchChannel[s.dimmer] = s.channel;
        mem->DimmerType[s.dimmer] = s.type;
        mem->PatchLevel[s.dimmer] = s.percent;
        s.levels();
    }
    mem->UsbUnits[1].OutFrame[0] = 9;
    send.SendOutput();
    EXPECT_EQ(sent(1, 0), 0);
    for (const Slot& s : slots) {
        SCOPED_TRACE("dimmer " + std::to_string(s.dimmer));
        EXPECT_EQ(sent(1, int(s.dimmer)), s.expected);
        EXPECT_EQ(mem->ExternalMap[kOutputBlock + s.dimmer - 1], s.expected);
    }
    // No driver call: the console merged by itself.
    EXPECT_TRUE(sim.recorder->calls.empty());
}

TEST_F(UsbSendTest, OlderLibraryMergesTheFirstTwoUniversesOnItsComputePort)
{
    units(3);
    mem->NewerDriverLibrary = 0;
    mem->ExternalMap[kOverrideFlagsBlock + 4] = 1; // the library applies overrides
    mem->ExternalMap[kOverrideLevelsBlock + 4] = 66;
    mem->OutputLayer[1] = 10;
    mem->OutputLayer[513] = 20;
    mem->OutputLayer[1025] = 30;
    mem->ExternalMap[kOutputBlock + 1025] = 222; // stale byte of universe 3
    send.SendOutput();
    EXPECT_EQ(sim.recorder->calls, (Calls{"DMXPTCHSD 256", "DMXPTCHSD 256"}));
    EXPECT_EQ(sent(1, 1), 10);
    EXPECT_EQ(sent(1, 5), 66);
    EXPECT_EQ(sent(2, 1), 20);
    EXPECT_EQ(sent(3, 1), 30);
    // Universe 3 is merged afresh although the library never computes it here.
    EXPECT_EQ(sent(3, 2), 0);
    EXPECT_EQ(mem->ExternalMap[kOutputBlock + 1025], 0);
}

TEST_F(UsbSendTest, EachUnitSendsItsFrameThroughItsOwnHandle)
{
    units(4);
    mem->NewerDriverLibrary = -1;
    mem->ChannelCount = 2048;
    for (int u = 1; u <= 4; ++u)
        mem->OutputLayer[1 + 512 * (u - 1)] = 10 * u;
    send.SendOutput();
    for (int u = 1; u <= 4; ++u) {
        SCOPED_TRACE("unit " + std::to_string(u));
        const UsbDmxSimUnit unit = UsbDmxSim::unit(u - 1);
        EXPECT_EQ(unit.transmits, 1);
        EXPECT_EQ(unit.transmitted[0], 0);
        EXPECT_EQ(unit.transmitted[1], 10 * u);
        EXPECT_EQ(unit.lastTx.length, 513);
        EXPECT_EQ(unit.lastTx.config, 2);
        EXPECT_FLOAT_EQ(unit.lastTx.time, 0.1f);
        EXPECT_FLOAT_EQ(unit.lastTx.timeBreak, u == 1 ? 0.00012f : 0.0002f);
        EXPECT_FLOAT_EQ(unit.lastTx.timeMab, u == 1 ? 0.0018f : 0.002f);
    }
}

TEST_F(UsbSendTest, SlaveSendsNothingAndFullDuplexSparesUnitTwo)
{
    units(3);
    mem->SlaveMode = 1;
    send.SendOutput();
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(UsbDmxSim::unit(u).transmits, 0);

    mem->SlaveMode = 0;
    mem->FullDuplexActive = 1;
    send.SendOutput();
    EXPECT_EQ(UsbDmxSim::unit(0).transmits, 1);
    EXPECT_EQ(UsbDmxSim::unit(1).transmits, 0);
    EXPECT_EQ(UsbDmxSim::unit(2).transmits, 1);
}

TEST_F(UsbSendTest, OnlyUnitTwoPresentIsNotUsb)
{
    units(2);
    mem->UsbUnits[1].Present = 0;
    twoCards();
    send.SendOutput();
    EXPECT_EQ(UsbDmxSim::unit(1).transmits, 0);
    EXPECT_EQ(sim.recorder->only("DMXPTCHSD").front(), "DMXPTCHSD 3352");
}

} // namespace
} // namespace stagora::test
