// The console status exchange of the panel model: the request, the strip
// and the buttons that follow their groups.

#include "TouchFakes.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::PanelRig;
using test::StatusText;

// A started panel whose console inbox is known.
struct StatusRig : PanelRig {
    explicit StatusRig(long inbox = 900)
    {
        // The hand-off file and the live inbox have to be in place before start-up, which takes
        // the handle from them. An inbox of 0 leaves the panel without a console.
        writeHandOff(inbox);
        link.inboxes = {inbox};
        touch.TouchPanelStartUp("");
        // Start-up has already built the window, so the strip needs a second build once its option
        // is on; the tests below read its labels.
        touch.panel.Settings.ShowStatusStrip = 1;
        touch.Attivazione();
    }
};

TEST(PanelStatus, RequestNamesTheCallbackBox)
{
    StatusRig rig;
    rig.touch.StripClick();
    ASSERT_EQ(rig.link.sent.size(), 1u);
    // The pair is the inbox the request went to and the text sent.
    EXPECT_EQ(rig.link.sent[0], (std::pair<long, std::string>{900, "OCX  1234"}));
    EXPECT_EQ(rig.link.timeouts[0], 250);
}

TEST(PanelStatus, NoRequestWithoutAConsole)
{
    // The fake link lists 0 as a live inbox here too, so it is the zero handle itself that has to
    // stop the request. With both options on, the click, the timer and the activation would
    // otherwise ask.
    StatusRig rig(0);
    rig.touch.panel.Settings.GroupLevelButtons = 1;
    rig.touch.panel.Settings.ShowStatusStrip = 1;
    rig.touch.StripClick();
    rig.touch.Timer2();
    rig.touch.Activate();
    EXPECT_TRUE(rig.link.sent.empty());
}

TEST(PanelStatus, StripShowsGroupsAndChasers)
{
    StatusRig rig;
    const std::string status = StatusText({{3, "FL"}, {4, "50"}, {48, "7"}}, {8});
    // The last 96 characters are two for each of the 48 groups, after 40 others: group 1 starts at
    // offset 40 and group 48 ends the text at 136.
    ASSERT_EQ(status.size(), 136u);
    // The answer arrives while the request is still being sent, so the strip is already up to date
    // when StripClick returns.
    rig.link.answer = [&](const std::string&) { rig.touch.ReceiveConsoleStatus(status); };
    rig.touch.StripClick();
    const StatusStrip& s = rig.touch.strip;
    // Elements 1 to 8 of Label1 are the chasers and group g is element 8 + g, so group 3 is
    // element 11 and group 48 is element 56.
    EXPECT_EQ(s.Label1[8 + 3].Caption, "FL");
    EXPECT_EQ(s.Label1[8 + 4].Caption, "50");
    // A level keeps its two-character field: 7 is shown with a leading blank, and a group without
    // a level as two blanks that count as 0.
    EXPECT_EQ(s.Label1[8 + 48].Caption, " 7");
    EXPECT_EQ(s.Label1[8 + 5].Caption, "  ");
    EXPECT_EQ(rig.touch.ReportedGroupLevels[3], 100);
    EXPECT_EQ(rig.touch.ReportedGroupLevels[4], 50);
    EXPECT_EQ(rig.touch.ReportedGroupLevels[48], 7);
    EXPECT_EQ(rig.touch.ReportedGroupLevels[5], 0);
    EXPECT_EQ(s.Label1[8].BackColor, 65280);
    EXPECT_EQ(s.Label1[7].BackColor, 16711680);

    // A status without chasers has to put back the colour of one that was running.
    rig.touch.ReceiveConsoleStatus(StatusText({}, {}));
    EXPECT_EQ(s.Label1[8].BackColor, 16711680);
}

TEST(PanelStatus, StripLabelsRunInTwoRows)
{
    StatusRig rig;
    const StatusStrip& s = rig.touch.strip;
    ASSERT_TRUE(s.built);
    struct Case {
        int element;
        TwipsRect label1, label2;
        const char* caption1;
        const char* caption2;
        std::int32_t back1;
    };
    // Both rows step by 245: element 9 lies at 1550 + 8 * 245 = 3510 and element 56 at 1550 + 55 *
    // 245 = 15025. The second row sits 15 further right. Its numbers restart at element 9, where
    // the groups begin, and the first row has no caption there until a status comes.
    for (const Case& c : {Case{1, {1550, 195, 240, 250}, {1565, 435, 240, 200}, "1", "1", 16711680},
                          Case{2, {1795, 195, 240, 250}, {1810, 435, 240, 200}, "2", "2", 16711680},
                          Case{9, {3510, 195, 240, 250}, {3525, 435, 240, 200}, "", "1", 16711935},
                          Case{56, {15025, 195, 240, 250}, {15040, 435, 240, 200}, "", "48", 16711935}}) {
        const StripLabel& a = s.Label1[std::size_t(c.element)];
        const StripLabel& b = s.Label2[std::size_t(c.element)];
        EXPECT_EQ(a.Place, c.label1) << c.element;
        EXPECT_EQ(b.Place, c.label2) << c.element;
        EXPECT_EQ(a.Caption, c.caption1) << c.element;
        EXPECT_EQ(b.Caption, c.caption2) << c.element;
        EXPECT_EQ(a.BackColor, c.back1) << c.element;
        EXPECT_TRUE(a.Visible && b.Visible);
    }
    EXPECT_EQ(s.Label2[0].Caption, "Active Cue Num.");
    EXPECT_EQ(s.Label2[9].BackColor, 16711935);
}

TEST(PanelStatus, ShortStatusGivesEmptyFields)
{
    // Cut to 41 characters, the text ends halfway through the field of group 1 but still holds the
    // chasers, so the loops below start at 2.
    for (const std::string& text : {std::string("OEM CALLBACK"), std::string(), StatusText({{3, "FL"}}, {1}).substr(0, 41)}) {
        StatusRig rig;
        // A full status first, so that the short one has old levels and colours to clear.
        rig.touch.ReceiveConsoleStatus(StatusText({{1, "FL"}, {3, "FL"}, {40, "80"}}, {1, 2, 8}));
        rig.touch.ReceiveConsoleStatus(text);
        for (int g = 2; g <= 48; ++g) {
            EXPECT_EQ(rig.touch.strip.Label1[std::size_t(8 + g)].Caption, "") << g << " of '" << text << "'";
            EXPECT_EQ(rig.touch.ReportedGroupLevels[std::size_t(g)], 0) << g;
        }
        for (int c = 2; c <= 8; ++c)
            EXPECT_EQ(rig.touch.strip.Label1[std::size_t(c)].BackColor, 16711680) << c;
    }
}

TEST(PanelStatus, ToggleButtonsFollowTheirGroups)
{
    struct Case {
        const char* what;
        int button;
        int toggleMode;
        int groupLevelButtons;
        int nobeep;
        const char* level;
        bool toggledLook;
    };
    for (const Case& c : {
             Case{"50 toggles", 5, 1, 1, 1, "50", true},
             Case{"49 is normal", 5, 1, 1, 1, "49", false},
             Case{"full toggles", 5, 1, 1, 1, "FL", true},
             Case{"not a toggle button", 5, 0, 1, 1, "FL", false},
             Case{"option off", 5, 1, 0, 1, "FL", false},
             Case{"during a press", 5, 1, 1, 0, "FL", false},
         }) {
        StatusRig rig;
        Panel& p = rig.touch.panel;
        p.Settings.Rows = 10;
        p.Settings.Columns = 10;
        // Button 49 is set up like the tested one, so only its lack of a group can keep its normal
        // look.
        for (int n : {c.button, 49}) {
            PanelButton& b = p.button(n);
            b.ToggleMode = c.toggleMode;
            b.ButtonColor = 111;
            b.ButtonText = "Normal";
            b.ToggleColor = 222;
            b.ToggleText = "0"; // shown as it is, even "0"
        }
        p.Settings.GroupLevelButtons = std::int16_t(c.groupLevelButtons);
        rig.touch.Attivazione();
        // Set after the build, so that the value of the case is in force when the status arrives.
        rig.touch.Nobeep = c.nobeep;
        // Group 49 does not exist: a text with 49 pairs of groups changes nothing there.
        rig.touch.ReceiveConsoleStatus(StatusText({{c.button, c.level}}, {}) + "FL");
        const ButtonLook& look = rig.touch.looks[c.button];
        EXPECT_EQ(look.BackColor, c.toggledLook ? 222 : 111) << c.what;
        EXPECT_EQ(look.Caption, c.toggledLook ? "0" : "Normal") << c.what;
        EXPECT_EQ(rig.touch.looks[49].BackColor, 111) << c.what;
    }
}

TEST(PanelStatus, GroupLevelOptionAsksTenTimesASecondAndOnActivation)
{
    StatusRig rig;
    rig.touch.panel.Settings.GroupLevelButtons = 1;
    for (int i = 0; i < 10; ++i) {
        rig.touch.Timer2();
        rig.clock.advance(0.1);
    }
    EXPECT_EQ(rig.link.sent.size(), 10u);
    // Activation asks, then processes what the box holds: still "OEM CALLBACK".
    rig.touch.ReceiveConsoleStatus(StatusText({{1, "FL"}}, {}));
    // Group 1 has just been shown as FL; its empty caption below proves that activation processed
    // this text.
    rig.touch.CallbackText = "OEM CALLBACK";
    rig.touch.Activate();
    EXPECT_EQ(rig.link.sent.size(), 11u);
    EXPECT_EQ(rig.touch.strip.Label1[9].Caption, "");
}

TEST(PanelStatus, NoSecondRequestWhileOneIsUnanswered)
{
    StatusRig rig;
    // A request that timed out counts as still open, so the click half a second later sends
    // nothing.
    rig.link.result = LinkResult::Timeout;
    rig.touch.StripClick();
    rig.clock.advance(0.5);
    rig.touch.StripClick();
    EXPECT_EQ(rig.link.sent.size(), 1u);
    // The late answer frees the way, as does a second's wait.
    rig.touch.ReceiveConsoleStatus(StatusText({}, {}));
    rig.touch.StripClick();
    EXPECT_EQ(rig.link.sent.size(), 2u);
    // Counted from the second request, which timed out as well and got no answer.
    rig.clock.advance(1.01);
    rig.touch.StripClick();
    EXPECT_EQ(rig.link.sent.size(), 3u);
}

TEST(PanelStatus, AConsoleThatHasGoneIsLookedForAgain)
{
    StatusRig rig;
    // A failed send clears the handle, and Timer1 reads the hand-off file only while the handle is
    // 0.
    rig.link.result = LinkResult::NoWindow;
    rig.touch.StripClick();
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 0);
    // The restarted console wrote its new inbox: Timer1 finds it.
    rig.writeHandOff(901);
    rig.link.inboxes = {901};
    rig.link.result = LinkResult::Ok;
    rig.touch.Timer1();
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 901);
    // A handle that stopped naming a console inbox is dropped before sending.
    rig.link.inboxes.clear();
    const std::size_t before = rig.link.sent.size();
    rig.touch.StripClick();
    EXPECT_EQ(rig.link.sent.size(), before);
    EXPECT_EQ(rig.touch.ConsoleInboxHandle, 0);
}

} // namespace
} // namespace stagora
