#pragma once
// Whether a thread of this process is asleep: blocked on a lock, say, which
// is how a test sees that a call waits rather than that it has not begun.

#include "support/WaitUntil.h"

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace stagora::test {

inline bool ThreadSleeps(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name, which is in brackets and may hold any.
    const auto name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

// Calls `then` on a thread of its own once the thread that made this one
// sleeps: the call it makes next is waiting, say, for what `then` lets go.
// `then` runs after `seconds` at the latest, so the test never hangs.
class WhenAsleep {
public:
    explicit WhenAsleep(std::function<void()> then, double seconds = 60)
        : caller_(::gettid()), thread_([this, then = std::move(then), seconds] {
              WaitUntil([this] { return ThreadSleeps(caller_); }, seconds, std::chrono::milliseconds(1));
              then();
          })
    {
    }
    ~WhenAsleep() { thread_.join(); }
    WhenAsleep(const WhenAsleep&) = delete;
    WhenAsleep& operator=(const WhenAsleep&) = delete;

private:
    const pid_t caller_;
    std::thread thread_;
};

} // namespace stagora::test
