// The compute-only port keeps a bounded memory: a caller that passes a fresh
// output array on every call makes the library allocate nothing, and the
// memory of the array used longest ago is the one given to a new array.
#include "MergeFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace stagora::driver::testing {
namespace {

class ComputeOnlyMemoryTest : public MergeFixture {};

TEST_F(ComputeOnlyMemoryTest, AFreshOutputArrayPerCallAllocatesNothing)
{
    type[0] = 20;
    layers[Crossfade][0] = 100;
    std::vector<uint8_t> arrays(2000 * 512);
    const long before = allocations.load();
    for (int n = 0; n < 2000; ++n)
        send(kComputeOnlyPort, 1, 1, &arrays[512 * std::size_t(n)]);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(arrays[512 * 1999], 100);
}

// Four universes (and a few more arrays) keep their own memory side by side;
// one array more and the one used longest ago starts again as if the library
// were just loaded.
TEST_F(ComputeOnlyMemoryTest, TheArrayUsedLongestAgoGivesUpItsMemory)
{
    type.fill(60); // latest non-zero: holds the last result while all are 0
    layers[Crossfade][0] = 100;
    std::vector<uint8_t> arrays((kComputeOnlyMemories + 1) * 512);
    auto at = [&](int n) { return &arrays[512 * std::size_t(n)]; };
    for (int n = 0; n < kComputeOnlyMemories; ++n)
        send(kComputeOnlyPort, 1, 1, at(n));
    layers[Crossfade][0] = 0;
    // Array 0 used again: the youngest now; array 1 is the oldest.
    send(kComputeOnlyPort, 1, 1, at(0));
    EXPECT_EQ(at(0)[0], 100);
    send(kComputeOnlyPort, 1, 1, at(kComputeOnlyMemories));
    EXPECT_EQ(at(kComputeOnlyMemories)[0], 0) << "a reused memory starts empty";
    for (int n = 2; n < kComputeOnlyMemories; ++n) {
        send(kComputeOnlyPort, 1, 1, at(n));
        EXPECT_EQ(at(n)[0], 100) << "array " << n;
    }
    send(kComputeOnlyPort, 1, 1, at(1));
    EXPECT_EQ(at(1)[0], 0) << "array 1 lost its memory to the newest";
}

} // namespace
} // namespace stagora::driver::testing
