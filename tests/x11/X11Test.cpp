// The display layer against a real X server: windows listed front to back
// by title, moved, made translucent, activated and asked to close, and keys
// typed through the display's own keyboard map.

#include "XClient.h"
#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/display/DisplayDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stagora;

namespace {

test::Xvfb& Server()
{
    // Started by the first call and shared by the tests of this file. Windows do not pile up on
    // it, since a client's windows go when it disconnects.
    static test::Xvfb server;
    return server;
}

class X11 : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test's body, so the tests use `client` without
    // checking it. Each test gets a new one, with an empty event queue.
    void SetUp() override
    {
        ASSERT_FALSE(Server().display().empty()) << "Xvfb did not start";
        client = std::make_unique<test::XClient>(Server().display());
        ASSERT_TRUE(client->ok());
    }
    std::unique_ptr<test::XClient> client;
};

TEST_F(X11, WindowsAreListedFrontToBackWithTheirTitles)
{
    x11::Desktop desktop(Server().display());
    ASSERT_TRUE(desktop.connected()) << desktop.error();
    EXPECT_FALSE(desktop.hasWindowManager());
    const auto back = client->window("Back window (\xE9t\xE9)");
    const auto front = client->window("Front window");
    const auto list = desktop.windows();
    // The place in the list, or the list's size when the window is missing; hence the two size
    // checks before `at(back)` serves as an index. Smaller means nearer the front.
    auto at = [&](xcb_window_t w) {
        return std::find_if(list.begin(), list.end(), [w](const x11::TopWindow& t) { return t.id == w; }) - list.begin();
    };
    ASSERT_LT(at(front), long(list.size()));
    ASSERT_LT(at(back), long(list.size()));
    EXPECT_LT(at(front), at(back)) << "the window mapped last is in front";
    EXPECT_EQ(list[std::size_t(at(back))].title, "Back window (\xC3\xA9t\xC3\xA9)") << "Latin-1 titles come as UTF-8";
    // Activating the back one brings it to the front and gives it the focus.
    EXPECT_TRUE(desktop.activate(back));
    client->sync();
    const auto after = desktop.windows();
    EXPECT_EQ(after.front().id, back);
    EXPECT_EQ(client->focused(), back);
}

TEST_F(X11, MoveOpacityAndCloseReachTheWindow)
{
    x11::Desktop desktop(Server().display());
    const auto w = client->window("Mover");
    const auto other = client->window("Bystander");
    EXPECT_TRUE(desktop.move(w, 200, 100, 640, 480));
    client->sync();
    const auto g = client->geometry(w);
    EXPECT_EQ(g.x, 200);
    EXPECT_EQ(g.y, 100);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    EXPECT_FALSE(desktop.move(w, 0, 0, 0, 10)) << "no window of no size";

    // The hint is 32 bits wide and repeats the 0..255 value in each byte: 127 is 0x7F, which gives
    // 0x7F7F7F7F.
    EXPECT_TRUE(desktop.setOpacity(w, 127));
    EXPECT_EQ(client->opacity(w), 0x7F7F7F7FLL);
    EXPECT_TRUE(desktop.setOpacity(w, 255));
    EXPECT_EQ(client->opacity(w), 0xFFFFFFFFLL);

    EXPECT_TRUE(desktop.close(w));
    const auto got = client->collectUntil(test::XClient::Closed);
    EXPECT_EQ(got.closes, 1);
    // -1 means no hint is set: the opacity calls left this window alone.
    EXPECT_EQ(client->opacity(other), -1);
    EXPECT_FALSE(desktop.close(0x7FFFFFF)) << "no such window";
}

TEST_F(X11, KeptAboveIsWhatTheWindowsStateSays)
{
    x11::Desktop desktop(Server().display());
    const auto w = client->window("Kept");
    EXPECT_FALSE(desktop.keptAbove(w).has_value()) << "no state yet";
    client->setState(w, {"_NET_WM_STATE_ABOVE"});
    EXPECT_EQ(desktop.keptAbove(w), true);
    client->setState(w, {"_NET_WM_STATE_STAYS_ON_TOP", "_NET_WM_STATE_ABOVE"});
    EXPECT_EQ(desktop.keptAbove(w), true);
    client->setState(w, {"_NET_WM_STATE_STAYS_ON_TOP"});
    EXPECT_EQ(desktop.keptAbove(w), false);
    // An empty list still writes the property, with length zero, so the answer is false and not
    // the empty optional of a window without a state.
    client->setState(w, {});
    EXPECT_EQ(desktop.keptAbove(w), false);
    EXPECT_FALSE(desktop.keptAbove(0x7FFFFFF).has_value()) << "no such window";
}

// A failed connection leaves an object that can still be asked: it gives a reason and an empty
// list. There is no fixture, since its SetUp demands a running server.
TEST(X11NoDisplay, SaysWhyWhenThereIsNoServer)
{
    x11::Desktop desktop(":999999");
    EXPECT_FALSE(desktop.connected());
    EXPECT_FALSE(desktop.error().empty());
    EXPECT_TRUE(desktop.windows().empty());
    DisplayWindows windows(":999999");
    EXPECT_FALSE(windows.unavailable().empty());
}

// Keystroke strings as the focused window receives them.
TEST_F(X11, KeystrokeStringsArriveAsTyped)
{
    DisplayKeys keys(Server().display());
    ASSERT_TRUE(keys.ready());
    const auto w = client->window("Typing target");
    client->focus(w);
    // `typed` is in XClient's spelling, where modifier keys leave no text of their own: `+(abc)d`
    // shows Shift only as capitals up to the closing bracket, and `%{F4}` shows just the F4.
    struct Case {
        const char* keys;
        const char* typed;
    } cases[] = {
        {"hello~", "hello{Return}"},
        {"A", "A"},
        {"+(abc)d", "ABCd"},
        {"{TAB 3}", "{Tab}{Tab}{Tab}"},
        {"%{F4}", "{F4}"},
        {"{{}x{~}", "{x~"},
        {"ab{TAB", "ab"},
        {"1!@ {ENTER}", "1!@ {Return}"},
    };
    for (const Case& k : cases) {
        SendKeyString(keys, k.keys);
        keys.sync();
        // Waits by length, so wrong text of the same length ends the wait too and shows in the
        // comparison. The cases share one client: a key that came late would turn up in the next
        // case's text.
        const auto got = client->collectUntil(test::XClient::TypedAsMuchAs(k.typed));
        EXPECT_EQ(got.typed, k.typed) << k.keys;
        EXPECT_EQ(got.modifiersDown, 0) << k.keys << ": every modifier is up again";
        EXPECT_EQ(got.lastKeyWindow, w) << k.keys;
    }
}

} // namespace
