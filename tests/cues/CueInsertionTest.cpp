// The sorted insertion of a cue and the move or copy of a cue to a new
// number: where cues land, what moves with them, the questions, the refusals
// and the autosave journal entry.

#include "CueFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stagora;
using test::CueFixture;

namespace {

TEST(InsertCueSlot, PlacesEachNumberAtItsSortedIndex)
{
    struct Case {
        const char* name;
        int stored; // cues 1..stored
        double number;
        int index, count;
    } cases[] = {
        {"empty store", 0, 5, 1, 1},
        {"above all: appended", 4, 9, 5, 5},
        {"below all", 4, 0.5, 1, 5},
        {"between", 4, 2.5, 3, 5},
        {"existing number: replaced in place", 4, 3, 3, 4},
        {"negative below all", 4, -2, 1, 5},
    };
    for (const Case& c : cases) {
        CueFixture f;
        f.fill(c.stored);
        EXPECT_EQ(f.cues.InsertCueSlot(c.number), c.index) << c.name;
        EXPECT_EQ(f.mem.CueCount, c.count) << c.name;
        EXPECT_EQ(f.mem.CurrentCue, 0) << c.name;
    }
}

TEST(InsertCueSlot, BelowAllMovesEveryCueWithAllItsDataAndOpensAnEmptySlot)
{
    CueFixture f;
    f.fill(6);
    f.mem.CueStrings(4, 1) = "string 4 stays with the cue";
    f.mem.CueLevels(2, kCrossfadeTargetRow) = 11; // the running crossfade's slots never move
    f.mem.CueLevels(2, kCrossfadeStartRow) = 12;
    ASSERT_EQ(f.cues.InsertCueSlot(0.5), 1);
    for (int tag = 1; tag <= 6; ++tag)
        f.expectCue(tag + 1, tag, "cue " + std::to_string(tag));
    EXPECT_EQ(f.mem.CueNumbers[7], 6);
    // A new slot inherits nothing of the cue that moved out of it.
    f.expectEmptySlot(1);
    EXPECT_EQ(f.mem.CueStrings(4, 1), "");
    EXPECT_EQ(f.mem.CueLevels(2, kCrossfadeTargetRow), 11);
    EXPECT_EQ(f.mem.CueLevels(2, kCrossfadeStartRow), 12);
}

TEST(InsertCueSlot, AReplacedCueKeepsItsDataAndAnAppendedSlotStartsEmpty)
{
    CueFixture f;
    f.fill(3);
    ASSERT_EQ(f.cues.InsertCueSlot(2), 2);
    f.expectCue(2, 2, "replaced in place, untouched until the caller writes");
    // An old cue left past the count (a deleted last cue) must not come back.
    f.setCue(4, 40);
    ASSERT_EQ(f.cues.InsertCueSlot(50), 4);
    f.expectEmptySlot(4);
}

TEST(RenumberCue, RefusedNumbersSayOutOfRangeAndChangeNothing)
{
    struct Case {
        const char* text;
        bool refused;
    } cases[] = {{"0", true}, {"abc", true}, {"1E16", true}, {"-1.1E15", true}, {"1E15", false}, {"-1E15", false}};
    for (const Case& c : cases) {
        CueFixture f;
        f.fill(10);
        f.cues.RenumberCue(c.text, 5, 0);
        if (!c.refused) {
            EXPECT_TRUE(f.prompts.log.empty()) << c.text;
            EXPECT_EQ(f.views.journal.size(), 1u) << c.text;
            continue;
        }
        ASSERT_EQ(f.prompts.log.size(), 1u) << c.text;
        EXPECT_EQ(f.prompts.log[0].text, std::string("Memory No. ") + c.text + " is out of range, exit without recording");
        EXPECT_EQ(f.prompts.log[0].title, "Information");
        EXPECT_EQ(f.mem.CueCount, 10);
        f.expectCue(5, 5, c.text);
        EXPECT_TRUE(f.views.journal.empty()) << c.text;
    }
}

TEST(RenumberCue, MovesUpAndDownWithTheJournalAtTheFinalIndex)
{
    struct Case {
        const char* name;
        int index;
        const char* number;
        int finalIndex;
    } cases[] = {
        {"cue 5 of 10 between 8 and 9", 5, "8.5", 8},
        {"index 8 between 2 and 3", 8, "2.5", 3},
        {"to the end", 1, "11", 10},
        {"to the front", 10, ".5", 1},
        {"just below itself", 5, "4.5", 5}, // the new slot opens at the source's own index
    };
    for (const Case& c : cases) {
        CueFixture f;
        f.fill(10);
        f.mem.CurrentCue = 1;
        f.cues.RenumberCue(c.number, c.index, 0);
        EXPECT_EQ(f.mem.CueCount, 10) << c.name;
        EXPECT_EQ(f.mem.CueNumbers[c.finalIndex], std::stod(c.number)) << c.name;
        EXPECT_EQ(f.mem.CueTexts[c.finalIndex], "cue " + std::to_string(c.index)) << c.name;
        EXPECT_EQ(f.mem.CueStrings(3, c.finalIndex), "on day " + std::to_string(c.index)) << c.name;
        EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{c.finalIndex, "cue"}})) << c.name;
        const std::vector<double> numbers = f.numbers();
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << c.name;
        EXPECT_TRUE(f.prompts.log.empty()) << c.name;
    }
    // The others keep their order: index 8 between 2 and 3 leaves 3..7 at 4..8.
    CueFixture f;
    f.fill(10);
    f.cues.RenumberCue("2.5", 8, 0);
    for (int tag = 3; tag <= 7; ++tag)
        f.expectCue(tag + 1, tag, "moved up by one");
    f.expectCue(9, 9, "after the source");
}

TEST(RenumberCue, ACopyAddsOneCueWithTheSameData)
{
    CueFixture f;
    f.fill(4);
    f.mem.CueTexts[2] = "";
    f.cues.RenumberCue("7", 2, 1);
    ASSERT_EQ(f.mem.CueCount, 5);
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 3, 4, 7}));
    EXPECT_EQ(f.mem.CueTexts[5], " ") << "an empty description becomes one blank";
    EXPECT_EQ(f.mem.CueTexts[2], "");
    EXPECT_EQ(f.mem.CueStrings(2, 5), "2L2");
    EXPECT_EQ(f.mem.CueFollowOn[5], 2.25);
    EXPECT_EQ(f.mem.CueLevels(3, 5), 3);
    EXPECT_EQ(f.mem.CueMacroParameters(219, 5), 2);
    EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{5, "cue"}}));

    // A copy below its source: the source moved up one, the copy is at the front.
    CueFixture g;
    g.fill(4);
    g.cues.RenumberCue("0.5", 3, 1);
    EXPECT_EQ(g.numbers(), (std::vector<double>{0.5, 1, 2, 3, 4}));
    EXPECT_EQ(g.mem.CueTexts[1], "cue 3");
    g.expectCue(4, 3, "the source, one up");
}

TEST(RenumberCue, AnotherCuesNumberAsksFirstAndItsOwnNumberChangesNothing)
{
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        CueFixture f;
        f.fill(10);
        f.mem.CurrentCue = 9;
        f.prompts.answers = {answer};
        f.cues.RenumberCue("7", 3, 0);
        ASSERT_EQ(f.prompts.log.size(), 1u);
        EXPECT_EQ(f.prompts.log[0].text, "Do you really want delete Cue num.  7");
        EXPECT_EQ(f.prompts.log[0].title, "Warnig you are going to delete an existing Cue");
        if (answer == MsgResult::No) {
            EXPECT_EQ(f.mem.CueCount, 10);
            f.expectCue(7, 7, "No keeps cue 7");
            f.expectCue(3, 3, "No keeps cue 3");
            EXPECT_TRUE(f.views.journal.empty());
            continue;
        }
        // Cue 3 replaces cue 7, then leaves its old place: 7 is now at index 6.
        EXPECT_EQ(f.mem.CueCount, 9);
        EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(f.mem.CueTexts[6], "cue 3");
        EXPECT_EQ(f.mem.CurrentCue, 8) << "only the removal moves the current cue";
        EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{6, "cue"}}));
    }
    // Its own number: no question, no change, no journal entry, for a move and a copy.
    for (int keep : {0, 1}) {
        CueFixture f;
        f.fill(4);
        f.mem.CueTexts[2] = "";
        f.cues.RenumberCue(" 2", 2, keep);
        EXPECT_TRUE(f.prompts.log.empty());
        EXPECT_EQ(f.mem.CueCount, 4);
        EXPECT_EQ(f.mem.CueTexts[2], "");
        EXPECT_TRUE(f.views.journal.empty());
    }
}

// A move adds no cue, so a full store takes it to a new number; only a copy
// to a new number needs room.
TEST(RenumberCue, AFullStoreTakesAMoveAndAReplacementButNoNewCopy)
{
    struct Case {
        const char* name;
        int index;
        const char* number;
        int finalIndex;
    } moves[] = {
        {"just above itself", 5, "5.5", 5},
        {"far up", 5, "2998.5", 2998},
        {"far down", 2000, ".5", 1},
        {"past the last", 1, "5000", kMaxCueIndex},
    };
    for (const Case& c : moves) {
        CueFixture f;
        f.fill(kMaxCueIndex);
        f.mem.CueLevels(2048, c.index) = 99;
        EXPECT_TRUE(f.cues.RenumberCue(c.number, c.index, 0)) << c.name;
        EXPECT_TRUE(f.prompts.log.empty()) << c.name;
        EXPECT_EQ(f.mem.CueCount, kMaxCueIndex) << c.name;
        EXPECT_EQ(f.mem.CueNumbers[c.finalIndex], std::stod(c.number)) << c.name;
        EXPECT_EQ(f.mem.CueTexts[c.finalIndex], "cue " + std::to_string(c.index)) << c.name;
        EXPECT_EQ(f.mem.CueLevels(2048, c.finalIndex), 99) << c.name;
        EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{c.finalIndex, "cue"}})) << c.name;
        const std::vector<double> numbers = f.numbers();
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << c.name;
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), double(c.index)), 0) << c.name;
    }

    CueFixture f;
    f.fill(kMaxCueIndex);
    EXPECT_FALSE(f.cues.RenumberCue("5.5", 5, 1));
    ASSERT_EQ(f.prompts.log.size(), 1u);
    EXPECT_EQ(f.prompts.log[0].text, "Too much Cues");
    EXPECT_EQ(f.prompts.log[0].title, "Information");
    EXPECT_EQ(f.mem.CueCount, kMaxCueIndex);
    f.expectCue(5, 5, "unchanged");
    EXPECT_EQ(f.mem.CueNumbers[kMaxCueIndex], kMaxCueIndex);

    f.prompts.answers = {MsgResult::Yes};
    f.cues.RenumberCue("6", 5, 0);
    EXPECT_EQ(f.mem.CueCount, kMaxCueIndex - 1);
    EXPECT_EQ(f.mem.CueTexts[5], "cue 5");
    EXPECT_EQ(f.mem.CueNumbers[5], 6);
}

// A show wider than the console (2048 channels on one running 512): a move or
// a copy carries the whole row, and a cue it replaces leaves nothing behind.
TEST(RenumberCue, EveryChannelGoesWithTheCueWhateverTheConsoleRuns)
{
    for (int keep : {0, 1}) {
        for (const char* number : {"7.5", "7"}) {
            CueFixture f; // 512 channels
            f.fill(10);
            f.mem.CueLevels(513, 3) = 11;
            f.mem.CueLevels(1500, 3) = 12;
            f.mem.CueLevels(2048, 3) = 13;
            f.mem.CueLevels(600, 7) = 77; // cue 7's own level, above the console's channels
            f.prompts.answers = {MsgResult::Yes};
            SCOPED_TRACE(std::string(number) + (keep ? " copy" : " move"));
            ASSERT_TRUE(f.cues.RenumberCue(number, 3, keep));
            const int k = CueIndexOfNumber(f.mem, std::stod(number));
            ASSERT_GT(k, 0);
            EXPECT_EQ(f.mem.CueTexts[k], "cue 3");
            EXPECT_EQ(f.mem.CueLevels(4, k), 4);
            EXPECT_EQ(f.mem.CueLevels(513, k), 11);
            EXPECT_EQ(f.mem.CueLevels(1500, k), 12);
            EXPECT_EQ(f.mem.CueLevels(2048, k), 13);
            EXPECT_EQ(f.mem.CueLevels(600, k), 0) << "no mix of two cues";
            EXPECT_EQ(f.mem.CueLevels(8, k), 0);
        }
    }
}

} // namespace
