#pragma once
// A private JACK server with the dummy driver for the MIDI tests: no sound
// card, no other user's server. Clients of this process and of the programs
// it starts afterwards find it through JACK_DEFAULT_SERVER.

#include "platform/midi/JackClientLock.h"
#include "platform/midi/MidiOut.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stagora::test {

// Starts a program with arguments; the pid, or 0. quiet: its output is
// dropped; output: a file that takes its output and errors instead.
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args, bool quiet = false,
                          const std::string& output = {})
{
    std::vector<char*> argv;
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet || !output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

// Ends a process this test started, and reaps it.
inline void EndProgram(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    // A JACK server given time to go leaves no entry behind in the shared registry.
    for (int i = 0; i < 1000 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = 0;
}

// Whether the process has ended (reaped here).
inline bool ProgramEnded(pid_t& pid)
{
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        return true;
    }
    return pid <= 0;
}

class JackServer {
public:
    JackServer()
    {
        // A name of its own each time: a server of this process that ended
        // a moment ago may still be going away.
        static int started = 0;
        name_ = "stagora-test-" + std::to_string(::getpid()) + "-" + std::to_string(++started);
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // A server starting or ending makes or removes the user's shared
        // metadata files that every JACK client maps as it opens, with any
        // server or none: a client opening meanwhile can die of SIGBUS. The
        // suite's clients open under this lock, so the server starts and
        // ends under it too.
        midi::JackClientLock lock;
        // A busy machine must not make the server drop a slow client: a
        // long client timeout and a long period.
        pid_ = SpawnProgram(
            "jackd", {"-n", name_, "--no-realtime", "-t", "20000", "-d", "dummy", "-r", "48000", "-p", "1024"}, true);
        if (pid_ == 0)
            return;
        // A starved machine may take long to bring the server up: waited
        // for, up to a bound that only ends a start that never comes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!ok_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (ProgramEnded(pid_))
                return;
            ok_ = midi::JackServerRuns();
        }
    }
    ~JackServer()
    {
        {
            midi::JackClientLock lock;
            EndProgram(pid_);
        }
        ::unsetenv("JACK_DEFAULT_SERVER");
        // A server that ends with clients still on it leaves their semaphores
        // behind: each run of the tests would add to /dev/shm.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("jack_sem.", 0) == 0 && file.find("_" + name_ + "_") != std::string::npos)
                std::filesystem::remove(entry.path(), ec);
        }
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = 0;
    bool ok_ = false;
};

// One server for every test of a program: a process's JACK clients should
// not move from one server to the next.
inline JackServer& SharedJackServer()
{
    static JackServer server;
    return server;
}

} // namespace stagora::test
