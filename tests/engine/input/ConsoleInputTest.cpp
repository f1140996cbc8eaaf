// The input side wired as the console wires it: captures through the driver
// core on a simulated card, the USB units' simulation, the shared external
// map and the send routine.
#include "InputFakes.h"
#include "engine/output/OutputFixture.h"

#include "dmx/engine/ExternalMerge.h"
#include "dmx/engine/FullDuplexRemote.h"
#include "dmx/engine/InputCommandsConsole.h"
#include "dmx/engine/OutputModes.h"
#include "dmx/engine/SlaveCapture.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/UsbUnits.h"
#include "platform/ioport/ParallelLines.h"
#include "platform/sharedmem/SharedMemory.h"

#include <vector>

namespace stagora::test {
namespace {

// The base class supplies mem, sim and send and is built first; the members here then follow in
// declaration order. Since modes, capture and input take the others by reference, usb has to stand
// before input, and status, desk and services before modes and capture.
class ConsoleInputFixture : public OutputFixture {
protected:
    ConsoleInputFixture()
    {
        mem->InterfaceType = 2;
        mem->ChannelCount = 512;
    }
    void feedCard(Byte base)
    {
        std::vector<std::uint8_t> frame(512);
        // The sum is cut to a byte, so slot s carries (base + s - 1) modulo 256. With base 100,
        // slot 1 is 100 and slot 157 wraps round to 0.
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = std::uint8_t(base + i);
        sim.bus->cardAt(kCard1)->receive(1, 0, frame);
    }

    FakeClock clock;
    UsbUnitsModule usb{*mem, clock};
    ConsoleDmxInput input{*mem, *sim.recorder, usb};
    StatusTexts status;
    FakeDesk desk;
    FakeInputServices services{*mem};
    OutputModes modes{*mem, send, status, desk, services};
    SlaveCapture capture{*mem, input, status, desk, services};
};

TEST_F(ConsoleInputFixture, SlavePresetBFollowsTheSimulatedCard)
{
    twoCards();
    modes.ApplyModeMenuItem(kModeSlave);
    ASSERT_EQ(modes.Timer1Interval(), 20);
    feedCard(0);
    // The same frame is captured three times, so that a status text rewritten on each capture
    // would show up in the write count below.
    for (int t = 0; t < 3; ++t)
        capture.CaptureSlaveInput();
    // Preset B counts from 1: channel 1 holds 0, channel 256 holds 255, and channel 257 starts
    // again at 0.
    for (long s = 1; s <= 512; ++s)
        ASSERT_EQ(mem->PresetB[s], (s - 1) % 256) << s;
    EXPECT_EQ(status.text(5), "SLV 512");
    EXPECT_EQ(status.writes(5), 2); // "SLV 0" on entry, "SLV 512" once

    // New levels but still 512 slots: preset B has to follow, while the unchanged status text must
    // not be written again.
    feedCard(100);
    capture.CaptureSlaveInput();
    EXPECT_EQ(mem->PresetB[1], 100);
    EXPECT_EQ(status.writes(5), 2);
    // Three captures before and one after the level change, with one library call each at 512
    // channels.
    EXPECT_EQ(sim.recorder->only("DMXCAPTURE").size(), 4u);
}

TEST_F(ConsoleInputFixture, UsbUnitsFeedSlaveAndRemoteControl)
{
    UsbDmxSim::reset(2);
    // The simulation counts units from 0, but levels inside a unit start at index 1. Unit 0 fills
    // preset B from channel 1 and unit 1 from channel 513, even though ChannelCount is 512 here.
    UsbDmxSim::edit(0, [](UsbDmxSimUnit& u) { u.input[1] = 42; });
    UsbDmxSim::edit(1, [](UsbDmxSimUnit& u) { u.input[1] = 255; });
    usb.OpenUsbUnits();
    mem->InterfaceType = 6;
    mem->SlaveMode = 1;
    capture.CaptureSlaveInput();
    EXPECT_EQ(mem->PresetB[1], 42);
    EXPECT_EQ(mem->PresetB[513], 255);
    EXPECT_EQ(status.text(5), "SLV 512");

    FakeActions actions{*mem};
    FakeCommands commands;
    FullDuplexRemote remote{*mem, input, send, status, desk, actions, commands};
    mem->SlaveMode = 0;
    // In mode 4 the remote listens to the second unit. Its slot 1 at 255 is above the trigger
    // level of 250, whereas the first unit's 42 would start nothing. The second poll finds the
    // same level, so only one GO is logged.
    mem->FullDuplexMode = 4;
    remote.PollDmxInRemote();
    remote.PollDmxInRemote();
    EXPECT_EQ(actions.log, (std::vector<std::string>{"GO"}));
    // With interface type 6 neither the slave capture nor the remote may reach the card library.
    EXPECT_TRUE(sim.recorder->only("DMXCAPTURE").empty());
}

// Full duplex on the parallel adapter, remote mode 2 (the input merged into
// the output): the adapter answers every capture of the poll, and the console
// goes on sending as a master all the same. Back to master, the remote's
// levels leave the stage with the next frame and the desk's alone go out.
TEST_F(ConsoleInputFixture, FullDuplexOnTheAdapterSendsTheDesksLevelsAndDropsTheRemotesAfter)
{
    ioport::SimParallelAdapter& adapter = sim.bus->addAdapter(ioport::lines::kLpt1);
    sim.library->DMXINIT(kParallelPort1, 512, 1);
    Long result = 0;
    sim.library->DMXDRIVE(kParallelPort1, 0, result);
    ASSERT_EQ(result, 0);
    // The fixture's interface type 2 stays; only the port changes, which turns the console's
    // captures and sends to the adapter.
    mem->CardPort1 = kParallelPort1;
    // Start code 0, then slots 1..5; slot 5 at 200.
    adapter.config.capture = {0, 0, 0, 0, 0, 200};
    // Reads back what the last send put into the output block of the external map, where slot 1 is
    // byte 0.
    const auto sent = [&](long slot) { return int(mem->ExternalMap[kOutputBlock + slot - 1]); };

    FakeActions actions{*mem};
    FakeCommands commands;
    FullDuplexRemote remote{*mem, input, send, status, desk, actions, commands};
    mem->FullDuplexMode = 2;
    // A desk level on a slot where the adapter delivers 0, so the merge has to leave 77 standing.
    mem->OutputLayer[1] = 77;
    modes.ApplyModeMenuItem(kModeFullDuplex);
    for (int tick = 0; tick < 3; ++tick) {
        remote.PollDmxInRemote();
        ASSERT_EQ(mem->ExternalLayer[5], 200) << tick;
        EXPECT_EQ(sent(5), 200) << "the remote's level on stage, tick " << tick;
        EXPECT_EQ(sent(1), 77);
        // Changed after the poll, so only the SendOutput call below can carry it out. If full
        // duplex held back ordinary sends, slot 2 would lag one tick behind.
        mem->OutputLayer[2] = 10 + tick;
        send.SendOutput();
        EXPECT_EQ(sent(2), 10 + tick) << "a desk change between two ticks";
    }

    modes.ApplyModeMenuItem(kModeMaster);
    // No send is called between the menu item and these checks: going back to master itself clears
    // the external layer and puts out a new frame.
    EXPECT_EQ(mem->ExternalLayer[5], 0);
    EXPECT_EQ(sent(5), 0) << "the remote's level off stage with the next frame";
    EXPECT_EQ(sent(1), 77);
    mem->OutputLayer[3] = 33;
    send.SendOutput();
    EXPECT_EQ(sent(3), 33);
    EXPECT_EQ(mem->InterfaceErrorSeen, 0);
}

TEST_F(ConsoleInputFixture, MergeTickCarriesAnotherProgramsLevelsToTheCard)
{
    twoCards();
    const std::string name = testMapName("INPUT_MERGE");
    map.CreateSharedMemory(name, kExternalMapSize);
    // A second handle on the same named block plays the other program, so what it writes reaches
    // the console only through the shared memory.
    auto other = SharedMemory::create(name, kExternalMapSize);
    ASSERT_TRUE(other.isOpen());

    ConsoleMergeCarrier carrier{map, send};
    ExternalMerge merge{*mem, carrier, carrier, desk};
    modes.ApplyModeMenuItem(kModeMergeExternal);
    modes.ApplyModeMenuItem(kModeFreeze);
    // Bytes count from 0 and channels from 1, so byte 9 of the block is channel 10.
    other.data()[kOutputBlock + 9] = 255;

    send.SendOutput(); // gives way to the merge tick
    EXPECT_TRUE(sim.recorder->only("DMXPTCHSD").empty());
    // Frozen, the tick takes the levels in and sends nothing.
    merge.MergeExternalInput();
    EXPECT_EQ(mem->ExternalLayer[10], 255);
    EXPECT_EQ(mem->PresetB[10], 255);
    EXPECT_TRUE(sim.recorder->only("DMXPTCHSD").empty());
    EXPECT_EQ(cardOut(kCard1, 1, 10), 0);
    // The freeze item is a toggle: choosing it again releases the output, and the next tick sends
    // the level taken in earlier.
    modes.ApplyModeMenuItem(kModeFreeze);
    merge.MergeExternalInput();
    EXPECT_EQ(cardOut(kCard1, 1, 10), 255);
    EXPECT_TRUE(sim.recorder->only("DMXSENSE").empty());
    EXPECT_TRUE(prompts.log.empty());
    other.close();
    map.DestroySharedMemory();
}

TEST_F(ConsoleInputFixture, MergeTickWithoutSharedBlockSaysSoOnce)
{
    twoCards();
    ConsoleMergeCarrier carrier{map, send};
    ExternalMerge merge{*mem, carrier, carrier, desk};
    modes.ApplyModeMenuItem(kModeMergeExternal);
    // Choosing the merge mode switches mapping on by itself, so the ticks below try to read a
    // shared block that was never created.
    ASSERT_EQ(mem->MapExternalMemory, 1);
    mem->ExternalMap[kOutputBlock + 9] = 99; // stale: the block is gone
    for (int tick = 0; tick < 3; ++tick)
        merge.MergeExternalInput();
    ASSERT_EQ(prompts.log.size(), 1u) << "a tick every 50 ms must not pile up message boxes";
    EXPECT_EQ(prompts.log[0].text,
              "SharedMemoryModule(GetExternalMap): No SharedMemory defined - Use CreateSharedMemory");
    // The failed read must not fall back on the local copy, or the stale 99 would reach channel
    // 10.
    EXPECT_EQ(mem->ExternalLayer[10], 0);
    EXPECT_EQ(sim.recorder->only("DMXPTCHSD").size(), 3u) << "the tick still sends every time";
}

} // namespace
} // namespace stagora::test
