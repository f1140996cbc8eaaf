// The panel against the console's real command inbox in another process,
// through the message layer.

#include "ConsoleChild.h"
#include "TouchFakes.h"

#include "dmx/touch/MessageLayerLink.h"

#include <gtest/gtest.h>

#include "support/SenderTool.h"
#include "support/ThreadSleeps.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace stagora {
namespace {

winmsg::HubOptions Sends(int timeoutMs)
{
    winmsg::HubOptions o;
    o.sendTimeoutMs = timeoutMs;
    return o;
}

struct LiveRig {
    winmsg::Hub hub;
    MessageLayerLink link{hub};
    test::PanelRig rig{&link};

    // A panel that waits for a held console gives up after 3 s, not 30; where
    // a test shows that it does not wait, a wait would cost a minute instead.
    explicit LiveRig(int sendTimeoutMs = 3000) : hub(Sends(sendTimeoutMs))
    {
        link.onCallbackText = [this](const std::string& t) { rig.touch.ReceiveConsoleStatus(t); }; }

    // A started panel whose button 1 steps group 1 up and button 2 asks for
    // a preset the show lacks, reaching the console's inbox.
    void start(long inbox)
    {
        Panel p = test::GridPanel(4, 5, "Live");
        p.button(1).ButtonCommand = "Group1 101";
        p.button(2).ButtonCommand = "PREPP1";
        p.button(3).ButtonCommand = "CNL 5 50";
        rig.writeTouchIni(p);
        rig.writeHandOff(inbox);
        ASSERT_TRUE(rig.touch.TouchPanelStartUp(""));
        ASSERT_EQ(rig.touch.ConsoleInboxHandle, inbox);
    }
    // A tap as the window's events give it: the press, a turn of its loop,
    // the release, the turn that ends the loop.
    void tap(int n)
    {
        TouchPanel& t = rig.touch;
        t.PressButton(n, 1);
        t.RepeatTurn();
        t.ButtonReleased();
        while (t.Pressing())
            t.RepeatTurn();
    }
    // Posts a last line on the panel's own connection and waits until the
    // console has it: whatever the panel sent before arrived ahead of it.
    // A status request waits a moment only; a loaded machine may let the
    // console answer later than that (the answer still comes, through the
    // layer), so the panel goes on until the answer shows.
    void askStatusUntil(const std::function<bool()>& answered)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (rig.touch.StripClick(); !answered() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60);
             rig.touch.StripClick())
            idle(20);
    }
    void endWithMark(test::ConsoleChild& console)
    {
        ASSERT_TRUE(hub.postText(winmsg::Handle(console.handle()), kMark, 0, 0));
        const auto t0 = std::chrono::steady_clock::now();
        auto marked = [&] {
            const std::vector<std::string> lines = console.lines();
            return std::find(lines.begin(), lines.end(), kMark) != lines.end();
        };
        while (!marked() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
            idle(20);
    }
    static constexpr const char* kMark = "MARK";
    // The panel's timers and the layer, for a while.
    void idle(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            hub.pump(10);
            rig.touch.Timer2();
        }
    }
};

// The panel's send bound in tests showing that it does not wait: far beyond
// what the work itself takes on a loaded machine.
constexpr int kWaitedFor = 60000;

std::int64_t MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

void GroupThreeFullChaserEightRunning(ShowMemory& mem)
{
    mem.GroupLevels(kGroupPercentColumn, -3) = 100; // group 3's fader percent
    mem.ChaserRunning[8] = -1;
}

TEST(PanelAndConsole, StatusComesBackIntoTheCallbackBox)
{
    test::ConsoleChild console(GroupThreeFullChaserEightRunning);
    ASSERT_GT(console.handle(), 0);
    LiveRig live;
    ASSERT_TRUE(live.hub.ready()) << live.hub.error();
    ASSERT_GT(live.link.callbackHandle(), 0);
    const auto box = live.hub.windowInfo(winmsg::Handle(live.link.callbackHandle()));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "OEM CALLBACK");
    EXPECT_FALSE(box->topLevel);

    TouchPanel& touch = live.rig.touch;
    live.rig.writeHandOff(console.handle());
    ASSERT_TRUE(touch.TouchPanelStartUp(""));
    EXPECT_EQ(touch.ConsoleInboxHandle, console.handle());
    live.askStatusUntil([&] { return touch.CallbackText.size() == 136u; });
    EXPECT_EQ(touch.strip.Label1[8 + 3].Caption, "FL");
    EXPECT_EQ(touch.ReportedGroupLevels[3], 100);
    EXPECT_EQ(touch.strip.Label1[8].BackColor, 65280);
    EXPECT_EQ(touch.CallbackText.size(), 136u);

    // Another program stops the chaser; the next request shows it stopped.
    ASSERT_TRUE(live.hub.setText(winmsg::Handle(console.handle()), "Chaser8 OFF").ok());
    live.askStatusUntil([&] { return touch.strip.Label1[8].BackColor == 16711680; });
    EXPECT_EQ(touch.strip.Label1[8].BackColor, 16711680);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Chaser8 OFF"});
}

TEST(PanelAndConsole, OnlyALiveConsoleInboxOfThisUserIsTaken)
{
    LiveRig live;
    TouchPanel& touch = live.rig.touch;
    // The file names the panel's own callback box: refused, and looked for again.
    live.rig.writeHandOff(live.link.callbackHandle());
    touch.TouchPanelStartUp("");
    EXPECT_EQ(touch.ConsoleInboxHandle, 0);
    touch.StripClick();

    test::ConsoleChild console;
    live.rig.writeHandOff(console.handle());
    touch.Timer1();
    EXPECT_EQ(touch.ConsoleInboxHandle, console.handle());

    // The console ends and starts again with another inbox: the first send
    // finds nobody, and Timer1 reads the new handle.
    console.stop();
    touch.StripClick();
    EXPECT_EQ(touch.ConsoleInboxHandle, 0);
    test::ConsoleChild restarted(GroupThreeFullChaserEightRunning);
    live.rig.writeHandOff(restarted.handle());
    touch.Timer1();
    EXPECT_EQ(touch.ConsoleInboxHandle, restarted.handle());
    live.askStatusUntil([&] { return touch.ReportedGroupLevels[3] == 100; });
    EXPECT_EQ(touch.ReportedGroupLevels[3], 100);
}

// The console held still (as while it loads a large show) while an operator
// taps "Group 1 UP" 20 times: the panel never waits for it, and every tap's
// command reaches it once it goes on, in order. A button held meanwhile
// adds only its first turn: its repeats follow the console's pace.
TEST(PanelAndConsole, EveryTapReachesAConsoleThatWasHeld)
{
    test::ConsoleChild console;
    ASSERT_GT(console.handle(), 0);
    LiveRig live(kWaitedFor);
    live.start(console.handle());
    TouchPanel& touch = live.rig.touch;
    console.hold(true);
    const auto t0 = std::chrono::steady_clock::now();
    live.tap(1);
    ASSERT_LT(MsSince(t0), kWaitedFor / 2) << "the panel waited for the held console";
    // The window was busy meanwhile: the other taps' presses and releases
    // come in one burst, before any turn of their loops.
    for (int tap = 2; tap <= 20; ++tap) {
        touch.PressButton(1, 1);
        touch.ButtonReleased();
    }
    while (touch.Pressing())
        touch.RepeatTurn();
    touch.PressButton(1, 1);
    for (int turn = 0; turn < 50; ++turn)
        touch.RepeatTurn();
    touch.ButtonReleased();
    touch.RepeatTurn();
    EXPECT_LT(MsSince(t0), kWaitedFor / 2);
    live.idle(1500);
    console.hold(false);
    std::vector<std::string> expected(21, "Group1 101");
    const auto t1 = std::chrono::steady_clock::now();
    while (console.lines().size() < expected.size() && MsSince(t1) < 60000)
        live.idle(20);
    live.endWithMark(console);
    expected.push_back(LiveRig::kMark);
    EXPECT_EQ(console.lines(), expected);
    EXPECT_EQ(touch.UnpostedCommands(), 0u);
}

// Runs the command-line sender of the test tools; its exit status, or -1
// when it has not ended within the given time.
int SendAndWait(long handle, const std::string& text, int withinMs)
{
    const pid_t pid = test::StartSender(WINMSG_SEND_PATH, handle, text);
    if (pid < 0)
        return -2;
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (MsSince(t0) > withinMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A line that opens a box on the console ("PREPP1" on a show without that
// preset) holds neither a sender nor the panel until the box is answered:
// each waits only until the console has taken its line. Each box here stays
// up, its events running, until the test answers it.
TEST(PanelAndConsole, ALineThatOpensABoxHoldsNoSender)
{
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    test::ConsoleChild console({}, {}, [answer](const std::string& line, winmsg::Hub& hub) {
        if (line != "PREPP1")
            return;
        const auto t0 = std::chrono::steady_clock::now();
        char key = 0;
        for (pollfd p{answer[0], POLLIN, 0}; MsSince(t0) < 120000; hub.pump(10)) {
            if (::poll(&p, 1, 0) == 1 && ::read(answer[0], &key, 1) == 1)
                break;
        }
    });
    ::close(answer[0]);
    auto answerBox = [&] { EXPECT_EQ(::write(answer[1], "y", 1), 1); };
    ASSERT_GT(console.handle(), 0);
    EXPECT_EQ(SendAndWait(console.handle(), "PREPP1", kWaitedFor), 0) << "the sender waited for the box";
    answerBox();

    // The panel's own line opens the next box; its taps and its status
    // request still go through at once while the box is up.
    LiveRig live(kWaitedFor);
    live.start(console.handle());
    auto t0 = std::chrono::steady_clock::now();
    while (console.lines().empty() && MsSince(t0) < 60000)
        live.idle(20);
    t0 = std::chrono::steady_clock::now();
    live.tap(2);
    live.idle(50);
    live.tap(1);
    live.idle(50);
    live.askStatusUntil([&] { return live.rig.touch.CallbackText.size() == 136u; });
    EXPECT_LT(MsSince(t0), kWaitedFor / 2) << "the panel waited for the box";
    EXPECT_EQ(live.rig.touch.CallbackText.size(), 136u) << "the status came back while the box is up";
    answerBox();
    ::close(answer[1]);
    auto boxes = [&] {
        const std::vector<std::string> lines = console.lines();
        return std::count(lines.begin(), lines.end(), std::string("PREPP1"));
    };
    while (boxes() < 2 && MsSince(t0) < 60000)
        live.idle(20);
    // The step ran inside the box's events (once, or twice when the console
    // took the press's line before its release turn); the box's line ends
    // after it.
    std::vector<std::string> lines = console.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "PREPP1");
    EXPECT_EQ(lines.back(), "PREPP1");
    lines.erase(lines.begin());
    lines.pop_back();
    EXPECT_LE(lines.size(), 2u);
    EXPECT_EQ(lines, std::vector<std::string>(lines.size(), "Group1 101"));
}

// Taps made while no console runs (the panel's one ended, or none ran when
// the panel started) wait, and every tap reaches the console that starts as
// soon as the hand-off file names it, without waiting for the panel's slow
// look at the file.
TEST(PanelAndConsole, TapsMadeWithNoConsoleReachTheOneThatStarts)
{
    for (const bool hadOne : {true, false}) {
        SCOPED_TRACE(hadOne ? "its console ended" : "no console ran at start");
        LiveRig live;
        TouchPanel& touch = live.rig.touch;
        if (hadOne) {
            auto first = std::make_unique<test::ConsoleChild>();
            ASSERT_GT(first->handle(), 0);
            live.start(first->handle());
            live.tap(3);
            const auto t0 = std::chrono::steady_clock::now();
            while (first->lines().empty() && MsSince(t0) < 60000)
                live.idle(20);
            ASSERT_EQ(first->lines(), std::vector<std::string>{"CNL 5 50"});
            first.reset();
        } else {
            // The hand-off file as a console leaves it at its exit.
            live.start(0);
        }

        // No console runs: the taps wait.
        for (int i = 0; i < 5; ++i)
            live.tap(3);
        EXPECT_EQ(touch.UnpostedCommands(), 5u);
        test::ConsoleChild second;
        ASSERT_GT(second.handle(), 0);
        live.rig.writeHandOff(second.handle());
        for (int i = 0; i < 25; ++i)
            live.tap(3);
        const auto t1 = std::chrono::steady_clock::now();
        while (second.lines().size() < 30 && MsSince(t1) < 60000)
            live.idle(20);
        live.endWithMark(second);
        std::vector<std::string> expected(30, "CNL 5 50");
        expected.push_back(LiveRig::kMark);
        EXPECT_EQ(second.lines(), expected) << "taps lost before the console started";
        EXPECT_EQ(touch.UnpostedCommands(), 0u);
    }
}

// Quitting the panel while the console is held: it waits a moment for its
// taps to go, and the number it gives as not delivered is exactly what the
// console never gets; released within that moment, the console gets all.
TEST(PanelAndConsole, AtExitTheTapsNotDeliveredAreCounted)
{
    constexpr std::size_t kTaps = 480;
    for (const bool releasedInTime : {false, true}) {
        SCOPED_TRACE(releasedInTime ? "released within the wait" : "held past the wait");
        test::ConsoleChild console;
        ASSERT_GT(console.handle(), 0);
        std::size_t notDelivered = 0;
        {
            LiveRig live;
            live.start(console.handle());
            console.hold(true);
            for (std::size_t i = 0; i < kTaps; ++i)
                live.tap(3);
            // Let go while the panel waits for it, however late that is.
            std::optional<test::WhenAsleep> release;
            if (releasedInTime)
                release.emplace([&] { console.hold(false); });
            notDelivered = live.rig.touch.DeliverBeforeExit(releasedInTime ? 60000 : 300);
            release.reset();
        } // the panel has gone
        console.hold(false);
        if (releasedInTime)
            EXPECT_EQ(notDelivered, 0u);
        else
            EXPECT_GT(notDelivered, 0u) << "the held console took every tap: nothing tested";
        const auto t0 = std::chrono::steady_clock::now();
        while (console.lines().size() < kTaps - notDelivered && MsSince(t0) < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(console.lines().size(), kTaps - notDelivered);
    }
}

} // namespace
} // namespace stagora
