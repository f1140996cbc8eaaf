/*
 * Runs single command lines against a rig of fakes and checks what they leave in the show memory,
 * the group panel, the views, the output and the link. Most cases build a fresh rig, set a
 * starting level, run one line and compare. Commands that take time only set up their state: the
 * test moves the fake clock and calls the tick, or asks the hold, itself. Channel levels are given
 * in percent and stored as 0 to 255, while group faders run the other way, 0 being full and 255
 * closed.
 */
#include "dmx/engine/GroupCommand.h"
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace stagora {
namespace {

struct CommandRig : test::PlaybackRig {
    CommandRig()
    {
        // Channel commands are checked against this count, so 512 is the last channel accepted and
        // 513 the first refused.
        mem.ChannelCount = 512;
    }
};

// Percent becomes a byte level: 20 gives 51, 50 gives 127.5 and so 128, and 150 is held at 255.
// 103 and 104 are steps from the present level, not percents: 103 takes 20 down to 8, and 104
// takes 250 up to the limit of 255. A line without a level sets 0.
TEST(EngineCommands, ChannelLevels)
{
    struct Case {
        const char* line;
        int before;
        long channel;
        int after;
    } cases[] = {
        {"CNL 5 50", 0, 5, 128}, {"CNL 5 101", 0, 5, 0},  {"CNL 5 104", 250, 5, 255},
        {"CNL 5 150", 0, 5, 255}, {"CNL 1 100", 0, 1, 255}, {"CNL 512 20", 0, 512, 51},
        {"CIR 7@50", 0, 7, 128},  {"CNL 5 103", 20, 5, 8},  {"CNL 5", 90, 5, 0},
    };
    for (const Case& c : cases) {
        CommandRig rig;
        rig.mem.PresetA[c.channel] = c.before;
        rig.commands.RunCNL(c.line);
        EXPECT_EQ(rig.mem.PresetA[c.channel], c.after) << c.line;
        EXPECT_EQ(rig.views.mandas, 1) << c.line;
    }
}

// A channel the console does not run, or no channel at all, names nothing:
// a garbled or mistyped remote line moves no channel and is refused.
TEST(EngineCommands, AChannelOutOfRangeIsRefused)
{
    // 513 is one past the channels in use and 2049 one past the widest console, while 1E30 fits no
    // integer, so it has to be refused before it is converted to one.
    for (const char* line : {"CNL 2049 100", "CNL 9999 100", "CNL 513 100", "CNL 0 77", "CNL -5 50", "CNL abc 60",
                             "CNL", "  cir 513@100", "CNL 1E30 50"}) {
        CommandRig rig;
        StatusTexts status;
        // Built here from the rig's own parts because this one also needs a StatusTexts to receive
        // the refusal.
        EngineCommands commands{rig.mem, rig.clock, rig.output, rig.runner, rig.views, rig.cues, rig.crossfade,
                                &rig.link, &status};
        // The two end channels are where a number pulled into range would land: 0 and -5 on
        // channel 1, 513 and 9999 on channel 512.
        rig.mem.PresetA[1] = 9;
        rig.mem.PresetA[512] = 9;
        commands.RunCNL(line);
        EXPECT_EQ(rig.mem.PresetA[1], 9) << line;
        EXPECT_EQ(rig.mem.PresetA[512], 9) << line;
        EXPECT_EQ(rig.views.mandas, 0) << line;
        // The refusal names the command in capitals but repeats the line as typed, leading blanks
        // and small letters included.
        const std::string head = std::string(line).find("cir") != std::string::npos ? "CIR" : "CNL";
        EXPECT_EQ(status.text(1), "Command " + head + " not recognized: " + line) << line;
    }
    // At 2048 channels the last one is a channel like any other.
    CommandRig rig;
    rig.mem.ChannelCount = 2048;
    rig.commands.RunCNL("CNL 2048 100");
    EXPECT_EQ(rig.mem.PresetA[2048], 255);
}

TEST(EngineCommands, GoToCueByNumberAndTellTheFirstInstance)
{
    CommandRig rig;
    // Cue numbers 1, 5 and 15 sit at positions 1, 2 and 3, so the CurrentCue of 2 expected below
    // is a position, not a cue number.
    rig.addCue(1, {{1, 10}});
    rig.addCue(5, {{1, 50}});
    rig.addCue(15, {{1, 150}});
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    rig.mem.FirstInstanceWindow = 4;
    rig.commands.RunCUE("CUE 5");
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    EXPECT_EQ(rig.mem.OutputLayer[1], 50) << "a cut to cue 5";
    rig.crossfade.Timer1Tick();
    rig.commands.RunCUE("CUE15"); // without the blank the first digit is lost
    EXPECT_EQ(rig.mem.PresetB[1], 50);
    rig.commands.RunCUE("CUE 0.5");
    ASSERT_EQ(rig.link.texts.size(), 5u); // two GOs also told it
    EXPECT_EQ(rig.link.texts[1].second, "Cue 5");
    EXPECT_EQ(rig.link.texts.back().second, "Cue .5") << "sent also for a cue that does not exist";
}

TEST(EngineCommands, BlackoutFreezeDelayPresetAndClosingMacro)
{
    CommandRig rig;
    // Blackout does not remember this 40: the second BOU brings the master to 100.
    rig.mem.GrandMaster = 40;
    rig.commands.RunBOU("BOU");
    EXPECT_EQ(rig.mem.GrandMaster, 0);
    EXPECT_TRUE(rig.views.blackoutShown);
    rig.commands.RunBOU("BOU");
    EXPECT_EQ(rig.mem.GrandMaster, 100);

    rig.commands.RunFRZ(" FRZ 2 ");
    EXPECT_EQ(rig.mem.FreezeOutput, 2);
    rig.commands.RunFRZ("FRZ 0");
    EXPECT_EQ(rig.mem.FreezeOutput, 0);

    // DEL holds what comes after it, for the seconds after five characters,
    // and returns at once.
    const double before = rig.clock.monotonicSeconds();
    rig.commands.RunDEL("DELAY 2.5");
    // The second hold is made with a macro running and the first without; both are timed alike.
    rig.mem.MacroRunning = -1;
    rig.commands.RunDEL("DEL 12"); // the first digit is the fifth character
    EXPECT_EQ(rig.clock.monotonicSeconds(), before);
    ASSERT_EQ(rig.runner.holds.size(), 2u);
    // Both holds count from the same moment, as the clock has not moved between the commands. At
    // 1.99 s neither is over, at 2.01 s the 2 s one is, and at 2.51 s the 2.5 s one is too.
    rig.clock.advance(1.99);
    EXPECT_FALSE(rig.runner.holds[0]());
    EXPECT_FALSE(rig.runner.holds[1]());
    rig.clock.advance(0.02);
    EXPECT_FALSE(rig.runner.holds[0]());
    EXPECT_TRUE(rig.runner.holds[1]());
    rig.clock.advance(0.5);
    EXPECT_TRUE(rig.runner.holds[0]());

    rig.commands.RunPRE("PRE Blue");
    ASSERT_EQ(rig.views.presets.size(), 1u);
    // The name is whatever follows the three-letter head, so the blank stays in front of it.
    EXPECT_EQ(rig.views.presets[0].first, " Blue");
    EXPECT_EQ(rig.views.presets[0].second, 1);

    rig.mem.AppFolder = "/show/";
    rig.commands.RunClosingMacro();
    EXPECT_EQ(rig.runner.lines.back(), "MACRO /show/OVLClose.ovl");
}

TEST(EngineCommands, ClearPassesLastChangeChannelsThroughLevelOne)
{
    CommandRig rig;
    rig.mem.DimmerType[3] = 27;
    rig.mem.DimmerType[4] = 47;
    rig.mem.PresetA[3] = 200;
    rig.mem.PresetA[4] = 200;
    rig.mem.ChaserLayers[2][4] = 90;
    rig.mem.GroupLevels(4, -7) = 80;
    // A group's percent lies in the same table as its channel levels, under a first index of its
    // own, so clearing the channels alone would leave it standing.
    rig.mem.GroupLevels(kGroupPercentColumn, -7) = 50;
    std::vector<std::pair<int, int>> seen;
    // Records channel 4, then channel 3, at the moment of each send. At the first send channel 4
    // is at 1 while channel 3 still has its 200; at the second both are 0. The levels after the
    // command would not show the step through 1.
    rig.output.onSend = [&] { seen.emplace_back(rig.mem.PresetA[4], rig.mem.PresetA[3]); };
    rig.commands.RunCLR("CLR");
    const std::vector<std::pair<int, int>> expected{{1, 200}, {0, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rig.mem.ChaserLayers[2][4], 0);
    EXPECT_EQ(rig.mem.GroupLevels(4, -7), 0);
    EXPECT_EQ(rig.mem.GroupLevels(kGroupPercentColumn, -7), 0);
    EXPECT_EQ(rig.views.groupPanelRefreshes, 1);
}

TEST(EngineCommands, NumberShownAsLight)
{
    CommandRig rig;
    rig.addCue(15, {{1, 100}, {2, 5}});
    rig.addCue(20, {{2, 60}});
    rig.addCue(31, {{3, 70}});
    // Each digit picks a cue by its place: units from 10, tens from 20, hundreds from 30. So 105
    // shows cues 15, 20 and 31. Channel 2 is in cue 15 at 5 and in cue 20 at 60, and ends at 60.
    ShowNumberWithCues(rig.mem, rig.output, rig.views, "105");
    EXPECT_EQ(rig.mem.PresetA[1], 100);
    EXPECT_EQ(rig.mem.PresetA[2], 60);
    EXPECT_EQ(rig.mem.PresetA[3], 70);
    EXPECT_EQ(rig.views.mandas, 1);
    rig.mem.CounterChannel = 1;
    ShowNumberWithCues(rig.mem, rig.output, rig.views, "7");
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], 0) << "no cue 17";
    EXPECT_EQ(rig.output.sends, 1);
}

TEST(MemoryRun, CueFadesInOnChaserEightAfterTheDelay)
{
    CommandRig rig;
    for (int k = 1; k <= 12; ++k)
        rig.addCue(k, {{1, 200}, {2, 1}, {3, 128}}, 1);
    rig.mem.DimmerType[2] = 2; // pair 2/3 fades as one value from 0
    // The memory run borrows chaser 8 and must give its start cue back. The 9 written further
    // down, while the run is on, does not survive: the 4 found here returns at the end.
    rig.mem.ChaserFromCue[8] = "4";
    rig.memoryRun.RunMEM("MEM 12,5 10");
    EXPECT_EQ(rig.mem.ChaserCurrentCue[8], 12);
    EXPECT_EQ(rig.memoryRun.MemoryRunDelay, 5);
    EXPECT_TRUE(rig.memoryRun.Timer7Enabled);
    EXPECT_EQ(rig.memoryRun.Timer7Interval, 50);
    rig.mem.ChaserFromCue[8] = "9";

    // The tick compares the clock with the run's start, so the calls below stand at 4.9, 5.1, 5.6
    // and 6.2 s after the command.
    auto tick = [&](double seconds) {
        rig.clock.advance(seconds);
        rig.memoryRun.MemoryRunTick();
    };
    tick(4.9);
    EXPECT_EQ(rig.output.sends, 0) << "nothing during the delay";
    tick(0.2); // the fade starts: 20 steps of 1/20 s
    EXPECT_EQ(rig.mem.ChaserFadeSteps[8], 20);
    EXPECT_EQ(rig.mem.ChaserLayers[8][1], 0);
    // Half of the 1 s fade: channel 1 is at 100 of 200, and the pair, 1 x 256 + 128 = 384 as one
    // value, is at 192, which is 0 and 192.
    tick(0.5); // late: ten steps are due
    EXPECT_EQ(rig.mem.ChaserLayers[8][1], 100);
    EXPECT_EQ(rig.mem.ChaserLayers[8][2], 0);
    EXPECT_EQ(rig.mem.ChaserLayers[8][3], 192); // (256 + 128) / 2
    // Now more than a second into the fade, so this tick lands on the cue's own levels, stops the
    // timer and frees chaser 8.
    tick(0.6);
    EXPECT_EQ(rig.mem.ChaserLayers[8][1], 200);
    EXPECT_EQ(rig.mem.ChaserLayers[8][3], 128);
    EXPECT_FALSE(rig.memoryRun.Timer7Enabled);
    EXPECT_EQ(rig.mem.ChaserFromCue[8], "4");
    EXPECT_EQ(rig.mem.ChaserRunning[8], 0);

    rig.memoryRun.RunMEM("MEM 77 0"); // no such cue: nothing happens
    EXPECT_FALSE(rig.memoryRun.Timer7Enabled);
}

TEST(MemoryRun, CueWithoutInTimeIsShownAtOnce)
{
    CommandRig rig;
    rig.addCue(3, {{1, 90}});
    rig.memoryRun.RunMEM("MEM 3");
    // The command alone shows nothing; the first tick does, even though the clock has not moved,
    // and it ends the run.
    rig.memoryRun.MemoryRunTick();
    EXPECT_EQ(rig.mem.ChaserLayers[8][1], 90);
    EXPECT_FALSE(rig.memoryRun.Timer7Enabled);
}

// Records what a group command asks of the panel. Faders start closed, at 255, and are indexed
// directly by group number, so only 0 to 48 may be passed.
class FakeGroupPanel : public GroupPanel {
public:
    FakeGroupPanel() { faders.fill(255); }
    int FaderValue(int g) override { return faders[std::size_t(g)]; }
    void SetFaderValue(int g, int v) override
    {
        // Writing the value a fader already has is not counted as a movement.
        if (faders[std::size_t(g)] != v)
            ++changes;
        faders[std::size_t(g)] = v;
    }
    void BlackoutGroups() override
    {
        ++blackouts;
        faders.fill(255);
    }
    bool RadioMode() override { return radio; }
    void SetFadeTime(int s) override { fadeTime = s; }
    void TimedFade(int g) override { fades.push_back(g); }
    std::array<int, 49> faders{};
    bool radio = false;
    // A fade time of -1 means none was set, as 0 is a time the tests expect.
    int changes = 0, blackouts = 0, fadeTime = -1;
    std::vector<int> fades;
};

// The fader is 255 less the level: 100 percent gives 0, 50 gives 128, and -20 is held at 255. TOG
// swaps the two ends, while 103 and 104 move the fader itself by 5 down or up. A word that is no
// number reads as 0 percent, which closes the group.
TEST(GroupCommand, FaderValuesByArgument)
{
    struct Case {
        const char* line;
        int group, before, after;
    } cases[] = {
        {"Group5 50", 5, 255, 128},   {"Group5 100", 5, 255, 0},  {"Group5 150", 5, 255, 0},
        {"Group5 -20", 5, 0, 255},    {"Group12 TOG", 12, 255, 0}, {"Group12 TOG", 12, 0, 255},
        {"Group5 101", 5, 0, 0},      {"Group5 102", 5, 255, 255}, {"Group5 103", 5, 100, 95},
        {"Group5 104", 5, 100, 105},  {"Group5 ABC", 5, 100, 255},
        // The short head and a blank before the number: the number after the
        // head word, whatever its length, then the argument.
        {"GRO 1 100", 1, 255, 0},     {"GRO 1 50", 1, 255, 128},   {"gro 12 50", 12, 255, 128},
        {"GROUP 1 100", 1, 255, 0},   {"GROUP 12 TOG", 12, 0, 255}, {"  GRO 7   104 ", 7, 100, 105},
        {"GRO 1 100", 10, 100, 100},  {"GRO 48 0", 48, 0, 255},
    };
    for (const Case& c : cases) {
        CommandRig rig;
        FakeGroupPanel panel;
        GroupCommand command(rig.mem, panel);
        panel.faders[std::size_t(c.group)] = c.before;
        command.RunGRO(c.line);
        EXPECT_EQ(panel.faders[std::size_t(c.group)], c.after) << c.line;
    }
}

// Without a number after the head word no group is meant: nothing moves
// (not every group, as an empty number once read), and the line is refused;
// so is a group past the last.
TEST(GroupCommand, ALineWithoutAGroupNumberIsRefused)
{
    for (const char* line : {"GRO", "GROUP ALL 50", "GRO TOG", "GRO -3 50", "GROUP49 100", "Group60 50", "GRO 49 0"}) {
        CommandRig rig;
        FakeGroupPanel panel;
        StatusTexts status;
        GroupCommand command(rig.mem, panel, &status);
        // From 100 the levels asked for would all show as a change: 50 gives 128, 100 gives 0 and
        // 0 gives 255.
        panel.faders.fill(100);
        command.RunGRO(line);
        EXPECT_EQ(panel.changes, 0) << line;
        EXPECT_EQ(panel.blackouts, 0) << line;
        // The text says GRO whichever form of the head word was typed.
        EXPECT_EQ(status.text(1), std::string("Command GRO not recognized: ") + line) << line;
    }
}

TEST(GroupCommand, TimedFadesAllGroupsAndRadioMode)
{
    // The letters F, M and S after FAD stand for set times of 1, 5 and 10 s. Other times are
    // rounded with halves to even, so 2.5 gives 2 and 3.5 gives 4.
    struct Fade {
        const char* line;
        int group, seconds;
    } fades[] = {{"Group12 FAD10", 12, 10}, {"Group2 FAD10", 2, 10},  {"GROUP2 FAD 20", 2, 20},
                 {"GROUP12 FAD 20", 12, 20}, {"Group2 FAD 120", 2, 120}, {"Group3 FADF", 3, 1},
                 {"Group3 FADM", 3, 5},      {"Group3 FADS", 3, 10},     {"GRO 12 FAD2", 12, 2},
                 // The panel times a fade on the clock of the day: the seconds
                 // asked are held to a day either way before they become a
                 // whole number. A number beyond every double reads as 0 by
                 // the leading-number rule, as does a word.
                 {"Group3 FAD 99999999999999999999", 3, 86400}, {"Group3 FAD 1e300", 3, 86400},
                 {"Group3 FAD 86400.4", 3, 86400},              {"Group3 FAD 86401", 3, 86400},
                 {"Group3 FAD 1e400", 3, 0},                    {"Group3 FAD -1e400", 3, 0},
                 {"Group3 FADnan", 3, 0},                       {"Group3 FAD inf", 3, 0},
                 {"Group3 FAD -5", 3, -5},                      {"Group3 FAD -99999999999999999999", 3, -86400},
                 {"Group3 FAD 2.5", 3, 2},                      {"Group3 FAD 3.5", 3, 4}};
    for (const Fade& f : fades) {
        CommandRig rig;
        FakeGroupPanel panel;
        GroupCommand command(rig.mem, panel);
        command.RunGRO(f.line);
        EXPECT_EQ(panel.fadeTime, f.seconds) << f.line;
        // Comparing the whole list also proves that a single fade was started.
        EXPECT_EQ(panel.fades, std::vector<int>{f.group}) << f.line;
    }

    CommandRig rig;
    FakeGroupPanel panel;
    GroupCommand command(rig.mem, panel);
    panel.faders.fill(0);
    rig.mem.GroupCount = 32;
    // Group number 0 means the groups from 1 to GroupCount; from 0 the toggle closes them.
    command.RunGRO("Group0 TOG");
    EXPECT_EQ(panel.faders[1], 255);
    EXPECT_EQ(panel.faders[32], 255);
    EXPECT_EQ(panel.faders[33], 0) << "only the groups in use";

    panel.radio = true;
    panel.faders[4] = 0;
    command.RunGRO("Group4 50");
    EXPECT_EQ(panel.blackouts, 0) << "a group at full ignores the command";
    // The blackout has to come before the new level: it closes group 4 and the others at 255, and
    // group 6 is then opened to 0. The other way round it would close group 6 as well.
    command.RunGRO("Group6 100");
    EXPECT_EQ(panel.blackouts, 1);
    EXPECT_EQ(panel.faders[4], 255);
    EXPECT_EQ(panel.faders[6], 0);
}

} // namespace
} // namespace stagora
