#pragma once
// Programs this one started as its children, each ended only by the id its
// start gave. A child is reaped here as soon as it ends, by a thread of its
// own, so no wait ever falls on the caller; until it is reaped its id
// cannot name another process, which makes the signals sent safe.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace stagora::process {

class ChildPrograms {
public:
    // killBoundSeconds: how long a child told to end by SIGTERM has before it is killed.
    explicit ChildPrograms(double killBoundSeconds = 3.0);
    // No child outlives its starter: what still runs is ended as by
    // End(id, 0), a grace given cut short; returns once all are reaped.
    ~ChildPrograms();
    ChildPrograms(const ChildPrograms&) = delete;
    ChildPrograms& operator=(const ChildPrograms&) = delete;

    // Starts the program without a shell, with this program's environment,
    // in workingFolder (empty: this program's), its input from /dev/null,
    // as StartChild does (ProgramStart.h). Its process id, 0 when it could
    // not start.
    pid_t Start(const std::string& program, const std::vector<std::string>& args,
                const std::string& workingFolder);
    // Whether a child started here has not ended yet.
    bool Runs(pid_t id);
    // Ends a child started here, returning at once: SIGTERM after
    // graceSeconds (at once for 0) unless it has ended by then, a kill when
    // it still runs the bound after that. An id not of a running child of
    // this object is left alone.
    void End(pid_t id, double graceSeconds = 0);

private:
    using Time = std::chrono::steady_clock::time_point;
    struct Child {
        Time termAt = Time::max(); // when SIGTERM goes
        Time killAt = Time::max(); // when SIGKILL goes
    };
    void reapLoop();
    void terminateLocked(pid_t id, Child& child, Time now);

    const std::chrono::steady_clock::duration killBound_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<pid_t, Child> children_;
    bool stopping_ = false;
    std::thread reaper_;
};

} // namespace stagora::process
