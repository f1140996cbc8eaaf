// The delete panel's model: its list, a pick answered Yes or No, and what
// "OK" and "Exit" do.

#include "CueFixture.h"
#include "dmx/cues/DeletePanel.h"

#include <gtest/gtest.h>

using namespace stagora;
using test::CueFixture;

namespace {

// Runs the delete panel without a window: its two callbacks only count, so a test can tell how
// often the list was shown and the panel closed. Load builds the entries from the cue store,
// DeleteClickedCue takes a zero-based entry, asks, and rebuilds the list, and Ok or Exit ends the
// session. Deletions reach the store at the pick itself, not at Ok.
struct PanelFixture : CueFixture {
    PanelFixture()
    {
        panel.onListChanged = [this] { ++listShows; };
        panel.onClose = [this] { ++closes; };
    }
    DeletePanel panel{mem, cues, views};
    int listShows = 0, closes = 0;
};

TEST(DeletePanel, ListsEveryCueByNumberAndDescription)
{
    PanelFixture f;
    f.panel.Load();
    EXPECT_TRUE(f.panel.entries().empty()) << "no cue, nothing to pick";
    f.panel.DeleteClickedCue(0);
    EXPECT_TRUE(f.prompts.log.empty());
    EXPECT_EQ(f.listShows, 2) << "the list is rebuilt after any pick";

    f.fill(3);
    f.mem.CueNumbers[3] = 3.25;
    f.mem.CueNumbers[4] = 123.456789012345; // 16 characters as text: only 13 shown
    f.mem.CueTexts[4] = "long";
    f.mem.CueCount = 4;
    f.panel.Load();
    // The 13 characters include the leading blank, so 12 of the number's own remain.
    EXPECT_EQ(f.panel.entries(), (std::vector<std::string>{" 1        cue 1", " 2        cue 2", " 3.25        cue 3",
                                                            " 123.45678901        long"}));
    // The first Load, the pick on the empty list and this Load.
    EXPECT_EQ(f.listShows, 3);
}

TEST(DeletePanel, APickAsksAboutThatCueAndRebuildsTheListWhateverTheAnswer)
{
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        PanelFixture f;
        f.fill(5);
        f.mem.CurrentCue = 3;
        f.panel.Load();
        f.prompts.answers = {answer};
        // Entry 2 is the cue at index 3, the current one.
        f.panel.DeleteClickedCue(2);
        ASSERT_EQ(f.prompts.log.size(), 1u);
        EXPECT_EQ(f.prompts.log[0].text, "Delete cue  3 cue 3");
        EXPECT_EQ(f.listShows, 2);
        if (answer == MsgResult::No) {
            EXPECT_EQ(f.mem.CueCount, 5);
            EXPECT_EQ(f.panel.entries().size(), 5u);
            EXPECT_EQ(f.views.cancellations, 1);
            EXPECT_EQ(f.mem.CurrentCue, 3);
            continue;
        }
        // The current cue deleted: the one before is current.
        EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 4, 5}));
        // The rebuilt list has cue 4 in the place of the deleted one.
        EXPECT_EQ(f.panel.entries()[2], " 4        cue 4");
        EXPECT_EQ(f.mem.CurrentCue, 2);
        EXPECT_EQ(f.closes, 0);
    }
}

TEST(DeletePanel, OkSavesAndRefreshesExitOnlyCloses)
{
    PanelFixture f;
    f.fill(4);
    f.panel.Load();
    f.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    f.panel.DeleteClickedCue(0);
    // Entry 0 again, but the list was rebuilt in between, so this pick deletes cue 2.
    f.panel.DeleteClickedCue(0);
    f.panel.Exit();
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.views.configWrites, 0);
    EXPECT_EQ(f.numbers(), (std::vector<double>{3, 4})) << "deletions stay after Exit";

    // Emptied first, so text found after Ok must come from Ok.
    f.status.setText(1, "");
    f.panel.Ok();
    EXPECT_EQ(f.closes, 2);
    EXPECT_EQ(f.views.configWrites, 1);
    EXPECT_NE(f.status.text(1), "") << "the cue status is shown again";
    EXPECT_EQ(f.cues.Combo2().lines.size(), 2u);
}

} // namespace
