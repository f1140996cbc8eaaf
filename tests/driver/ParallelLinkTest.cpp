// The link protocol with the parallel adapter, against its firmware model.
#include "DriverFixture.h"

#include "driver/ParallelLink.h"

namespace stagora::driver::testing {
namespace {

TEST(ReplyNibble, StatusBitsMapToReplyBits)
{
    struct Case {
        uint8_t status;
        uint8_t nibble;
    };
    // Status bits 3 to 5 become nibble bits 0 to 2, and nibble bit 3 is set while status bit 7 is
    // clear. So 0x08 gives 0x01 + 0x08 = 0x09, and 0x80 alone gives 0.
    const Case cases[] = {
        {0x38, 0x0F}, // bits 3, 4, 5, ACK low, bit 7 clear
        {0xB8, 0x07}, // the same with bit 7 set
        {0x08, 0x09}, {0x10, 0x0A}, {0x20, 0x0C}, {0x80, 0x00},
        {0xC0, 0x08}, // bit 6 forces bit 3
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParallelLink::nibbleFromStatus(c.status), c.nibble) << std::hex << int(c.status);
}

class ParallelLinkTest : public DriverFixture {};

TEST_F(ParallelLinkTest, WaitCountsReadsLeftAndGivesUpAfterExactlyThePollLimit)
{
    auto& a = adapter();
    ParallelLink line(*bus, 0x378);
    // ACK is already high at the first read, and the result is still the full limit: the read that
    // succeeds is not counted. A result of 0 is thus left to mean that the wait gave up.
    EXPECT_EQ(line.waitStatusSet(0x40), 2'097'151u);

    a.config.fault = SimParallelAdapter::LineFault::AckStuckLow;
    const uint64_t before = a.statusReads();
    EXPECT_EQ(line.waitStatusSet(0x40), 0u);
    EXPECT_EQ(a.statusReads() - before, 2'097'151u);
}

TEST_F(ParallelLinkTest, OpeningHandshakeChangesTheLinesInOrder)
{
    auto& a = adapter();
    a.config.answerReads = 1;
    a.config.inputPresent = true;
    init(kLpt1);
    // Tracing starts after registration, so the trace holds the handshake alone.
    bus->setTracing(true);
    int32_t input = 0;
    ParallelLink line(*bus, 0x378);
    ASSERT_EQ(line.open(ParallelLink::Request::Sense, 0, false, &input), ParallelLink::Opening::Done);
    EXPECT_EQ(input, 1);

    using E = SimBus::Event;
    const uint64_t S = 0x379, C = 0x37A;
    // Each control line change is a read followed by a write, so the other lines keep their state:
    // 0x04 with SELECT IN (0x08) added is 0x0C, and taking INIT (0x04) away leaves 0x08. In the
    // status values 0x40 is ACK and 0x20 is PAPER END. The lines end at 0x04, where they began.
    const std::vector<E> golden = {
        {E::PortRead, S, 0xC0},                          // idle: ACK high
        {E::PortRead, C, 0x04}, {E::PortWrite, C, 0x04}, // AUTO FEED off
        {E::PortRead, C, 0x04}, {E::PortWrite, C, 0x0C}, // SELECT IN on: sense
        {E::PortRead, C, 0x0C}, {E::PortWrite, C, 0x08}, // INIT low: request
        {E::PortRead, S, 0xA0},                          // ACK low: taken
        {E::PortRead, S, 0xA0},                          // PAPER END: input present
        {E::PortRead, C, 0x08}, {E::PortWrite, C, 0x0C}, // INIT high
        {E::PortRead, S, 0xC0},                          // ACK high again
        {E::PortRead, C, 0x0C}, {E::PortWrite, C, 0x0C}, // AUTO FEED off
        {E::PortRead, C, 0x0C}, {E::PortWrite, C, 0x04}, // SELECT IN off
    };
    EXPECT_EQ(bus->trace(), golden);
}

TEST_F(ParallelLinkTest, RepliesEndAtTheLastByteFlag)
{
    auto& a = adapter();
    init(kLpt1);
    ParallelLink line(*bus, 0x378);
    // The replies include 0x00 and 0xFF to show that no data value is taken for the end of a
    // reply.
    for (const std::vector<uint8_t>& reply : {std::vector<uint8_t>{0x5A}, std::vector<uint8_t>{0x00, 0xFF, 0x81}}) {
        a.config.identity = reply;
        ASSERT_EQ(line.sendCommand(0x21), ParallelLink::Opening::Done);
        ASSERT_TRUE(line.awaitReply());
        std::vector<uint8_t> got;
        size_t bytes = 0;
        EXPECT_EQ(line.readReply([&](size_t, uint8_t b) { got.push_back(b); }, bytes),
                  ParallelLink::ReplyEnd::Complete);
        EXPECT_EQ(got, reply);
        EXPECT_EQ(bytes, reply.size());
    }
}

TEST_F(ParallelLinkTest, StrobeHoldsThePulseForEightControlReads)
{
    auto& a = adapter();
    init(kLpt1);
    bus->setTracing(true);
    ParallelLink(*bus, 0x378).strobeByte(0x9C);
    EXPECT_EQ(a.strobed(), std::vector<uint8_t>{0x9C});
    const auto& t = bus->trace();
    // The data byte is on the lines before the pulse starts. 0x05 is the resting 0x04 with STROBE
    // (bit 0) set; events 3 to 10, between the two control writes, are the eight reads that
    // stretch the pulse.
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0], (SimBus::Event{SimBus::Event::PortWrite, 0x378, 0x9C}));
    EXPECT_EQ(t[2], (SimBus::Event{SimBus::Event::PortWrite, 0x37A, 0x05}));
    EXPECT_EQ(t[11], (SimBus::Event{SimBus::Event::PortWrite, 0x37A, 0x04}));
}

} // namespace
} // namespace stagora::driver::testing
