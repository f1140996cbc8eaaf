/*
 * Asks one message hub about windows of two hubs and expects a yes only for the other hub's window
 * titled OEM Message, and only while that window exists.
 */
#include "dmx/showfile/HandOffInboxCheck.h"
#include "platform/winmsg/Hub.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

TEST(HandOffInboxCheck, OnlyAnotherConsolesInboxOfThisUserIsTrusted)
{
    test::TempFolder run;
    // A shared folder lets a window created through one hub be asked about through the other.
    const std::string dir = run.folder() + "msg";
    winmsg::Hub ours(winmsg::HubOptions{dir, {}, 30000});
    winmsg::Hub other(winmsg::HubOptions{dir, {}, 30000});
    ASSERT_TRUE(ours.ready()) << ours.error();
    ASSERT_TRUE(other.ready()) << other.error();
    auto none = [](const winmsg::Message&) { return 0; };
    const winmsg::Handle otherInbox = other.createWindow("TextBox", "OEM Message", none, false);
    const winmsg::Handle otherButton = other.createWindow("TextBox", "Midi - In ", none, false);
    const winmsg::Handle ownInbox = ours.createWindow("TextBox", "OEM Message", none, false);

    const MessageLayerInboxCheck<winmsg::Hub> check(ours);
    EXPECT_TRUE(check.IsOwnConsoleInbox(otherInbox));
    EXPECT_FALSE(check.IsOwnConsoleInbox(otherButton)); // not an inbox
    EXPECT_FALSE(check.IsOwnConsoleInbox(ownInbox));    // our own window
    EXPECT_FALSE(check.IsOwnConsoleInbox(0));
    EXPECT_FALSE(check.IsOwnConsoleInbox(-4));
    // Needs more than 32 bits: cut to that width it would become 705032704, another handle.
    EXPECT_FALSE(check.IsOwnConsoleInbox(5000000000L));
    other.destroyWindow(otherInbox);
    EXPECT_FALSE(check.IsOwnConsoleInbox(otherInbox));   // gone
}

} // namespace
} // namespace stagora
