// The inbox as other programs reach it: through the message layer, from
// another process (the command-line sender of the test tools).

#include "ShellFakes.h"

#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInboxEndpoint.h"
#include "platform/winmsg/Hub.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

// POSIX leaves this declaration to the program. It is passed to posix_spawn so the sender inherits
// this process's environment.
extern char** environ;

using namespace stagora;

namespace {

using Strings = std::vector<std::string>;

// What the sender prints once its text has been taken.
const std::string kAnswered = std::string("sent ") + winmsg::toString(winmsg::SendStatus::Ok) + " 1\n";

// A run of the sender whose output can be watched while it runs.
class Sender {
public:
    // Any failure here leaves pid_ at -1, so started() is false. Tests assert that or let
    // runUntilDone drive the run.
    explicit Sender(const std::vector<std::string>& args)
    {
        int fds[2];
        // Both ends are close-on-exec. The copy that adddup2 makes on descriptor 1 is not, so the
        // sender holds the pipe only as its standard output.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<std::string> all{WINMSG_SEND_PATH};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of all, which must therefore be complete before this
        // loop and stay unchanged until the spawn returns.
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn leaves pid_ unspecified, so it is put back to -1. Otherwise the
        // destructor could signal an unrelated process.
        if (::posix_spawn(&pid_, WINMSG_SEND_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Reading must not block: runUntilDone has to keep pumping the hub, or a sender waiting
        // for its answer would never get it.
        out_ = fds[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Sender()
    {
        // Kills and reaps a sender that is still running, such as after a failed assertion. Once
        // done_ is set the pid has been reaped and may belong to another process.
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    bool started() const { return pid_ > 0; }
    // True when the sender has written something not read yet.
    bool hasOutput() const
    {
        // A timeout of 0 only peeks. Nothing is consumed, so a handler can ask this in the middle
        // of a pump without changing text_.
        pollfd p{out_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    // Pumps the hub until the sender ends (or a line appears when one is given).
    bool runUntilDone(winmsg::Hub& hub, const std::string& untilLine = {})
    {
        const auto t0 = std::chrono::steady_clock::now();
        while (!done_) {
            hub.pump(10);
            read();
            // Returns with the sender still alive and done_ false, so a later call can carry on to
            // its end. The text accumulates, so a line already seen matches again at once.
            if (!untilLine.empty() && text_.find(untilLine) != std::string::npos)
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                // A sender ended by a signal has no exit status and reports -1.
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(15))
                return false;
        }
        // Picks up what was written between the last read in the loop and the sender's end.
        read();
        return true;
    }
    const std::string& text() const { return text_; }
    int exitCode() const { return exitCode_; }

private:
    void read()
    {
        char buf[4096];
        // Stops at the end of the pipe (0) as well as when it is merely empty (-1), so the two
        // look the same to the caller.
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;)
            text_.append(buf, std::size_t(n));
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool done_ = false;
    int exitCode_ = -1;
    std::string text_;
};

// The order of the members matters: the endpoint is built from hub and inbox, and being last it is
// destroyed before them.
struct ProcessFixture : stagora::test::ShellFixture {
    winmsg::Hub hub;
    CommandInbox inbox{*mem, interpreter};
    CommandInboxEndpoint endpoint{hub, inbox};

    std::string handle() const { return std::to_string(endpoint.handle()); }
};

TEST(InboxProcess, CommandsRunBeforeTheSenderIsAnswered)
{
    ProcessFixture f;
    ASSERT_TRUE(f.hub.ready()) << f.hub.error();
    ASSERT_NE(f.endpoint.handle(), 0);
    const auto info = f.hub.windowInfo(f.endpoint.handle());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "OEM Message");

    Sender* running = nullptr;
    // Starts as true so that the check fails if the handler never runs.
    bool answeredBeforeRun = true;
    // Looks at the sender's pipe from inside the command. It is still empty there if the answer
    // waits for the command to finish. running must be set before the first pump.
    f.interpreter.registerHead("GRO", [&](const std::string& line, CommandOrigin origin) {
        f.handled.push_back({"GRO", line, origin, 0});
        answeredBeforeRun = running->hasOutput();
    });
    Sender gro({"--handle", f.handle(), "--text", "GRO 1 50"});
    ASSERT_TRUE(gro.started());
    running = &gro;
    ASSERT_TRUE(gro.runUntilDone(f.hub));
    EXPECT_EQ(gro.exitCode(), 0) << gro.text();
    EXPECT_EQ(gro.text(), kAnswered);
    ASSERT_EQ(f.lines(), Strings{"GRO 1 50"});
    EXPECT_EQ(f.handled[0].origin, CommandOrigin::LocalProcess);
    EXPECT_FALSE(answeredBeforeRun);

    // CUE waits for the inbox timer: the sender is answered first.
    f.record("CUE");
    Sender cue({"--handle", f.handle(), "--text", "CUE 5"});
    ASSERT_TRUE(cue.runUntilDone(f.hub));
    EXPECT_EQ(cue.text(), kAnswered);
    // The sender has ended, yet only the GRO line has run. CUE stays queued until TimerTick.
    EXPECT_EQ(f.lines().size(), 1u);
    EXPECT_TRUE(f.inbox.TimerEnabled());
    f.inbox.TimerTick();
    EXPECT_EQ(f.lines(), (Strings{"GRO 1 50", "CUE 5"}));
}

TEST(InboxProcess, StatusRepliesGoToTheAskersOwnBox)
{
    ProcessFixture f;
    ASSERT_NE(f.endpoint.handle(), 0);
    f.mem->CueNumbers[2] = 12;
    f.mem->CurrentCue = 2;
    Sender ask({"--handle", f.handle(), "--reply-box", "--text", "OCX %h"});
    ASSERT_TRUE(ask.runUntilDone(f.hub));
    EXPECT_EQ(ask.exitCode(), 0);
    // The status is taken after the run, so the two agree only while the console's state stays the
    // same. The reply line comes before the sender's own result line.
    const std::string expected = "reply: " + f.inbox.ConsoleStatus() + "\n" + kAnswered;
    EXPECT_EQ(ask.text(), expected);
    EXPECT_EQ(f.inbox.ConsoleStatus().size(), kConsoleStatusLength);

    // "OCX" alone is no query; nothing comes back.
    Sender bare({"--handle", f.handle(), "--reply-box", "--text", "OCX"});
    ASSERT_TRUE(bare.runUntilDone(f.hub));
    EXPECT_EQ(bare.text(), kAnswered);
    EXPECT_TRUE(f.mci.sent.empty());
}

// A query naming somebody else's window (another program's, or the
// console's own inbox) gets no reply there.
TEST(InboxProcess, StatusIsNeverSentToAWindowTheAskerDoesNotOwn)
{
    ProcessFixture f;
    ASSERT_NE(f.endpoint.handle(), 0);
    Sender bystander({"--serve", "Bystander", "Bystander window"});
    // The serving sender does not end by itself, so this waits only for its first line, which
    // carries the word "handle" and the window's number.
    ASSERT_TRUE(bystander.runUntilDone(f.hub, "\n"));
    std::istringstream first(bystander.text());
    std::string word;
    winmsg::Handle other = 0;
    first >> word >> other;
    ASSERT_EQ(word, "handle");
    ASSERT_GT(other, 0);

    int consoleOwnWindowHits = 0;
    const winmsg::Handle own = f.hub.createWindow("Own", "Own window", [&](const winmsg::Message&) {
        ++consoleOwnWindowHits;
        return 0;
    });
    // Three targets: another process's window, a window of this process, and the inbox itself.
    // Each asker still gets its normal answer, but no reply line.
    for (const winmsg::Handle target : {other, own, f.endpoint.handle()}) {
        Sender ask({"--handle", f.handle(), "--text", "OCX " + std::to_string(target)});
        ASSERT_TRUE(ask.runUntilDone(f.hub));
        EXPECT_EQ(ask.text(), kAnswered);
    }
    EXPECT_EQ(consoleOwnWindowHits, 0);

    // Closing the window lets the bystander end, so its text is complete when it is searched
    // below.
    Sender close({"--handle", std::to_string(other), "--close"});
    ASSERT_TRUE(close.runUntilDone(f.hub));
    ASSERT_TRUE(bystander.runUntilDone(f.hub));
    EXPECT_EQ(bystander.text().find("send 12"), std::string::npos) << bystander.text();
    EXPECT_TRUE(f.handled.empty());
    EXPECT_TRUE(f.mci.sent.empty());
}

} // namespace
