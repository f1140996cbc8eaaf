#pragma once
// Waits for another thread or process to have done something: polls a
// condition until it holds or the bound is up.

#include <chrono>
#include <functional>
#include <thread>

namespace stagora::test {

// Polls `done` every `poll` for up to `seconds`; whether it came to hold.
inline bool WaitUntil(const std::function<bool()>& done, double seconds,
                      std::chrono::microseconds poll = std::chrono::milliseconds(10))
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

} // namespace stagora::test
