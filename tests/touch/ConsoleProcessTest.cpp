// The panel against the console's real command inbox in another process,
// through the message layer.

#include "ConsoleChild.h"
#include "TouchFakes.h"

#include "dmx/touch/MessageLayerLink.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

struct LiveRig {
    winmsg::Hub hub;
    MessageLayerLink link{hub};
    test::PanelRig rig{&link};

    LiveRig() { link.onCallbackText = [this](const std::string& t) { rig.touch.ReceiveConsoleStatus(t); }; }
};

void GroupThreeFullChaserEightRunning(ShowMemory& mem)
{
    mem.GroupLevels(mem.ChannelCount + 1, -3) = 100; // group 3's fader percent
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
    live.rig.writeHandOff("/nowhere/", console.handle());
    ASSERT_TRUE(touch.TouchPanelStartUp(""));
    EXPECT_EQ(touch.ConsoleInboxHandle, console.handle());
    touch.StripClick();
    EXPECT_EQ(touch.strip.Label1[8 + 3].Caption, "FL");
    EXPECT_EQ(touch.ReportedGroupLevels[3], 100);
    EXPECT_EQ(touch.strip.Label1[8].BackColor, 65280);
    EXPECT_EQ(touch.CallbackText.size(), 136u);

    // Another program stops the chaser; the next request shows it stopped.
    ASSERT_TRUE(live.hub.setText(winmsg::Handle(console.handle()), "Chaser8 OFF").ok());
    touch.StripClick();
    EXPECT_EQ(touch.strip.Label1[8].BackColor, 16711680);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Chaser8 OFF"});
}

TEST(PanelAndConsole, OnlyALiveConsoleInboxOfThisUserIsTaken)
{
    LiveRig live;
    TouchPanel& touch = live.rig.touch;
    // The file names the panel's own callback box: refused, and looked for again.
    live.rig.writeHandOff("/nowhere/", live.link.callbackHandle());
    touch.TouchPanelStartUp("");
    EXPECT_EQ(touch.ConsoleInboxHandle, 0);
    touch.StripClick();

    test::ConsoleChild console;
    live.rig.writeHandOff("/nowhere/", console.handle());
    touch.Timer1();
    EXPECT_EQ(touch.ConsoleInboxHandle, console.handle());

    // The console ends and starts again with another inbox: the first send
    // finds nobody, and Timer1 reads the new handle.
    console.stop();
    touch.StripClick();
    EXPECT_EQ(touch.ConsoleInboxHandle, 0);
    test::ConsoleChild restarted(GroupThreeFullChaserEightRunning);
    live.rig.writeHandOff("/nowhere/", restarted.handle());
    touch.Timer1();
    EXPECT_EQ(touch.ConsoleInboxHandle, restarted.handle());
    touch.StripClick();
    EXPECT_EQ(touch.ReportedGroupLevels[3], 100);
}

} // namespace
} // namespace stagora
