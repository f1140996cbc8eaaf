#pragma once
// The message layer's command-line sender of the test tools, started as a
// companion program would send: a text for one window.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace stagora::test {

// Its pid; -1 when it could not be started.
inline pid_t StartSender(const char* path, long handle, const std::string& text)
{
    std::vector<std::string> args{path, "--handle", std::to_string(handle), "--text", text};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, path, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

} // namespace stagora::test
