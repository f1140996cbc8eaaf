#include "GroupRig.h"

#include <gtest/gtest.h>

using namespace stagora;
using stagora::test::GroupRig;

// Two groups on one channel: the higher scaled level shows, and pulling the
// higher group down hands the channel to the other without a dip.
TEST(GroupStore, HighestScaledLevelWinsAndHandsOverWithoutADip)
{
    GroupRig r;
    r.content(1, 7, 200);
    r.content(2, 7, 150);
    r.fader(1, 0);
    EXPECT_EQ(r.mem.GroupLayer[7], 200);
    r.fader(2, 0);
    EXPECT_EQ(r.mem.GroupLayer[7], 200);
    EXPECT_EQ(r.mem.GroupLevels(7, 0), 200) << "the merged row";
    for (int v = 1; v <= 255; ++v) {
        r.fader(1, v);
        ASSERT_GE(r.mem.GroupLayer[7], 150) << "fader value " << v;
    }
    EXPECT_EQ(r.mem.GroupLayer[7], 150);
    EXPECT_EQ(r.mem.GroupLevels(7, -1), 0);
    // Half way the higher group gives 100 of its 200: group 2's 150 shows.
    r.fader(1, 128);
    EXPECT_EQ(r.mem.GroupLevels(7, -1), 100);
    EXPECT_EQ(r.mem.GroupLayer[7], 150);
}

// Every change of a fader, by hand or by code, merges and sends once; the
// same value again does nothing.
TEST(GroupStore, EveryFaderChangeMergesAndSendsOnce)
{
    GroupRig r;
    r.content(3, 1, 255);
    r.fader(3, 100);
    EXPECT_EQ(r.out.sends, 1);
    EXPECT_EQ(r.mem.GroupLayer[1], 155);
    r.fader(3, 100);
    EXPECT_EQ(r.out.sends, 1);
    r.fader(3, 255);
    EXPECT_EQ(r.out.sends, 2);
    EXPECT_EQ(r.mem.GroupLayer[1], 0);
}

// The fader percentage sits in the column past every channel of the scaled
// row, the content row holds 100 there; 128 reads 50 % and comes back as 128.
TEST(GroupStore, PercentColumnLiesPastEveryChannelAndRoundTrips)
{
    for (long count : {512L, 1024L, 2048L}) {
        GroupRig r;
        r.mem.ChannelCount = count;
        // A level on the channel after the last in use (a wider show) is no mark.
        r.mem.GroupLevels(count + 1, 4) = 77;
        r.fader(4, 128);
        if (count < kMaxChannels) {
            EXPECT_EQ(r.mem.GroupLevels(count + 1, 4), 77) << count;
        }
        EXPECT_EQ(r.mem.GroupLevels(kGroupPercentColumn, -4), 50) << count;
        EXPECT_EQ(r.mem.GroupLevels(kGroupPercentColumn, 4), 100) << count;
        EXPECT_EQ(r.mem.GroupLayer[count + 1], 0) << count << ": the layer takes channels only";
        r.fader(5, 0);
        EXPECT_EQ(r.mem.GroupLevels(kGroupPercentColumn, -5), 100) << count;
        EXPECT_NEAR(r.store.FaderFactor(5), 1.0f, 0.0f);
        // A fresh start: the faders at zero, the percentages from the backup.
        r.fader(4, 255);
        r.fader(5, 255);
        r.mem.GroupLevels(kGroupPercentColumn, -4) = 50;
        r.mem.GroupLevels(kGroupPercentColumn, -5) = 100;
        r.store.aggiornaform();
        EXPECT_EQ(r.store.FaderValue(4), 128) << count;
        EXPECT_EQ(r.store.FaderValue(5), 0) << count;
        EXPECT_TRUE(r.store.Numerofader1[48].visible());
        EXPECT_EQ(r.store.Numerofader1[48].caption(), "48");
    }
}

// The level button shows the level text while the group is up; the fader
// screen's group button (groups 1-32) the same.
TEST(GroupStore, LevelButtonsShowTheLevelText)
{
    struct Case {
        int value;
        const char* caption;
        Rgb colour;
    } cases[] = {{0, "FL", kMagenta}, {128, "50", kMagenta}, {254, "", kBlack}, {255, "", kBlack}};
    for (const Case& k : cases) {
        GroupRig r;
        r.fader(2, 1); // a change either way
        r.fader(2, k.value);
        EXPECT_EQ(r.store.level1[2].caption(), k.caption) << k.value;
        EXPECT_EQ(r.store.level1[2].color(), k.colour) << k.value;
        EXPECT_EQ(r.desk.Gruppo1[2].caption(), k.caption) << k.value;
    }
}

// LTP mode: the moved group's unscaled content takes the moving lights'
// channels; pulled to zero, the channel goes to the last raised group that
// put a level on it, scaled by its fader with the 0.003921 weight.
TEST(GroupStore, LtpChannelsFollowTheGroupMovedLast)
{
    GroupRig r;
    r.mem.GroupLtpMode = 1;
    r.makeLtp(5);
    r.content(1, 5, 42);
    r.content(2, 5, 100);
    r.content(1, 6, 42); // an HTP channel beside it
    r.content(2, 6, 100);
    r.makeLtp(8);
    r.content(1, 8, 60);
    r.fader(1, 0);
    EXPECT_EQ(r.mem.GroupLayer[5], 42);
    EXPECT_EQ(r.mem.GroupLayer[8], 60);
    r.fader(1, 3);
    EXPECT_EQ(r.mem.GroupLayer[5], 42) << "moved again: the unscaled content";
    r.fader(2, 128);
    EXPECT_EQ(r.mem.GroupLayer[5], 100) << "group 2 at half puts its whole content";
    EXPECT_EQ(r.mem.GroupLayer[6], 50) << "HTP: the higher scaled level, 100 x 128/255";
    EXPECT_EQ(r.mem.GroupLayer[8], 0) << "group 2 holds 0 there, and puts it";
    r.fader(2, 255);
    // 42 x (252 x 0.003921) = 41.4999: 41, where 1/255 would give 42.
    EXPECT_EQ(r.mem.GroupLayer[5], 41);
    EXPECT_EQ(r.mem.GroupLtpLevels(5, 1), 41);
    EXPECT_EQ(r.mem.GroupLayer[6], 42) << "HTP: 42 x 252/255 = 41.506 in single precision";
    EXPECT_EQ(r.mem.GroupLayer[8], 59) << "back to group 1: 60 x 0.98809";
    r.fader(1, 255);
    EXPECT_EQ(r.mem.GroupLayer[5], 41) << "no raised group is left: the channel keeps its level";
    EXPECT_EQ(r.mem.GroupLayer[6], 0);
}

// A channel is LTP only as a moving light's channel merged by last change.
TEST(GroupStore, LtpChannelsAreMovingLightsMergedByLastChange)
{
    struct Case {
        const char* beam;
        int type;
        bool ltp;
    } cases[] = {{"SCAN 1/16", 20, true}, {"  scan", 60, true}, {"SCAN 1/16", 19, false},
                 {"LAMP", 20, false},     {"", 20, false},      {"SCA", 20, false}};
    for (const Case& k : cases) {
        GroupRig r;
        r.mem.ChannelBeams[9] = k.beam;
        r.mem.DimmerType[9] = k.type;
        EXPECT_EQ(r.store.IsLtpChannel(9), k.ltp) << k.beam << " " << k.type;
    }
}

// The blackout clears the scaled rows, the percentages and the layer, not
// the merged row: the merges of the faders it pulls down put an LTP
// channel's last level back; an HTP channel is rebuilt from the cleared rows.
TEST(GroupStore, BlackoutKeepsTheMergedRowForLtpChannels)
{
    GroupRig r;
    r.mem.GroupLtpMode = 1;
    r.makeLtp(5);
    r.content(1, 5, 90);
    r.content(1, 6, 90);
    r.content(7, 1, 10);
    r.fader(2, 200); // holds nothing: raised after group 1 it would take channel 5
    r.fader(1, 0);
    r.mem.CurrentGroup = 1;
    const int sends = r.out.sends;
    r.store.BlackoutGroups();
    EXPECT_EQ(r.mem.CurrentGroup, 0);
    EXPECT_EQ(r.mem.GroupLayer[6], 0);
    EXPECT_EQ(r.mem.GroupLayer[5], 90) << "the faders' merges put the kept LTP level back";
    EXPECT_EQ(r.mem.GroupLevels(5, -1), 0);
    EXPECT_EQ(r.mem.GroupLevels(kGroupPercentColumn, -2), 0);
    EXPECT_EQ(r.mem.GroupLevels(5, 0), 90) << "the merged row stays";
    EXPECT_EQ(r.store.FaderValue(1), 255);
    EXPECT_EQ(r.store.FaderValue(2), 255);
    EXPECT_EQ(r.out.sends, sends + 3) << "one send, then one per fader that moved";
    EXPECT_EQ(r.store.level1[1].caption(), "");
    r.fader(7, 0);
    EXPECT_EQ(r.mem.GroupLayer[6], 0) << "HTP is merged from the cleared rows";
    EXPECT_EQ(r.mem.GroupLayer[1], 10);
}

// Storing a preset: group number, the replace question for a named group,
// the name with "," made ";", the include box; nothing merges or sends.
TEST(GroupStore, StoringAPresetWritesTheContentRowOnly)
{
    GroupRig r;
    r.mem.PresetA[3] = 100;
    r.mem.PresetA[4] = 200;
    r.mem.PresetB[3] = 7;
    r.mem.GroupLayer[3] = 180;
    r.mem.GroupLayer[4] = 180;
    r.mem.IncludeGroupsInCues = 1;
    r.prompts.inputs = {"12 ", "Wash, blue"};
    r.store.StorePresetAInGroup();
    EXPECT_EQ(r.mem.GroupTexts[12], "Wash; blue");
    EXPECT_EQ(r.mem.GroupLevels(3, 12), 180) << "the group layer is higher";
    EXPECT_EQ(r.mem.GroupLevels(4, 12), 200);
    EXPECT_EQ(r.mem.GroupLevels(kGroupPercentColumn, 12), 100);
    EXPECT_EQ(r.out.sends, 0);
    EXPECT_EQ(r.mem.GroupLayer[3], 180) << "the layer waits for the fader";
    ASSERT_EQ(r.views.journal.size(), 1u);
    EXPECT_EQ(r.views.journal[0], std::make_pair(12, std::string("group")));
    ASSERT_EQ(r.prompts.log.size(), 2u) << "an unnamed group asks no question";
    EXPECT_EQ(r.prompts.log[0].text, "Group number");
    EXPECT_EQ(r.prompts.log[1].title, "Store in group 12 ");

    // The group has a name now: No keeps it whole.
    r.prompts.log.clear();
    r.prompts.inputs = {"12"};
    r.prompts.answers = {MsgResult::No};
    r.store.StorePresetBInGroup();
    EXPECT_EQ(r.mem.GroupLevels(3, 12), 180);
    EXPECT_EQ(r.views.cancellations, 1);
    ASSERT_EQ(r.prompts.log.size(), 2u);
    EXPECT_EQ(r.prompts.log[1].text, "Group number 12is not empty, replace it?") << "Preset B: no blank before";
    EXPECT_EQ(r.prompts.log[1].title, "Replace?");

    // Yes: Preset B, without the include box, and an empty name.
    r.mem.IncludeGroupsInCues = 0;
    r.prompts.inputs = {"12", std::string()};
    r.prompts.answers = {MsgResult::Yes};
    r.store.StorePresetBInGroup();
    EXPECT_EQ(r.mem.GroupLevels(3, 12), 7);
    EXPECT_EQ(r.mem.GroupLevels(4, 12), 0);
    EXPECT_EQ(r.mem.GroupTexts[12], "");
}

TEST(GroupStore, AGroupNumberOutOfRangeStoresNothing)
{
    for (const char* typed : {"0", "49", "", "x", "-3", "48.6"}) {
        GroupRig r;
        r.mem.PresetA[1] = 50;
        r.prompts.inputs = {std::string(typed)};
        r.store.StorePresetAInGroup();
        ASSERT_EQ(r.prompts.log.size(), 2u) << typed;
        EXPECT_EQ(r.prompts.log[1].text, "Number out of range") << typed;
        EXPECT_TRUE(r.views.journal.empty()) << typed;
    }
    GroupRig r;
    r.prompts.inputs = {"47.6", "top"};
    r.mem.PresetA[1] = 50;
    r.store.StorePresetAInGroup();
    EXPECT_EQ(r.mem.GroupLevels(1, 48), 50) << "the number is rounded";
}

// Storing Preset A keeps the movement generator's settings with the group
// when the generator has a movement chosen; Preset B never touches them.
TEST(GroupStore, StoringPresetATakesTheMovementSettings)
{
    GroupRig r;
    MovementSettings s;
    s.type = 3;
    s.direction = 1;
    s.sliders[2] = 77;
    r.store.GeneratorSettings = [&s] { return s; };
    r.mem.Fixtures[4].Selected = -1;
    r.mem.GroupMacroParameters(5, 6) = 1;
    r.prompts.inputs = {"6", "x"};
    r.store.StorePresetAInGroup();
    EXPECT_EQ(r.mem.GroupMacroParameters(4, 6), 1);
    EXPECT_EQ(r.mem.GroupMacroParameters(5, 6), 0);
    EXPECT_EQ(r.mem.GroupMacroParameters(202, 6), 77);
    EXPECT_EQ(r.mem.GroupMacroParameters(219, 6), 3);
    EXPECT_EQ(r.mem.GroupMacroParameters(220, 6), 1);
    s.type = 0;
    r.mem.Fixtures[4].Selected = 0;
    r.prompts.inputs = {"6", "x"};
    r.prompts.answers = {MsgResult::Yes};
    r.store.StorePresetAInGroup();
    EXPECT_EQ(r.mem.GroupMacroParameters(4, 6), 1) << "no movement chosen: kept";
}

TEST(GroupStore, ChannelsToGroupsClearsEverythingAndSendsNothing)
{
    GroupRig r;
    r.content(5, 9, 99);
    r.fader(5, 0);
    const int sends = r.out.sends;
    r.prompts.answers = {MsgResult::No};
    r.store.ChannelsToGroups();
    EXPECT_EQ(r.mem.GroupLevels(9, 5), 99);
    r.prompts.answers = {MsgResult::Yes};
    r.store.ChannelsToGroups();
    EXPECT_EQ(r.prompts.log.back().title, "Warning, you will clear all Groups");
    EXPECT_EQ(r.prompts.log.back().text, "Are you sure to assign\rChan1 to Group1 , Chan2 to Group2...");
    EXPECT_EQ(r.mem.GroupTexts[5], "Group No. 5");
    EXPECT_EQ(r.mem.GroupLevels(5, 5), 255);
    EXPECT_EQ(r.mem.GroupLevels(9, 5), 0);
    EXPECT_EQ(r.mem.GroupLevels(9, -5), 0);
    EXPECT_EQ(r.mem.GroupLevels(48, 48), 255);
    EXPECT_EQ(r.out.sends, sends);
    EXPECT_EQ(r.store.FaderValue(5), 0) << "the faders stay";
    EXPECT_EQ(r.mem.GroupLayer[9], 99) << "the layer too, until a fader moves";
}

TEST(GroupStore, CuesToGroupsFillsOnlyGroupsWithACueOfTheirNumber)
{
    GroupRig r;
    const double numbers[] = {1, 2, 2.5};
    for (int k = 1; k <= 3; ++k) {
        r.mem.CueNumbers[k] = numbers[k - 1];
        r.mem.CueTexts[k] = "cue " + std::to_string(k);
        r.mem.CueLevels(10 + k, k) = Integer(100 + k);
    }
    r.mem.CueCount = 3;
    r.mem.GroupTexts[3] = "kept";
    r.content(3, 1, 44);
    r.prompts.answers = {MsgResult::Yes};
    r.store.CuesToGroups();
    EXPECT_EQ(r.prompts.log.back().text, "Are you sure to assign\rCue1 to Group1 , Cue2 to Group2...");
    EXPECT_EQ(r.mem.GroupTexts[1], "cue 1");
    EXPECT_EQ(r.mem.GroupLevels(11, 1), 101);
    EXPECT_EQ(r.mem.GroupTexts[2], "cue 2");
    EXPECT_EQ(r.mem.GroupLevels(12, 2), 102);
    EXPECT_EQ(r.mem.GroupLevels(13, 2), 0);
    EXPECT_EQ(r.mem.GroupTexts[3], "kept");
    EXPECT_EQ(r.mem.GroupLevels(1, 3), 44);
    EXPECT_EQ(r.out.sends, 0);
}
