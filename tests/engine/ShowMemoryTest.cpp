/*
 * Checks the fixed-range storage behind a show. CheckedArray and CheckedArray2D absorb any index
 * outside their bounds, and ShowMemory builds its layers and cue tables with such limits. Cues
 * live in numbered slots spread over many parallel tables, so inserting or removing a cue has to
 * shift them all together, while the crossfade rows below slot 1 stay put.
 */
#include "dmx/engine/ShowMemory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;

TEST(CheckedArray, OutsideBoundsReadsZeroAndDropsWrites)
{
    // Both bounds belong to the array, so this one holds five elements, -1 to 3.
    CheckedArray<long, -1, 3> a;
    a[-1] = 7;
    a[3] = 9;
    a[4] = 5;
    a[-2] = 6;
    EXPECT_EQ(a[-1], 7);
    EXPECT_EQ(a[3], 9);
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(a[-2], 0);
    // at() gives a null pointer outside the bounds, which tells a missing element from one that
    // holds 0.
    EXPECT_EQ(a.at(4), nullptr);

    CheckedArray2D<int, 0, 2049, -48, 48> g;
    g(2049, -48) = 1;
    g(2050, 0) = 2;
    g(0, 49) = 3;
    EXPECT_EQ(g(2049, -48), 1);
    EXPECT_EQ(g(2050, 0), 0);
    EXPECT_EQ(g(0, 49), 0);
}

TEST(ShowMemory, FreshMemoryHoldsTheStartUpDefaults)
{
    auto mem = std::make_unique<ShowMemory>();
    EXPECT_EQ(mem->ChannelCount, 1024);
    EXPECT_EQ(mem->MaxCues, 2999);
    EXPECT_EQ(mem->GrandMaster, 100);
    EXPECT_EQ(mem->GroupCount, 48) << "every group the panel stores, as a show read sets";
    EXPECT_EQ(mem->SoftwareVersion, 979);
    EXPECT_EQ(mem->CrossfadeState, -1);
    EXPECT_EQ(mem->RecordTarget, -1);
    EXPECT_EQ(mem->RestartAtLastCue, 1);
    // Days before the month in a year without a leap day: December follows 334 days.
    EXPECT_EQ(mem->MonthStartDays[12], 334);
    EXPECT_EQ(mem->MonthStartDays[1], 0);
    // The group layer and group levels take channel 2049, the other layers stop at 2048.
    mem->GroupLayer[2049] = 5;
    mem->PresetA[2049] = 5;
    mem->GroupLevels(2049, -3) = 80;
    EXPECT_EQ(mem->GroupLayer[2049], 5);
    EXPECT_EQ(mem->PresetA[2049], 0);
    EXPECT_EQ(mem->GroupLevels(2049, -3), 80);
    // Cue slots -1 and 0 exist for the running crossfade.
    mem->CueLevels(1, kCrossfadeTargetRow) = 11;
    mem->CueLevels(1, kCrossfadeStartRow) = 12;
    EXPECT_EQ(mem->CueLevels(1, kCrossfadeTargetRow), 11);
    EXPECT_EQ(mem->CueLevels(1, -2), 0);
}

TEST(ShowMemory, InsertingAndRemovingACueMovesEveryPerCueTable)
{
    auto mem = std::make_unique<ShowMemory>();
    // Each value names its cue, so a table left behind by a shift shows up at once.
    for (int k = 1; k <= 3; ++k) {
        mem->CueNumbers[k] = k;
        mem->CueTexts[k] = "cue" + std::to_string(k);
        mem->CueLevels(5, k) = Integer(k * 10);
        mem->CueTimes(1, k) = k;
        mem->CueStrings(2, k) = std::to_string(k) + "L1";
        mem->CueMacroParameters(219, k) = Integer(k);
        mem->CueFollowOn[k] = k;
    }
    mem->CueLevels(5, kCrossfadeStartRow) = 99; // the running crossfade's start slot never moves
    mem->CueLevels(7, kMaxCueIndex) = 42;

    mem->insertCueSlot(2);
    EXPECT_EQ(mem->CueTexts[1], "cue1");
    EXPECT_EQ(mem->CueTexts[2], "");
    EXPECT_EQ(mem->CueLevels(5, 2), 0);
    // An empty slot has -1 here, not the 0 of the level table, so clearing a slot is more than
    // zeroing it.
    EXPECT_EQ(mem->CueFollowOn[2], -1);
    EXPECT_EQ(mem->CueTexts[3], "cue2");
    EXPECT_EQ(mem->CueLevels(5, 3), 20);
    EXPECT_EQ(mem->CueTimes(1, 4), 3);
    EXPECT_EQ(mem->CueStrings(2, 4), "3L1");
    EXPECT_EQ(mem->CueMacroParameters(219, 4), 3);
    EXPECT_EQ(mem->CueLevels(5, kCrossfadeStartRow), 99);
    EXPECT_EQ(mem->CueLevels(7, kMaxCueIndex), 0) << "the last slot falls off the end";

    // Slot 2 is the blank one just inserted, so removing it brings cues 2 and 3 back to their old
    // places.
    mem->removeCueSlot(2);
    EXPECT_EQ(mem->CueTexts[2], "cue2");
    EXPECT_EQ(mem->CueLevels(5, 2), 20);
    EXPECT_EQ(mem->CueLevels(5, 3), 30);
    EXPECT_EQ(mem->CueNumbers[3], 3);
    // The shift must blank the last slot rather than leave a second copy of its content there.
    EXPECT_EQ(mem->CueTexts[kMaxCueIndex], "");
    EXPECT_EQ(mem->CueLevels(5, kCrossfadeStartRow), 99);
}
