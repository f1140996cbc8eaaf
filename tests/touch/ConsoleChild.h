#pragma once
// A console inbox in another process: a forked child hosts the shell's real
// command inbox and its message-layer endpoint over a show memory the test
// sets up, and reports every command line it runs through a pipe.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInboxEndpoint.h"
#include "platform/winmsg/Hub.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stagora::test {

class ConsoleChild {
public:
    // How the inbox tells where a line comes from (every line a local
    // process's when not given); with it, each reported line ends with
    // " [Remote]" or " [Local]".
    using OriginRule = std::function<CommandOrigin(const winmsg::Hub&, const winmsg::Message&)>;

    // whileRunning runs in the console for each line before it is reported
    // (a line that keeps the console busy, as one showing a box does: such a
    // box lets the console's events run through its hub).
    using LineWork = std::function<void(const std::string&, winmsg::Hub&)>;

    explicit ConsoleChild(const std::function<void(ShowMemory&)>& setup = {}, OriginRule originOf = {},
                          LineWork whileRunning = {})
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            RunChild(fds[1], setup, originOf, whileRunning);
            ::_exit(0);
        }
        ::close(fds[1]);
        out_ = fds[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
        // The first line names the inbox's handle.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (text_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            ::poll(&p, 1, 100);
            read();
        }
        if (text_.rfind("handle ", 0) == 0)
            handle_ = std::stol(text_.substr(7));
        text_.erase(0, text_.find('\n') + 1);
    }
    ~ConsoleChild() { stop(); }
    ConsoleChild(const ConsoleChild&) = delete;
    ConsoleChild& operator=(const ConsoleChild&) = delete;

    long handle() const { return handle_; }
    // Holds the console still (as a show load does) and lets it go on.
    void hold(bool still) const
    {
        if (pid_ > 0)
            ::kill(pid_, still ? SIGSTOP : SIGCONT);
    }
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
        }
    }
    // The command lines the console has run so far.
    std::vector<std::string> lines()
    {
        read();
        std::vector<std::string> out;
        for (std::size_t start = 0, end; (end = text_.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text_.substr(start, end - start));
        return out;
    }

private:
    class Runner : public CommandRunner {
    public:
        Runner(ShowMemory& mem, winmsg::Hub& hub, int fd, bool tellOrigin, LineWork work)
            : mem_(mem), hub_(hub), fd_(fd), tellOrigin_(tellOrigin), work_(std::move(work))
        {
        }
        void RunCommand(const std::string& line, CommandOrigin origin) override
        {
            if (work_)
                work_(line, hub_);
            if (line == "Chaser8 OFF")
                mem_.ChaserRunning[8] = 0;
            std::string report = line;
            if (tellOrigin_)
                report += origin == CommandOrigin::Remote ? " [Remote]" : " [Local]";
            report += "\n";
            [[maybe_unused]] const ssize_t n = ::write(fd_, report.data(), report.size());
        }

    private:
        ShowMemory& mem_;
        winmsg::Hub& hub_;
        int fd_;
        bool tellOrigin_;
        LineWork work_;
    };

    static void RunChild(int fd, const std::function<void(ShowMemory&)>& setup, const OriginRule& originOf,
                         const LineWork& whileRunning)
    {
        winmsg::Hub hub;
        auto mem = std::make_unique<ShowMemory>();
        if (setup)
            setup(*mem);
        Runner runner(*mem, hub, fd, bool(originOf), whileRunning);
        CommandInbox inbox(*mem, runner);
        CommandInboxEndpoint endpoint(hub, inbox);
        if (originOf)
            endpoint.originOf = [&hub, &originOf](const winmsg::Message& m) { return originOf(hub, m); };
        const std::string first = "handle " + std::to_string(endpoint.handle()) + "\n";
        if (::write(fd, first.data(), first.size()) < 0)
            return;
        while (::getppid() != 1) {
            hub.pump(20);
            while (inbox.TimerEnabled())
                inbox.TimerTick();
        }
    }

    void read()
    {
        char buf[4096];
        for (ssize_t n; out_ >= 0 && (n = ::read(out_, buf, sizeof buf)) > 0;)
            text_.append(buf, std::size_t(n));
    }

    pid_t pid_ = -1;
    int out_ = -1;
    long handle_ = 0;
    std::string text_;
};

} // namespace stagora::test
