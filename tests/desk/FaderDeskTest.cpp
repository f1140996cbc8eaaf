#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "support/CountingOutput.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stagora;

class FaderDeskTest : public ::testing::Test {
protected:
    FaderDeskTest() : mem(std::make_unique<ShowMemory>()), desk(*mem, out, &status) { BuildLevelLabels(*mem); }
    std::unique_ptr<ShowMemory> mem;
    test::CountingOutput out;
    StatusTexts status;
    FaderDesk desk;
};

TEST_F(FaderDeskTest, MovingAPresetAFaderSetsTheLevelLabelAndSendsOnce)
{
    desk.VScroll1[5].setValue(255 - 200);
    EXPECT_EQ(mem->PresetA[5], 200);
    EXPECT_EQ(mem->OutputLayer[5], 200);
    EXPECT_EQ(out.sends, 1);
    EXPECT_EQ(desk.level1[5].caption(), "78");
    EXPECT_EQ(desk.level1[5].color(), kYellow);
    // The same value again runs nothing.
    desk.VScroll1[5].setValue(55);
    EXPECT_EQ(out.sends, 1);
    // Level 1 reads "0": a Preset A label stays, black and blank.
    desk.VScroll1[5].setValue(254);
    EXPECT_EQ(desk.level1[5].caption(), "");
    EXPECT_EQ(desk.level1[5].color(), kBlack);
    EXPECT_TRUE(desk.level1[5].visible());
    // A Preset B label hides at level 1, shows "00" in hexadecimal.
    desk.VScroll1[37].setValue(254);
    EXPECT_FALSE(desk.level1[37].visible());
    mem->HexDisplay = 1;
    desk.VScroll1[37].setValue(255);
    EXPECT_TRUE(desk.level1[37].visible());
    EXPECT_EQ(desk.level1[37].caption(), "00");
}

TEST_F(FaderDeskTest, MandaMixesHighestAndStaysOutOfARunningCrossfade)
{
    mem->PresetA[1] = 255;
    mem->PresetB[1] = 255;
    mem->PresetA[2] = 100;
    mem->PresetB[2] = 200;
    desk.Slider4.setValue(50);
    EXPECT_EQ(mem->OutputLayer[1], 127);
    EXPECT_EQ(mem->OutputLayer[2], 100);
    desk.Slider4.setValue(100);
    EXPECT_EQ(mem->OutputLayer[2], 200);
    const int sends = out.sends;
    mem->CrossfadeState = 1;
    desk.VScroll1[2].setValue(0);
    EXPECT_EQ(mem->PresetA[2], 255);
    EXPECT_EQ(mem->OutputLayer[2], 200);
    EXPECT_EQ(out.sends, sends);
}

TEST_F(FaderDeskTest, RefreshWritesOnlyWhatChangedAndShowsHigherGroupLevels)
{
    mem->PresetA[3] = 128;
    mem->GroupLayer[4] = 255;
    mem->PresetA[4] = 10;
    desk.livellogr();
    EXPECT_EQ(desk.VScroll1[3].value(), 127);
    EXPECT_EQ(desk.level1[3].caption(), "50");
    EXPECT_EQ(desk.level1[4].color(), kMagenta);
    EXPECT_EQ(desk.level1[4].caption(), "FL");
    EXPECT_EQ(desk.VScroll1[4].value(), 245) << "the fader keeps showing the preset";
    const int sends = out.sends;
    const int writes = desk.level1[3].writes();
    desk.livellogr();
    EXPECT_EQ(out.sends, sends) << "an unchanged page moves no fader";
    EXPECT_EQ(desk.level1[3].writes(), writes);
}

// A channel at level 1 reads "0" on black; refreshing it again writes nothing.
TEST_F(FaderDeskTest, ARefreshOfAnUnchangedPageWritesNoLabel)
{
    struct Case {
        long level;
        const char* caption;
        Rgb color;
    } cases[] = {{1, "0", kBlack}, {0, "", kBlack}, {128, "50", kYellow}, {255, "FL", kYellow}};
    for (const Case& c : cases) {
        mem->PresetA[6] = c.level;
        desk.livellogr();
        EXPECT_EQ(desk.level1[6].caption(), c.caption) << c.level;
        EXPECT_EQ(desk.level1[6].color(), c.color) << c.level;
        int writes = 0;
        for (int i = 1; i <= 64; ++i)
            writes += desk.level1[std::size_t(i)].writes();
        desk.livellogr();
        desk.livellogrB();
        for (int i = 1; i <= 64; ++i)
            writes -= desk.level1[std::size_t(i)].writes();
        EXPECT_EQ(writes, 0) << c.level;
    }
}

TEST_F(FaderDeskTest, LevelButtonsToggleAndFlash)
{
    mem->DimmerType[7] = 60;
    desk.LevelButtonDown(7, false);
    EXPECT_EQ(mem->PresetA[7], 255);
    desk.LevelButtonDown(7, false);
    EXPECT_EQ(mem->PresetA[7], 1) << "last-non-zero dimmers stop at level 1";
    mem->Messages[45] = "Cue";
    desk.LevelButtonDown(8, true);
    EXPECT_EQ(mem->PresetA[8], 255);
    EXPECT_EQ(status.text(1), "Flash for channel 8");
    desk.LevelButtonUp(8, true);
    EXPECT_EQ(mem->PresetA[8], 0);
}

TEST_F(FaderDeskTest, PagesAndBanks)
{
    mem->ChannelCount = 2048;
    desk.UpdatePageButton();
    EXPECT_TRUE(desk.bankButtonVisible());
    EXPECT_EQ(desk.tabCaption(1), " 1 -> 32");
    EXPECT_EQ(desk.tabCaption(16), " 481 -> 512");
    const char* captions[] = {"1025 -> 1536", "1536 -> 2048", "0-> 512", "513 -> 1024"};
    for (const char* c : captions) {
        desk.BankButtonClick();
        EXPECT_EQ(desk.bankButtonCaption(), c);
    }
    desk.BankButtonClick();
    desk.BankButtonClick();
    desk.BankButtonClick();
    EXPECT_EQ(mem->PageBank, 3);
    desk.SelectPageTab(16);
    EXPECT_EQ(mem->FaderPage, 63);
    EXPECT_EQ(desk.Numerofader1[32].caption(), "2048");
    EXPECT_EQ(desk.Numerofader1[33].caption(), "2017");

    mem->ChannelCount = 1024;
    desk.BankButtonClick(); // back to bank 0
    desk.BankButtonClick();
    EXPECT_EQ(desk.bankButtonCaption(), "1 -> 512");
    mem->ChannelCount = 512;
    desk.UpdatePageButton();
    EXPECT_FALSE(desk.bankButtonVisible());
    EXPECT_EQ(mem->PageBank, 0);
    EXPECT_EQ(mem->FaderPage, 0);
}
