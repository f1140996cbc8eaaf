// REC lines arrive from cue commands, macro files and the command inbox:
// mutated and random lines must never crash, break the store's order or
// store a time the reader could not read.

#include "CueFixture.h"
#include "dmx/cues/CuesFromCommands.h"
#include "dmx/engine/TextUtil.h"
#include "support/FuzzText.h"

#include <gtest/gtest.h>

#include <random>

using namespace stagora;

namespace {

TEST(RecFuzz, MutatedLinesKeepTheStoreSorted)
{
    static const char* const kSeeds[] = {"REC 12.5 2 1:30 CUE 3", "REC 12,5 2 3", "REC 5 1 1 SHELL C:/prog/x.exe",
                                         "REC -1E16 0:0:1 1:1 a;b<c=d>e@f", "REC 99999 59:59 23:59:59"};
    std::mt19937 rng(2207);
    test::CueFixture f;
    f.mem.AutoFillPresetA = 1;
    f.rng.values = {0.7, 0.3, 0.95};
    f.prompts.answers.clear();
    CuesFromCommands recorder{f.mem, f.cues, f.prompts, f.status, f.rng};
    for (int round = 0; round < 6000; ++round) {
        const std::string line = round % 4 == 3 ? "REC " + test::RandomText(rng, 50, "0123456789.,:-+eE abc/;\t")
                                                : test::Mutate(rng, kSeeds[round % 5], 6);
        recorder.RunRecCommand(line);
        ASSERT_LE(f.mem.CueCount, kMaxCueIndex) << line;
        for (int k = 2; k <= f.mem.CueCount; ++k)
            ASSERT_LT(f.mem.CueNumbers[k - 1], f.mem.CueNumbers[k]) << line;
        const int c = f.mem.CurrentCue;
        ASSERT_GE(c, 0);
        ASSERT_LE(c, f.mem.CueCount);
        if (c > 0) {
            ASSERT_NE(f.mem.CueTimes(1, c), kTimeTextError) << line;
            ASSERT_NE(f.mem.CueTimes(2, c), kTimeTextError) << line;
            ASSERT_NE(f.mem.CueNumbers[c], 0) << line;
        }
    }
    EXPECT_GT(f.mem.CueCount, 50) << "most lines still record";
}

} // namespace
