// One evening with the console, driven as the operator and the timers drive
// it: a show on the command line, GO and its fade, a chaser, a group from a
// command, the exit, and the next start finding the show and the levels.

#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/CommandInterpreter.h"
#include "ConsoleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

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

// ---- Group levels across restarts ----

namespace {

struct ConsoleRun {
    std::unique_ptr<ConsoleRig> rig;
    Console& c() { return rig->console; }
    ShowMemory& m() { return rig->console.mem(); }
    void line(const std::string& text) { c().interpreter().RunCommand(text, CommandOrigin::LocalUi); }
    int sent(long channel)
    {
        std::lock_guard lock(m().OutputLock);
        return m().ExternalMap[kOutputBlock + channel - 1];
    }
};

ConsoleRun Start(const test::TempFolder& dir, const std::string& show)
{
    ConsoleRun run{std::make_unique<ConsoleRig>(dir.path())};
    run.c().MainWindowLoad();
    run.c().FaderScreenLoad(show);
    run.c().FaderScreenActivate();
    return run;
}

void Exit(ConsoleRun& run)
{
    run.rig->prompts.answers = {MsgResult::Yes};
    ASSERT_TRUE(run.c().MainQueryUnload(0, 20000));
    run.c().FaderQueryUnload();
    run.c().FaderUnload();
    run.c().MainUnload();
}

// The group layer is what the group faders make of the groups (within the
// rounding of a percent), Preset A's labels show what goes out, and GRO n 0
// takes every group off the stage.
void ExpectGroupsAgree(ConsoleRun& run)
{
    ShowMemory& m = run.m();
    GroupStore& groups = run.c().groupStore();
    // The percent each fader keeps, which the level backup saves.
    for (int g = 1; g <= 48; ++g)
        EXPECT_NEAR(m.GroupLevels(kGroupPercentColumn, -g), (255 - groups.FaderValue(g)) * 100 / 255.0, 1)
            << "group " << g;
    for (long ch = 1; ch <= 16; ++ch) {
        long made = 0;
        for (int g = 1; g <= 48; ++g)
            made = std::max<long>(made, std::lround(m.GroupLevels(ch, g) * (255 - groups.FaderValue(g)) / 255.0));
        EXPECT_NEAR(m.GroupLayer[ch], made, 2) << "channel " << ch;
        std::string out = LevelLabel(run.sent(ch));
        if (out == "0")
            out.clear();
        EXPECT_EQ(run.c().desk().level1[std::size_t(ch)].caption(), out) << "channel " << ch;
    }
}

} // namespace

TEST(SessionFlow, GroupLevelsAfterARestartAgreeWithTheGroupFaders)
{
    struct Case {
        const char* what;
        std::function<void(ConsoleRun&)> act;
    };
    const Case cases[] = {
        {"a group fade cut by the exit", [](ConsoleRun& r) { r.line("GRO 1 FAD2"); r.rig->run(1.0); }},
        {"a fade down", [](ConsoleRun& r) { r.line("GRO 1 100"); r.line("GRO 1 FAD2"); r.rig->run(0.7); }},
        {"a group fade beside a crossfade",
         [](ConsoleRun& r) {
             r.c().GoButtonPressed();
             r.line("GRO 2 FAD1");
             r.rig->run(0.6);
         }},
        {"chasers",
         [](ConsoleRun& r) {
             r.line("Chaser1 ON");
             r.line("GRO 2 100");
             r.rig->run(1.7);
         }},
        {"a show opened over raised groups",
         [](ConsoleRun& r) {
             r.line("GRO 1 100");
             r.line("FIL      " + r.m().AppFolder + "own.asc");
             r.line("GRO 2 60");
         }},
    };
    for (const Case& c : cases) {
        for (const bool showOnCommandLine : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (showOnCommandLine ? ", the show on the command line" : ""));
            test::TempFolder dir;
            const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
            const std::string start = showOnCommandLine ? show : "";
            {
                ConsoleRun first = Start(dir, show);
                // A show with groups of its own: group 1 on channels 5-6.
                std::string own;
                ReadWholeFile(show, own);
                own.replace(own.find("CHAN  1@HFF 2@HFF 3@HFF 4@HFF"), 29, "CHAN  5@HFF 6@H80");
                ASSERT_TRUE(WriteFileAtomically(first.m().AppFolder + "own.asc", own));
                c.act(first);
                Exit(first);
            }
            // Two restarts: a level the faders do not account for would be
            // saved again by the first and met by the second.
            for (int restart = 1; restart <= 2; ++restart) {
                SCOPED_TRACE("restart " + std::to_string(restart));
                ConsoleRun next = Start(dir, start);
                ExpectGroupsAgree(next);
                if (restart == 2) {
                    for (int g = 1; g <= 2; ++g)
                        next.line("GRO " + std::to_string(g) + " 0");
                    for (long ch = 1; ch <= 16; ++ch)
                        EXPECT_EQ(next.m().GroupLayer[ch], 0) << "channel " << ch;
                    ExpectGroupsAgree(next);
                }
                Exit(next);
            }
        }
    }
}

TEST(SessionFlow, RaisedGroupsComeBackWithTheirLevels)
{
    test::TempFolder dir;
    const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
    {
        ConsoleRun first = Start(dir, show);
        first.line("GRO 1 100");
        first.line("GRO 2 50");
        Exit(first);
    }
    ConsoleRun next = Start(dir, "");
    EXPECT_EQ(next.c().groupStore().FaderValue(1), 0);
    EXPECT_EQ(next.c().groupStore().FaderValue(2), 128);
    EXPECT_EQ(next.m().GroupLayer[1], 255);
    EXPECT_EQ(next.m().GroupLayer[9], 127);
    EXPECT_EQ(next.sent(1), 255);
    ExpectGroupsAgree(next);
}

// A first start without a show: a group above 32 stored on the panel is in
// the show saved under a name, in the autosave of the exit, and back after
// the restart.
TEST(SessionFlow, AGroupAbove32StoredAtAFirstStartIsSavedAndComesBack)
{
    test::TempFolder dir;
    {
        ConsoleRun first = Start(dir, "");
        ASSERT_EQ(first.m().CueCount, 0) << "no show, no autosave";
        first.c().desk().VScroll1[3].setValue(255 - 200);
        first.rig->prompts.inputs = {std::string("40"), std::string("G forty")};
        first.c().groupStore().StorePresetAInGroup();
        ASSERT_EQ(first.m().GroupTexts[40], "G forty");
        first.rig->prompts.files = {dir.file("g40")};
        first.c().FilesMenuClick(3);
        const std::string saved = dir.read("g40.asc");
        EXPECT_NE(saved.find("GROUP  40 \r\nTEXT G forty\r\nCHAN  3@HC8"), std::string::npos) << saved;
        Exit(first);
    }
    EXPECT_NE(dir.read("app/stagora.asc").find("GROUP  40 \r\nTEXT G forty"), std::string::npos);
    ConsoleRun next = Start(dir, "");
    EXPECT_EQ(next.m().GroupTexts[40], "G forty");
    EXPECT_EQ(next.m().GroupLevels(3, 40), 200);
}
