/*
 * Checks what a single PlaybackStep call does to the output layer, the step counter and the sends.
 * The crossfade is written straight into memory instead of being started by a GO: `level` fills
 * the start and target rows, then `prepare` derives the 16-bit pair values from them and arms the
 * fade. Levels, dimmer types and ChannelCount must therefore be set before `prepare`.
 */
#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::PlaybackRig;

// Sets up a crossfade by hand and runs multimedia steps.
struct StepRig : PlaybackRig {
    StepRig()
    {
        mem.ChannelCount = 512;
        mem.MmTimerEngine = 1;
    }
    void prepare(long inSteps, long outSteps)
    {
        for (long ch = 1; ch <= mem.ChannelCount; ++ch)
            if (mem.DimmerType[ch] % 10 == 2) {
                // A dimmer type ending in 2 makes this channel the high byte and the next one the
                // low byte, so 255 and 255 become 255 * 256 + 255 = 65535.
                mem.PairLevels(ch, kCrossfadeStartRow) = mem.CueLevels(ch, kCrossfadeStartRow) * 256 + mem.CueLevels(ch + 1, kCrossfadeStartRow);
                mem.PairLevels(ch, kCrossfadeTargetRow) = mem.CueLevels(ch, kCrossfadeTargetRow) * 256 + mem.CueLevels(ch + 1, kCrossfadeTargetRow);
            }
        mem.CrossfadeInSteps = inSteps;
        mem.CrossfadeOutSteps = outSteps;
        mem.CrossfadeState = 1;
        mem.CrossfadeStep = 0;
        // The fade lasts as long as its longer side: with 2 and 4 steps it runs for 4, and the in
        // side is complete after 2.
        mem.CrossfadeTotalSteps = std::max(inSteps, outSteps);
    }
    void level(long ch, int start, int target)
    {
        mem.CueLevels(ch, kCrossfadeStartRow) = Integer(start);
        mem.CueLevels(ch, kCrossfadeTargetRow) = Integer(target);
    }
};

// After one of two steps the rising pair stands at 65535 / 2 = 32767.5, which rounds to the even
// 32768, that is 128 and 0. The falling pair meets the same value from above. On the out time of 4
// steps it would still be at 49151, a high byte of 191, which is how the test sees that the in
// time is used.
TEST(PlaybackStep, LevelsByStep)
{
    StepRig rig;
    rig.level(1, 0, 1);      // rising by half a level per step
    rig.level(2, 70, 70);    // unchanged
    rig.level(3, 0, 200);    // snap: start set to the target at GO
    rig.mem.CueLevels(3, kCrossfadeStartRow) = 200;
    rig.mem.DimmerType[3] = 24;
    rig.level(4, 0, 0);      // 16-bit pair 4/5: 0/0 -> 255/255
    rig.level(5, 0, 0);
    rig.mem.CueLevels(4, kCrossfadeTargetRow) = 255;
    rig.mem.CueLevels(5, kCrossfadeTargetRow) = 255;
    rig.mem.DimmerType[4] = 2;
    rig.level(6, 255, 0);    // pair 6/7 falling 255/255 -> 0/0, also on the in time
    rig.level(7, 255, 0);
    rig.mem.DimmerType[6] = 12;
    rig.prepare(2, 4);

    rig.step.PlaybackStep();
    EXPECT_EQ(rig.mem.OutputLayer[1], 0) << "0.5 rounds to even";
    EXPECT_EQ(rig.mem.OutputLayer[2], 70);
    EXPECT_EQ(rig.mem.OutputLayer[3], 200);
    EXPECT_EQ(rig.mem.OutputLayer[4], 128);
    EXPECT_EQ(rig.mem.OutputLayer[5], 0);
    EXPECT_EQ(rig.mem.OutputLayer[6], 128);
    EXPECT_EQ(rig.mem.OutputLayer[7], 0);
    rig.step.PlaybackStep();
    EXPECT_EQ(rig.mem.OutputLayer[1], 1);
    EXPECT_EQ(rig.mem.OutputLayer[4], 255);
    EXPECT_EQ(rig.mem.OutputLayer[5], 255);
    EXPECT_EQ(rig.mem.OutputLayer[6], 0);
    EXPECT_EQ(rig.mem.CrossfadeInFraction, 1.0);
    EXPECT_EQ(rig.mem.CrossfadeOutFraction, 0.5);
    EXPECT_EQ(rig.output.stepSends, 2);
    EXPECT_EQ(rig.mem.StepSendCount, 0);
}

// The 100 alone proves little, since a pair with a low byte of 0 would also give it: 51200 / 2 =
// 25600 = 100 * 256. The 9 placed in channel 513 decides, because a pair would overwrite it with
// its low byte.
TEST(PlaybackStep, PairCodeOnTheLastChannelFadesAlone)
{
    StepRig rig;
    rig.level(512, 0, 200);
    rig.mem.DimmerType[512] = 2;
    rig.mem.OutputLayer[513] = 9;
    rig.prepare(2, 2);
    rig.step.PlaybackStep();
    EXPECT_EQ(rig.mem.OutputLayer[512], 100);
    EXPECT_EQ(rig.mem.OutputLayer[513], 9) << "nothing beyond the channels in use";

    StepRig full;
    full.mem.ChannelCount = 2048;
    full.level(2048, 0, 200);
    full.mem.DimmerType[2048] = 2;
    full.prepare(2, 2);
    full.step.PlaybackStep();
    full.step.PlaybackStep();
    EXPECT_EQ(full.mem.OutputLayer[2048], 200);
}

// With MmTimerEngine at 0 the step goes out through SendOutput and leaves the other counter at 0.
// The second call comes during a pause, so the step stays at the 1 reached before.
TEST(PlaybackStep, InternalEngineStepSendsThroughTheSendRoutineOnly)
{
    StepRig rig;
    rig.mem.MmTimerEngine = 0;
    rig.level(1, 0, 100);
    rig.prepare(4, 4);
    rig.step.PlaybackStep();
    EXPECT_EQ(rig.output.sends, 1);
    EXPECT_EQ(rig.output.stepSends, 0);
    rig.mem.CrossfadePaused = 1;
    rig.step.PlaybackStep();
    EXPECT_EQ(rig.mem.CrossfadeStep, 1) << "a pause holds the steps";
}

// No crossfade is prepared, so the merge flag alone causes the first send. The counter adds up
// over both ticks, so a second reading of 1 means that the later tick sent nothing.
TEST(PlaybackStep, ExternalMergeBelongsToTheTickWhenAsked)
{
    StepRig rig;
    rig.mem.MergeInStepTimer = -1;
    rig.step.PlaybackStep();
    EXPECT_EQ(rig.output.stepSends, 1) << "the tick's send merges the map";
    EXPECT_EQ(rig.mem.StepSendCount, 0);
    rig.mem.MergeInStepTimer = 0;
    rig.step.PlaybackStep();
    EXPECT_EQ(rig.output.stepSends, 1) << "an idle tick without the merge sends nothing";
}

} // namespace
} // namespace stagora
