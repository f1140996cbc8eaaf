// The command inbox of a started console at its limits: many programs
// posting while the console is held still, lines of different kinds in one
// tick, and a second console that ends while the first runs on.

#include "StartedConsole.h"

#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/CommandInboxEndpoint.h"
#include "dmx/showfile/HandOffIni.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace stagora;

namespace {

std::int64_t MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// A message layer inside folder, for consoles that must see only each
// other: the program's layer may hold consoles of other tests or runs,
// which would rightly count as consoles running on.
winmsg::HubOptions OwnLayer(const test::TempFolder& folder)
{
    winmsg::HubOptions layer;
    layer.dir = folder.path() + "/layer";
    return layer;
}

constexpr int kChannels = 484;
constexpr int kLinesPerClient = 600;

// Line k of a client: channels 1-484 at 20 %, then the first 116 at 40 %.
std::string ClientLine(int k)
{
    const int channel = k % kChannels + 1;
    return "CNL " + std::to_string(channel) + " " + (k < kChannels ? "20" : "40");
}

// A program that posts "CUE 1" and its 600 lines to the inbox as fast as
// the console takes them, offering a refused line again, and counts the
// lines taken in `posted` (shared with the test); ends with 0 once every
// line was taken.
pid_t StartPostingClient(long inbox, std::atomic<int>& posted)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    int code = 1;
    {
        winmsg::Hub hub;
        std::vector<std::string> lines{"CUE 1"};
        for (int k = 0; k < kLinesPerClient; ++k)
            lines.push_back(ClientLine(k));
        std::size_t next = 0;
        const auto t0 = std::chrono::steady_clock::now();
        while (next < lines.size() && MsSince(t0) < 60000) {
            if (hub.postText(winmsg::Handle(inbox), lines[next], 0, 0)) {
                ++next;
                ++posted;
            } else
                hub.pump(2);
        }
        // Until the console has read the last of them.
        while (hub.unread(winmsg::Handle(inbox)) > 0 && MsSince(t0) < 60000)
            hub.pump(2);
        code = next == lines.size() ? 0 : 2;
    }
    ::_exit(code);
}

// Eight programs each post "CUE 1" and 600 channel lines while the console
// is held still, until they have posted twice what the inbox's queue holds.
// The queue fills up on the way; nothing is dropped, and once the console
// catches up every channel stands at the level its last line gave it.
TEST(InboxLimits, LinesPostedWhileTheConsoleIsHeldAllRunOnceItCatchesUp)
{
    test::StartedConsole c;
    const long inbox = c.console().inboxHandle();
    ASSERT_GT(inbox, 0);
    // A count the clients share with the test.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* posted = new (shared) std::atomic<int>(0);
    std::vector<pid_t> clients;
    for (int i = 0; i < 8; ++i)
        clients.push_back(StartPostingClient(inbox, *posted));
    // Held: the console reads nothing.
    const int enough = int(2 * CommandInbox::kMaxPending);
    EXPECT_TRUE(test::WaitUntil([&] { return *posted >= enough; }, 60)) << *posted << " lines posted";

    bool sawFull = false;
    std::vector<int> codes;
    const auto t0 = std::chrono::steady_clock::now();
    while (MsSince(t0) < 60000) {
        c.rig->hub.pump(1);
        sawFull = sawFull || c.console().inbox().Full();
        c.runFor(0.005);
        for (auto it = clients.begin(); it != clients.end();) {
            int status = 0;
            if (::waitpid(*it, &status, WNOHANG) == *it) {
                codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
        if (clients.empty() && !c.console().inbox().TimerEnabled())
            break;
    }
    for (pid_t pid : clients) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    EXPECT_EQ(codes, std::vector<int>(8, 0)) << "every client's lines were taken";
    EXPECT_TRUE(sawFull) << "the queue never reached its bound";
    // Cue 1's fade (3 s) ends.
    c.runFor(4, [&] { c.rig->hub.pump(0); });
    int wrong = 0;
    for (int ch = 1; ch <= kChannels; ++ch) {
        const int expected = ch <= kLinesPerClient - kChannels ? 102 : 51;
        if (c.mem().PresetA[ch] != expected || c.mem().OutputLayer[ch] != expected)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "channel 1: " << int(c.mem().PresetA[1]) << ", channel 484: " << int(c.mem().PresetA[484]);
}

// "CUE 2" and a macro line in one tick: both run, in the order they came.
TEST(InboxLimits, ACueAndAMacroInOneTickBothRun)
{
    test::StartedConsole c;
    const std::string macro = c.macro("step.ovl", "CNL 21 50\r\n");
    c.console().inbox().SetText("CUE 2");
    c.console().inbox().SetText("MACRO " + macro);
    c.runFor(6);
    EXPECT_EQ(c.mem().CurrentCue, 2);
    EXPECT_EQ(c.mem().PresetA[21], 128) << "the macro ran";
    EXPECT_EQ(c.mem().PresetA[1], 255) << "cue 2 is on stage";
}

// A second console started while the first runs, and ended before it: the
// hand-off file names the first console's inbox again, so the companion
// programs still reach it; when the first ends too, it names none.
TEST(InboxLimits, TheFirstConsoleIsStillNamedAfterASecondOneEnds)
{
    const test::TempFolder layerFolder;
    test::StartedConsole first(OwnLayer(layerFolder));
    const std::string win = first.dir.path() + "/win";
    const long firstInbox = first.console().inboxHandle();
    ASSERT_EQ(ReadHandOffInbox(win), firstInbox);
    {
        test::ConsoleRig second(first.dir.path(), OwnLayer(layerFolder));
        second.console.MainWindowLoad();
        second.console.FaderScreenLoad(first.dir.file("demo.asc"));
        second.console.FaderScreenActivate();
        ASSERT_EQ(ReadHandOffInbox(win), second.console.inboxHandle());
        EXPECT_EQ(second.console.mem().FirstInstanceWindow, firstInbox);
        second.console.FaderQueryUnload();
        second.console.FaderUnload();
        second.console.MainUnload();
    }
    EXPECT_EQ(ReadHandOffInbox(win), firstInbox);
    first.console().FaderQueryUnload();
    first.console().FaderUnload();
    first.console().MainUnload();
    EXPECT_EQ(ReadHandOffInbox(win), 0);
}

} // namespace

namespace stagora::test {
namespace {

// Three consoles started one after another, ended in every order: after
// each exit the hand-off file names a console that still runs (so a
// companion started then reaches one), and none once all have ended.
// They share a message layer of their own: a console of the program's
// layer (another test's, another run's) runs on there throughout and must
// never be named, nor stand in for theirs.
TEST(InboxLimits, WithThreeConsolesTheFileNamesARunningOneAfterEachExit)
{
    winmsg::Hub elsewhere;
    ASSERT_NE(elsewhere.createWindow(CommandInboxEndpoint::kClassName, CommandInboxEndpoint::kTitle,
                                     [](const winmsg::Message&) { return std::int32_t(1); }, false),
              0);
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE("exit order " + std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        TempFolder dir;
        const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
        const std::string win = dir.path() + "/win";
        std::unique_ptr<ConsoleRig> consoles[3];
        for (auto& c : consoles) {
            c = std::make_unique<ConsoleRig>(dir.path(), OwnLayer(dir));
            ASSERT_TRUE(c->hub.ready()) << c->hub.error();
            c->console.MainWindowLoad();
            c->console.FaderScreenLoad(show);
            c->console.FaderScreenActivate();
            ASSERT_EQ(ReadHandOffInbox(win), c->console.inboxHandle());
        }
        for (int i : order) {
            consoles[i]->console.FaderQueryUnload();
            consoles[i]->console.FaderUnload();
            consoles[i]->console.MainUnload();
            consoles[i].reset();
            std::vector<long> running;
            for (auto& c : consoles)
                if (c)
                    running.push_back(c->console.inboxHandle());
            const long named = ReadHandOffInbox(win).value_or(-1);
            if (running.empty())
                EXPECT_EQ(named, 0);
            else
                EXPECT_NE(std::find(running.begin(), running.end(), named), running.end())
                    << "after console " << i << " ended the file names " << named;
        }
    }
}

} // namespace
} // namespace stagora::test
