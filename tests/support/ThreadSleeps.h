#pragma once
// Whether a thread of this process is asleep: blocked on a lock, say, which
// is how a test sees that a call waits rather than that it has not begun.

#include <fstream>
#include <string>

#include <sys/types.h>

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

} // namespace stagora::test
