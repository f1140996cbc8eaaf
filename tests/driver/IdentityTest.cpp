// Registration of interfaces, sensing, identity and the identity text.
#include "DriverFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace stagora::driver::testing {
namespace {

class SlotTest : public DriverFixture {};

TEST_F(SlotTest, LibraryVersionIsFourCharactersLowestFirst)
{
    int32_t version = 0;
    core->LIBVER(&version);
    // Read from the lowest byte up, 0x31 0x2E 0x31 0x37 is "1.17".
    EXPECT_EQ(version, 0x37312E31);
}

TEST_F(SlotTest, FifthCardValueTakesOverTheFourthSlot)
{
    // There are four card slots, and these values fill them in order.
    for (int32_t port : {3072, 3080, 3088, 3096})
        init(port);
    init(3104, 100, 0);
    EXPECT_EQ(core->cardSlot(3).Port, 3104);
    EXPECT_EQ(core->cardSlot(3).Channels, 100);
    // The fourth value now reaches slot 4 as registered for the fifth.
    card(3096);
    int32_t port = 3096, start = 7, result = -1;
    core->DMXDRIVE(&port, &start, &result);
    // 3096 has lost its slot and falls back to the last one, so the card gets the 100 channels
    // given for 3104 and not the 512 given for 3096. The window written is still that of 3096.
    EXPECT_EQ(card(3096).word(0x010), 100);
}

TEST_F(SlotTest, UnregisteredCardValueUsesSlotFourFlagsButItsOwnWindow)
{
    for (int32_t port : {3072, 3080, 3088, 3096})
        init(port);
    card(3400);
    EXPECT_EQ(sense(3400), 0); // slot 4 answered through the window of 3400
    EXPECT_EQ(core->cardSlot(3).FirstSense, 0);
    // The stray call used up the slot's first sense but did not take the slot over.
    EXPECT_EQ(core->cardSlot(3).Port, 3096);
}

TEST_F(SlotTest, RegisteringAgainKeepsTheSlotAndResetsItsFlags)
{
    adapter().config.fault = SimParallelAdapter::LineFault::AckStuckHigh;
    init(3360);
    init(kLpt1);
    EXPECT_EQ(sense(kLpt1), 0x100);
    EXPECT_EQ(lpt1().Present, 0);
    init(3360, 512, 0);
    // The value was found in slot 0 and did not take a second slot; only its settings were
    // replaced.
    EXPECT_EQ(core->cardSlot(0).Port, 3360);
    EXPECT_EQ(core->cardSlot(0).DriveMode, 0);
    init(kLpt1);
    EXPECT_EQ(lpt1().Present, 1);
    // Set again, so the next failing sense would drop the interface as after a first registration.
    EXPECT_EQ(lpt1().FirstSense, 1);
    EXPECT_EQ(lpt1().ErrorFlags, 0);
}

// AUTO FEED off, SELECT IN off, INIT high, each a read and a write back of
// the control register; the interrupt enable bit stays, the direction bit goes.
TEST_F(SlotTest, InitPutsTheAdapterLinesAtRest)
{
    adapter();
    // Written before tracing starts, so it stays out of the trace.
    bus->writePort(0x37A, 0x3E);
    bus->setTracing(true);
    init(kLpt1);
    using E = SimBus::Event;
    // Worked through: 0x3E loses 0x20 (direction) and 0x02 (AUTO FEED) and becomes 0x1C; that
    // loses 0x08 (SELECT IN) and becomes 0x14; INIT, 0x04, is already high, so the third write
    // repeats 0x14. Bit 0x10, the interrupt enable, survives all three.
    const std::vector<E> golden = {
        {E::PortRead, 0x37A, 0x3E}, {E::PortWrite, 0x37A, 0x1C},
        {E::PortRead, 0x37A, 0x1C}, {E::PortWrite, 0x37A, 0x14},
        {E::PortRead, 0x37A, 0x14}, {E::PortWrite, 0x37A, 0x14},
    };
    EXPECT_EQ(bus->trace(), golden);
}

TEST_F(SlotTest, ChannelCountIsClampedToTheTables)
{
    struct Case {
        int32_t given, kept;
    };
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{512, 512}, Case{513, 512}, Case{100000, 512}}) {
        init(kLpt1, c.given);
        EXPECT_EQ(lpt1().Channels, c.kept) << c.given;
    }
}

TEST_F(SlotTest, DemoActsOnCardSlotsEvenForAParallelValue)
{
    init(kLpt1);
    for (int32_t port : {3352, 3360, 3368, 3376})
        init(port);
    int32_t port = kLpt1;
    core->DMXDEMO(&port);
    EXPECT_EQ(lpt1().Present, 1);
    EXPECT_EQ(core->cardSlot(3).Present, 0); // looked up as a card value: the catch-all slot
    port = 3352;
    core->DMXDEMO(&port);
    EXPECT_EQ(core->cardSlot(0).Present, 0);
    EXPECT_EQ(core->cardSlot(0).FirstSense, 0);
}

// Automatic detection probes every card window; the empty ones must not
// crowd the card that answered out of its slot.
TEST_F(SlotTest, FailedProbesGiveTheirSlotsBack)
{
    card(3352);
    int32_t chars[32];
    int32_t count = 0;
    int32_t found = 0;
    // The loop makes (3352 - 3072) / 8 = 35 failing probes before it reaches the card, against
    // four slots.
    for (int32_t port = 3072; port <= 3576 && !found; port += 8) {
        init(port);
        core->DMXREV(&port, &count, chars);
        // The text is 15 characters long with 'S' at 0 and 'A' at 6. The mask is needed because
        // DMXREV writes only the lowest byte of each element and chars starts uninitialised.
        if (count == 15 && (chars[0] & 0xFF) == 'S' && (chars[6] & 0xFF) == 'A')
            found = port;
    }
    ASSERT_EQ(found, 3352);
    init(3352);
    EXPECT_EQ(sense(3352), 0);
    for (int32_t probe : {3360, 3368}) { // a second card, not there
        init(probe);
        EXPECT_EQ(sense(probe), 0x100);
        EXPECT_EQ(ident(probe).type, 0);
    }
    // The two failed probes must not have changed what 3352 reaches.
    EXPECT_EQ(sense(3352), 0);
    EXPECT_EQ(ident(3352).type, 4);
    int32_t port = 3352, start = 0, result = -1;
    core->DMXDRIVE(&port, &start, &result);
    EXPECT_EQ(card(3352).peek(0x00D), 3);
}

class SenseTest : public DriverFixture {};

TEST_F(SenseTest, FirstFailingSenseDropsTheInterface)
{
    init(kLpt1); // nothing at 0x378
    int32_t input = 77;
    EXPECT_EQ(sense(kLpt1, &input), 0x100);
    EXPECT_EQ(input, 77);
    EXPECT_EQ(lpt1().Present, 0);
    // Once Present is 0 the call returns status 0 and leaves the input alone, so a 0 here does not
    // mean that an adapter answered.
    EXPECT_EQ(sense(kLpt1, &input), 0);
    EXPECT_EQ(input, 77);
}

TEST_F(SenseTest, LaterFailuresKeepTheInterfaceAndReportStoredErrors)
{
    auto& a = adapter();
    a.config.inputPresent = true;
    init(kLpt1);
    int32_t input = 0;
    EXPECT_EQ(sense(kLpt1, &input), 0);
    EXPECT_EQ(input, 1);
    a.config.fault = SimParallelAdapter::LineFault::AckStuckHigh;
    int32_t port = kLpt1;
    core->DMXSTANDARD(&port); // times out: error 0x40 stays
    // 0x100 for the failing sense plus the stored 0x40. The interface stays present because an
    // earlier sense succeeded.
    EXPECT_EQ(sense(kLpt1), 0x140);
    EXPECT_EQ(lpt1().Present, 1);
    a.config.fault = SimParallelAdapter::LineFault::None;
    // The line works again, yet 0x40 is still reported: a good sense does not clear stored errors.
    EXPECT_EQ(sense(kLpt1), 0x40);
}

TEST_F(SenseTest, CardAnswersByItsIdentityBytes)
{
    card();
    init(kCard);
    int32_t input = 0;
    EXPECT_EQ(sense(kCard, &input), 0);
    EXPECT_EQ(input, 1);
    card().poke(0x003, 'X');
    EXPECT_EQ(sense(kCard), 0x100);
    EXPECT_EQ(core->cardSlot(0).Present, 1);
}

TEST_F(SenseTest, BusyCallLeavesItsOutArgumentsAlone)
{
    adapter();
    init(kLpt1);
    // Holding the flag by hand stands in for another call still in progress.
    ASSERT_TRUE(core->busyFlag(BusyExport::Sense).tryEnter());
    int32_t input = 5;
    EXPECT_EQ(sense(kLpt1, &input), -1);
    EXPECT_EQ(input, 5);
    // A call that was turned away must not release a flag it never took, or it would let a third
    // caller in beside the first.
    EXPECT_TRUE(core->busyFlag(BusyExport::Sense).isSet());
    core->busyFlag(BusyExport::Sense).leave();
    EXPECT_EQ(sense(kLpt1, &input), 0);
}

// Counts the threads inside the hardware at once, and keeps each a while
// inside, so that the callers turned away pile up at the busy flag and all
// see it clear at the same moment.
class CountingBus final : public ioport::IoPort {
public:
    uint8_t readPort(uint16_t) override { return 0xFF; }
    void writePort(uint16_t, uint8_t) override {}
    uint8_t readWindow(uint64_t address) override
    {
        const int now = ++inside;
        int seen = most.load();
        // Raises most to the highest count seen. A failed exchange reloads seen, so the loop ends
        // once this thread's count is stored or another has stored one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // The fence keeps the compiler from removing the otherwise empty delay loop.
        for (int i = 0; i < 64; ++i)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        --inside;
        // The window of 3352 starts at 3352 * 256 and the six letters repeat: offset 1 reads 'S',
        // offset 5 'O', offset 7 'S' again.
        return static_cast<uint8_t>("XSTAGO"[(address - 3352 * 256) % 6]);
    }
    void writeWindow(uint64_t, uint8_t) override {}
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
};

TEST(BusyFlagTest, ManyThreadsNeverSenseAtOnce)
{
    auto owned = std::make_unique<CountingBus>();
    CountingBus& bus = *owned;
    DriverCore core(std::move(owned));
    int32_t port = kCard, channels = 512, mode = 1;
    core.DMXINIT(&port, &channels, &mode);
    std::atomic<int> ready{0};
    // hardware_concurrency may return 0, so at least four threads run.
    const int threads = static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
    // A flag that is read and then set lets two threads in only when they
    // run at the very same moment: keep at it for a while, as long as the
    // callers keep apart.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto worker = [&] {
        ++ready;
        // Holds each thread until all have started, so that they call together.
        while (ready < threads) {
        }
        // Ends early once two threads were inside together, as the test has then failed; the clock
        // is read only once per 1000 calls.
        while (bus.most <= 1 && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 1000; ++i) {
                int32_t status = 0, input = 0;
                core.DMXSENSE(&port, &status, &input);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    // Exactly 1 also proves that some call reached the bus; 0 would mean that nothing was tested.
    EXPECT_EQ(bus.most.load(), 1);
}

class IdentTest : public DriverFixture {};

TEST_F(IdentTest, ShortReplyIsTypeThreeWithoutSerial)
{
    auto& a = adapter();
    auto reply = SimParallelAdapter::shortIdentity();
    reply[14] = 'P'; // ignored in a short reply
    a.config.identity = reply;
    init(kLpt1);
    const Ident r = ident(kLpt1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.type, 3);
    EXPECT_EQ(r.serial, 0);
    EXPECT_EQ(r.ident1, '1');
    // The helper presets -1 and only the two low bytes are replaced: '0' << 8 | '5' is 0x3035,
    // giving 0xFFFF3035.
    EXPECT_EQ(r.ident2, static_cast<int32_t>(0xFFFF0000u | '0' << 8 | '5')); // upper bytes are the caller's
    EXPECT_EQ(lpt1().FrameHandshake, 0);
}

TEST_F(IdentTest, LongReplyGivesSerialAndFrameHandshake)
{
    auto& a = adapter();
    auto reply = SimParallelAdapter::longIdentity(true, 0);
    const uint8_t digits[] = {0x31, 0x32, 0x41, 0x62, 0x3F};
    std::copy(std::begin(digits), std::end(digits), reply.begin() + 19);
    a.config.identity = reply;
    init(kLpt1);
    const Ident r = ident(kLpt1);
    EXPECT_EQ(r.type, 2);
    // Each digit byte gives its low four bits: 0x31, 0x32, 0x41, 0x62, 0x3F become 1, 2, 1, 2, F.
    // A letter is not read as a hex digit, so 0x41 counts as 1 and not as 10.
    EXPECT_EQ(r.serial, 0x1212F);
    EXPECT_EQ(lpt1().FrameHandshake, 0xFF);

    a.config.identity = SimParallelAdapter::longIdentity(false, 0xABCDE);
    init(kLpt1);
    EXPECT_EQ(ident(kLpt1).serial, 0xABCDE);
    EXPECT_EQ(ident(kLpt1).type, 3);
}

TEST_F(IdentTest, ShortReplyKeepsIdentityNumbersItNeverReached)
{
    adapter().config.identity = {'A', 'B', 'C'};
    init(kLpt1);
    int32_t port = kLpt1, status = 9, type = 9, id1 = 0x1111, id2 = 0x22334455, serial = 9;
    core->DMXIDENT(&port, &status, &type, &id1, &id2, &serial);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(id1, 0x1111);
    // Three bytes end before the identity numbers, so all four bytes of the caller's value stay.
    EXPECT_EQ(id2, 0x22334455);
}

TEST_F(IdentTest, AdapterWithoutIdentityCommandIsTypedByItsInput)
{
    auto& a = adapter();
    a.config.knowsIdentity = false;
    for (bool input : {false, true}) {
        a.config.inputPresent = input;
        init(kLpt1);
        const Ident r = ident(kLpt1);
        EXPECT_EQ(r.status, 0);
        // With no identity reply to read, the type follows the input alone: 2 with an input, 1
        // without.
        EXPECT_EQ(r.type, input ? 2 : 1);
        EXPECT_EQ(r.ident1, 0);
        EXPECT_EQ(r.serial, -1); // not written
        EXPECT_EQ(lpt1().FrameHandshake, 0xFF);
    }
}

TEST_F(IdentTest, FailedExchangeSetsTheIdentityErrorBit)
{
    auto& a = adapter();
    a.config.fault = SimParallelAdapter::LineFault::NeverBusy; // no reply pulse
    init(kLpt1);
    Ident r = ident(kLpt1);
    EXPECT_EQ(r.status, 0x80);
    EXPECT_EQ(r.type, 0);
    a.config.fault = SimParallelAdapter::LineFault::None;
    a.config.stopAtReplyByte = 12;
    r = ident(kLpt1);
    EXPECT_EQ(r.status, 0x80);
    // The reply broke off at byte 12, and nothing of its earlier part is passed on.
    EXPECT_EQ(r.ident1, 0);
}

TEST_F(IdentTest, CardIdentityAndRevision)
{
    card(kCard);
    init(kCard);
    const Ident r = ident(kCard);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.type, 4);
    EXPECT_EQ(r.ident1, '1');
    // 0x30 + 0x3700 = 0x3730. The card path writes the whole value, unlike the short parallel
    // reply, which would keep the preset upper bytes.
    EXPECT_EQ(r.ident2, '0' + 256 * '7');
    EXPECT_EQ(card().peek(0x601), 0); // echo cleared again
    EXPECT_EQ(card().peek(0x00D), 0);
}

TEST_F(IdentTest, CardThatDoesNotEchoOrAnswerIsMarkedAbsent)
{
    for (auto fault : {SimCard::IdentityFault::NoEcho, SimCard::IdentityFault::NeverClears}) {
        card().config.fault = fault;
        init(kCard);
        const Ident r = ident(kCard);
        // A card that fails to identify itself still gives status 0; only type 0 and the cleared
        // Present tell.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.type, 0);
        EXPECT_EQ(core->cardSlot(0).Present, 0);
    }
}

class RevisionTest : public DriverFixture {};

TEST_F(RevisionTest, CardTextEndsWithTheRevision)
{
    card();
    init(kCard);
    int32_t port = kCard, count = 0;
    int32_t chars[32];
    std::fill(std::begin(chars), std::end(chars), 0x7A7A7A00);
    core->DMXREV(&port, &count, chars);
    // Must stop the test on a wrong count, because the loop below uses it as an index limit.
    ASSERT_EQ(count, 15);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(chars[i] & 0xFF);
    EXPECT_EQ(text, "STAGORA    V1.7");
    EXPECT_EQ(chars[0] & ~0xFF, 0x7A7A7A00); // only the lowest byte written
}

TEST_F(RevisionTest, LongParallelReplyStaysInsideTheCallersArray)
{
    auto& a = adapter();
    init(kLpt1);
    int32_t port = kLpt1, count = 0;
    struct {
        int32_t chars[32];
        int32_t canary[8];
    } buffer{};
    std::fill(std::begin(buffer.canary), std::end(buffer.canary), 0x5EED);

    a.config.identity.assign(300, 'Q');
    core->DMXREV(&port, &count, buffer.chars);
    // The 300 characters are cut to the 32 elements the caller provides.
    EXPECT_EQ(count, 32);
    EXPECT_EQ(buffer.chars[31], 'Q');

    a.config.endlessReplies = true;
    core->DMXREV(&port, &count, buffer.chars);
    // A reply that never ends yields no text at all, not the first 32 characters.
    EXPECT_EQ(count, 0);
    for (int32_t c : buffer.canary)
        EXPECT_EQ(c, 0x5EED);
    EXPECT_EQ(lpt1().ErrorFlags, 0);
}

TEST_F(RevisionTest, OpeningTimeOutSetsTheCommandErrorBit)
{
    adapter().config.fault = SimParallelAdapter::LineFault::AckStuckHigh;
    init(kLpt1);
    int32_t port = kLpt1, count = 9;
    int32_t chars[32] = {};
    core->DMXREV(&port, &count, chars);
    EXPECT_EQ(count, 0);
    // A command that times out at its start stores 0x40, while a failed identity exchange stores
    // 0x80.
    EXPECT_EQ(lpt1().ErrorFlags, 0x40);
}

} // namespace
} // namespace stagora::driver::testing
