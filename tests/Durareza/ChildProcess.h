#pragma once
// Another program run by a test: started without a shell, with the test's
// environment plus a few settings, and killed if the test ends first.

#include "support/WaitUntil.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stagora::test {

class ChildProcess {
public:
    // extraEnv: "NAME=value" entries that go before the inherited ones;
    // workingFolder: where it starts (empty: the test's own).
    ChildProcess(std::vector<std::string> argv, const std::vector<std::string>& extraEnv = {},
                 const std::string& outputFile = "/dev/null", const std::string& workingFolder = {})
    {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> args, envp;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess()
    {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Asks it to end, as a logout or kill does.
    void terminate()
    {
        if (running())
            ::kill(pid_, SIGTERM);
    }
    bool running()
    {
        if (pid_ <= 0 || exited_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            // Ended by a signal: 128 + its number, as a shell says.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !exited_;
    }
    // Waits up to `seconds` for the program to end; its exit code, or -2.
    int waitExit(double seconds)
    {
        if (!WaitUntil([this] { return !running(); }, seconds))
            return -2;
        return exitCode_;
    }

    // True while process pid has SIGTERM, SIGINT and SIGHUP blocked in its
    // main thread (as a program does from the first line of its main until
    // it listens for them).
    static bool HoldsExitSignals(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0) {
                const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
                const unsigned long long three = (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
                return (blocked & three) == three;
            }
        return false;
    }

    // Holds a program of the suite at the first line of its main, its exit
    // signals held, until released: give it env() and wait until reached().
    class StartGate {
    public:
        // path: where the gate's pipe goes (a file not yet there).
        explicit StartGate(std::string path) : path_(std::move(path)) { ::mkfifo(path_.c_str(), 0600); }
        ~StartGate()
        {
            release();
            ::unlink(path_.c_str());
        }
        StartGate(const StartGate&) = delete;
        StartGate& operator=(const StartGate&) = delete;

        std::string env() const { return "STAGORA_START_GATE=" + path_; }
        // Waits up to `seconds` until a program waits at the gate; from then
        // on it waits there until release().
        bool reached(double seconds)
        {
            return test::WaitUntil([this] { return (fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
                             seconds);
        }
        void release()
        {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = -1;
        }

    private:
        std::string path_;
        int fd_ = -1;
    };

    // Signals ignored by the test while it starts a program, as nohup or a
    // script's background job leaves them for the program it starts.
    class Ignoring {
    public:
        explicit Ignoring(std::vector<int> signals) : signals_(std::move(signals)), before_(signals_.size())
        {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            for (std::size_t i = 0; i < signals_.size(); ++i)
                ::sigaction(signals_[i], &ignore, &before_[i]);
        }
        ~Ignoring()
        {
            for (std::size_t i = 0; i < signals_.size(); ++i)
                ::sigaction(signals_[i], &before_[i], nullptr);
        }
        Ignoring(const Ignoring&) = delete;
        Ignoring& operator=(const Ignoring&) = delete;

    private:
        std::vector<int> signals_;
        std::vector<struct sigaction> before_;
    };

    // Whether signal `number` still waits to be taken by process pid.
    static bool SignalPending(pid_t pid, int number)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        bool pending = false;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
                pending = pending || ((std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1) != 0;
        return pending;
    }

    // Polls `done` every 10 ms for up to `seconds`.
    static bool WaitUntil(const std::function<bool()>& done, double seconds)
    {
        return test::WaitUntil(done, seconds);
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};

} // namespace stagora::test
