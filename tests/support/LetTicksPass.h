#pragma once
// Lets ticks of a timer pass: a timer that goes on after it was stopped
// ticks about as soon as a new timer of the same period does, so waiting for
// `n` ticks of one shows the other had its chances, however loaded the
// machine (a fixed sleep would be too short there).

#include "platform/mmtimer/MmTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "support/WaitUntil.h"

namespace stagora::test {

inline void LetTicksPass(std::uint32_t periodMs, std::size_t n)
{
    MmTimerService witness;
    std::atomic<std::size_t> ticks{0};
    const auto id = witness.startPeriodic(periodMs, [&](const MmTimerTick&) { ++ticks; });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= n; }, 60)) << "the witness timer never ticked " << n << " times";
    witness.stop(id);
}

} // namespace stagora::test
