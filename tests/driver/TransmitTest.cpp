// Transmit mode and DMX timing on adapters and cards.
#include "DriverFixture.h"

namespace stagora::driver::testing {
namespace {

using Kind = SimParallelAdapter::RequestKind;

class TimingTest : public DriverFixture {};

TEST_F(TimingTest, CardGetsItsFourTimingBytesEvenWhenAbsent)
{
    auto& c = card();
    int32_t port = kCard;
    core->DMXRELAX(&port); // never registered
    // Timing values are words with the high byte first: 0x0190 is 400 and 0x2DA6 is 11686. They
    // are written to the window of the port value itself, so no record is needed.
    EXPECT_EQ(c.peek(0x012), 0x01);
    EXPECT_EQ(c.peek(0x013), 0x90);
    EXPECT_EQ(c.peek(0x016), 0x2D);
    EXPECT_EQ(c.peek(0x017), 0xA6);
    core->DMXSTANDARD(&port);
    EXPECT_EQ(c.word(0x012), 200);
    EXPECT_EQ(c.word(0x016), 0);
}

TEST_F(TimingTest, AdapterGetsATimingCommandUnlessFramePaced)
{
    auto& a = adapter();
    init(kLpt1);
    int32_t port = kLpt1;
    core->DMXRELAX(&port);
    core->DMXSTANDARD(&port);
    const std::vector<SimParallelAdapter::Request> expected = {{Kind::Command, 0x02}, {Kind::Command, 0x03}};
    EXPECT_EQ(a.requests(), expected);

    a.config.identity = SimParallelAdapter::longIdentity(true, 1);
    ident(kLpt1);
    // Counted after ident, so that its own exchange does not blur the comparison.
    const size_t before = a.requests().size();
    core->DMXRELAX(&port);
    EXPECT_EQ(a.requests().size(), before);
}

TEST_F(TimingTest, AdapterTimeOutShowsAsCommandError)
{
    adapter().config.fault = SimParallelAdapter::LineFault::AckStuckLow;
    init(kLpt1);
    int32_t port = kLpt1;
    core->DMXSTANDARD(&port);
    EXPECT_EQ(lpt1().ErrorFlags, 0x40);
}

class DriveTest : public DriverFixture {};

TEST_F(DriveTest, AdapterTakesTheStartCodeWithTheRequest)
{
    auto& a = adapter();
    // The last argument registers the adapter as not transmitting; otherwise drive would return at
    // once, as the second call below does.
    init(kLpt1, 512, 0);
    EXPECT_EQ(drive(kLpt1, 0x1CC), 0);
    EXPECT_EQ(lpt1().DriveMode, 1);
    ASSERT_EQ(a.requests().size(), 1u);
    EXPECT_EQ(a.requests()[0], (SimParallelAdapter::Request{Kind::Drive, 0xCC}));
    EXPECT_TRUE(a.isTransmitting());
    // Already transmitting: no exchange at all.
    EXPECT_EQ(drive(kLpt1), 0);
    EXPECT_EQ(a.requests().size(), 1u);
}

// A frame-paced adapter takes no start code: the request leaves the data
// lines as they were.
TEST_F(DriveTest, FramePacedAdapterKeepsTheStartCodeOffTheDataLines)
{
    auto& a = adapter();
    a.config.identity = SimParallelAdapter::longIdentity(true, 0);
    init(kLpt1, 512, 0);
    ident(kLpt1);
    // 0x5A marks the data lines. The model records what they hold when it takes the request, so
    // finding 0x5A there proves the driver did not write 0xCC.
    bus->writePort(0x378, 0x5A);
    EXPECT_EQ(drive(kLpt1, 0xCC), 0);
    EXPECT_EQ(a.requests().back(), (SimParallelAdapter::Request{Kind::Drive, 0x5A}));
    EXPECT_EQ(a.readData(), 0x5A);
    EXPECT_EQ(lpt1().DriveMode, 1);
}

TEST_F(DriveTest, HandshakeFailuresGiveTheirResult)
{
    auto& a = adapter();
    a.config.fault = SimParallelAdapter::LineFault::AckStuckHigh;
    init(kLpt1, 512, 0);
    EXPECT_EQ(drive(kLpt1), 1);
    a.config.fault = SimParallelAdapter::LineFault::NeverBusy;
    // The first failure left DriveMode at 0, so this call goes through the handshake again instead
    // of returning early.
    EXPECT_EQ(drive(kLpt1), 2);
    // The mask picks AUTO FEED, INIT and SELECT IN; 0x04 is INIT high with the other two off.
    EXPECT_EQ(a.readControl() & 0x0E, 0x04); // lines already at rest
    EXPECT_EQ(lpt1().DriveMode, 0);
}

TEST_F(DriveTest, AbsentInterfaceReportsZero)
{
    init(kLpt1);
    sense(kLpt1); // nothing there: dropped
    // 0 is also the result of success, so it does not prove that anything is transmitting.
    EXPECT_EQ(drive(kLpt1), 0);
}

TEST_F(DriveTest, CardLinksAndModeByte)
{
    auto& c = card();
    card(3360);
    // Registered first, so this card takes card slot 0, the one that gets 0x55.
    init(kCard, 300);
    init(3360);
    int32_t port = kCard, start = 0x1AB, result = -1;
    core->DMXDRIVE(&port, &start, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.peek(0x000), 0x55); // first card slot only
    EXPECT_EQ(c.peek(0x00E), 0xAB);
    EXPECT_EQ(c.word(0x010), 300);
    // Mode 3 is link 1 transmitting alone, and mode 4 includes link 2. Driving link 1 again later
    // must not fall back to 3, or link 2 would stop.
    EXPECT_EQ(c.peek(0x00D), 3);

    start = 0x22;
    core->DMXDRIVE2(&port, &start, &result);
    EXPECT_EQ(c.peek(0x00F), 0x22);
    EXPECT_EQ(c.peek(0x00D), 4);
    EXPECT_EQ(core->cardSlot(0).DriveMode2, 1);
    core->DMXDRIVE(&port, &start, &result);
    EXPECT_EQ(c.peek(0x00D), 4); // both links keep transmitting

    port = 3360;
    core->DMXDRIVE(&port, &start, &result);
    EXPECT_EQ(card(3360).peek(0x000), 0);
    EXPECT_EQ(card(3360).peek(0x00D), 3);
}

TEST_F(DriveTest, SecondLinkAloneWritesTheSlotCount)
{
    auto& c = card();
    init(kCard, 300);
    int32_t port = kCard, start = 0x22, result = -1;
    core->DMXDRIVE2(&port, &start, &result);
    EXPECT_EQ(result, 0);
    // The slot count at 0x010 serves both links, so DMXDRIVE2 has to write it too when link 1 was
    // never driven.
    EXPECT_EQ(c.word(0x010), 300);
    EXPECT_EQ(c.peek(0x00F), 0x22);
}

TEST_F(DriveTest, SecondLinkOfAParallelValueWritesNothing)
{
    adapter();
    init(kLpt1);
    int32_t port = kLpt1, start = 0, result = 42;
    core->DMXDRIVE2(&port, &start, &result);
    // The result is left as it was, not set to an error code, so the caller's preset value is all
    // there is to go by.
    EXPECT_EQ(result, 42);
}

} // namespace
} // namespace stagora::driver::testing
