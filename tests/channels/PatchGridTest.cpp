// The grid window's patch views: the dimmer view and what a click edits.

#include "PatchRig.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::PatchRig;
using Row = std::vector<std::string>;

// The channel view as the reports fill it: channel c in row c, its dimmer
// list in column 2.
void ChannelView(PatchRig& r, long c, const std::string& list)
{
    // Only the list column is filled, as that is the one a click edits. Row 0 is the header, hence
    // one row more than there are channels.
    r.grid.setView(kPatchByChannels);
    r.grid.Grid1.setCols(4);
    r.grid.Grid1.rows.assign(std::size_t(r.mem.ChannelCount) + 1, Row(4));
    r.grid.Grid1.rows[std::size_t(c)][2] = list;
}

// The typed list replaces the channel's whole set: dimmers it no longer names go to channel 0, and
// those it names move here even from another channel. Level and type belong to the dimmer and
// stay.
TEST(PatchGrid, ChannelViewReplacesTheChannelsDimmers)
{
    // Channel 5 starts with dimmers 5 and 6. "6, 7" frees 5, keeps 6 and takes 7 from channel 7,
    // while a blank answer frees both. Slashes and semicolons separate numbers too. 512.6 rounds
    // to 513, so dimmer 512 keeps its own channel.
    struct Case {
        std::string answer;
        std::vector<std::pair<long, long>> expected; // dimmer, channel
    } cases[] = {
        {"6, 7", {{5, 0}, {6, 5}, {7, 5}, {8, 8}}},
        {"   ", {{5, 0}, {6, 0}, {7, 7}}},
        {"3/4;5", {{3, 5}, {4, 5}, {5, 5}, {6, 0}}},
        {"0.4 512.6 9", {{0, 5}, {9, 5}, {512, 512}}}, // rounded first: 0 only touches element 0
    };
    for (const Case& k : cases) {
        PatchRig r;
        r.mem.PatchChannel[6] = 5;
        r.mem.PatchLevel[6] = 70;
        r.mem.DimmerType[7] = 12;
        ChannelView(r, 5, " 5, 6,");
        r.answers({k.answer});
        r.grid.PatchGridClick(5, 2);
        for (const auto& [d, c] : k.expected)
            EXPECT_EQ(r.mem.PatchChannel[d], c) << k.answer << " dimmer " << d;
        EXPECT_EQ(r.mem.PatchLevel[6], 70) << k.answer;
        EXPECT_EQ(r.mem.DimmerType[7], 12) << k.answer;
        // The cell takes the answer exactly as typed, not a list rebuilt from the patch.
        EXPECT_EQ(r.grid.Grid1.cell(5, 2), k.answer);
        EXPECT_EQ(r.prompts.log[0].title, "Patch by channel number");
        EXPECT_EQ(r.prompts.log[0].text, "Channel N.  5\rMust activate dimmer/s number: \r\r"
                                         "Please type dimmer numbers separated by commas or spaces.");
    }
}

TEST(PatchGrid, ChannelViewCancelAndOtherColumns)
{
    PatchRig r;
    ChannelView(r, 5, " 5,");
    // Cancel must stay distinct from a blank answer, which would free the channel's dimmers.
    r.answers({std::nullopt});
    r.grid.PatchGridClick(5, 2);
    EXPECT_EQ(r.mem.PatchChannel[5], 5);
    r.grid.PatchGridClick(5, 1); // the text column refills the view
    EXPECT_EQ(r.channelViews, 1);
    r.grid.PatchGridClick(5, 0);
    r.grid.PatchGridClick(0, 2); // the header row
    // The single entry is the box from the first click, so the three later clicks asked nothing.
    EXPECT_EQ(r.prompts.log.size(), 1u);
}

// Dimmer d sits in row d + 1: row 0 is the header and row 1 stays blank, so 512 dimmers need 514
// rows. Anything that turns a clicked row into a dimmer must subtract one.
TEST(PatchGrid, DimmerViewRowsAndButtons)
{
    PatchRig r;
    r.mem.PatchChannel[2] = 9;
    r.mem.ChannelTexts[9] = "Wash";
    r.mem.PatchLevel[2] = 80;
    r.mem.DimmerType[2] = 12;
    r.mem.Messages[285] = "  Patch by dimmers";
    r.grid.ShowDimmerPatch();
    const TextGrid& g = r.grid.Grid1;
    ASSERT_EQ(g.rows.size(), 514u);
    EXPECT_EQ(g.rows[0], (Row{"Dimmer No. ", "Channel", "Level", "Curve"}));
    EXPECT_EQ(g.rows[1], (Row{"", "", "", ""}));
    // Numbers are written with a leading space, and the channel's text follows its number after
    // two more.
    EXPECT_EQ(g.rows[3], (Row{"Dimmer No.  2", " 9  Wash", " 80", " 12"}));
    EXPECT_EQ(g.rows[513][0], "Dimmer No.  512");
    EXPECT_EQ(g.colWidths, (std::vector<long>{1500, 2000, 1000, 700}));
    EXPECT_EQ(r.grid.Caption, "Patch by dimmers");
    EXPECT_EQ(r.grid.Command1.caption, "&Ok");
    EXPECT_EQ(r.mem.GridMode, 1);
    EXPECT_FALSE(r.grid.Command3[0].visible || r.grid.Command3[1].visible);

    r.grid.Command1Click(); // "&Ok": settings, send, close
    EXPECT_EQ(r.configWrites, 1);
    EXPECT_EQ(r.sends, 1);
    EXPECT_EQ(r.closes, 1);
    // Ok goes by the view shown, so switching to the channel view is enough to stop the settings
    // from being written again.
    ChannelView(r, 1, "");
    r.grid.Command1Click(); // after the channel view: send only
    EXPECT_EQ(r.configWrites, 1);
    EXPECT_EQ(r.sends, 2);
}

// Edits that could not be kept in the settings are said and the window
// stays with them; they are in force and sent all the same.
TEST(PatchGrid, DimmerViewOkSaysWhenTheSettingsCouldNotBeWritten)
{
    PatchRig r;
    r.mem.AppFolder = "/read-only/folder/";
    r.grid.ShowDimmerPatch();
    // The write is still attempted and counted, but it now reports failure.
    r.configWritten = false;
    r.grid.Command1Click();
    EXPECT_EQ(r.configWrites, 1);
    EXPECT_EQ(r.sends, 1);
    // With the window still open, Ok can simply be pressed again. Once the write succeeds, that
    // second press closes it without a further message.
    EXPECT_EQ(r.closes, 0);
    ASSERT_EQ(r.messages(), 1);
    EXPECT_EQ(r.prompts.log.back().title, "Orvalume DMX");
    EXPECT_NE(r.lastMessage().find("could not be saved in /read-only/folder (STAGORA.CFG"), std::string::npos)
        << r.lastMessage();
    r.configWritten = true;
    r.grid.Command1Click();
    EXPECT_EQ(r.closes, 1);
    EXPECT_EQ(r.messages(), 1);
}

// Rounding comes before the range check, which allows levels 0 to 200 and channels 0 to 512. So
// 199.5 is stored as 200 but 200.6 is refused as 201, and "0.4" passes as 0 but "-0.6" fails as
// -1. A level of "x" counts as 0, while an empty channel answer is refused.
TEST(PatchGrid, DimmerViewChannelAndLevelAnswers)
{
    struct Case {
        int col;
        std::string answer;
        long stored; // -1: refused
    } cases[] = {
        {2, "200", 200}, {2, "0", 0},    {2, "201", -1},  {2, "-1", -1}, {2, "x", 0},   {2, "200.6", -1},
        {2, "199.5", 200}, {1, "512", 512}, {1, "0.4", 0}, {1, "512.6", -1}, {1, "-0.6", -1}, {1, "", -1},
    };
    for (const Case& k : cases) {
        PatchRig r;
        r.mem.PatchLevel[1] = 55;
        r.mem.PatchChannel[1] = 3;
        r.grid.ShowDimmerPatch();
        const std::string before = r.grid.Grid1.cell(2, k.col);
        r.answers({k.answer});
        r.grid.PatchGridClick(2, k.col); // dimmer 1
        const long value = k.col == 2 ? r.mem.PatchLevel[1] : r.mem.PatchChannel[1];
        EXPECT_EQ(value, k.stored >= 0 ? k.stored : (k.col == 2 ? 55 : 3)) << k.col << " " << k.answer;
        // An accepted cell shows the typed text, so after "199.5" the grid reads 199.5 while 200
        // is stored. A refused answer leaves the old text.
        EXPECT_EQ(r.grid.Grid1.cell(2, k.col), k.stored >= 0 ? k.answer : before) << k.answer;
        EXPECT_EQ(r.prompts.log[0].title, "Modify Value");
    }
    PatchRig r;
    r.grid.ShowDimmerPatch();
    // Row 1 stands for no dimmer, so the click must return before it asks anything.
    r.grid.PatchGridClick(1, 2); // the spare row
    EXPECT_TRUE(r.prompts.log.empty());
    r.answers({"7"});
    r.grid.PatchGridClick(2, 2);
    EXPECT_EQ(r.prompts.log[0].text, "Message 65 1 Message 282  1 Message 284");
}

// Code 12 takes two dimmers: the clicked one gets 12 and the next gets 10, the same class with
// curve digit 0. A pair therefore needs a dimmer after it, and its second half cannot take a code
// of its own.
TEST(PatchGrid, TypeCodesKeepSixteenBitPairsWhole)
{
    // Message 279 refuses a pair on dimmer 512, which has no next dimmer; 277 refuses a single
    // code on the second half of a pair, and 278 a new pair starting there. 42, 60 and -1 raise
    // the warning, and so does 2.5, which is not rounded here. 80 is dropped without a word.
    struct Case {
        long dimmer;
        std::string answer;
        std::vector<std::pair<long, long>> codes; // dimmer, code after
        int message;                              // 0: none; -1: the warning
    } cases[] = {
        {10, "12", {{10, 12}, {11, 10}}, 0},
        {512, "2", {{512, 0}}, 279},
        {11, "5", {{11, 0}}, 277},   // dimmer 10 holds 12
        {11, "12", {{11, 0}}, 278},  // dimmer 10 holds 12
        {20, "42", {{20, 0}}, -1},
        {20, "60", {{20, 0}}, -1},
        {20, "2.5", {{20, 0}}, -1},
        {20, "-1", {{20, 0}}, -1},
        {20, "80", {{20, 0}}, 0},
        {20, "", {{20, 0}}, 0},
        {20, "76", {{20, 76}}, 0},
    };
    for (const Case& k : cases) {
        PatchRig r;
        // Dimmer 10 holds a 12 only for the rows that click dimmer 11, which makes 11 the second
        // half of a pair.
        r.mem.DimmerType[10] = k.dimmer == 11 ? 12 : 0;
        r.grid.ShowDimmerPatch();
        r.answers({k.answer});
        r.grid.PatchGridClick(int(k.dimmer + 1), 3);
        for (const auto& [d, code] : k.codes)
            EXPECT_EQ(r.mem.DimmerType[d], code) << k.answer << " dimmer " << d;
        if (k.message > 0) {
            EXPECT_EQ(r.lastMessage(), "Message " + std::to_string(k.message)) << k.answer;
            EXPECT_EQ(r.prompts.log.back().title, "Message 62 " + std::string(" ") + std::to_string(k.dimmer));
        } else {
            EXPECT_EQ(r.messages(), 0) << k.answer;
        }
        EXPECT_EQ(r.warnings, k.message == -1 ? 1 : 0) << k.answer;
        EXPECT_EQ(r.prompts.log[0].title, "Message 65 " + std::to_string(k.dimmer) + " Modify curve");
        // Unlike the channel and level cells, this one shows the code in force and not the typed
        // text: after a refused 42 it reads " 0".
        if (k.answer != "" && k.answer != "80") {
            EXPECT_EQ(r.grid.Grid1.cell(int(k.dimmer + 1), 3), " " + std::to_string(r.mem.DimmerType[k.dimmer]));
        }
    }
    PatchRig r;
    EXPECT_NE(r.grid.TypeCodeList().find("\r5    Custom (look at the Orvalume profile editor software)"),
              std::string::npos);
    // The 23 characters include the leading "\r", which puts the entry on a line of its own.
    EXPECT_EQ(r.grid.TypeCodeList().substr(0, 23), "\r0    linear  (default)");
}

// The grid's own View decides what a click means, because other windows also change GridMode. Row
// 6 is dimmer 5, and its channel staying at 5 shows that 150 was taken as a level.
TEST(PatchGrid, AClickActsByTheViewShownWhateverGridModeSaysNow)
{
    PatchRig r;
    r.grid.ShowDimmerPatch();
    r.mem.GridMode = 0; // the List View window closed meanwhile
    r.answers({"150"});
    r.grid.PatchGridClick(6, 2);
    EXPECT_EQ(r.mem.PatchLevel[5], 150);
    EXPECT_EQ(r.mem.PatchChannel[5], 5);
    EXPECT_EQ(r.prompts.log[0].title, "Modify Value");
    // A view of another window: clicks do nothing until a patch view is shown.
    r.grid.setView(kChannelUsage);
    r.grid.PatchGridClick(6, 2);
    EXPECT_EQ(r.prompts.log.size(), 1u);
}

// Item 4 is recognised by the grid's View and item 3 by the rig's count of channel view fills.
// Neither asks a question, and an unknown index is ignored.
TEST(PatchMenu, ViewsOpenTheGridWindow)
{
    PatchRig r;
    int shown = 0;
    r.grid.onShow = [&] { ++shown; };
    r.patch.PatchMenuClick(4);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(r.grid.View, kPatchByDimmers);
    r.patch.PatchMenuClick(3);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(r.channelViews, 1);
    r.patch.PatchMenuClick(7); // no such item
    EXPECT_TRUE(r.prompts.log.empty());
}

} // namespace
} // namespace stagora
