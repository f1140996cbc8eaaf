/*
 * Drives the chaser command through RunCHA and looks at the chaser state in ShowMemory, the
 * prompts shown and the output sent. ChaRig sets up five cues and gives all eight chasers cue 1 as
 * their start. The character after "Chaser" picks the chaser, and the word after it says what to
 * do; switching also works on all of them, whereas settings and release need one valid chaser.
 */
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

struct ChaRig : test::PlaybackRig {
    ChaRig()
    {
        mem.ChannelCount = 512;
        for (int k = 1; k <= 4; ++k)
            addCue(k, {{1, k * 10}});
        // Slot 5 is renumbered on the next line, so no cue 2.5 is left. SettingsAndTheirErrors
        // relies on that gap.
        addCue(2.5, {});
        mem.CueNumbers[5] = 5; // keep the numbers ascending: 1, 2, 3, 4, 5
        for (int n = 1; n <= 8; ++n)
            mem.ChaserFromCue[n] = "1";
    }
    // Bit n stands for chaser n and bit 0 stays clear, so all eight running give 0x1FE.
    int running() const
    {
        int mask = 0;
        for (int n = 1; n <= 8; ++n)
            if (mem.ChaserRunning[n] == -1)
                mask |= 1 << n;
        return mask;
    }
    bool outOfRangeShown() const
    {
        for (const auto& r : prompts.log)
            if (r.text == "Chaser out of range")
                return true;
        return false;
    }
};

TEST(ChaCommand, OnOffAndToggleByDigit)
{
    struct Case {
        const char* line;
        int runningAfter;
        int stopRequested;
    } cases[] = {
        {"Chaser3 ON", 1 << 3, 0},
        {"Chaser9 ON", 0x1FE, 0},        // digit 9 takes no chaser: all
        {"Chaser0 ON", 0x1FE, 0},
        {"  chaser2 tog  ", 1 << 2, 0},  // trimmed, sub-command upper-cased
        {"Chaser4 OFF", 0, 0},           // a stopped chaser: no stop request
        {"ChaserX OFF", 0, -1},          // all: always a stop request
        {"Chaser1 ONX", 0, 0},           // no such sub-command
    };
    // A fresh rig for each line, since running chasers and a stop request would carry over to the
    // next case.
    for (const Case& c : cases) {
        ChaRig rig;
        rig.chasers.RunCHA(c.line);
        EXPECT_EQ(rig.running(), c.runningAfter) << c.line;
        EXPECT_EQ(rig.chasers.ChaserStopRequested, c.stopRequested) << c.line;
    }
    // Unlike chaser 4 in the table, this one is running when OFF arrives, so a stop is requested.
    ChaRig rig;
    rig.chasers.RunCHA("Chaser5 ON");
    rig.chasers.RunCHA("Chaser5 OFF");
    EXPECT_EQ(rig.running(), 0);
    EXPECT_EQ(rig.chasers.ChaserStopRequested, -1);
}

TEST(ChaCommand, SettingsAndTheirErrors)
{
    ChaRig rig;
    // A decimal comma is a point, with the warning the panel's boxes give.
    // Written as the panel's slider writes it, so the panel shows it so.
    rig.chasers.RunCHA("Chaser2 INT 0,5");
    EXPECT_EQ(rig.mem.ChaserInterval[2], " .5");
    ASSERT_EQ(rig.prompts.log.size(), 1u);
    EXPECT_EQ(rig.prompts.log[0].text, "Only period [.] is as a valid decimal separator");
    rig.prompts.log.clear();
    rig.chasers.RunCHA("Chaser2 INT 2,5");
    EXPECT_EQ(rig.mem.ChaserInterval[2], " 2.5");
    rig.chasers.RunCHA("Chaser2 INT 0.75");
    EXPECT_EQ(rig.mem.ChaserInterval[2], " .75") << "always written with a period";
    // Both intervals are refused and the old one stays, without the out of range message, as the
    // check further down shows.
    rig.chasers.RunCHA("Chaser2 INT 0");
    rig.chasers.RunCHA("Chaser2 INT 60000");
    EXPECT_EQ(rig.mem.ChaserInterval[2], " .75");
    rig.chasers.RunCHA("Chaser2 CUE 2,5");
    EXPECT_EQ(rig.mem.ChaserFromCue[2], "1") << "no cue 2.5";
    rig.chasers.RunCHA("Chaser2 CUE 3");
    EXPECT_EQ(rig.mem.ChaserFromCue[2], "3");
    rig.chasers.RunCHA("Chaser2 RTI 1");
    rig.chasers.RunCHA("Chaser2 RCU 1.4");
    EXPECT_EQ(rig.mem.ChaserTimeRandom[2], 1);
    // The argument is stored as a whole number, so 1.4 becomes 1.
    EXPECT_EQ(rig.mem.ChaserCueRandom[2], 1);
    EXPECT_GE(rig.views.chaserFormRefreshes, 7);
    EXPECT_FALSE(rig.outOfRangeShown());

    rig.chasers.RunCHA("Chaser2 RTI 99999");
    EXPECT_TRUE(rig.outOfRangeShown());
    EXPECT_EQ(rig.mem.ChaserTimeRandom[2], 1);
    // Digits that mean all chasers for ON are an error here.
    for (const char* line : {"Chaser0 INT 3", "Chaser0 CUE 4", "Chaser9 REL"}) {
        ChaRig other;
        other.chasers.RunCHA(line);
        EXPECT_TRUE(other.outOfRangeShown()) << line;
    }
}

TEST(ChaCommand, ReleaseRestartsFromTheStartCue)
{
    ChaRig rig;
    rig.mem.ChaserInterval[1] = "1";
    rig.mem.ChaserFromCue[1] = "2";
    // A leftover level that the release has to clear and send out.
    rig.mem.ChaserLayers[1][1] = 99;
    rig.chasers.RunCHA("Chaser1 REL");
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], 0);
    EXPECT_EQ(rig.output.sends, 1);
    EXPECT_EQ(rig.mem.ChaserRunning[1], -1);
    EXPECT_EQ(rig.mem.ChaserCurrentCue[1], 2);
    // With an interval of 1 second this is 50 ms short of the next step, so the single tick below
    // is enough to make it.
    EXPECT_EQ(rig.mem.ChaserElapsedMs[1], 950);
    EXPECT_EQ(rig.mem.ChaserFirstStep[1], 0) << "no first-step stay after a release";
    rig.chasers.Timer3Enabled = true;
    rig.chasers.ChaserEngineTick();
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], 30) << "the cue after the start cue";

    // STE moves on at once without a tick, from cue 3 to cue 4 with its level of 40.
    rig.chasers.RunCHA("Chaser1 STE");
    EXPECT_EQ(rig.mem.ChaserLayers[1][1], 40);
}

} // namespace
} // namespace stagora
