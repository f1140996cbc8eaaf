/*
 * One atomic flag marks the work as running, and a scoped guard claims it without waiting and must
 * be tested before going on.
 */
#pragma once
// Turns away a second call into an export that is still running.

#include <atomic>

namespace stagora::driver {

class BusyFlag {
public:
    // exchange returns the old value, so of threads racing on a clear flag one gets true.
    bool tryEnter() { return !busy_.exchange(true, std::memory_order_acquire); }
    void leave() { busy_.store(false, std::memory_order_release); }
    bool isSet() const { return busy_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> busy_{false};
};

class BusyGuard {
public:
    explicit BusyGuard(BusyFlag& flag) : flag_(flag.tryEnter() ? &flag : nullptr) {}
    ~BusyGuard()
    {
        // A refused guard holds null, leaving the running call's claim in place.
        if (flag_)
            flag_->leave();
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    explicit operator bool() const { return flag_ != nullptr; }

private:
    BusyFlag* flag_;
};

} // namespace stagora::driver
