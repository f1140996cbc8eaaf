// The analyser's link on the real message layer: a console inbox, a capture
// program and a bystander live on another thread's hub, as another program
// of this user would hold them.

#include "dmx/Durareza/BandRecord.h"
#include "dmx/Durareza/MessageLayerLink.h"
#include "platform/winmsg/Hub.h"
#include "ViraredeRig.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace stagora {
namespace {

using namespace std::chrono_literals;

class OtherProgram {
public:
    OtherProgram()
    {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] {
            winmsg::Hub hub;
            inbox = hub.createWindow("TextBox", "OEM Message", record("inbox"), false);
            capture = hub.createWindow(kBandtrapClass, "Bandtrap", record("capture"));
            bystander = hub.createWindow("Notepad", "Untitled", record("bystander"));
            ready.set_value();
            while (!stop_)
                hub.pump(5);
        });
        started.wait();
    }
    ~OtherProgram()
    {
        release();
        stop_ = true;
        thread_.join();
    }

    // The inbox handler waits for release() from now on.
    void hold() { held_ = true; }
    void release()
    {
        std::lock_guard lock(m_);
        held_ = false;
        cv_.notify_all();
    }
    // The inbox handler is waiting for release() on a message it took.
    bool stalled()
    {
        std::lock_guard lock(m_);
        return stalled_;
    }
    std::vector<std::string> seen()
    {
        std::lock_guard lock(m_);
        return seen_;
    }
    // Waits until n messages were seen (posts arrive on the other thread's time).
    bool waitFor(std::size_t n)
    {
        return test::WaitUntil([&] { return seen().size() >= n; }, 30, 5ms);
    }

    winmsg::Handle inbox = 0, capture = 0, bystander = 0;

private:
    winmsg::Handler record(const std::string& who)
    {
        return [this, who](const winmsg::Message& m) {
            std::unique_lock lock(m_);
            stalled_ = held_ && who == "inbox";
            cv_.wait(lock, [&] { return !held_ || who != "inbox"; });
            stalled_ = false;
            seen_.push_back(who + " " + std::to_string(m.msg) + " " + m.text);
            return 1;
        };
    }

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    bool stalled_ = false;
    std::vector<std::string> seen_;
};

TEST(ViraredeMessageLayer, TextsGoOnlyToAConsoleInboxAndPostsOnlyToTheCaptureProgram)
{
    OtherProgram other;
    ASSERT_NE(other.inbox, 0);
    winmsg::Hub hub;
    ASSERT_TRUE(hub.ready()) << hub.error();
    MessageLayerLink link(hub);

    EXPECT_TRUE(link.IsConsoleInbox(other.inbox));
    for (long h : {long(other.capture), long(other.bystander), 0L, -1L, 99999L})
        EXPECT_FALSE(link.IsConsoleInbox(h)) << h;

    EXPECT_EQ(link.SendToConsole(other.inbox, "Cue 3"), Delivery::Sent);
    EXPECT_EQ(link.SendToConsole(other.bystander, "Cue 4"), Delivery::Refused);
    EXPECT_EQ(link.SendToConsole(other.capture, "Cue 5"), Delivery::Refused);

    EXPECT_TRUE(link.PostToCapture(other.capture, BandtrapStop));
    for (long h : {long(other.bystander), long(other.inbox), 0L, 40000L})
        EXPECT_FALSE(link.PostToCapture(h, winmsg::WM_CLOSE)) << h;
    // A window takes what one process posted to it in order: anything
    // misdirected came before a last post to each window.
    for (const winmsg::Handle h : {other.inbox, other.capture, other.bystander})
        ASSERT_TRUE(hub.postMessage(h, BandtrapStart));
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            const auto seen = other.seen();
            return std::count_if(seen.begin(), seen.end(), [](const std::string& m) {
                       return m.find(" 1024 ") != std::string::npos;
                   }) == 3;
        }, 60));
    auto seen = other.seen();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"bystander 1024 ", "capture 1024 ", "capture 1025 ", "inbox 1024 ",
                                              "inbox 12 Cue 3"}));
}

// A console too busy to read is never waited for: once its socket is full
// a line is said busy and nothing of it is sent, and every line it took
// arrives, in order.
TEST(ViraredeMessageLayer, ABusyConsoleIsNotWaitedFor)
{
    OtherProgram other;
    winmsg::Hub hub;
    MessageLayerLink link(hub);
    other.hold();
    std::vector<std::string> taken;
    const auto start = std::chrono::steady_clock::now();
    Delivery last = Delivery::Sent;
    for (int n = 1; n <= 20000 && last == Delivery::Sent; ++n) {
        const std::string line = "Group1 " + std::to_string(n);
        last = link.SendToConsole(other.inbox, line);
        if (last == Delivery::Sent)
            taken.push_back("inbox 12 " + line);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(last, Delivery::Busy);
    other.release();
    ASSERT_TRUE(other.waitFor(taken.size()));
    // Posts from one process arrive in order: a line said busy that went
    // out all the same came before this last one.
    ASSERT_TRUE(link.SendToConsole(other.inbox, "last") == Delivery::Sent);
    taken.push_back("inbox 12 last");
    ASSERT_TRUE(other.waitFor(taken.size()));
    EXPECT_EQ(other.seen(), taken);
}

// A console that falls behind (held for a while, the analyser ticking on):
// it is not fed the levels it cannot read, so once it reads again it gets
// a few lines and the latest level, not a replay of the stall.
TEST(ViraredeMessageLayer, AConsoleThatFallsBehindGetsTheLatestLevelNotTheBacklog)
{
    OtherProgram other;
    winmsg::Hub hub;
    MessageLayerLink link(hub);
    test::TempFolder home, windir;
    test::FakePrompts prompts;
    test::FakeCapture bandtrap;
    SharedMemory capture = SharedMemory::create(kBandRecordName, kBandRecordSize);
    Virarede v{{prompts, bandtrap, link}, {home.folder(), windir.folder(), "/opt/stagora/bin"}};
    v.StartVirarede();
    windir.write("stagora.ini", test::HandOffFileNaming(other.inbox, home.folder()));
    v.OpenIni();
    ASSERT_EQ(v.ConsoleHandle, other.inbox);
    for (auto& gain : v.HScroll2)
        gain.setValue(4);
    const auto level = [](int tick) { return 30 + tick % 60; };

    other.hold();
    const auto tick = [&](int n) {
        capture.data()[RecordByteOfBar(5)] = std::uint8_t(level(n));
        v.TriggerFromBands();
        hub.pump(0);
    };
    // The console takes the first tick's line and stalls on it before the
    // analyser ticks on: a console still reading may take lines ahead of its
    // stall, as the scheduler lets it, and that is no replay.
    tick(0);
    ASSERT_TRUE(test::WaitUntil([&] { return other.stalled(); }, 30));
    for (int n = 1; n < 300; ++n)
        tick(n);
    other.release();
    // The analyser ticks on, the bar still, while the console catches up:
    // 40 ticks at least, and on a loaded machine until it has.
    const std::string last = "inbox 12 Group5 " + std::to_string(level(299));
    const auto caughtUp = [&] {
        const auto seen = other.seen();
        return v.waitingLines() == 0 && !seen.empty() && seen.back() == last;
    };
    const auto until = std::chrono::steady_clock::now() + 20s;
    for (int tick = 0; tick < 40 || (!caughtUp() && std::chrono::steady_clock::now() < until); ++tick) {
        v.TriggerFromBands();
        hub.pump(0);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(other.waitFor(1));
    const auto seen = other.seen();
    // The levels the console had before it fell behind, then the latest only.
    const auto stale = seen.size() - std::size_t(std::count(seen.begin(), seen.end(), last));
    EXPECT_LE(stale, 3u) << "the stall was replayed: " << seen.size() << " lines";
    EXPECT_EQ(seen.back(), last);
    EXPECT_EQ(v.waitingLines(), 0u);
}

} // namespace
} // namespace stagora
