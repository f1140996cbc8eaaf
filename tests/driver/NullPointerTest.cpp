// A null pointer in any argument of any export makes the call do nothing: no
// hardware access, no record changed, no argument written. Each call runs in
// a child process, so a crash fails the case without ending the suite.
#include "DriverFixture.h"

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace stagora::driver::testing {
namespace {

// Every argument of a call points somewhere into here.
struct Arena {
    int32_t port = 0;
    std::vector<int32_t> ints = std::vector<int32_t>(2048 * 21, 100);
    std::vector<uint8_t> bytes = std::vector<uint8_t>(512 * 3, 0x22);
    bool operator==(const Arena&) const = default;
};

template <class P>
P pointerFor(Arena& a, size_t k)
{
    using T = std::remove_const_t<std::remove_pointer_t<P>>;
    if constexpr (std::is_same_v<T, uint8_t>)
        return a.bytes.data() + 512 * (k % 3);
    else
        return k == 0 ? &a.port : a.ints.data() + 2048 * k;
}

template <class... P, size_t... I>
void callWithNull(DriverCore& core, void (DriverCore::*fn)(P...), size_t nullAt, Arena& a,
                  std::index_sequence<I...>)
{
    (core.*fn)((I == nullAt ? P(nullptr) : pointerFor<P>(a, I))...);
}

class NullPointerTest : public DriverFixture {
protected:
    NullPointerTest()
    {
        adapter();
        card();
        init(kLpt1);
        init(kCard);
    }

    std::vector<InterfaceSlot> records() const
    {
        std::vector<InterfaceSlot> all;
        for (int i = 0; i < kParallelSlotCount; ++i)
            all.push_back(core->parallelSlot(i));
        for (int i = 0; i < kCardSlotCount; ++i)
            all.push_back(core->cardSlot(i));
        all.push_back(core->computeOnlySlot());
        return all;
    }

    // In a child: the call with argument k null on each kind of interface,
    // then exit 0 only when nothing at all has changed.
    template <class... P>
    void expectNothingDone(void (DriverCore::*fn)(P...), const char* name)
    {
        for (size_t k = 0; k < sizeof...(P); ++k) {
            EXPECT_EXIT(
                {
                    bool untouched = true;
                    bus->setTracing(true);
                    for (int32_t port : {kLpt1, kCard, kComputeOnlyPort}) {
                        Arena arena;
                        arena.port = port;
                        const Arena before = arena;
                        const auto recordsBefore = records();
                        callWithNull(*core, fn, k, arena, std::index_sequence_for<P...>{});
                        untouched = untouched && arena == before && records() == recordsBefore;
                    }
                    std::_Exit(untouched && bus->trace().empty() ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), "")
                << name << " argument " << k + 1 << " null";
        }
    }
};

#define EXPECT_NULLS_IGNORED(fn) expectNothingDone(&DriverCore::fn, #fn)

TEST_F(NullPointerTest, RegistrationIdentityAndVersion)
{
    EXPECT_NULLS_IGNORED(DMXINIT);
    EXPECT_NULLS_IGNORED(DMXSENSE);
    EXPECT_NULLS_IGNORED(DMXIDENT);
    EXPECT_NULLS_IGNORED(DMXREV);
    EXPECT_NULLS_IGNORED(DMXDEMO);
    EXPECT_NULLS_IGNORED(LIBVER);
}

TEST_F(NullPointerTest, TransmitModeAndTiming)
{
    EXPECT_NULLS_IGNORED(DMXDRIVE);
    EXPECT_NULLS_IGNORED(DMXDRIVE2);
    EXPECT_NULLS_IGNORED(DMXSTANDARD);
    EXPECT_NULLS_IGNORED(DMXRELAX);
}

TEST_F(NullPointerTest, SendsAndCaptures)
{
    EXPECT_NULLS_IGNORED(DMXSEND);
    EXPECT_NULLS_IGNORED(DMXSEND2);
    EXPECT_NULLS_IGNORED(DMXCAPTURE);
    EXPECT_NULLS_IGNORED(DMXCAPTURE2);
    EXPECT_NULLS_IGNORED(DMXDELTACAP);
    EXPECT_NULLS_IGNORED(DMXDELTACAP2);
}

TEST_F(NullPointerTest, PatchedSends)
{
    EXPECT_NULLS_IGNORED(DMXPTCHSD);
    EXPECT_NULLS_IGNORED(DMXPTCHSD2);
    EXPECT_NULLS_IGNORED(DMXPTCSND);
    EXPECT_NULLS_IGNORED(DMXPTCSND2);
}

// The same calls with every pointer given do change something, so the
// checks above can tell a call that ran from one that did nothing.
TEST_F(NullPointerTest, WithEveryPointerGivenTheSendsDoWork)
{
    Arena arena;
    arena.port = kCard;
    const Arena before = arena;
    callWithNull(*core, &DriverCore::DMXPTCHSD, 99, arena, std::make_index_sequence<20>{});
    EXPECT_NE(arena, before);
    EXPECT_EQ(card().peek(0x200), 100);
    bus->setTracing(true);
    callWithNull(*core, &DriverCore::DMXPTCSND2, 99, arena, std::make_index_sequence<11>{});
    EXPECT_FALSE(bus->trace().empty());
}

} // namespace
} // namespace stagora::driver::testing
