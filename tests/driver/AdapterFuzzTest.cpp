// Whatever the adapter answers, the library stays inside the caller's arrays
// and every call ends.
#include "DriverFixture.h"

#include <functional>
#include <random>

namespace stagora::driver::testing {
namespace {

constexpr int32_t kCanary = 0x5EEDC0DE;

// An array of n elements followed by guard elements.
template <size_t N>
struct Guarded {
    Guarded() { std::fill(std::begin(guard), std::end(guard), kCanary); }
    bool intact() const
    {
        return std::all_of(std::begin(guard), std::end(guard), [](int32_t v) { return v == kCanary; });
    }
    // Both arrays hold int32_t, so guard starts right after values[N - 1]: a write up to 64
    // elements too far changes a canary and intact() turns false, while one further out goes
    // unnoticed.
    int32_t values[N]{};
    int32_t guard[64];
};

class AdapterFuzz : public DriverFixture {
protected:
    // Needs a registered port, so both callers run init first.
    void runEveryExchange()
    {
        int32_t port = kLpt1;
        Guarded<32> chars;
        // Starts outside 0..32, so the range check also fails if DMXREV leaves the count
        // unwritten.
        int32_t count = -7;
        core->DMXREV(&port, &count, chars.values);
        EXPECT_TRUE(chars.intact());
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 32);
        ident(kLpt1);
        sense(kLpt1);
        drive(kLpt1, 0);
        core->DMXSTANDARD(&port);

        Guarded<512> levels;
        int32_t startCode = -7;
        core->DMXSEND(&port, levels.values);
        core->DMXCAPTURE(&port, &startCode, &count, levels.values);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 512);
        drive(kLpt1, 0);
        core->DMXDELTACAP(&port, &startCode, &count, levels.values);
        // Delta capture may answer -1 here, which the plain capture above may not.
        EXPECT_GE(count, -1);
        EXPECT_LE(count, 512);
        EXPECT_TRUE(levels.intact());

        drive(kLpt1, 0);
        static const std::vector<int32_t> zeros(2048);
        const int32_t* z = zeros.data();
        uint8_t bytes[512] = {};
        int32_t master = 100;
        // The eleven layers and the curves share the zero array. Patch, proportional levels and
        // type codes are whatever the captures left in levels, so the adapter's random answers
        // also reach the merge as arguments.
        core->DMXPTCHSD(&port, &master, z, z, z, z, z, z, z, z, z, z, z, levels.values, levels.values,
                        levels.values, z, bytes, bytes, bytes);
    }
};

TEST_F(AdapterFuzz, NoiseOnTheStatusLines)
{
    auto& a = adapter();
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        a.config.randomStatusSeed = seed;
        // Registering again brings Present back and clears the error flags, so an adapter dropped
        // under one seed is in use again for the next.
        init(kLpt1);
        runEveryExchange();
    }
}

TEST_F(AdapterFuzz, RandomRepliesAndFaults)
{
    auto& a = adapter();
    std::mt19937 rng(20240611);
    auto randomReply = [&] {
        // One reply in three has 0 to 1199 bytes and can exceed the 512 elements of levels; the
        // others have 0 to 39.
        std::vector<uint8_t> reply(rng() % 3 == 0 ? rng() % 1200 : rng() % 40);
        for (auto& b : reply)
            b = static_cast<uint8_t>(rng());
        return reply;
    };
    for (int round = 0; round < 400; ++round) {
        // Starts from the defaults, because a line fault is set in only some rounds and would
        // otherwise stay for the later ones.
        a.config = SimParallelAdapter::Config{};
        a.config.identity = randomReply();
        a.config.capture = randomReply();
        a.config.delta = randomReply();
        a.config.deltaNothing = rng() % 4 == 0;
        a.config.knowsIdentity = rng() % 5 != 0;
        a.config.inputPresent = rng() % 2;
        a.config.endlessReplies = rng() % 10 == 0;
        a.config.stopAtReplyByte = rng() % 10 == 0 ? static_cast<int>(rng() % 60) : -1;
        a.config.stopAtStrobe = rng() % 10 == 0 ? static_cast<int>(rng() % 600) : -1;
        if (rng() % 25 == 0)
            a.config.fault = static_cast<SimParallelAdapter::LineFault>(1 + rng() % 4);
        // Gives -50 to 649 channels, past both ends of the kept range 1..512. The cast comes
        // before the subtraction, which would wrap around on the unsigned value.
        init(kLpt1, static_cast<int32_t>(rng() % 700) - 50);
        runEveryExchange();
    }
}

TEST_F(AdapterFuzz, RandomCardWindows)
{
    std::mt19937 rng(31);
    auto& c = card();
    for (int round = 0; round < 300; ++round) {
        for (uint32_t offset = 0; offset < 0x40; ++offset)
            c.poke(offset, static_cast<uint8_t>(rng()));
        init(kCard, static_cast<int32_t>(rng() % 1200) - 100);
        int32_t port = kCard, startCode = 0, count = 0;
        Guarded<512> levels;
        // The list needs one common type, so the four captures must keep the same signature.
        for (auto capture : {&DriverCore::DMXCAPTURE, &DriverCore::DMXCAPTURE2, &DriverCore::DMXDELTACAP,
                             &DriverCore::DMXDELTACAP2}) {
            std::invoke(capture, *core, &port, &startCode, &count, levels.values);
            EXPECT_GE(count, 0);
            EXPECT_LE(count, 512);
        }
        core->DMXSEND(&port, levels.values);
        Guarded<32> chars;
        core->DMXREV(&port, &count, chars.values);
        EXPECT_TRUE(levels.intact());
        EXPECT_TRUE(chars.intact());
    }
}

} // namespace
} // namespace stagora::driver::testing
