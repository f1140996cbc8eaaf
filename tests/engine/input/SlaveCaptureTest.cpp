/*
 * Checks how SlaveCapture turns received DMX frames into levels of Preset B, and which link and
 * port it reads for each universe. A test loads the fake input with frames keyed by link and port,
 * sets the interface fields in the shared ShowMemory and calls CaptureSlaveInput, one call
 * standing for one tick. The results are read from the presets, from status panel 5 and from the
 * calls that the fakes recorded.
 */
#include "InputFakes.h"

#include "dmx/engine/SlaveCapture.h"
#include "dmx/engine/StatusPanels.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

constexpr Long kPort1 = 3352, kPort2 = 3360;

// Gives slot i + 1 the level (i + offset) % 256, so the levels wrap: in ramp(512) slot 256 has 255
// and slot 257 has 0 again. An offset of 1 makes the level equal to the slot number up to 255.
std::vector<Long> ramp(long n, Long offset = 0)
{
    std::vector<Long> v(std::size_t(n), 0);
    for (long i = 0; i < n; ++i)
        v[std::size_t(i)] = Long((i + offset) % 256);
    return v;
}

struct SlaveFixture : ::testing::Test {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakeDmxInput input;
    StatusTexts status;
    test::FakeDesk desk;
    test::FakeInputServices services{*mem};
    SlaveCapture capture{*mem, input, status, desk, services};

    void SetUp() override
    {
        mem->SlaveMode = 1;
        mem->InterfaceType = 2;
        mem->CardPort1 = kPort1;
        mem->CardPort2 = kPort2;
        mem->ChannelCount = 512;
    }
};

TEST_F(SlaveFixture, PresetBFollowsTheInputAndTheCountIsWrittenOnce)
{
    input.setFrame(1, kPort1, ramp(512), 0);
    capture.CaptureSlaveInput();
    // Preset B counts from 1 and the frame from 0, so channel s takes element s - 1; channel 258,
    // for example, must hold 257 % 256 = 1.
    for (long s = 1; s <= 512; ++s)
        ASSERT_EQ(mem->PresetB[s], (s - 1) % 256) << s;
    EXPECT_EQ(status.text(5), "SLV 512");
    EXPECT_EQ(mem->CaptureCount, 512);
    EXPECT_EQ(desk.redrawsB, 1);

    input.setFrame(1, kPort1, ramp(512, 7), 0);
    capture.CaptureSlaveInput();
    EXPECT_EQ(mem->PresetB[1], 7);
    EXPECT_EQ(status.writes(5), 1); // same count: the panel is left alone

    // Nothing received: Preset B keeps its levels and the smaller total shows.
    input.frames.clear();
    capture.CaptureSlaveInput();
    EXPECT_EQ(mem->PresetB[1], 7);
    EXPECT_EQ(status.text(5), "SLV 0");
    EXPECT_EQ(status.writes(5), 2);
}

TEST_F(SlaveFixture, ShortFrameLeavesTheRestOfPresetB)
{
    // Lies beyond the 24 received slots, so it shows that the copy stops where the frame ends.
    mem->PresetB[100] = 33;
    input.setFrame(1, kPort1, ramp(24, 1), 0);
    capture.CaptureSlaveInput();
    EXPECT_EQ(mem->PresetB[24], 24);
    EXPECT_EQ(mem->PresetB[100], 33);
    EXPECT_EQ(status.text(5), "SLV 24");
}

TEST_F(SlaveFixture, NoCaptureOutsideSlaveMode)
{
    mem->SlaveMode = 0;
    // The frame is there to be read: a capture by mistake would set channel 1 to 1.
    input.setFrame(1, kPort1, ramp(512, 1), 0);
    capture.CaptureSlaveInput();
    EXPECT_TRUE(input.calls.empty());
    EXPECT_EQ(mem->PresetB[1], 0);
    EXPECT_EQ(status.writes(5), 0);
}

TEST_F(SlaveFixture, CaptureOrderFollowsTheCardAndTheLinks)
{
    struct Call {
        int link;
        Long port;
        // First Preset B channel of the universe: 1, 513, 1025 or 1537.
        long from;
    };
    struct Case {
        const char* name;
        long dualLinkCard, dualInputOutput, channels;
        std::vector<Call> calls;
    };
    const std::vector<Case> cases = {
        {"single card, one universe", 0, 0, 512, {{1, kPort1, 1}}},
        {"single card, two interfaces", 0, 0, 1024, {{1, kPort2, 513}, {1, kPort1, 1}}},
        {"single card, dual in/out", 0, 1, 1024, {{2, kPort1, 513}, {1, kPort1, 1}}},
        // The first link of the second interface is read twice.
        {"single card, four universes", 0, 0, 2048,
         {{1, kPort2, 513}, {1, kPort2, 1025}, {2, kPort2, 1537}, {1, kPort1, 1}}},
        {"dual-link card, one universe", 1, 0, 512, {{1, kPort1, 1}}},
        {"dual-link card, two interfaces", 1, 0, 1024, {{1, kPort1, 1}, {1, kPort2, 513}}},
        {"dual-link card, dual in/out", 1, 1, 1024, {{2, kPort1, 1}, {1, kPort1, 513}}},
        {"dual-link card, four universes", 1, 1, 2048,
         {{2, kPort1, 1}, {1, kPort1, 513}, {1, kPort2, 1537}, {2, kPort2, 1025}}},
    };
    // Each link of each interface has received one slot, its own mark.
    const auto mark = [](int link, Long port) { return Long(10 * link + (port == kPort1 ? 1 : 2)); };
    // The marks are 11, 12, 21 and 22, so a level found in Preset B tells which link and port it
    // was read from.
    for (int link : {1, 2})
        for (Long port : {kPort1, kPort2})
            input.setFrame(link, port, {mark(link, port)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.calls.clear();
        // Removes the marks of the case before, which could otherwise satisfy the checks of this
        // one.
        mem->PresetB.clear();
        mem->DualLinkCard = c.dualLinkCard;
        mem->DualInputOutput = c.dualInputOutput;
        mem->ChannelCount = c.channels;
        capture.CaptureSlaveInput();
        ASSERT_EQ(input.calls.size(), c.calls.size());
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(input.calls[i].link, c.calls[i].link) << i;
            EXPECT_EQ(input.calls[i].port, c.calls[i].port) << i;
            EXPECT_EQ(mem->PresetB[c.calls[i].from], mark(c.calls[i].link, c.calls[i].port)) << i;
        }
    }
}

TEST_F(SlaveFixture, TotalCountsEveryUniverseOfTheTick)
{
    mem->ChannelCount = 2048;
    input.setFrame(1, kPort1, ramp(512), 0);
    input.setFrame(1, kPort2, ramp(100), 0);
    input.setFrame(2, kPort2, ramp(10), 0);
    capture.CaptureSlaveInput();
    // Universe 2 and 3 both read link 1 of the second interface.
    EXPECT_EQ(status.text(5), "SLV 722");
    // The total is 512 + 100 + 100 + 10 = 722, but this field has the size of one read, here that
    // of the first universe, which a single card reads last.
    EXPECT_EQ(mem->CaptureCount, 512);
}

TEST_F(SlaveFixture, UsbUnitsCountAFullUniverseWhateverArrives)
{
    input.usbPresent[1] = true;
    // Two universes are configured and no frame is set, yet the text shows 512.
    mem->ChannelCount = 1024;
    capture.CaptureSlaveInput();
    EXPECT_TRUE(input.calls.empty()); // no card capture
    EXPECT_EQ(input.usbSlaveReceives, 1);
    EXPECT_EQ(status.text(5), "SLV 512");
    EXPECT_EQ(desk.redrawsB, 1);
}

TEST_F(SlaveFixture, UnpatchCopiesTheHighestDimmerIntoPresetA)
{
    // Dimmers 5 and 300 are both on channel 5, and the higher number wins: Preset A channel 5
    // takes 77 from slot 300, not 11 from slot 5.
    mem->PatchChannel[5] = 5;
    mem->PatchChannel[300] = 5;
    mem->PatchChannel[6] = 6;
    std::vector<Long> frame(512, 0);
    frame[4] = 11;   // slot 5
    frame[5] = 66;   // slot 6
    frame[299] = 77; // slot 300
    input.setFrame(1, kPort1, frame, 0);
    mem->PresetA[7] = 50; // no dimmer: takes element 0 of Preset B
    // The value -1 switches on the copy into Preset A.
    mem->UnpatchToPresetA = -1;
    capture.CaptureSlaveInput();
    EXPECT_EQ(mem->PresetA[5], 77);
    EXPECT_EQ(mem->PresetA[6], 66);
    EXPECT_EQ(mem->PresetA[7], 0);
    EXPECT_EQ(services.reversePatches, 1);
    EXPECT_EQ(desk.mixes, 1);
    EXPECT_EQ(desk.redrawsA, 1);
}

} // namespace
} // namespace stagora
