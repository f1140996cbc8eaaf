#pragma once
// The frame clock that animated devices read: the time of the current frame
// and the time since the one before, in milliseconds of the system's tick
// count. The renderer advances it once at the start of every frame.
//
// The tick count wraps after 49.7 days, and an interval taken as a signed
// number turns negative after 24.8 days; every difference of clock times is
// therefore taken in unsigned 32-bit arithmetic, which survives the wrap.

#include <cstdint>

namespace stagora::vis {

struct CFrameClock {
    std::uint32_t FrameTime = 0;
    std::uint32_t FrameInterval = 0;

    void Advance(std::uint32_t tickCount)
    {
        FrameInterval = tickCount - FrameTime;
        FrameTime = tickCount;
    }
    // Milliseconds from an earlier frame time to the current one.
    std::uint32_t Since(std::uint32_t earlier) const { return FrameTime - earlier; }
};

// The clock of the whole run.
CFrameClock& FrameClock();

} // namespace stagora::vis
