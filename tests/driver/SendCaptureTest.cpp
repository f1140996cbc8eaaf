// Frames sent unchanged, the last frame received, and delta capture.
#include "DriverFixture.h"

#include <functional>

namespace stagora::driver::testing {
namespace {

class SendTest : public DriverFixture {
protected:
    // DMXSEND gets a bare pointer without a length, so levels needs at least as many elements as
    // the slot count given to init.
    void send(int32_t port, const std::vector<int32_t>& levels) { core->DMXSEND(&port, levels.data()); }
};

TEST_F(SendTest, OnlyTheLowestByteOfEachLevelGoesOut)
{
    auto& a = adapter();
    auto& c = card();
    init(kLpt1, 3);
    init(kCard, 3);
    // Levels are cut, not clamped: 0x1FF and -1 both go out as 0xFF.
    send(kLpt1, {0x1FF, 7, -1});
    send(kCard, {0x1FF, 7, -1});
    EXPECT_EQ(a.strobed(), (std::vector<uint8_t>{0xFF, 7, 0xFF}));
    EXPECT_EQ(c.peek(0x200), 0xFF);
    EXPECT_EQ(c.peek(0x202), 0xFF);
    int32_t port = kCard;
    const int32_t second[3] = {1, 2, 3};
    core->DMXSEND2(&port, second);
    // The second link's buffer starts at 0x400, so its third slot is at 0x402.
    EXPECT_EQ(c.peek(0x402), 3);
}

TEST_F(SendTest, NotReadyAdapterCutsTheFrame)
{
    auto& a = adapter();
    a.config.stopAtStrobe = 2;
    init(kLpt1, 4);
    send(kLpt1, {1, 2, 3, 4});
    // The driver waits for the adapter slot by slot: the bytes already strobed stay sent, and the
    // rest of the frame is dropped.
    EXPECT_EQ(a.strobed(), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(lpt1().ErrorFlags, 0x04);
}

TEST_F(SendTest, FramePacedAdapterNotReadySendsNothing)
{
    auto& a = adapter();
    a.config.identity = SimParallelAdapter::longIdentity(true, 0);
    init(kLpt1, 4);
    ident(kLpt1);
    // The fault is set only after ident has told the driver that the adapter is frame-paced, which
    // keeps it out of the identification exchange. Readiness is then checked before the first
    // slot, so not even one byte goes out.
    a.config.fault = SimParallelAdapter::LineFault::NeverReady;
    send(kLpt1, {1, 2, 3, 4});
    EXPECT_TRUE(a.strobed().empty());
    EXPECT_EQ(lpt1().ErrorFlags, 0x04);
}

TEST_F(SendTest, CaptureLeavesTheAdapterReceivingUntilDriven)
{
    auto& a = adapter();
    a.config.capture = {0, 10, 20};
    init(kLpt1, 2);
    int32_t port = kLpt1, start = -1, count = -1;
    int32_t levels[512] = {};
    core->DMXCAPTURE(&port, &start, &count, levels);
    EXPECT_EQ(count, 2);
    // A capture turns the adapter round to receive. Until DMXDRIVE turns it back, a send is
    // skipped without being tried, which is why no error bit appears.
    send(kLpt1, {1, 2});
    EXPECT_TRUE(a.strobed().empty());
    EXPECT_EQ(lpt1().ErrorFlags, 0);
    EXPECT_EQ(drive(kLpt1), 0);
    send(kLpt1, {1, 2});
    EXPECT_EQ(a.strobed(), (std::vector<uint8_t>{1, 2}));
}

class CaptureTest : public DriverFixture {
protected:
    // Everything starts at -1, so an argument the driver never wrote can be told from one it set
    // to 0.
    struct Result {
        int32_t startCode = -1;
        int32_t count = -1;
        std::vector<int32_t> levels = std::vector<int32_t>(512 + 16, -1); // 16 guard elements
    };
    using Export = void (DriverCore::*)(const int32_t*, int32_t*, int32_t*, int32_t*);
    Result call(Export function, int32_t port)
    {
        Result r;
        std::invoke(function, *core, &port, &r.startCode, &r.count, r.levels.data());
        return r;
    }
    Result capture(int32_t port, int link = 1)
    {
        return call(link == 1 ? &DriverCore::DMXCAPTURE : &DriverCore::DMXCAPTURE2, port);
    }
    Result delta(int32_t port, int link = 1)
    {
        return call(link == 1 ? &DriverCore::DMXDELTACAP : &DriverCore::DMXDELTACAP2, port);
    }
    // Shows writes past the 512 levels, except those that leave -1 behind. A card capture replaces
    // only the lowest byte of an element, so a stray 0xFF would go unnoticed; tests that rely on
    // this use other levels.
    static bool guardIntact(const Result& r)
    {
        return std::all_of(r.levels.begin() + 512, r.levels.end(), [](int32_t v) { return v == -1; });
    }
};

TEST_F(CaptureTest, AdapterRepliesPerHandshake)
{
    auto& a = adapter();
    init(kLpt1);
    struct Case {
        std::vector<uint8_t> reply;
        bool framePaced;
        int32_t startCode, count, first;
    };
    // Without frame pacing the first byte is the start code and the rest are levels, so four bytes
    // give a count of 3. With frame pacing all four are levels and the start code is reported as
    // 0.
    const Case cases[] = {
        {{0xCC, 9, 8, 7}, false, 0xCC, 3, 9},
        {{0xCC}, false, 0xCC, 0, -1},      // only the start code
        {{0xCC, 9, 8, 7}, true, 0, 4, 0xCC}, // no start code byte
        {{}, false, 0, 0, -1},              // no frame follows
    };
    for (const Case& c : cases) {
        a.config.capture = c.reply;
        a.config.identity = SimParallelAdapter::longIdentity(c.framePaced, 0);
        init(kLpt1);
        // The pacing is known to the driver only through ident, so it has to run again after each
        // change of identity.
        ident(kLpt1);
        const Result r = capture(kLpt1);
        EXPECT_EQ(r.startCode, c.startCode);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.levels[0], c.first);
    }
}

TEST_F(CaptureTest, OverlongAdapterReplyFillsAtMostTheArray)
{
    auto& a = adapter();
    // One start code and 700 levels: the count is cut to the 512 that fit.
    a.config.capture.assign(1 + 700, 0x42);
    init(kLpt1);
    Result r = capture(kLpt1);
    EXPECT_EQ(r.count, 512);
    EXPECT_EQ(r.levels[511], 0x42);
    EXPECT_TRUE(guardIntact(r));

    // A reply that never flags its last byte is a failure, not a long frame, so the count is 0
    // instead of 512.
    a.config.endlessReplies = true;
    r = capture(kLpt1);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(guardIntact(r));
}

TEST_F(CaptureTest, TimeOutMidReplyKeepsWhatWasRead)
{
    auto& a = adapter();
    a.config.capture = {0, 5, 6, 7, 8};
    // Reply bytes are counted from 0 with the start code included, so byte 3 is the level 7.
    // Levels 5 and 6 are already stored by then, yet the count is 0: callers must go by the count,
    // not by the array.
    a.config.stopAtReplyByte = 3;
    init(kLpt1);
    const Result r = capture(kLpt1);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.levels[1], 6);
    EXPECT_EQ(r.levels[2], -1);
}

TEST_F(CaptureTest, CardCountIsCutTo512)
{
    auto& c = card();
    init(kCard);
    // The count is stored high byte first: 0x0258 is 600.
    c.poke(0x01C, 0x02);
    c.poke(0x01D, 0x58); // 600
    c.poke(0x019, 0x17);
    c.poke(0x400 + 511, 0xAB);
    const Result r = capture(kCard);
    EXPECT_EQ(r.count, 512);
    EXPECT_EQ(r.startCode, 0x17);
    // The upper three bytes keep the -1 they held before the call, so a caller has to clear the
    // array first or mask each level.
    EXPECT_EQ(r.levels[511], static_cast<int32_t>(0xFFFFFFAB)); // lowest byte only
    EXPECT_TRUE(guardIntact(r));
    EXPECT_EQ(c.peek(0x00D), 3);
    EXPECT_EQ(c.peek(0x000), 0x55);
}

TEST_F(CaptureTest, CardWithNothingReceivedLeavesLevelsAlone)
{
    auto& c = card();
    init(kCard);
    c.poke(0x019, 0x33);
    const Result r = capture(kCard);
    EXPECT_EQ(r.count, 0);
    // The start code is read from the card even when the count is 0.
    EXPECT_EQ(r.startCode, 0x33);
    EXPECT_EQ(r.levels[0], -1);
}

TEST_F(CaptureTest, SecondLinkReceivesIntoTheFirstBuffer)
{
    auto& c = card();
    init(kCard);
    const uint8_t levels[2] = {4, 5};
    c.receive(2, 0, levels);
    Result r = capture(kCard, 2);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.startCode, 0);
    EXPECT_EQ(r.levels[1] & 0xFF, 5);
    EXPECT_EQ(c.peek(0x00D), 5);
    // Mode 5 already covers reception on both links, so this call writes neither mode 3 nor the
    // 0x55 that a first capture on link 1 writes.
    capture(kCard); // link 1 leaves mode 5 alone
    EXPECT_EQ(c.peek(0x00D), 5);
    EXPECT_EQ(c.peek(0x000), 0);
}

TEST_F(CaptureTest, ParallelValueOnTheSecondLinkWritesNothing)
{
    adapter();
    init(kLpt1);
    EXPECT_EQ(capture(kLpt1, 2).count, -1);
    EXPECT_EQ(delta(kLpt1, 2).count, -1);
}

TEST_F(CaptureTest, BusyCaptureLeavesItsOutArgumentsAlone)
{
    card();
    init(kCard);
    // Holding the flag stands in for a capture still in progress. The second caller returns before
    // the count is even set to 0, so it sees its own old values.
    ASSERT_TRUE(core->busyFlag(BusyExport::Capture).tryEnter());
    EXPECT_EQ(capture(kCard).count, -1);
    core->busyFlag(BusyExport::Capture).leave();
    EXPECT_EQ(capture(kCard).count, 0);
}

TEST_F(CaptureTest, DeltaCaptureReplies)
{
    auto& a = adapter();
    struct Case {
        std::vector<uint8_t> reply;
        bool nothing, framePaced;
        int32_t startCode, count, first;
    };
    // The start code is split off as in a plain capture. When the adapter reports nothing, the
    // count is -1, the same as the preset; the start code of 0 is what shows that the call ran.
    const Case cases[] = {
        {{0x01, 10, 11, 12}, false, false, 0x01, 3, 10},
        {{0x01, 10, 11, 12}, false, true, 0, 4, 0x01},
        {{0x01}, false, false, 0x01, 0, -1},
        {{0x01, 10}, true, false, 0, -1, -1},
        {{}, false, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        a.config.delta = c.reply;
        a.config.deltaNothing = c.nothing;
        a.config.identity = SimParallelAdapter::longIdentity(c.framePaced, 0);
        init(kLpt1);
        ident(kLpt1);
        const Result r = delta(kLpt1);
        EXPECT_EQ(r.startCode, c.startCode);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.levels[0], c.first);
        // Delta capture also ends transmission, so DMXDRIVE is needed before the next send.
        EXPECT_EQ(lpt1().DriveMode, 0);
    }
}

TEST_F(CaptureTest, DeltaCaptureOpeningTimeOutSetsItsBit)
{
    adapter().config.fault = SimParallelAdapter::LineFault::AckStuckHigh;
    init(kLpt1);
    // A failed opening gives 0, not the -1 that means nothing to report; only the error bit tells
    // it from an empty reply.
    EXPECT_EQ(delta(kLpt1).count, 0);
    EXPECT_EQ(lpt1().ErrorFlags, 0x20);
}

TEST_F(CaptureTest, DeltaCaptureOnACardIsTheCardCapture)
{
    auto& c = card();
    init(kCard);
    const uint8_t levels[3] = {1, 2, 3};
    c.receive(1, 0x44, levels);
    const Result r = delta(kCard);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.startCode, 0x44);
    EXPECT_EQ(delta(kCard, 2).count, 0);
    EXPECT_EQ(c.peek(0x00D), 5);
}

} // namespace
} // namespace stagora::driver::testing
