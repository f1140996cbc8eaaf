// The main toolbar's fixture list: where fixtures start, what the entries
// read, picking a fixture, and the "+" button's press, drop and click.

#include "RecordingLightViews.h"

#include "dmx/engine/ShowMemory.h"
#include "support/FixtureDefinitions.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

using Strings = std::vector<std::string>;

// Tests write beam texts into show memory with define(), then call aggiornacomboscanners(), which
// turns them into fixtures and entries. A define() without a rebuild after it changes neither.
class ToolbarFixtureSelectorTest : public ::testing::Test {
protected:
    void define(long first, long count, const std::string& text) { test::DefineFixture(m, first, count, text); }
    // Without a text the fixture gets the usual one, such as SCAN17/16 for 16 channels from 17.
    void define(long first, long count) { test::DefineFixture(m, first, count); }
    // Two fixtures of 16 channels, listed and picked as the user would.
    void twoFixtures()
    {
        define(1, 16);
        define(17, 16);
        list.aggiornacomboscanners();
    }

    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    ShowMemory& m = *mem;
    test::RecordingLightViews views;
    // Declared last because it is built from m and the address of views, which must exist before
    // it and outlive it.
    ToolbarFixtureSelector list{m, &views};
};

TEST_F(ToolbarFixtureSelectorTest, TheRebuildListsEveryFixtureByWindowWidth)
{
    twoFixtures();
    EXPECT_EQ(list.Entries(), (Strings{"All Scanners", "SCAN1/16", "SCAN17/16"}));
    EXPECT_EQ(m.FixtureCount, 2);
    // Fixtures count from 1, as entry 0 is "All Scanners"; entry n is thus fixture n. The last
    // channel is 17 + 16 - 1 = 32.
    EXPECT_EQ(m.Fixtures[2].LastChan, 32);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_EQ(views.calls, Strings{"UnloadSelectionWindow"}) << "no fixture was shown: nothing to remove";
    EXPECT_EQ(m.EditChannel[0], 17) << "left at the last fixture's channel";

    // Entries show the stored beam text, untrimmed; names at full width.
    define(17, 16, " SCAN17/16");
    list.SetFullWidth(true);
    list.aggiornacomboscanners();
    // The second entry has two blanks after the arrow: one from the prefix, one from the stored
    // text.
    EXPECT_EQ(list.Entries(), (Strings{"All Scanners", "Fix. #001 -> SCAN1/16    ", "Fix. #002 ->  SCAN17/16    "}));
    list.SetFullWidth(false);
    list.aggiornacomboscanners();
    EXPECT_EQ(list.Entries()[2], " SCAN17/16");
}

TEST_F(ToolbarFixtureSelectorTest, WhereFixturesStart)
{
    struct Run {
        long first, count;
        std::string text;
    };
    // A gap splits equal texts: SCAN1/4 on 1 to 4 and again on 6 to 9 makes two fixtures.
    // Adjoining channels whose texts name the same first channel stay one fixture, even when the
    // counts after the slash differ.
    struct Case {
        const char* name;
        long channelCount;
        std::vector<Run> runs;
        Strings entries;
    } cases[] = {
        // Seven characters tell SCAN1000/4 and SCAN1004/4 not apart; their first channels do.
        {"adjacent at 1000", 1024, {{1000, 4, "SCAN1000/4"}, {1004, 4, "SCAN1004/4"}}, {"SCAN1000/4", "SCAN1004/4"}},
        {"adjacent at 100", 512, {{100, 4, "SCAN100/4"}, {104, 4, "scan104/4"}}, {"SCAN100/4", "scan104/4"}},
        {"blanks and case", 512, {{1, 4, " scan1/4"}, {5, 4, "SCAN5/4 "}}, {" scan1/4", "SCAN5/4 "}},
        {"two runs of one definition", 512, {{1, 4, "SCAN1/4"}, {6, 4, "SCAN1/4"}}, {"SCAN1/4", "SCAN1/4"}},
        {"one run, other counts", 512, {{1, 2, "SCAN1/4"}, {3, 2, "SCAN1/2"}}, {"SCAN1/4"}},
        {"only above ChannelCount", 512, {{600, 4, "SCAN600/4"}}, {}},
        {"not a definition", 512, {{1, 4, "SCA1/4"}, {5, 4, "PAR64"}}, {}},
    };
    for (const Case& c : cases) {
        // The cases share one show memory, so texts left from the case before would be listed
        // again.
        m.ChannelBeams.clear();
        m.ChannelCount = c.channelCount;
        for (const Run& r : c.runs)
            define(r.first, r.count, r.text);
        list.aggiornacomboscanners();
        Strings expected{"All Scanners"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(list.Entries(), expected) << c.name;
        // "All Scanners" is an entry but not a fixture, so it is not counted.
        EXPECT_EQ(m.FixtureCount, long(c.entries.size())) << c.name;
    }
}

TEST_F(ToolbarFixtureSelectorTest, AFixtureRunningPastChannelCountIsBuiltInFull)
{
    m.ChannelCount = 512;
    define(510, 8, "SCAN510/8");
    list.aggiornacomboscanners();
    ASSERT_EQ(m.FixtureCount, 1);
    // 510 + 8 - 1 = 517: only the start has to lie within ChannelCount.
    EXPECT_EQ(m.Fixtures[1].LastChan, 517);
    EXPECT_EQ(m.ChannelFixture[517], 1);
}

TEST_F(ToolbarFixtureSelectorTest, OnlyTheFirst400FixturesAreCountedAndListed)
{
    m.ChannelCount = 2048;
    for (long c = 1; c <= 450; ++c)
        define(c, 1);
    list.aggiornacomboscanners();
    EXPECT_EQ(m.FixtureCount, 400);
    EXPECT_EQ(list.Entries().size(), 401u);
    EXPECT_EQ(list.Entries().back(), "SCAN400/1");
    EXPECT_EQ(m.ChannelFixture[400], 400);
    // Channels past the limit belong to no fixture, which is 0.
    EXPECT_EQ(m.ChannelFixture[401], 0);
}

TEST_F(ToolbarFixtureSelectorTest, PickingAFixtureShowsItInTheMovingLightWindow)
{
    twoFixtures();
    m.MovingLightWindowLeft = 300;
    m.MovingLightWindowTop = 450;
    views.calls.clear();
    ASSERT_TRUE(list.SelectToolbarFixture(2));
    EXPECT_EQ(m.CurrentFixture, 2);
    // No Deattivazione here, since no fixture was shown before. The window opens at the position
    // kept in show memory.
    EXPECT_EQ(views.calls, (Strings{"UntickAllSelectedScanners", "ShowMovingLightWindow 300,450 9570x6920",
                                    "Attivazione", "DoColor", "UnloadFramesWindow"}));

    // Another fixture: the old one's rows go first; the Immediate Window is hidden.
    m.GridMode = 10;
    views.calls.clear();
    list.SelectToolbarFixture(1);
    EXPECT_EQ(m.CurrentFixture, 1);
    ASSERT_GE(views.calls.size(), 3u);
    EXPECT_EQ(views.calls[0], "Deattivazione");
    // Only GridMode 10 brings this call; the first pick above ran without it. Its place matters:
    // the old rows have already gone.
    EXPECT_EQ(views.calls[2], "HideListViewWindow");

    // "All Scanners" only removes the old fixture's rows.
    views.calls.clear();
    list.SelectToolbarFixture(0);
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_EQ(views.calls, Strings{"Deattivazione"});

    // An index past the list returns false and leaves the current fixture as it was.
    EXPECT_FALSE(list.SelectToolbarFixture(3)) << "no such entry";
    EXPECT_EQ(m.CurrentFixture, 0);
}

TEST_F(ToolbarFixtureSelectorTest, ARebuildEmptiesTheMovingLightWindowAndKeepsSelections)
{
    twoFixtures();
    list.SelectToolbarFixture(2);
    m.Fixtures[2].Selected = -1;
    m.Fixtures[2].Zoom = 2;
    views.calls.clear();
    list.aggiornacomboscanners();
    EXPECT_EQ(m.CurrentFixture, 0);
    EXPECT_EQ(list.ListIndex(), 0);
    // Deattivazione is added because a fixture was on show; the first rebuild of a test has only
    // the unload.
    EXPECT_EQ(views.calls, (Strings{"UnloadSelectionWindow", "Deattivazione"}));
    // The rebuild fills the fixture records again but must leave Selected and Zoom alone, or the
    // user would lose both with each change to the list.
    EXPECT_EQ(m.Fixtures[2].Selected, -1);
    EXPECT_EQ(m.Fixtures[2].Zoom, 2);
}

TEST_F(ToolbarFixtureSelectorTest, PressingPlusSetsTheDragSource)
{
    define(1, 8);
    define(9, 8);
    define(17, 8);
    list.aggiornacomboscanners();
    // The source is 1 with a fixture picked and 2 with "All Scanners"; button 2 adds 10 to either.
    struct Case {
        int entry, button, dragSource;
    } cases[] = {{3, 2, 11}, {3, 1, 1}, {0, 2, 12}, {0, 1, 2}};
    for (const Case& c : cases) {
        list.SelectToolbarFixture(c.entry);
        views.calls.clear();
        list.PlusMouseDown(c.button);
        EXPECT_EQ(list.DragSource(), c.dragSource) << "entry " << c.entry << " button " << c.button;
        EXPECT_EQ(views.calls, Strings{"FocusFaderScreen"});
    }
    list.PlusDragDrop();
    // The drop must reset the source to 0, or the drag would still seem to be under way.
    EXPECT_EQ(m.DragSource, 0);
}

TEST_F(ToolbarFixtureSelectorTest, ClickingPlusMarksTheFixtureOrShowsTheSelection)
{
    twoFixtures();
    m.ChannelMarks.fill(1);
    // A marked channel outside fixture 2 (17 to 32), to show that the click adds marks and clears
    // none.
    m.ChannelMarks[40] = 2;
    list.SelectToolbarFixture(2);
    list.PlusClick();
    // Runs to 48 so that channels on both sides of the fixture are checked, 40 among them.
    for (long c = 1; c <= 48; ++c)
        EXPECT_EQ(m.ChannelMarks[c], (c >= 17 && c <= 32) || c == 40 ? 2 : 1) << "channel " << c;
    EXPECT_EQ(views.calls.back(), "FocusFaderScreen");

    list.SelectToolbarFixture(0);
    views.calls.clear();
    list.PlusClick();
    // With "All Scanners" there is no single fixture to mark, so the selection window opens
    // instead. The focus goes back to the faders last, or the window would keep it.
    EXPECT_EQ(views.calls, (Strings{"ShowSelectionWindowOnTop", "FocusFaderScreen"}));
}

} // namespace
} // namespace stagora
