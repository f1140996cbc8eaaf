// Keystroke strings as key presses: modifiers held and released, named keys
// with counts, groups, unclosed braces, and the delayed send's timer thread.

#include "dmx/shell/KeyStrokes.h"
#include "platform/mmtimer/MmTimer.h"
#include "support/FuzzText.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

using namespace stagora;

namespace {

// A US-like layout: capitals and the shifted digits need Shift; "€" needs
// Ctrl+Alt; "\x01" has no key. Records every key as "+name" / "-name".
class RecordingSink : public KeySink {
public:
    std::optional<CharacterKey> keyForCharacter(unsigned char c) override
    {
        if (c == 0x01)
            return std::nullopt;
        if (c >= 'A' && c <= 'Z')
            return CharacterKey{std::uint32_t(c), keys::ShiftBit};
        if (c == '!' || c == '{' || c == '~' || c == '(' || c == '%')
            return CharacterKey{std::uint32_t(c), keys::ShiftBit};
        if (c == 0x80)
            return CharacterKey{std::uint32_t(c), keys::CtrlBit | keys::AltBit};
        return CharacterKey{std::uint32_t(c), 0};
    }
    void characterKey(std::uint32_t key, bool down) override
    {
        std::lock_guard lock(mutex);
        if (log.empty())
            firstKeyAt = std::chrono::steady_clock::now();
        log += std::string(down ? " +" : " -") + char(key);
        thread = std::this_thread::get_id();
        cv.notify_all();
    }
    void virtualKey(int code, bool down) override
    {
        std::lock_guard lock(mutex);
        log += std::string(down ? " +" : " -") + Name(code);
        cv.notify_all();
    }
    static std::string Name(int code)
    {
        switch (code) {
        case 16: return "Shift";
        case 17: return "Ctrl";
        case 18: return "Alt";
        case 9: return "Tab";
        case 13: return "Enter";
        case 115: return "F4";
        case 36: return "Home";
        case 8: return "Back";
        default: return "vk" + std::to_string(code);
        }
    }
    std::string take()
    {
        std::lock_guard lock(mutex);
        std::string s = log.empty() ? log : log.substr(1);
        log.clear();
        return s;
    }
    bool waitFor(std::size_t chars, int ms)
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return log.size() >= chars; });
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::string log;
    std::thread::id thread;
    std::chrono::steady_clock::time_point firstKeyAt; // of the log since it was last emptied
};

// A timer clock that moves only when the test says so and can stall the
// first timer thread that waits on it: that thread does not look at the time
// again until released, as when the scheduler leaves it behind on a loaded
// machine while the other timer threads run.
class StallingClock final : public TimerClock {
public:
    time_point now() const override { return base_ + std::chrono::nanoseconds(offset_.load()); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, time_point) override
    {
        {
            std::lock_guard seen(mutex_);
            if (first_ == std::thread::id())
                first_ = std::this_thread::get_id();
        }
        do
            cv.wait_for(lock, std::chrono::milliseconds(1));
        while (stalled());
    }
    void advance(std::chrono::milliseconds d) { offset_ += std::chrono::nanoseconds(d).count(); }
    bool firstIsWaiting() const
    {
        std::lock_guard seen(mutex_);
        return first_ != std::thread::id();
    }
    void release() { released_ = true; }

private:
    bool stalled() const
    {
        std::lock_guard seen(mutex_);
        return !released_ && first_ == std::this_thread::get_id();
    }
    time_point base_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> offset_{0};
    mutable std::mutex mutex_;
    std::thread::id first_;
    std::atomic<bool> released_{false};
};

TEST(KeyStrokes, StringsBecomeTheseKeyPresses)
{
    struct Case {
        const char* keys;
        const char* presses;
    } cases[] = {
        {"abc", "+a -a +b -b +c -c"},
        {"A", "+Shift +A -A -Shift"},
        {"{TAB 3}", "+Tab -Tab +Tab -Tab +Tab -Tab"},
        {"{TAB 0}", ""},
        {"{tab}", "+Tab -Tab"},
        {"{X}", "+Shift +X -X -Shift"},
        {"{{}", "+Shift +{ -{ -Shift"},
        {"{~}", "+Shift +~ -~ -Shift"},
        {"+^a", "+Shift +Ctrl +a -a -Shift -Ctrl"},
        {"++a", "+Shift +a -a -Shift"}, // one press, one release
        {"%{F4}", "+Alt +F4 -F4 -Alt"},
        {"+(abc)", "+Shift +a -a +b -b +c -c -Shift"},
        {"+{TAB}{TAB}", "+Shift +Tab -Tab +Tab -Tab -Shift"},
        {"^{HOME}x", "+Ctrl +Home -Home +x -x -Ctrl"},
        {"ab{TAB", "+a -a +b -b"},
        {"+ab{TAB", "+Shift +a -a -Shift +b -b"},
        {"^(ab", "+Ctrl -Ctrl"},
        {"{}", ""},
        {"+{}", "+Shift -Shift"},
        {"~", "+Enter -Enter"},
        {"{BS 2}", "+Back -Back +Back -Back"},
        {"{TAB 2.5}", "+Tab -Tab +Tab -Tab"}, // 2.5 rounds to the even 2
        {"\x80", "+Alt +Ctrl +\x80 -\x80 -Alt -Ctrl"},
        {"\x01", ""},
        {"+\x01", "+Shift -Shift"},
    };
    for (const Case& k : cases) {
        RecordingSink sink;
        SendKeyString(sink, k.keys);
        EXPECT_EQ(sink.take(), k.presses) << k.keys;
    }
}

TEST(KeyStrokes, NamesSelectVirtualKeys)
{
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"BACKSPACE", 8}, {"BS", 8},    {"BKSP", 8},  {"TAB", 9},    {"ENTER", 13},   {"ESC", 27},
                 {"PGUP", 33},     {"PGDN", 34}, {"END", 35},  {"HOME", 36},  {"LEFT", 37},    {"UP", 38},
                 {"RIGHT", 39},    {"DOWN", 40}, {"INSERT", 45}, {"INS", 45}, {"DELETE", 46},  {"DEL", 46},
                 {"F1", 112},      {"F12", 123}, {"F13", 0},   {"F0", 0},     {"X", 0},        {"", 0}};
    for (const Case& k : cases)
        EXPECT_EQ(VirtualKeyOfName(k.name), k.code) << k.name;
}

TEST(KeyStrokes, NoDelayTypesBeforeReturning)
{
    RecordingSink sink;
    KeySender sender(mmTimers());
    sender.SendKeysLater(sink, "ab", 0);
    EXPECT_EQ(sink.take(), "+a -a +b -b");
    sender.SendKeysLater(sink, "c", -5);
    EXPECT_EQ(sink.take(), "+c -c");
}

// Waits until the shared timers' one-shots have all fired and ended.
bool NoTimerLeft()
{
    return test::WaitUntil([] { return mmTimers().activeCount() == 0; }, 30, std::chrono::milliseconds(1));
}

TEST(KeyStrokes, ADelayedSendTypesLaterFromTheTimerThread)
{
    RecordingSink sink;
    KeySender sender(mmTimers());
    const auto start = std::chrono::steady_clock::now();
    sender.SendKeysLater(sink, "x", 45);
    ASSERT_TRUE(sink.waitFor(5, 30000));
    // When the key went down, whatever kept this thread from looking.
    EXPECT_GE(sink.firstKeyAt - start, std::chrono::milliseconds(45)) << "typed before its time";
    EXPECT_NE(sink.thread, std::this_thread::get_id());
    EXPECT_EQ(sink.take(), "+x -x");
}

TEST(KeyStrokes, OverlappingDelayedSendsEachTypeTheirOwnKeys)
{
    RecordingSink sink;
    KeySender sender(mmTimers());
    sender.SendKeysLater(sink, "a", 40);
    sender.SendKeysLater(sink, "b", 80);
    ASSERT_TRUE(sink.waitFor(std::string("+a -a +b -b").size() + 1, 30000));
    EXPECT_EQ(sink.take(), "+a -a +b -b");
}

// Both sends fall due while the earlier one's timer thread is stalled: the
// later one's thread runs first and must still leave the keys in the order
// of the deadlines (the same deadline: the order asked), each send whole.
TEST(KeyStrokes, SendsDueTogetherAfterAStallTypeInDeadlineOrder)
{
    struct Case {
        long firstDelay, secondDelay;
    } cases[] = {{40, 80}, {40, 40}};
    for (const Case& c : cases) {
        StallingClock clock;
        MmTimerService timers(clock);
        RecordingSink sink;
        KeySender sender(timers);
        sender.SendKeysLater(sink, "ab", c.firstDelay);
        ASSERT_TRUE(test::WaitUntil([&] { return clock.firstIsWaiting(); }, 30, std::chrono::milliseconds(1)));
        sender.SendKeysLater(sink, "c", c.secondDelay);
        clock.advance(std::chrono::milliseconds(100));
        // The second send's thread runs alone; then the stalled one goes on.
        ASSERT_TRUE(sink.waitFor(1, 30000)) << c.firstDelay << "/" << c.secondDelay;
        clock.release();
        ASSERT_TRUE(sink.waitFor(std::string(" +a -a +b -b +c -c").size(), 30000));
        EXPECT_EQ(sink.take(), "+a -a +b -b +c -c") << c.firstDelay << "/" << c.secondDelay;
    }
}

TEST(KeyStrokes, ADelayBeyondSixteenBitsTypesNothing)
{
    // An earlier case's one-shot may still be finishing on the timer thread.
    ASSERT_TRUE(NoTimerLeft());
    RecordingSink sink;
    KeySender sender(mmTimers());
    sender.SendKeysLater(sink, "a", 40000);
    EXPECT_EQ(mmTimers().activeCount(), 0u);
}

TEST(KeyStrokes, ASenderGoneBeforeItsTimerTypesNothing)
{
    RecordingSink sink;
    {
        KeySender sender(mmTimers());
        sender.SendKeysLater(sink, "a", 30);
    }
    // Its timer has fired and found the sender gone.
    ASSERT_TRUE(NoTimerLeft());
    EXPECT_EQ(sink.take(), "");
}

} // namespace

namespace {

// Keystroke strings come from cues, macro files and the inbox: whatever
// they hold, every key pressed is released and no modifier stays down.
TEST(KeyStrokesFuzz, AnyStringLeavesNoKeyDown)
{
    std::mt19937 rng(29);
    const std::string seeds[] = {"+^a", "%{F4}", "+(abc)", "{TAB 3}", "ab{TAB", "{{}", "~{ENTER 2}x", "^{HOME}x"};
    for (int i = 0; i < 3000; ++i) {
        const std::string text = i % 2 ? test::RandomText(rng, 40, "+^%~{}() aA1TABF4 .-9")
                                       : test::Mutate(rng, seeds[std::size_t(i) % std::size(seeds)], 4);
        RecordingSink sink;
        SendKeyString(sink, text);
        const std::string log = sink.take();
        int down = 0;
        for (std::size_t p = 0; p < log.size(); ++p)
            if ((p == 0 || log[p - 1] == ' ') && (log[p] == '+' || log[p] == '-'))
                down += log[p] == '+' ? 1 : -1;
        EXPECT_EQ(down, 0) << text;
    }
}

} // namespace
