#include "platform/mmtimer/MmTimer.h"

#include <system_error>
#include <utility>

namespace stagora {

namespace {

class SteadyTimerClock final : public TimerClock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   time_point deadline) override
    {
        cv.wait_until(lock, deadline);
    }
};

}  // namespace

TimerClock& steadyTimerClock()
{
    static SteadyTimerClock clock;
    return clock;
}

struct MmTimerService::Timer {
    MmTimerId id = 0;
    bool periodic = false;
    std::chrono::nanoseconds period{};  // the delay of a one-shot timer
    TimerClock::time_point start;
    MmTimerCallback callback;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
};

MmTimerService::MmTimerService(TimerClock& clock) : clock_(clock) {}

MmTimerService::~MmTimerService()
{
    std::map<MmTimerId, Entry> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all.swap(timers_);
    }
    for (auto& [id, entry] : all) {
        {
            std::lock_guard<std::mutex> lock(entry.timer->mutex);
            entry.timer->stopping = true;
        }
        entry.timer->wake.notify_all();
    }
    for (auto& [id, entry] : all) {
        if (entry.thread.get_id() == std::this_thread::get_id())
            entry.thread.detach();
        else if (entry.thread.joinable())
            entry.thread.join();
    }
}

MmTimerId MmTimerService::startPeriodic(std::uint32_t periodMs, MmTimerCallback callback)
{
    if (periodMs == 0)
        return 0;
    return start(periodMs, true, std::move(callback));
}

MmTimerId MmTimerService::startOnce(std::uint32_t delayMs, MmTimerCallback callback)
{
    return start(delayMs, false, std::move(callback));
}

MmTimerId MmTimerService::start(std::uint32_t periodMs, bool periodic, MmTimerCallback callback)
{
    if (!callback)
        return 0;
    auto timer = std::make_shared<Timer>();
    timer->periodic = periodic;
    timer->period = std::chrono::milliseconds(periodMs);
    timer->callback = std::move(callback);

    // The entry is in the table before its thread can run, so a one-shot
    // timer that fires at once still finds itself there to be forgotten.
    std::lock_guard<std::mutex> lock(mutex_);
    MmTimerId id = nextId_;
    while (id == 0 || timers_.count(id) != 0)
        ++id;
    nextId_ = id + 1;
    timer->id = id;
    timer->start = clock_.now();
    try {
        std::thread thread([this, timer] { run(timer); });
        timers_[id] = Entry{timer, std::move(thread)};
    } catch (const std::system_error&) {
        return 0;
    }
    return id;
}

bool MmTimerService::stop(MmTimerId id)
{
    Entry entry;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end())
            return false;
        entry = std::move(it->second);
        timers_.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(entry.timer->mutex);
        entry.timer->stopping = true;
    }
    entry.timer->wake.notify_all();
    if (entry.thread.get_id() == std::this_thread::get_id())
        entry.thread.detach();  // called from the callback: the thread ends after it
    else if (entry.thread.joinable())
        entry.thread.join();
    return true;
}

std::size_t MmTimerService::activeCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.size();
}

void MmTimerService::run(const std::shared_ptr<Timer>& timer)
{
    std::unique_lock<std::mutex> lock(timer->mutex);
    std::int64_t k = 1;
    bool fired = false;
    while (!timer->stopping) {
        auto deadline = timer->start + timer->period * k;
        const auto now = clock_.now();
        if (now < deadline) {
            clock_.waitUntil(lock, timer->wake, deadline);
            continue;
        }
        if (timer->periodic && now - deadline >= timer->period) {
            // The next tick is due as well: one tick stands for all that
            // were missed, on the latest grid point passed.
            k = (now - timer->start) / timer->period;
            deadline = timer->start + timer->period * k;
        }
        const MmTimerTick tick{timer->id, static_cast<std::uint64_t>(k), deadline, now};
        lock.unlock();
        try {
            timer->callback(tick);
        } catch (...) {
            // A failing tick must not end the process; the next one runs.
        }
        lock.lock();
        if (!timer->periodic) {
            fired = true;
            break;
        }
        ++k;
    }
    // A stopped timer's thread belongs to whoever stopped it; only a one-shot
    // timer that fired on its own takes itself out of the table.
    const bool forget = fired && !timer->stopping;
    lock.unlock();
    if (forget)
        forgetFiredOnce(timer->id);
}

void MmTimerService::forgetFiredOnce(MmTimerId id)
{
    Entry entry;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end())
            return;  // stop() has it and joins this thread
        entry = std::move(it->second);
        timers_.erase(it);
    }
    entry.thread.detach();
}

MmTimerService& mmTimers()
{
    static MmTimerService service;
    return service;
}

}  // namespace stagora
