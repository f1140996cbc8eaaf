// The console's window commands on a real X server: a test window found by
// a word of its title is typed into, moved, made translucent and closed.

#include "XClient.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/plan/Presentation.h"
#include "dmx/shell/Console.h"
#include "dmx/shell/display/DisplayDesktop.h"
#include "shell/console/StartedConsole.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

using namespace stagora;

namespace {

test::Xvfb& Server()
{
    static test::Xvfb server;
    return server;
}

struct DisplayConsole {
    DisplayConsole() : client(Server().display()), windows(Server().display()), keys(Server().display())
    {
        c.console().SetDesktop(windows, &keys, 0);
    }
    test::XClient client;
    DisplayWindows windows;
    DisplayKeys keys;
    // Last, so it goes first: a send under way when the case ends still
    // types into keys that are there, as in the console's program.
    test::StartedConsole c;
};

TEST(DisplayCommands, PgwTypesIntoTheWindowFoundAfterItsWait)
{
    ASSERT_FALSE(Server().display().empty()) << "Xvfb did not start";
    DisplayConsole d;
    const auto target = d.client.window("Notepad - notes.txt");
    const auto other = d.client.window("Something else");
    d.client.focus(other);
    const double before = d.c.rig->clock.monotonicSeconds();
    const xcb_timestamp_t asked = d.client.serverTime();
    d.c.run("PGW notepad hello~");
    EXPECT_NEAR(d.c.rig->clock.monotonicSeconds() - before, 0.19, 0.02) << "the wait before the send";
    EXPECT_EQ(d.c.console().status().text(1), "Found: Notepad - notes.txt");
    EXPECT_EQ(d.client.focused(), target) << "brought to the front with the focus";
    const auto got = d.client.collectUntil(test::XClient::TypedAsMuchAs("hello{Return}"));
    EXPECT_EQ(got.typed, "hello{Return}");
    EXPECT_EQ(got.lastKeyWindow, target);
    // By the server's own clock: the command was given after `asked`, and its
    // keys go 45 ms after it, however late this test looks.
    EXPECT_GE(std::int32_t(got.firstKeyTime - asked), 45) << "the keys come 45 ms later";

    // The command after it types behind whatever this one typed.
    d.c.run("PGW notepad {TAB 3}");
    d.c.run("PGW notepad x");
    EXPECT_EQ(d.client.collectUntil(test::XClient::TypedAsMuchAs("x")).typed, "x")
        << "the blank ends the word: an unclosed brace types nothing";
}

TEST(DisplayCommands, MgwTraAndKillActOnTheWindowFound)
{
    ASSERT_FALSE(Server().display().empty());
    DisplayConsole d;
    const auto target = d.client.window("Player ovlplay");
    d.c.run("MGW ovlplay 100 200 640 480");
    d.client.sync();
    const auto g = d.client.geometry(target);
    EXPECT_EQ(g.x, 200);
    EXPECT_EQ(g.y, 100);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);

    d.c.run("TRA OVLPLAY 50");
    EXPECT_EQ(d.client.opacity(target), 127LL * 0x01010101LL);
    d.c.run("TRA ovlplay -20");
    EXPECT_EQ(d.client.opacity(target), 255LL * 0x01010101LL) << "below 0 % is opaque, never invisible";

    d.c.run("KILL ovlplay");
    EXPECT_EQ(d.c.console().status().text(1), "Found: Player ovlplay");
    EXPECT_EQ(d.client.collectUntil(test::XClient::Closed).closes, 1);
}

TEST(DisplayCommands, TheConsolesMainWindowIsNeverClosedOrMoved)
{
    ASSERT_FALSE(Server().display().empty());
    DisplayConsole d;
    const auto main = d.client.window("Stagora console main");
    d.c.console().SetDesktop(d.windows, &d.keys, main);
    d.c.run("KILL console");
    EXPECT_EQ(d.c.console().status().text(1), "Found: Stagora console main");
    d.c.run("MGW console 0 0 50 50");
    d.client.sync();
    EXPECT_EQ(d.client.collect(100).closes, 0);
    EXPECT_EQ(d.client.geometry(main).width, 300);
}

TEST(DisplayCommands, ThePresentationEditorsKillClosesOnePlayerWindow)
{
    ASSERT_FALSE(Server().display().empty());
    DisplayConsole d;
    const auto first = d.client.window("OVLPlay");
    const auto second = d.client.window("OVLPlay");
    const auto longer = d.client.window("OVLPlay extra"); // the front-most
    d.client.sync();
    d.c.console().presentationEditor().KillPresentationWindow();
    const auto got = d.client.collectUntil(test::XClient::Closed);
    EXPECT_EQ(got.closes, 1) << "one of the two titled exactly OVLPlay";
    EXPECT_NE(got.lastClosedWindow, longer);
    EXPECT_TRUE(got.lastClosedWindow == first || got.lastClosedWindow == second);
}

} // namespace
