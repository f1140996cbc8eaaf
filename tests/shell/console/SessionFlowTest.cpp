// One evening with the console, driven as the operator and the timers drive
// it: a show on the command line, GO and its fade, a chaser, a group from a
// command, the exit, and the next start finding the show and the levels.

#include "dmx/desk/FaderDesk.h"
#include "dmx/shell/CommandInterpreter.h"
#include "ConsoleRig.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;

using test::ConsoleRig;

TEST(SessionFlow, GoChaserGroupExitAndTheNextStart)
{
    test::TempFolder dir;
    const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");

    {
        auto rig = std::make_unique<ConsoleRig>(dir.path());
        Console& c = rig->console;
        c.MainWindowLoad();
        c.FaderScreenLoad(show);
        c.FaderScreenActivate();
        ASSERT_EQ(c.mem().CueCount, 5);
        EXPECT_EQ(c.mem().PresetB[1], 128) << "the next cue waits in Preset B";

        // GO: cue 1 fades in over 3 s, then Preset A holds it.
        c.GoButtonPressed();
        EXPECT_GE(c.mem().CrossfadeState, 0);
        rig->run(1.5);
        EXPECT_GT(c.mem().OutputLayer[1], 40);
        EXPECT_LT(c.mem().OutputLayer[1], 100);
        rig->run(2.0);
        EXPECT_LT(c.mem().CrossfadeState, 0);
        EXPECT_EQ(c.mem().OutputLayer[1], 128);
        EXPECT_EQ(c.mem().PresetA[1], 128);
        EXPECT_EQ(c.mem().CurrentCue, 1);
        EXPECT_EQ(c.mem().PresetB[13], 100) << "cue 2 is next";

        // Chaser 1 steps through the cues from cue 2 every 1.5 s.
        c.interpreter().RunCommand("Chaser1 ON", CommandOrigin::LocalUi);
        rig->run(0.2);
        EXPECT_EQ(c.mem().ChaserRunning[1], -1);
        const Long first = c.mem().ChaserLayers[1][13];
        rig->run(1.6);
        EXPECT_NE(c.mem().ChaserLayers[1][13], first) << "the chaser moved on";
        c.interpreter().RunCommand("Chaser1 OFF", CommandOrigin::LocalUi);

        // A group from a command reaches the group layer.
        c.interpreter().RunCommand("Group2 100", CommandOrigin::LocalUi);
        EXPECT_EQ(c.mem().GroupLayer[9], 255);

        // The operator sets a channel by hand, then quits.
        c.desk().VScroll1[20].setValue(255 - 77);
        rig->prompts.answers = {MsgResult::Yes};
        ASSERT_TRUE(c.MainQueryUnload(0, 20000));
        c.FaderQueryUnload();
        c.FaderUnload();
        c.MainUnload();
        EXPECT_EQ(rig->ended, 1);
    }

    // The next start restores the show and the levels of the last run.
    auto rig = std::make_unique<ConsoleRig>(dir.path());
    Console& c = rig->console;
    c.MainWindowLoad();
    c.FaderScreenLoad("");
    c.FaderScreenActivate();
    EXPECT_EQ(c.mem().CueCount, 5);
    EXPECT_EQ(c.mem().CueTexts[2], "Scene one: warm front");
    EXPECT_EQ(c.mem().PresetA[20], 77);
    EXPECT_EQ(c.mem().PresetA[1], 128);
}
