/*
 * Starts child programs, signals them and reaps them through one map that Start, Runs, End and a
 * background thread share under mutex_. Start adds an entry; End sends SIGTERM or brings its
 * deadline closer, and reapLoop carries out what falls due. A child is reaped and its entry erased
 * under one hold of the lock, so an id found in the map can't have passed to another process.
 */
#include "platform/process/ChildPrograms.h"
#include "platform/process/ProgramStart.h"

#include <cerrno>
#include <csignal>

#include <sys/wait.h>

namespace stagora::process {

namespace {

using Clock = std::chrono::steady_clock;

// Reaped now, or not ours to wait for: either way no longer a child here.
bool Ended(pid_t id)
{
    // waitpid gives 0 while the child still runs. A true result may have used up the id, so
    // callers erase the entry before they unlock.
    int status = 0;
    const pid_t r = ::waitpid(id, &status, WNOHANG);
    return r == id || (r < 0 && errno == ECHILD);
}

} // namespace

ChildPrograms::ChildPrograms(double killBoundSeconds)
    : killBound_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(killBoundSeconds)))
{
}

ChildPrograms::~ChildPrograms()
{
    {
        std::lock_guard lock(mutex_);
        const Time now = Clock::now();
        for (auto& [id, child] : children_)
            if (child.killAt == Time::max())
                terminateLocked(id, child, now);
        // Set under the lock, so the loop can't miss it between testing its condition and waiting.
        // The loop returns only once the map is empty too, so the join lasts until the last child
        // is reaped.
        stopping_ = true;
    }
    wake_.notify_all();
    if (reaper_.joinable())
        reaper_.join();
}

pid_t ChildPrograms::Start(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder)
{
    std::lock_guard lock(mutex_);
    const pid_t id = StartChild({program, args, workingFolder, true});
    if (id <= 0)
        return 0;
    children_[id] = Child{};
    if (!reaper_.joinable())
        reaper_ = std::thread([this] { reapLoop(); });
    wake_.notify_all();
    return id;
}

bool ChildPrograms::Runs(pid_t id)
{
    std::lock_guard lock(mutex_);
    const auto found = children_.find(id);
    if (found == children_.end())
        return false;
    if (!Ended(id))
        return true;
    children_.erase(found);
    return false;
}

void ChildPrograms::End(pid_t id, double graceSeconds)
{
    {
        std::lock_guard lock(mutex_);
        const auto found = children_.find(id);
        if (found == children_.end())
            return;
        Child& child = found->second;
        const Time now = Clock::now();
        if (graceSeconds <= 0) {
            // A child already sent SIGTERM keeps its kill time: repeated calls neither signal it
            // again nor put the kill off.
            if (child.killAt == Time::max())
                terminateLocked(id, child, now);
        } else {
            const Time at = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(graceSeconds));
            // A deadline can only come closer: with SIGTERM due at 3 s, a call at 1 s with a grace
            // of 10 gives 11 and changes nothing.
            if (at < child.termAt)
                child.termAt = at;
        }
    }
    wake_.notify_all();
}

// Called with the lock held, so the child cannot have been reaped: its id
// still names it.
void ChildPrograms::terminateLocked(pid_t id, Child& child, Time now)
{
    ::kill(id, SIGTERM);
    child.termAt = now;
    child.killAt = now + killBound_;
}

void ChildPrograms::reapLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const Time now = Clock::now();
        bool ending = false;
        for (auto it = children_.begin(); it != children_.end();) {
            Child& child = it->second;
            if (Ended(it->first)) {
                it = children_.erase(it);
                continue;
            }
            // SIGKILL is repeated on each pass until the child is reaped. With a grace of 2 s and
            // a bound of 3 s, SIGTERM goes at about 2 s and SIGKILL at about 5 s.
            if (child.killAt != Time::max() && now >= child.killAt)
                ::kill(it->first, SIGKILL);
            else if (child.killAt == Time::max() && now >= child.termAt)
                terminateLocked(it->first, child, now);
            ending = ending || child.termAt != Time::max();
            ++it;
        }
        if (stopping_ && children_.empty())
            return;
        if (children_.empty())
            wake_.wait(lock, [this] { return stopping_ || !children_.empty(); });
        else
            // A child being ended is looked at often; one that just runs is
            // reaped a moment after it ends.
            wake_.wait_for(lock, ending ? std::chrono::milliseconds(20) : std::chrono::milliseconds(200));
    }
}

} // namespace stagora::process
