// A second console reports each cue it plays to the first one's inbox. A
// first console held still (a show load, say) never holds the second, and
// gets every report later, once, in order.

#include "StartedConsole.h"

#include "dmx/showfile/HandOffInboxCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace stagora;

namespace {

// The first console's inbox in a forked process, which writes each text it
// is given to a pipe.
class FirstConsole {
public:
    FirstConsole()
    {
        int lines[2], handle[2];
        if (::pipe(lines) != 0 || ::pipe(handle) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(lines[0]);
            ::close(handle[0]);
            {
                winmsg::Hub hub;
                const winmsg::Handle h = hub.createWindow(
                    "TextBox", kConsoleInboxTitle,
                    [&](const winmsg::Message& m) {
                        const std::string line = m.text + "\n";
                        [[maybe_unused]] const ssize_t n = ::write(lines[1], line.data(), line.size());
                        return std::int32_t(1);
                    },
                    false);
                [[maybe_unused]] const ssize_t n = ::write(handle[1], &h, sizeof h);
                for (;;)
                    hub.pump(1000);
            }
            ::_exit(0);
        }
        ::close(lines[1]);
        ::close(handle[1]);
        if (::read(handle[0], &handle_, sizeof handle_) != sizeof handle_)
            handle_ = 0;
        ::close(handle[0]);
        out_ = lines[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~FirstConsole()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    winmsg::Handle handle() const { return handle_; }
    void hold(bool still) const { ::kill(pid_, still ? SIGSTOP : SIGCONT); }
    const std::string& text()
    {
        char buf[4096];
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;)
            text_.append(buf, std::size_t(n));
        return text_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    winmsg::Handle handle_ = 0;
    std::string text_;
};

TEST(FirstConsoleReports, AFirstConsoleHeldStillGetsEveryCueLaterInOrder)
{
    FirstConsole first;
    ASSERT_NE(first.handle(), 0);
    test::StartedConsole c;
    c.mem().FirstInstanceWindow = first.handle();

    // Cues the show does not have: no fade starts, and so no report of the
    // crossfade engine's own comes between them.
    constexpr int kFirst = 1001, kLast = 1600;
    std::string expected;
    first.hold(true);
    const auto start = std::chrono::steady_clock::now();
    for (int n = kFirst; n <= kLast; ++n) {
        c.run("CUE " + std::to_string(n));
        expected += "Cue " + std::to_string(n) + "\n";
    }
    // Waiting for the held console would cost a send or write bound (2 s or
    // more) for each cue beyond what its socket holds: minutes, not seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the held console held this one";
    c.runFor(0.5);
    first.hold(false);
    const auto ours = [&] {
        const std::string& text = first.text();
        const std::size_t from = text.find("Cue " + std::to_string(kFirst) + "\n");
        return from == std::string::npos ? std::string() : text.substr(from);
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ours().size() < expected.size() && std::chrono::steady_clock::now() < until) {
        c.runFor(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ours(), expected);
}

} // namespace
