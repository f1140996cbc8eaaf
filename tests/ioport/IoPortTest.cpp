// The hardware seam: back-end choice, simulated card firmware, ppdev absence.
#include "platform/ioport/IoPort.h"
#include "platform/ioport/ParallelLines.h"
#include "platform/ioport/PpdevPort.h"
#include "platform/ioport/SimBus.h"

#include <gtest/gtest.h>

#include <chrono>

namespace stagora::ioport {
namespace {

TEST(IoPortChoice, SimulatorIsTheDefaultAndUnknownNamesFindNothing)
{
    auto sim = makeIoPort("sim");
    auto* bus = dynamic_cast<SimBus*>(sim.get());
    ASSERT_NE(bus, nullptr);
    EXPECT_NE(bus->adapterAt(0x378), nullptr);
    EXPECT_NE(bus->cardAt(3352), nullptr);
    EXPECT_EQ(sim->readWindow(3352 * 256 + 1), 'S');
    EXPECT_NE(dynamic_cast<SimBus*>(makeIoPort("").get()), nullptr);
    EXPECT_NE(dynamic_cast<PpdevPort*>(makeIoPort("ppdev").get()), nullptr);
    // "sim2": a second card for universes 3 and 4, one only by default.
    auto two = makeIoPort("sim2");
    EXPECT_EQ(two->readWindow(3352 * 256 + 1), 'S');
    EXPECT_EQ(two->readWindow(3360 * 256 + 1), 'S');
    EXPECT_EQ(makeIoPort("sim")->readWindow(3360 * 256 + 1), 0xFF);

    auto none = makeIoPort("ppdve");
    EXPECT_EQ(none->readPort(0x379), 0xFF);
    EXPECT_EQ(none->readWindow(3352 * 256 + 1), 0xFF);
}

TEST(SimBusTest, EmptyAddressesReadAsAFloatingBus)
{
    SimBus bus;
    bus.addCard(3352);
    EXPECT_EQ(bus.readPort(0x279), 0xFF);
    EXPECT_EQ(bus.readWindow(3360ull * 256), 0xFF);
    bus.writeWindow(3360ull * 256, 1); // goes nowhere
    EXPECT_EQ(bus.readWindow(3352ull * 256 + card::kWindowSize - 1), 0);
    EXPECT_EQ(bus.readWindow(3352ull * 256 + card::kWindowSize), 0xFF);
}

TEST(SimCardTest, AnswersTheIdentityRequestAfterItsReads)
{
    SimCard c;
    c.config.answerReads = 3;
    c.write(card::kIdentityHandshake, 3);
    c.write(card::kMode, card::kModeIdentityRequest);
    EXPECT_EQ(c.read(card::kIdentityHandshake), 3);
    EXPECT_EQ(c.read(card::kIdentityHandshake), 3);
    EXPECT_EQ(c.read(card::kIdentityHandshake), 0);
    for (uint32_t i = 0; i < card::kIdentityLength; ++i)
        EXPECT_EQ(c.peek(card::kIdentityEcho + i), static_cast<uint8_t>(card::kIdentityText[i]));
}

TEST(SimCardTest, ReceivedFramesLandPerLink)
{
    SimCard c;
    const uint8_t levels[3] = {1, 2, 3};
    c.receive(1, 0xCC, levels);
    c.receive(2, 0, std::span<const uint8_t>(levels, 2));
    EXPECT_EQ(c.word(card::kReceivedCount1), 3);
    EXPECT_EQ(c.peek(card::kReceivedStartCode1), 0xCC);
    EXPECT_EQ(c.peek(card::kBufferB + 2), 3);
    EXPECT_EQ(c.word(card::kReceivedCount2), 2);
    EXPECT_EQ(c.peek(card::kBufferA + 1), 2);
}

// A console left running on the simulated adapter strobes 512 bytes and
// makes a request per send, day and night: the adapter remembers the latest
// of them only, in order, however long it runs.
TEST(SimParallelAdapterTest, RemembersTheLatestBytesAndRequestsOnly)
{
    using namespace lines;
    SimParallelAdapter a;
    const long frames = 20000;
    for (long f = 0; f < frames; ++f) {
        a.writeData(uint8_t(f));
        a.writeControl(kInit | kAutoFeed);
        a.writeControl(kAutoFeed); // INIT falls: a request
        for (int i = 0; i < 512; ++i) {
            a.writeData(uint8_t(f + i));
            a.writeControl(kAutoFeed | kStrobe);
            a.writeControl(kAutoFeed);
        }
    }
    EXPECT_LE(a.strobed().size() + a.requests().size() * sizeof(SimParallelAdapter::Request), 1u << 20);
    ASSERT_GE(a.strobed().size(), 512u);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(a.strobed()[a.strobed().size() - 512 + std::size_t(i)], uint8_t(frames - 1 + i)) << i;
    ASSERT_FALSE(a.requests().empty());
    EXPECT_EQ(a.requests().back().data, uint8_t(frames - 1));
}

TEST(PpdevTest, MissingDeviceAnswersAsAnAbsentPortWithinItsTimeBound)
{
    PpdevPort port({"/nonexistent/parport0", "", ""}, 0.01);
    EXPECT_FALSE(port.isOpen(0x378));
    EXPECT_EQ(port.readPort(0x379), 0xFF);
    port.writePort(0x37A, 0x04);
    EXPECT_EQ(port.readWindow(0xD1800), 0xFF);
    EXPECT_EQ(port.waitPort(0x379, 0x40, true, 1000), 1000u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.waitPort(0x379, 0x40, false, 2'097'151), 0u);
    // Its bound is about 21 ms; counted a thousandfold (ms for us) it would
    // be 21 s. Load only adds a little to the former.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(SimRelayBoardTest, TheStrobeLatchesTheDataIntoTheBankThatSelectInChooses)
{
    SimRelayBoard board;
    board.writeData(0x81);
    board.writeControl(0x0C); // select-in, no strobe yet
    EXPECT_EQ(board.bankA(), 0);
    board.writeControl(0x0D); // strobe rises: bank A
    EXPECT_EQ(board.bankA(), 0x81);
    board.writeData(0x06);
    board.writeControl(0x0D); // strobe held: no new latch
    EXPECT_EQ(board.bankA(), 0x81);
    board.writeControl(0x04);
    board.writeControl(0x05); // strobe rises without select-in: bank B
    EXPECT_EQ(board.bankB(), 0x06);
    EXPECT_EQ(board.bankA(), 0x81);
}

TEST(RelayIoPortChoice, RelayBoardsOnTheThreePortsAndClaims)
{
    auto sim = makeRelayIoPort("sim");
    auto* bus = dynamic_cast<SimBus*>(sim.get());
    ASSERT_NE(bus, nullptr);
    std::string device;
    for (uint16_t base : {0x378, 0x278, 0x3BC}) {
        ASSERT_NE(bus->relayBoardAt(base), nullptr);
        EXPECT_TRUE(sim->claimParallelPort(base, device)) << device;
    }
    sim->writePort(0x278, 0x40);
    EXPECT_EQ(sim->readPort(0x278), 0x40);
    EXPECT_EQ(bus->relayBoardAt(0x378)->readData(), 0);
    EXPECT_FALSE(sim->claimParallelPort(0x2F8, device));
    EXPECT_NE(dynamic_cast<PpdevPort*>(makeRelayIoPort("ppdev").get()), nullptr);

    PpdevPort missing({"/nonexistent/parport0", "", ""});
    EXPECT_FALSE(missing.claimParallelPort(0x378, device));
    EXPECT_EQ(device, "/nonexistent/parport0");
    EXPECT_FALSE(makeRelayIoPort("ppdve")->claimParallelPort(0x378, device));
}

} // namespace
} // namespace stagora::ioport
