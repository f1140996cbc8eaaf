// The cue editor's fourteen collective operations on the editor's selection:
// level changes of one channel, thresholds, sums of cues, times and waits,
// pan and tilt only, deletion, recalibration, number offsets, the
// presentation player's window offsets and copies between channels.

#include "CueFixture.h"
#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/cues/CuesFromCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

using namespace stagora;
using test::CueFixture;

namespace {

// Ties the editor and the operations to one cue store, so a selection made through edit is the one
// ops works on. Answers are scripted beforehand, and the prompts log shows afterwards which boxes
// came and in what order.
struct OpsFixture : CueFixture {
    explicit OpsFixture(int cues = 10)
    {
        // The editor and the operations are already built when this body runs, so the texts set
        // here, or later in a test, must be read when a message is shown.
        mem.Messages[25] = "Cancelled";
        mem.Messages[46] = "Value";
        mem.Messages[53] = "No such cue";
        mem.Messages[55] = "Channel out of range";
        mem.Messages[57] = "out of range";
        fill(cues);
    }
    // Selects the cue indices first..last, as the number buttons do.
    void range(int first, int last)
    {
        edit.CueSelectionFirst = first;
        edit.CueSelectionLast = last;
        edit.ListCueRange();
    }
    void text(const std::string& search)
    {
        edit.CueSelectionText = search;
        edit.ListCuesContainingText();
    }
    // Runs entry with these typed answers and box answers.
    void run(int entry, std::vector<std::optional<std::string>> typed, std::vector<MsgResult> boxes = {})
    {
        // An empty optional stands for Cancel in an input box. assign replaces whatever an earlier
        // run left, so several runs on one fixture don't mix their answers.
        prompts.inputs.assign(typed.begin(), typed.end());
        prompts.answers.assign(boxes.begin(), boxes.end());
        ops.RunCollectiveCueOperation(entry);
        // Only typed answers are checked for leftovers. An unused box answer passes unnoticed,
        // which lets a table give a Yes even for cases where no question comes.
        EXPECT_TRUE(prompts.inputs.empty()) << "every answer was asked for";
    }
    // Looks at the last box alone. The log grows over all runs of a fixture, so after a run that
    // shows no box this would still report an earlier "Done"; clear the log first where that
    // matters.
    bool saidDone() const
    {
        return !prompts.log.empty() && prompts.log.back().text == "Done" &&
               prompts.log.back().title == "Global modifications";
    }
    // Counts over the whole log, not the last run, so it suits a fixture that has run one
    // operation.
    int inputBoxes() const
    {
        int n = 0;
        for (const auto& p : prompts.log)
            n += p.kind == "input";
        return n;
    }

    // Members are built in the order they are declared: edit has to stand before ops, which is
    // given it.
    CueEdit edit{mem, cues, prompts, views, "Stagora"};
    CollectiveCueOperations ops{mem, cues, edit, prompts, rng, status, views};
};

TEST(CollectiveCueOperations, NothingSelectedInTheListOrNoCueSelected)
{
    OpsFixture f;
    // -1 and 14 lie just outside the entries 0 to 13, and neither may open a box.
    f.ops.RunCollectiveCueOperation(-1);
    f.ops.RunCollectiveCueOperation(14);
    EXPECT_TRUE(f.prompts.log.empty());

    // No cue selected (a range ending before its start, a text in no
    // description): every entry says so in one box, asks nothing, changes
    // nothing, and never says "Done".
    for (bool byText : {false, true})
        for (int entry = 0; entry < CollectiveCueOperations::kEntries; ++entry) {
            SCOPED_TRACE(std::to_string(entry) + (byText ? " by text" : " by range"));
            OpsFixture g;
            if (byText)
                g.text("nowhere");
            else
                g.range(5, 4);
            // Rows 0 and 1 remain when no cue is listed; cues start at row 2, which is why other
            // tests read the grid from there.
            EXPECT_EQ(g.edit.RowCount(), 2) << "the grid lists no cue";
            EXPECT_EQ(g.edit.GridNote(), "No Cue is selected: choose Cues with the selection buttons above.");
            // Answers lie ready for questions that must not come. All four typed ones still being
            // there afterwards proves that the operation stopped before asking.
            g.prompts.inputs = {std::string("3"), std::string("50"), std::string("1"), std::string("2")};
            g.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
            g.ops.RunCollectiveCueOperation(entry);
            ASSERT_EQ(g.prompts.log.size(), 1u);
            EXPECT_EQ(g.prompts.log[0].text,
                      "No Cue is selected: nothing has been changed.\r"
                      "Choose the Cues to modify with the selection buttons first.");
            EXPECT_EQ(g.prompts.log[0].title, "Global modifications");
            EXPECT_EQ(g.prompts.inputs.size(), 4u);
            EXPECT_EQ(g.numbers(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
            for (int k = 1; k <= 10; ++k)
                g.expectCue(k, k, "untouched");
            EXPECT_TRUE(g.views.journal.empty());
        }
}

TEST(CollectiveCueOperations, ChannelLevelChanges)
{
    struct Case {
        const char* what;
        int entry;
        std::string channel, value;
        long ch;
        int before, after; // channel ch in each selected cue
        bool outOfRange;
    };
    // Entry 0 sets a level, 1 scales it, 6 adds to it. 50 percent of 255 is 127.5 and is stored as
    // 127; -21 percent of 100 leaves 79; adding 20 percent means 51 steps, so 10 becomes 61.
    // Results are held within 0 to 255: 200 doubled stops at 255, and 200 less 255 at 0. A
    // percentage past the limit is refused and the level stays.
    const std::vector<Case> cases = {
        {"50 percent", 0, "20", "50", 20, 0, 127, false},
        {"100 percent", 0, "20", "100", 20, 0, 255, false},
        {"101 percent", 0, "20", "101", 20, 9, 9, true},
        {"channel 0 writes element 0", 0, "0", "100", 0, 0, 255, false},
        {"-100 percent", 1, "20", "-100", 20, 200, 0, false},
        {"+100 percent doubles", 1, "20", "+100", 20, 100, 200, false},
        {"+100 percent capped", 1, "20", "100", 20, 200, 255, false},
        {"-20.5 applies -21", 1, "20", "-20.5", 20, 100, 79, false},
        {"-101 percent", 1, "20", "-101", 20, 100, 100, true},
        {"add 20", 6, "20", "+20", 20, 10, 61, false},
        {"add -100", 6, "20", "-100", 20, 200, 0, false},
        {"add 120", 6, "20", "120", 20, 200, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpsFixture f;
        // All ten cues get the same starting level, so a change that reached a cue outside 3 to 5
        // would show.
        for (int k = 1; k <= 10; ++k)
            f.mem.CueLevels(c.ch, k) = Integer(c.before);
        f.range(3, 5);
        f.run(c.entry, {c.channel, c.value});
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(f.mem.CueLevels(c.ch, k), k >= 3 && k <= 5 ? c.after : c.before) << k;
        // A refusal is the last word: never "Done" after it.
        EXPECT_EQ(f.prompts.log.back().text == "Number out of range", c.outOfRange);
        EXPECT_EQ(f.saidDone(), !c.outOfRange);
    }

    // A channel beyond the last: message 55, nothing changed, no "Done".
    for (int entry : {0, 1, 6}) {
        OpsFixture f;
        f.range(1, 10);
        // Just one answer is given: the channel is refused at once and the value is never asked
        // for.
        f.run(entry, {std::string("513")});
        EXPECT_EQ(f.status.text(1), "Channel out of range");
        EXPECT_EQ(f.inputBoxes(), 1);
        EXPECT_FALSE(f.saidDone());
        // Channel 512 is the nearest one to the refused 513; its level 7 comes from the fixture's
        // data and must survive.
        EXPECT_EQ(f.mem.CueLevels(512, 4), 7);
    }
}

TEST(CollectiveCueOperations, ThresholdCleaning)
{
    for (const char* answer : {"1", "0", "101"}) {
        SCOPED_TRACE(answer);
        OpsFixture f;
        // Channels 100 to 105 of cue 2 hold the levels 0 to 5, one step each, to find the exact
        // edge of the cut.
        for (int level = 0; level <= 5; ++level)
            f.mem.CueLevels(100 + level, 2) = Integer(level);
        f.range(1, 10);
        f.run(2, {std::string(answer)});
        const bool cleans = std::string(answer) == "1";
        // 1 percent of 255 is 2.55, yet level 3 is cleared as well and 4 is the first to stay. The
        // refused answers 0 and 101 leave all six levels alone.
        for (int level = 0; level <= 5; ++level)
            EXPECT_EQ(f.mem.CueLevels(100 + level, 2), cleans && level <= 3 ? 0 : level) << level;
        // A percentage outside 1..100 is refused, and said so instead of "Done".
        EXPECT_EQ(f.saidDone(), cleans);
        EXPECT_EQ(f.prompts.log.back().text == "Number out of range", !cleans);
    }
}

TEST(CollectiveCueOperations, SumOfCuesTakesTheSourceOnEachIndex)
{
    // Cue tag t has its own level t on channel t + 1 (the fixture's data).
    OpsFixture f;
    f.range(1, 4);
    // The sources 5 to 7 are taken in turn and start over: cue 1 gets 5, cue 2 gets 6, cue 3 gets
    // 7 and cue 4 gets 5 again. Channels 6, 7 and 8 tell the three sources apart, as each of them
    // has a level of its own there.
    f.run(3, {std::string("5"), std::string("7"), std::string("100")}, {MsgResult::No});
    EXPECT_EQ(f.mem.CueLevels(6, 1), 6);
    EXPECT_EQ(f.mem.CueLevels(7, 2), 7);
    EXPECT_EQ(f.mem.CueLevels(8, 3), 8);
    EXPECT_EQ(f.mem.CueLevels(6, 4), 6);
    EXPECT_EQ(f.mem.CueLevels(7, 1), 0);
    EXPECT_EQ(f.mem.CueLevels(6, 9), 0) << "not selected";
    EXPECT_TRUE(f.saidDone());

    // The source moves on along every index, selected or not.
    OpsFixture t;
    // Two selected cues with a gap between them. Index 4 is the fourth step of the round 5, 6, 7,
    // 5, so "act B" gets source 5; counting selected cues only would have given it source 6.
    t.mem.CueTexts[1] = "act A";
    t.mem.CueTexts[4] = "act B";
    t.text("act");
    t.run(3, {std::string("5"), std::string("7"), std::string("100")}, {MsgResult::No});
    EXPECT_EQ(t.mem.CueLevels(6, 1), 6);
    EXPECT_EQ(t.mem.CueLevels(6, 4), 6);
    // Cue 2 lies in the gap: the round passes it by with source 6 but must not write to it.
    EXPECT_EQ(t.mem.CueLevels(7, 2), 0);

    // One source asks nothing about random order; highest level wins at the percentage.
    OpsFixture g;
    // A level already higher than what the source brings must stay, since the sum takes the higher
    // of the two and does not add.
    g.mem.CueLevels(4, 2) = 200; // channel 4 of cue 3 is 3
    g.mem.CueLevels(50, 3) = 5;
    g.range(2, 2);
    g.run(3, {std::string("3"), std::string("3"), std::string("50")});
    EXPECT_EQ(g.mem.CueLevels(4, 2), 200);
    EXPECT_EQ(g.mem.CueLevels(512, 2), 7) << "3.5 does not beat 7";
    EXPECT_EQ(g.mem.CueLevels(50, 2), 2) << "2.5 rounds to the even 2";
    for (const auto& p : g.prompts.log)
        EXPECT_NE(p.text, "Sum Cues in random mode?");

    // A source number that names no cue: message 53, no "Done".
    OpsFixture h;
    // No cues are chosen here first; the selection the editor starts with is enough for the
    // operation to reach its first question.
    h.run(3, {std::string("99")});
    EXPECT_EQ(h.prompts.log.back().text, "No such cue");
    EXPECT_EQ(h.prompts.log.back().title, "No such cue");
    OpsFixture p;
    p.run(3, {std::string("1"), std::string("1"), std::string("0")});
    // The text is joined from message 46, the refused percentage and message 57, with two blanks
    // before the number.
    EXPECT_EQ(p.prompts.log.back().text, "Value  0 out of range");
    EXPECT_FALSE(p.saidDone());
}

// Times take the cue editor's rule and its warning: what it refuses is never
// stored, and a refusal or Cancel is never followed by "Done".
TEST(CollectiveCueOperations, TimesAndWaitsRefuseWhatTheCueEditorRefuses)
{
    // Joined from messages 39, 58 and 23, which the loop below sets to these words.
    const std::string warning = "Time not accepted: out of range, Information";
    struct Case {
        const char* what;
        std::vector<std::optional<std::string>> typed;
        double timeIn, timeOut; // of a selected cue, whose times were 4 and 4.5
        bool warned, done;
    };
    // A time is given in seconds or with colons: "1:30" is 90. Exactly -1 means leave as it is,
    // but other negative values such as -0.5 are refused. Where the time in is refused the time
    // out is not asked for, hence the single answers.
    const std::vector<Case> cases = {
        {"both set", {std::string("1:30"), std::string("2")}, 90, 2, false, true},
        {"an empty answer reads 0, -1 keeps", {std::string(""), std::string("-1")}, 0, 4.5, false, true},
        {"a comma is a decimal point", {std::string("-1"), std::string("1,5")}, 4, 1.5, false, true},
        {"-0.5", {std::string("-0.5")}, 4, 4.5, true, false},
        {"-5", {std::string("-5")}, 4, 4.5, true, false},
        {"1e30", {std::string("1e30")}, 4, 4.5, true, false},
        {"four parts", {std::string("1:2:3:4")}, 4, 4.5, true, false},
        {"five parts", {std::string("1:2:3:4:5")}, 4, 4.5, true, false},
        {"a refused time out stores no time in", {std::string("3"), std::string("-5")}, 4, 4.5, true, false},
        {"Cancel", {std::nullopt}, 4, 4.5, false, false},
        {"Cancel at the time out stores no time in", {std::string("3"), std::nullopt}, 4, 4.5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpsFixture f;
        f.mem.Messages[39] = "Time not accepted:";
        f.mem.Messages[58] = "out of range";
        f.mem.Messages[23] = "Information";
        f.range(3, 5);
        f.run(4, c.typed);
        // The time in is row 1 and the time out row 2. Cases that fail at the second question must
        // still show 4 here, so nothing may be stored until both answers have been accepted.
        EXPECT_EQ(f.mem.CueTimes(1, 4), c.timeIn);
        EXPECT_EQ(f.mem.CueTimes(2, 4), c.timeOut);
        EXPECT_EQ(f.mem.CueTimes(1, 6), 6) << "not selected";
        EXPECT_EQ(f.saidDone(), c.done);
        bool warned = false;
        for (const auto& p : f.prompts.log)
            warned = warned || p.text == warning;
        EXPECT_EQ(warned, c.warned);
        if (c.warned) {
            EXPECT_EQ(f.prompts.log.back().text, warning) << "nothing follows the warning";
        }
    }

    struct Wait {
        MsgResult answer;
        std::optional<std::string> typed;
        double wait;
        bool done;
    };
    // Waits of a selected cue, 4.25 at the start. No stores -1, the value for no wait, and so does
    // typing -1 after Yes; Cancel, or an answer that is refused, keeps 4.25.
    for (const Wait& w : {Wait{MsgResult::No, std::nullopt, -1, true}, Wait{MsgResult::Yes, std::string("2"), 2, true},
                          Wait{MsgResult::Yes, std::string("-1"), -1, true},
                          Wait{MsgResult::Yes, std::string("-5"), 4.25, false},
                          Wait{MsgResult::Yes, std::string("1:2:3:4"), 4.25, false},
                          Wait{MsgResult::Yes, std::nullopt, 4.25, false},
                          Wait{MsgResult::Cancel, std::nullopt, 4.25, false}}) {
        OpsFixture f;
        f.range(3, 5);
        std::vector<std::optional<std::string>> typed;
        // The value is asked for only after Yes. An answer supplied in the other cases would be
        // left over and fail the check in run().
        if (w.answer == MsgResult::Yes)
            typed.push_back(w.typed);
        f.run(5, typed, {w.answer});
        EXPECT_EQ(f.mem.CueFollowOn[4], w.wait);
        EXPECT_EQ(f.mem.CueFollowOn[6], 6.25);
        EXPECT_EQ(f.saidDone(), w.done);
        // A wait of -1 is shown as a blank, not as a number.
        if (w.wait == -1) {
            // Cue 4 on the grid's second row of the three selected.
            EXPECT_EQ(f.edit.Cell(3, CueEdit::Follow), " ");
        }
    }

    // The fader screen's cue lists show the new times and waits at once.
    OpsFixture shown;
    shown.range(4, 4);
    shown.run(4, {std::string("1:30"), std::string("2")});
    const std::string& line = shown.cues.Combo1().lines.at(3);
    EXPECT_NE(line.find(" In 1:30 Out 2 "), std::string::npos) << line;
    shown.run(5, {std::string("10")}, {MsgResult::Yes});
    EXPECT_NE(shown.cues.Combo2().lines.at(3).find("-> F.On: 10"), std::string::npos) << shown.cues.Combo2().lines.at(3);
}

// Cancel at any question of an operation changes nothing and asks nothing
// more; "Done" follows only what was done.
TEST(CollectiveCueOperations, CancelAtAnyQuestionChangesNothing)
{
    struct Case {
        int entry;
        std::vector<std::optional<std::string>> typed; // the last one is the Cancel
        std::vector<MsgResult> boxes;
        bool notice; // "nothing has been changed" said
    };
    // An optional without a value: the Cancel in the rows below.
    const std::optional<std::string> cancel;
    // Each row answers up to one question and cancels there. Entries 10, 11 and 12 also report
    // that nothing has been changed; the others end without a word. The times and waits, entries 4
    // and 5, have their own Cancel cases in the test before.
    const std::vector<Case> cases = {
        {0, {cancel}, {}, false},
        {0, {std::string("20"), cancel}, {}, false},
        {1, {std::string("20"), cancel}, {}, false},
        {2, {cancel}, {}, false},
        {3, {cancel}, {}, false},
        {3, {std::string("5"), cancel}, {}, false},
        {3, {std::string("5"), std::string("7"), cancel}, {MsgResult::No}, false},
        {6, {std::string("20"), cancel}, {}, false},
        {10, {cancel}, {}, true},
        {11, {cancel}, {}, true},
        {12, {std::string("5"), cancel}, {MsgResult::Yes}, true},
        {13, {std::string("1"), std::string("3"), cancel}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        OpsFixture f;
        for (int k = 1; k <= 10; ++k) {
            // Gives the operations something to change: a level on channel 20 for the level
            // entries, and a command with four numbers for the window offsets of entry 12.
            f.mem.CueLevels(20, k) = 100;
            f.mem.CueStrings(1, k) = "RUN screenola x 1 2 3 4";
        }
        // One line per cue with its number, first command and channels 0 to 30. A cue added,
        // removed, moved or altered in these makes the lists differ; times and higher channels are
        // not compared.
        auto snapshot = [&f] {
            std::vector<std::string> cues;
            for (int k = 1; k <= f.mem.CueCount; ++k) {
                std::string cue = std::to_string(f.mem.CueNumbers[k]) + " " + f.mem.CueStrings(1, k);
                for (long ch = 0; ch <= 30; ++ch)
                    cue += " " + std::to_string(f.mem.CueLevels(ch, k));
                cues.push_back(cue);
            }
            return cues;
        };
        const std::vector<std::string> before = snapshot();
        f.range(3, 5);
        f.run(c.entry, c.typed, c.boxes);
        // As many input boxes as answers: after the Cancel no further question came.
        EXPECT_EQ(f.inputBoxes(), int(c.typed.size()));
        EXPECT_FALSE(f.saidDone());
        EXPECT_EQ(f.views.cancellations, c.notice ? 1 : 0);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST(CollectiveCueOperations, KeepOnlyPanAndTilt)
{
    OpsFixture f;
    // Channels count from 1, so the first label is a filler.
    const char* labels[] = {"", "PAN", "PAN+", "TILT", "TILT+", " PAN", "DIMMER", "pan fine", ""};
    for (long ch = 1; ch <= 8; ++ch) {
        f.mem.ChannelTexts[ch] = labels[ch];
        f.mem.CueLevels(ch, 3) = 50;
    }
    f.range(3, 3);
    f.run(8, {}, {MsgResult::No});
    EXPECT_EQ(f.mem.CueLevels(6, 3), 50);
    EXPECT_FALSE(f.saidDone());
    f.run(8, {}, {MsgResult::Yes});
    std::vector<int> levels;
    for (long ch = 1; ch <= 8; ++ch)
        levels.push_back(f.mem.CueLevels(ch, 3));
    // A label counts when it begins with pan or tilt in any case, so "pan fine" stays. " PAN"
    // begins with a blank and is cleared like DIMMER and the unlabelled channel.
    EXPECT_EQ(levels, (std::vector<int>{50, 50, 50, 50, 0, 0, 50, 0}));
    // The clearing runs to the console's last channel, not just over the labelled ones; cue 4, not
    // selected, keeps its 7.
    EXPECT_EQ(f.mem.CueLevels(512, 3), 0);
    EXPECT_EQ(f.mem.CueLevels(512, 4), 7);
    EXPECT_TRUE(f.saidDone());
}

TEST(CollectiveCueOperations, DeletionByRangeAndByText)
{
    OpsFixture f;
    f.range(3, 5);
    // Deletion asks twice, and a No to the second question is enough to keep every cue.
    f.run(7, {}, {MsgResult::Yes, MsgResult::No});
    EXPECT_EQ(f.mem.CueCount, 10);
    EXPECT_FALSE(f.saidDone());
    f.run(7, {}, {MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 6, 7, 8, 9, 10}));
    // Three cues went, so each later one moved down three places with its data: index 3 now holds
    // what cue 6 had.
    for (int k = 3; k <= 7; ++k)
        f.expectCue(k, k + 3, "moved down");
    EXPECT_TRUE(f.saidDone());
    // The chosen cues went: the grid lists none and says so.
    EXPECT_EQ(f.edit.RowCount(), 2);
    EXPECT_FALSE(f.edit.GridNote().empty());

    // A range never reaches past the last cue; deleted, it selects nothing,
    // so a second Delete asks nothing and removes nothing.
    f.range(6, 9);
    f.run(7, {}, {MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 6, 7, 8}));
    // Emptied so that the box count and saidDone() below speak of the second deletion alone.
    f.prompts.log.clear();
    f.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    f.ops.RunCollectiveCueOperation(7);
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 6, 7, 8}));
    ASSERT_EQ(f.prompts.log.size(), 1u) << "one box, no question";
    EXPECT_FALSE(f.saidDone());

    OpsFixture g(3);
    g.mem.CueTexts[1] = "Storm";
    g.mem.CueTexts[3] = "storm again";
    // The search ignores case and finds the word anywhere in the description: both "Storm" and
    // "storm again" go.
    g.text("STORM");
    g.run(7, {}, {MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(g.numbers(), (std::vector<double>{2}));
}

// Every road to a selection, taken, refused or turned down: the grid lists
// exactly the selected cues, and the next deletion removes those and no other.
TEST(CollectiveCueOperations, TheGridListsWhatTheNextDeletionRemoves)
{
    using Answer = std::optional<std::string>;
    // Builds a step for the table: it loads the two answers and opens the number selection when
    // called. Should the first box be turned down, the second answer stays unused, so the loop
    // clears the inputs after each step.
    auto numbers = [](Answer first, Answer last) {
        return [=](OpsFixture& f) {
            f.prompts.inputs = {first, last};
            f.edit.SelectByNumberRange();
        };
    };
    auto search = [](Answer text) {
        return [=](OpsFixture& f) {
            f.prompts.inputs = {text};
            f.edit.SelectByText();
        };
    };
    struct Case {
        const char* what;
        bool fromText; // before: the cues found by "cue 6", else the numbers 3 to 5
        std::function<void(OpsFixture&)> road;
        std::vector<double> listed;
        // What CueGridTextView must be at the end: -1 while the selection comes from a text, 0
        // otherwise.
        int textView;
    };
    // A selection that fails or is turned down must leave the previous one whole, its kind
    // included. After the text "cue 6", the unknown number 99 still leaves cue 6 listed and the
    // text view on.
    const std::vector<Case> cases = {
        {"numbers 2 to 4", false, numbers("2", "4"), {2, 3, 4}, 0},
        {"a last number no cue has", false, numbers("1", "99"), {3, 4, 5}, 0},
        {"a first number no cue has", false, numbers("99", "4"), {3, 4, 5}, 0},
        {"the first box turned down", false, numbers(std::nullopt, "4"), {3, 4, 5}, 0},
        {"the last box turned down", false, numbers("1", std::nullopt), {3, 4, 5}, 0},
        {"a last number no cue has, after a text", true, numbers("1", "99"), {6}, -1},
        {"a text", false, search("CUE 2"), {2}, -1},
        {"the text box turned down", false, search(std::nullopt), {3, 4, 5}, 0},
        {"all cues", true, [](OpsFixture& f) { f.edit.SelectAllCues(); }, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {"a Sel box, then its label", true,
         [](OpsFixture& f) {
             f.edit.SelectAllCues();
             // Cues start at row 2, so row 8 is cue 7. The click marks it, and the label then
             // narrows the selection to the marked cue.
             f.edit.SetCurrentCell(8, CueEdit::Sel);
             f.edit.EditCueCell(MouseButton::Left);
             f.edit.MarkedCueClick();
         },
         {7}, 0},
        {"the label with no cue marked", false, [](OpsFixture& f) { f.edit.MarkedCueClick(); }, {3, 4, 5}, 0},
        {"the label with no cue marked, after a text", true, [](OpsFixture& f) { f.edit.MarkedCueClick(); }, {6}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpsFixture f(8);
        if (c.fromText)
            search("cue 6")(f);
        else
            numbers("3", "5")(f);
        c.road(f);
        f.prompts.inputs.clear();
        std::vector<double> listed;
        for (int r = 2; r < f.edit.RowCount(); ++r)
            listed.push_back(f.mem.CueNumbers[f.edit.RowCue(r)]);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(f.edit.CueGridTextView, c.textView);
        // Gathers what must outlive the deletion, and checks on the way that IsCueSelected agrees
        // with the grid for every cue, listed or not.
        std::vector<double> kept;
        for (int k = 1; k <= f.mem.CueCount; ++k) {
            const bool shown = std::count(listed.begin(), listed.end(), f.mem.CueNumbers[k]) > 0;
            EXPECT_EQ(f.edit.IsCueSelected(k), shown) << "cue " << f.mem.CueNumbers[k];
            if (!shown)
                kept.push_back(f.mem.CueNumbers[k]);
        }
        f.run(7, {}, {MsgResult::Yes, MsgResult::Yes});
        EXPECT_EQ(f.numbers(), kept);
    }
}

// The cues chosen by number stay chosen whatever changes the cue list
// around them while the editor is open: the grid lists them, and the next
// operations (times, then a deletion) change those cues and no other.
TEST(CollectiveCueOperations, TheSelectionFollowsTheCuesChosenOnEveryRoad)
{
    // Adds the live link between cue lists and grid, and a recorder that writes to the same store.
    // With them a change made elsewhere reaches the editor while its selection stands.
    struct Fixture : OpsFixture {
        Fixture() : OpsFixture(8)
        {
            // As the console wires it: every refresh of the cue lists rebuilds the grid.
            views.onRefreshOtherCueLists = [this] { edit.aggiornagrid(); };
        }
        CuesFromCommands recorder{mem, cues, prompts, status, rng};
    };
    using Road = std::function<void(Fixture&)>;
    auto rec = [](const char* line) { return [=](Fixture& f) { f.recorder.RunRecCommand(line); }; };
    auto operation = [](int entry, const char* offset) {
        return [=](Fixture& f) { f.run(entry, {std::string(offset)}); };
    };
    // Each row chooses cues by number, changes the store in its own way and names the cue numbers
    // the grid must then list.
    struct Case {
        const char* what;
        const char* first;
        const char* last;
        Road road;
        std::vector<double> listed;
    };
    // The selection has to follow the cues themselves, not their places or the number range.
    // Copies at 1.5, 2.5 and 3.5 push cues 3 to 5 to other indices, yet those stay chosen and the
    // copies do not join them. A chosen cue that is moved stays chosen under its new number.
    const std::vector<Case> cases = {
        {"its own copy with offset -1.5", "3", "5", operation(11, "-1.5"), {3, 4, 5}},
        {"its own copy with offset +100", "3", "5", operation(11, "100"), {3, 4, 5}},
        {"its own move by +100", "3", "5", operation(10, "100"), {103, 104, 105}},
        {"its own move by -0.5, among the others", "3", "5", operation(10, "-0.5"), {2.5, 3.5, 4.5}},
        {"REC below the range", "4", "5", rec("REC 3.7 2 2"), {4, 5}},
        {"REC just below the range", "6", "7", rec("REC 5.5"), {6, 7}},
        {"REC inside the range", "3", "5", rec("REC 4.5 1 1"), {3, 4, 5}},
        {"REC over a chosen cue", "3", "5", rec("REC 4 1 1"), {3, 4, 5}},
        {"REC above the range", "3", "5", rec("REC 9"), {3, 4, 5}},
        {"a cue deleted below the range", "3", "5",
         [](Fixture& f) {
             f.prompts.answers = {MsgResult::Yes};
             f.cues.AskDeleteCue(2);
         },
         {3, 4, 5}},
        {"every cue renumbered from 100", "3", "5",
         [](Fixture& f) {
             f.prompts.answers = {MsgResult::Yes};
             f.prompts.inputs = {std::string("100")};
             f.cues.RenumberCues();
         },
         {103, 104, 105}},
        {"an offset on every cue number", "3", "5",
         [](Fixture& f) {
             f.prompts.inputs = {std::string("-0.5")};
             f.cues.OffsetCueNumbers();
         },
         {2.5, 3.5, 4.5}},
        {"a chosen cue renumbered past its neighbour in its cell", "3", "5",
         [](Fixture& f) {
             f.prompts.inputs = {std::string("7.5")};
             // Row 3 is the second cue listed, cue 4. As 7.5 it sorts behind 5 and also behind 6
             // and 7, which were not chosen and must not be drawn in.
             f.edit.SetCurrentCell(3, CueEdit::Number);
             f.edit.EditCueCell(MouseButton::Left);
         },
         {3, 5, 7.5}},
        {"another cue moved into the range by another window", "3", "5",
         [](Fixture& f) {
             // The second argument is an index: cue 8 becomes 4.5 and lands between chosen cues
             // without being one of them.
             f.cues.RenumberCue("4.5", 8, 0);
             f.cues.RefreshCueLists();
         },
         {3, 4, 5}},
        {"a chosen cue moved out by another window", "3", "5",
         [](Fixture& f) {
             // Cue 4 leaves the old range as 1.5 but was chosen, so it stays listed, now in first
             // place.
             f.cues.RenumberCue("1.5", 4, 0);
             f.cues.RefreshCueLists();
         },
         {1.5, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.prompts.inputs = {std::string(c.first), std::string(c.last)};
        f.edit.SelectByNumberRange();
        c.road(f);
        f.prompts.inputs.clear();
        f.prompts.answers.clear();

        std::vector<double> listed;
        for (int r = 2; r < f.edit.RowCount(); ++r)
            listed.push_back(f.mem.CueNumbers[f.edit.RowCue(r)]);
        EXPECT_EQ(listed, c.listed) << "the grid lists the cues chosen";

        // Time-In/Out 9/9 reaches exactly the listed cues.
        const std::vector<double> before = f.numbers();
        // Taken after the change and before the operation on times, so a cue that was not chosen
        // is compared with what it held a moment ago.
        std::vector<std::pair<double, double>> times;
        for (int k = 1; k <= f.mem.CueCount; ++k)
            times.emplace_back(f.mem.CueTimes(1, k), f.mem.CueTimes(2, k));
        f.run(4, {std::string("9"), std::string("9")});
        // The saved times are matched by index, which works only while the cues keep their places;
        // hence a stop here and not just a failure.
        ASSERT_EQ(f.numbers(), before);
        for (int k = 1; k <= f.mem.CueCount; ++k) {
            const bool chosen = std::count(listed.begin(), listed.end(), f.mem.CueNumbers[k]) > 0;
            const std::pair<double, double> now{f.mem.CueTimes(1, k), f.mem.CueTimes(2, k)};
            // Cues count from 1, the saved times from 0.
            const std::pair<double, double> expected = chosen ? std::make_pair(9.0, 9.0) : times[std::size_t(k - 1)];
            EXPECT_EQ(now, expected) << "cue " << f.mem.CueNumbers[k];
        }

        // Delete, Yes, Yes: exactly the listed cues go.
        std::vector<double> kept;
        // Built from the numbers before the deletion, so both a cue wrongly kept and one wrongly
        // removed make the lists differ.
        for (double n : before)
            if (std::count(listed.begin(), listed.end(), n) == 0)
                kept.push_back(n);
        f.run(7, {}, {MsgResult::Yes, MsgResult::Yes});
        EXPECT_TRUE(f.saidDone());
        EXPECT_EQ(f.numbers(), kept);
    }
}

// Whatever an operation changes goes to the autosave in one write at the end
// of its run, under the hourglass and before "Done"; one refused writes nothing.
TEST(CollectiveCueOperations, EachRunJournalsOnceBeforeItsClosingBox)
{
    using Answer = std::optional<std::string>;
    struct Case {
        const char* what;
        int entry;
        std::vector<Answer> typed;
        std::vector<MsgResult> boxes;
        bool changes;
    };
    // Six operations that change something and two turned down at a question. The latter must show
    // no hourglass, end no run and write nothing.
    const std::vector<Case> cases = {
        {"a channel level", 0, {"3", "50"}, {}, true},
        {"times", 4, {"5", "6"}, {}, true},
        {"a deletion", 7, {}, {MsgResult::Yes, MsgResult::Yes}, true},
        {"a move by offset", 10, {"100"}, {}, true},
        {"a copy by offset", 11, {"100"}, {}, true},
        {"channel copies", 13, {"1", "1", "2"}, {}, true},
        {"a channel question turned down", 0, {std::nullopt}, {}, false},
        {"a deletion turned down", 7, {}, {MsgResult::No}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpsFixture f;
        f.range(3, 5);
        bool busy = false, everBusy = false;
        // Setting the hourglass twice, or taking it off when it is not there, fails at once.
        // everBusy remembers that it was shown, as busy is false again by the end.
        f.ops.ShowBusy = [&](bool on) {
            EXPECT_NE(on, busy) << "the hourglass is set and taken off in pairs";
            busy = on;
            everBusy = everBusy || on;
        };
        int runEnds = 0;
        std::size_t journaled = 0;
        // Called at the end of a run, this fixes the moment: the writes counted so far are kept,
        // the hourglass must still be on and "Done" must not have been said.
        f.views.onRunEnd = [&] {
            ++runEnds;
            journaled = f.views.journal.size() + std::size_t(f.views.storeChanges);
            EXPECT_TRUE(busy || !c.changes);
            EXPECT_FALSE(f.saidDone());
        };
        f.run(c.entry, c.typed, c.boxes);
        EXPECT_EQ(runEnds, c.changes ? 1 : 0);
        EXPECT_EQ(journaled > 0, c.changes);
        // The count after the run must equal the one at its end. For a run turned down the hook
        // never fires and journaled stays 0, so this also demands that nothing was written.
        EXPECT_EQ(f.views.journal.size() + std::size_t(f.views.storeChanges), journaled) << "nothing after the run";
        EXPECT_EQ(f.saidDone(), c.changes);
        EXPECT_EQ(everBusy, c.changes);
        EXPECT_FALSE(busy);
    }
}

// Pan on channel 20 (8-bit), a 16-bit pan on channels 30/31 whose low byte is also labelled "PAN".
struct RecalibrationFixture : OpsFixture {
    // Cues 1 and 2 are the references. The 8-bit pan differs by +10 between them; the pair goes
    // from 10 * 256 + 200 = 2760 to 12 * 256 + 100 = 3172, which is +412.
    RecalibrationFixture()
    {
        for (long ch : {20L, 30L, 31L})
            mem.ChannelBeams[ch] = "  scan20/12";
        mem.ChannelTexts[20] = "PAN";
        mem.ChannelTexts[30] = "PAN+";
        // The low byte has a pan label too, but must move only as part of its pair. Shifted by
        // itself, by 100 - 200, it would take cue 4 from 5 to 0, where the pair gives 161.
        mem.ChannelTexts[31] = "PAN";
        mem.DimmerType[30] = 2;
        setPan(1, 100, 10, 200); // old reference
        setPan(2, 110, 12, 100); // new reference
        setPan(3, 250, 20, 250);
        setPan(4, 50, 0, 5);
        setPan(5, 50, 0, 5);
    }
    void setPan(int k, int pan8, int high, int low)
    {
        mem.CueLevels(20, k) = Integer(pan8);
        mem.CueLevels(30, k) = Integer(high);
        mem.CueLevels(31, k) = Integer(low);
    }
    std::vector<int> pan(int k) const
    {
        return {mem.CueLevels(20, k), mem.CueLevels(30, k), mem.CueLevels(31, k)};
    }
};

TEST(CollectiveCueOperations, RecalibrationShiftsPositionsOfTheSelectedCues)
{
    RecalibrationFixture f;
    f.range(1, 4);
    f.run(9, {std::string("1"), std::string("2")});
    EXPECT_EQ(f.prompts.log.back().text, "Scanner successfully recalibrated");
    EXPECT_EQ(f.pan(1), (std::vector<int>{110, 12, 100})) << "the old reference takes the new positions";
    // Selected as well, yet the new reference is not shifted by its own difference: 110 does not
    // become 120.
    EXPECT_EQ(f.pan(2), (std::vector<int>{110, 12, 100}));
    // The 8-bit 250 + 10 stops at 255. The pair's 5782 is split again into 22 * 256 + 150.
    EXPECT_EQ(f.pan(3), (std::vector<int>{255, 22, 150})) << "5370 + 412 = 5782";
    // 5 + 412 = 417, that is 1 * 256 + 161: the carry reaches the high byte.
    EXPECT_EQ(f.pan(4), (std::vector<int>{60, 1, 161}));
    EXPECT_EQ(f.pan(5), (std::vector<int>{50, 0, 5})) << "outside the range";

    // Below 0 leaves both bytes at 0.
    RecalibrationFixture g;
    g.range(1, 4);
    // The references are swapped, so the shifts are -10 and -412. Cue 4 goes from 50 to 40, and
    // its pair from 5 to below zero.
    g.run(9, {std::string("2"), std::string("1")});
    EXPECT_EQ(g.pan(4), (std::vector<int>{40, 0, 0}));

    // After a text selection: the cues the grid lists, as every other
    // entry, not a number range chosen before.
    RecalibrationFixture h;
    h.range(4, 5);
    h.text("cue 3");
    h.run(9, {std::string("1"), std::string("2")});
    EXPECT_EQ(h.pan(3), (std::vector<int>{255, 22, 150}));
    EXPECT_EQ(h.pan(4), (std::vector<int>{50, 0, 5}));
    EXPECT_EQ(h.pan(5), (std::vector<int>{50, 0, 5}));

    // A reference that names no cue says which, and changes nothing.
    RecalibrationFixture u;
    u.range(1, 4);
    // The comma is read as a decimal point. The first reference fails, so the second is not asked
    // for.
    u.run(9, {std::string("1,5")});
    EXPECT_EQ(u.prompts.log.back().text, "Cue 1.5 does not exist: nothing has been changed.");
    EXPECT_EQ(u.pan(3), (std::vector<int>{250, 20, 250}));
}

TEST(CollectiveCueOperations, OffsetsMoveOrCopyEachSelectedCueOnce)
{
    OpsFixture copy(5);
    copy.range(1, 3);
    copy.run(11, {std::string("100")});
    EXPECT_EQ(copy.numbers(), (std::vector<double>{1, 2, 3, 4, 5, 101, 102, 103}));
    EXPECT_TRUE(copy.saidDone());

    OpsFixture move(5);
    move.range(1, 3);
    move.run(10, {std::string("100")});
    EXPECT_EQ(move.numbers(), (std::vector<double>{4, 5, 101, 102, 103}));
    // The moved cues now follow cues 4 and 5, so indices 3 to 5 hold the data of cues 1 to 3.
    for (int k = 3; k <= 5; ++k)
        move.expectCue(k, k - 2, "carried to its new number");

    OpsFixture byText(5);
    byText.text("cue 2");
    byText.run(10, {std::string("100")});
    EXPECT_EQ(byText.numbers(), (std::vector<double>{1, 2, 3, 4, 5, 102}));

    // Copies landing among the cues still to copy: each is copied once.
    OpsFixture interleaved(5);
    interleaved.range(2, 4);
    interleaved.run(10, {std::string("-0.5")});
    // The new numbers 1.5, 2.5 and 3.5 fall among the old 2, 3 and 4. A pass that went by index
    // while the store shifted could meet a cue twice or miss one.
    EXPECT_EQ(interleaved.numbers(), (std::vector<double>{1, 1.5, 2.5, 3.5, 5}));
    interleaved.expectCue(3, 3, "2.5 is cue 3");

    OpsFixture zero(5);
    zero.range(1, 3);
    // An empty answer leaves no offset to apply and is reported as a cancellation.
    zero.run(10, {std::string("")});
    EXPECT_EQ(zero.views.cancellations, 1);
    EXPECT_EQ(zero.mem.CueCount, 5);
    EXPECT_FALSE(zero.saidDone());

    // One new number out of range: no cue moves, though the other would fit.
    OpsFixture refused(3);
    // Cue 2 could become 3, but 3e15 + 1 is refused. Every new number has to be checked before the
    // first cue is moved.
    refused.mem.CueNumbers[3] = 3e15;
    refused.range(2, 3);
    refused.run(10, {std::string("1")});
    EXPECT_EQ(refused.numbers(), (std::vector<double>{1, 2, 3e15}));
    EXPECT_FALSE(refused.saidDone());

    // Two cues the kept digits would give one number: neither moves.
    OpsFixture merged(3);
    merged.mem.Messages[23] = "Information";
    merged.mem.CueNumbers[2] = 2.6;
    merged.mem.CueNumbers[3] = 2.7;
    merged.range(2, 3);
    // 100000000000002.6 and 100000000000002.7 both come to 100000000000003 once cut to whole
    // numbers of fifteen digits, so one cue would overwrite the other.
    merged.run(10, {std::string("1e14")});
    EXPECT_EQ(merged.numbers(), (std::vector<double>{1, 2.6, 2.7}));
    EXPECT_EQ(merged.prompts.log.back().text, "Memory No. 100000000000003 is out of range, exit without recording");
    EXPECT_FALSE(merged.saidDone());
}

// A show wider than the console (512 channels here): moved and copied cues
// carry every channel; in a full store a move needs no free slot, a copy
// finds no room and says so.
TEST(CollectiveCueOperations, OffsetsCarryEveryChannelAndMoveInAFullStore)
{
    OpsFixture copy(5);
    // Channel 2048 lies far past the console's 512; the copy at index 6 must carry it too.
    copy.mem.CueLevels(2048, 2) = 55;
    copy.range(2, 2);
    copy.run(11, {std::string("100")});
    ASSERT_EQ(copy.numbers(), (std::vector<double>{1, 2, 3, 4, 5, 102}));
    EXPECT_EQ(copy.mem.CueLevels(2048, 6), 55);

    OpsFixture full(kMaxCueIndex);
    full.mem.CueLevels(2048, 2) = 55;
    full.mem.CueLevels(700, 3) = 66;
    full.range(2, 3);
    full.run(10, {std::string("0.5")});
    EXPECT_TRUE(full.saidDone());
    EXPECT_EQ(full.prompts.log.size(), 2u) << "the offset and Done: no Too much Cues";
    ASSERT_EQ(full.mem.CueCount, kMaxCueIndex);
    EXPECT_EQ(full.mem.CueNumbers[2], 2.5);
    // The cues moved to 2.5 and 3.5 keep their places between 1 and 4, so their levels are looked
    // for at the same indices.
    EXPECT_EQ(full.mem.CueNumbers[3], 3.5);
    EXPECT_EQ(full.mem.CueLevels(2048, 2), 55);
    EXPECT_EQ(full.mem.CueLevels(700, 3), 66);
    full.expectCue(4, 4, "the rest stays");

    // Copies the store has no room for, all of them or the last one only:
    // one box, no copy made, no "Done".
    for (const int free : {0, 2}) {
        SCOPED_TRACE(std::to_string(free) + " free");
        OpsFixture fullCopy(kMaxCueIndex - free);
        fullCopy.range(2, 4);
        fullCopy.run(11, {std::string("0.5")});
        EXPECT_EQ(fullCopy.mem.CueCount, kMaxCueIndex - free);
        // A copy of cue 2 as 2.5 would have pushed cue 3 off index 3.
        EXPECT_EQ(fullCopy.mem.CueNumbers[3], 3);
        std::vector<std::string> boxes;
        // The offset question is logged as an input; leaving it out here shows the refusal as the
        // only message.
        for (const auto& p : fullCopy.prompts.log)
            if (p.kind == "message")
                boxes.push_back(p.title + ": " + p.text);
        EXPECT_EQ(boxes, (std::vector<std::string>{"Information: Too much Cues"}));
    }
}

// The demo show's cues 1 to 5, all selected, offset -2: cue 2 would become
// 0, which no cue may take. Moved or copied, no cue changes its number, the
// refusal is the one box, and no "Done" follows it.
TEST(CollectiveCueOperations, AnOffsetThatCannotBeStoredWholeChangesNoCue)
{
    for (const int entry : {10, 11}) {
        SCOPED_TRACE(entry == 10 ? "move" : "copy");
        OpsFixture f(5);
        // Message 23 supplies the title of the refusal box, which the last check reads back.
        f.mem.Messages[23] = "Cue memory unchanged";
        f.range(1, 5);
        // Cues 3 to 5 would fit at 1 to 3, yet they must stay as well: one number that cannot be
        // stored stops the whole operation.
        f.run(entry, {std::string("-2")});
        EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 3, 4, 5}));
        for (int k = 1; k <= 5; ++k)
            f.expectCue(k, k, "cue " + std::to_string(k) + " as it was");
        ASSERT_EQ(f.prompts.log.size(), 2u) << "the offset, then the refusal";
        EXPECT_EQ(f.prompts.log[1].text, "Memory No. 0 is out of range, exit without recording");
        EXPECT_EQ(f.prompts.log[1].title, "Cue memory unchanged");
    }
}

// Offsets whose new numbers land on other cues of the selection, in both
// directions, on a few hundred cues: every cue ends up once at its number plus
// the offset with all its data, and cues outside the selection are replaced
// only after one question for the whole operation.
TEST(CollectiveCueOperations, OverlappingOffsetsKeepEveryCue)
{
    struct Case {
        const char* name;
        int entry;          // 10 move, 11 copy
        int first, last;    // selected indices of cues 1001..1300
        const char* offset;
        bool asks;          // replaces a cue outside the selection
        MsgResult answer;
    };
    // A question is due only when a new number hits a cue outside the selection. Moving all 300 up
    // by one hits selected cues alone; moving 1100 to 1103 up by one hits 1104. Copying 1050 to
    // 1120 down by seven hits 1043 to 1049.
    const Case cases[] = {
        {"all up by one", 10, 1, 300, "1", false, MsgResult::Yes},
        {"all down by one", 10, 1, 300, "-1", false, MsgResult::Yes},
        {"the issue's four up by one", 10, 100, 103, "1", true, MsgResult::Yes},
        {"a block up past its end", 10, 100, 250, "5", true, MsgResult::Yes},
        {"a block down past its start", 10, 200, 300, "-3", true, MsgResult::Yes},
        {"copies up by two", 11, 1, 300, "2", false, MsgResult::Yes},
        {"copies down by seven", 11, 50, 120, "-7", true, MsgResult::Yes},
        {"No to the question changes nothing", 10, 100, 250, "5", true, MsgResult::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty and is filled by hand, so that index k holds cue 1000 + k with data marked
        // by that same number. The count has to be set as well.
        OpsFixture f(0);
        for (int k = 1; k <= 300; ++k)
            f.setCue(k, 1000 + k);
        f.mem.CueCount = 300;
        const int offset = std::stoi(c.offset);
        // Where each original cue must be afterwards: number -> original number.
        std::map<int, int> expected;
        const bool changes = !c.asks || c.answer == MsgResult::Yes;
        for (int n = 1001; n <= 1300; ++n)
            expected[n] = n;
        if (changes) {
            const int from = 1000 + c.first, to = 1000 + c.last;
            // A move first frees all its old numbers and then enters the new ones. Done in one
            // loop, freeing 1002 would wipe out the cue just entered there from 1001.
            if (c.entry == 10)
                for (int n = from; n <= to; ++n)
                    expected.erase(n);
            // Entering a number that is still present replaces that cue. The block 1100 to 1250
            // moved up by 5 replaces 1251 to 1255 and leaves 1100 to 1104 empty, so 295 cues
            // remain.
            for (int n = from; n <= to; ++n)
                expected[n + offset] = n;
        }
        f.range(c.first, c.last);
        f.run(c.entry, {std::string(c.offset)}, {c.answer});

        int questions = 0;
        for (const auto& p : f.prompts.log)
            questions += p.text.rfind("Do you really want delete Cue num.", 0) == 0;
        EXPECT_EQ(questions, c.asks ? 1 : 0);
        EXPECT_EQ(f.saidDone(), changes);
        ASSERT_EQ(f.mem.CueCount, int(expected.size()));
        // The map runs through its numbers in ascending order, the order the store must have, so
        // one running index is enough.
        int k = 1;
        for (const auto& [number, tag] : expected) {
            ASSERT_EQ(f.mem.CueNumbers[k], number) << "index " << k;
            f.expectCue(k, tag, "cue " + std::to_string(number));
            ++k;
        }
    }
}

TEST(CollectiveCueOperations, PresentationPlayerWindowOffsets)
{
    OpsFixture f(3);
    f.mem.CueStrings(1, 1) = "RUN Screenola show.jpg 10 20 640 480";
    f.mem.CueStrings(1, 2) = "RUN sCREENOLA, pic, 1, 2, 3, 4";
    f.mem.CueStrings(1, 3) = "RUN screenola x 10 20 640 480";
    f.range(1, 2);
    // The four answers shift the four numbers after the file name; here only the first, from 10 to
    // 15.
    f.run(12, {std::string("5"), std::string("0"), std::string("0"), std::string("0")}, {MsgResult::Yes});
    // The blanks at the end agree with forty tokens, each followed by one blank: seven words leave
    // 34 blanks, the eight words of the next example 33.
    EXPECT_EQ(f.mem.CueStrings(1, 1), "RUN Screenola show.jpg 15 20 640 480" + std::string(34, ' '));
    EXPECT_EQ(f.mem.CueStrings(1, 2), "RUN sCREENOLA, pic, 1, 2, 3, 4") << "token 1 ends with its comma";
    EXPECT_EQ(f.mem.CueStrings(1, 3), "RUN screenola x 10 20 640 480") << "not selected";
    EXPECT_TRUE(f.saidDone());

    OpsFixture g(1);
    g.mem.CueStrings(1, 1) = "RUN screenola a, 10, 20, 30, 40, b,";
    g.range(1, 1);
    g.run(12, {std::string("1"), std::string("1"), std::string("1"), std::string("1")}, {MsgResult::Yes});
    // The four numbers are rewritten without their commas, while "a," and "b," keep theirs.
    EXPECT_EQ(g.mem.CueStrings(1, 1), "RUN screenola a, 11 21 31 41 b," + std::string(33, ' '));

    OpsFixture h(1);
    h.mem.CueStrings(1, 1) = "RUN screenola x 1 2 3 4";
    h.range(1, 1);
    // Four answers that shift nothing: each question is still asked, one cancellation is reported,
    // and the command is not even padded with blanks.
    h.run(12, {std::string("0"), std::string(""), std::string("0"), std::string("0")}, {MsgResult::Yes});
    EXPECT_EQ(h.views.cancellations, 1);
    EXPECT_EQ(h.mem.CueStrings(1, 1), "RUN screenola x 1 2 3 4");
    h.run(12, {}, {MsgResult::No});
    EXPECT_FALSE(h.saidDone());
}

TEST(CollectiveCueOperations, ChannelCopiesReadTheSourcesFirst)
{
    OpsFixture f(2);
    for (long ch = 1; ch <= 4; ++ch)
        f.mem.CueLevels(ch, 1) = Integer(10 * ch);
    f.range(1, 1);
    // Source channels 1 to 3 go to channel 2 onwards, so the two ranges overlap.
    f.run(13, {std::string("1"), std::string("3"), std::string("2")});
    std::vector<int> levels;
    for (long ch = 1; ch <= 5; ++ch)
        levels.push_back(f.mem.CueLevels(ch, 1));
    // Channels 2 to 4 take the old 10, 20 and 30. Copying one after the other without reading
    // first would have spread the 10 over all of them.
    EXPECT_EQ(levels, (std::vector<int>{10, 10, 20, 30, 0}));
    EXPECT_EQ(f.mem.CueLevels(3, 2), 3) << "not selected";
    EXPECT_EQ(f.prompts.log[2].title, "Copy Channel Level");
    EXPECT_TRUE(f.saidDone());

    // Destinations past the last channel: said, and the copy goes on where it can.
    OpsFixture g(1);
    g.mem.CueLevels(1, 1) = 9;
    g.mem.CueLevels(2, 1) = 8;
    g.range(1, 1);
    g.run(13, {std::string("1"), std::string("2"), std::string("512")});
    EXPECT_EQ(g.mem.CueLevels(512, 1), 9);
    EXPECT_EQ(g.mem.CueLevels(513, 1), 8);
    // The refusal is the last box but one in the log, not the final word.
    EXPECT_EQ(g.prompts.log[g.prompts.log.size() - 2].text, "Number out of range");
}

} // namespace

namespace {

// Any typed answers on any entry and selection: the store stays sorted and its levels within 0..255.
TEST(CollectiveCueOperationsFuzz, RandomAnswersKeepTheStoreWhole)
{
    OpsFixture f(30);
    const std::vector<std::string> pieces = {"1", "5", "-", ".", ",", ":", "e9", " ", "12", "0", "100", "abc",
                                             "2048", "513", "-0.5", "1e400", "99999999999999999"};
    // A fixed seed gives the same course on every run, so a failure can be repeated.
    std::uint32_t seed = 777;
    auto next = [&seed](std::uint32_t n) {
        // Unsigned arithmetic wraps round by definition. The lowest eight bits are dropped, as
        // they repeat soonest in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 400 && f.mem.CueCount > 0; ++i) {
        if (next(3) == 0)
            f.text(pieces[next(std::uint32_t(pieces.size()))]);
        else
            f.range(int(next(35)), int(next(35)));
        for (int a = 0; a < 6; ++a) {
            std::string answer;
            // Joins none, one or two pieces, which yields empty answers as well as odd ones such
            // as "-5", "1e9" or "1:".
            for (std::uint32_t j = next(3); j > 0; --j)
                answer += pieces[next(std::uint32_t(pieces.size()))];
            f.prompts.inputs.push_back(answer);
            f.prompts.answers.push_back(next(3) ? MsgResult::Yes : MsgResult::No);
        }
        // Draws -1 to 14, so both values outside the list come up too. The call bypasses run(),
        // which would fail on the answers left over here.
        f.ops.RunCollectiveCueOperation(int(next(16)) - 1);
        f.prompts.inputs.clear();
        f.prompts.answers.clear();
    }
    for (int k = 1; k <= f.mem.CueCount; ++k) {
        if (k > 1) {
            // Strictly ascending, so two cues with the same number fail as well as two in the
            // wrong order.
            EXPECT_LT(f.mem.CueNumbers[k - 1], f.mem.CueNumbers[k]) << k;
        }
        // Goes from element 0, which a level change can write to, up to the store's last channel
        // and not just the console's 512.
        for (long ch = 0; ch <= kMaxChannels; ++ch)
            ASSERT_TRUE(f.mem.CueLevels(ch, k) >= 0 && f.mem.CueLevels(ch, k) <= 255) << k << " " << ch;
    }
}

} // namespace
