// Cues recorded by the REC command, at a synchronisation position and one
// per channel of a range: what each stores, where, and what it refuses.

#include "CueFixture.h"
#include "dmx/cues/CuesFromCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

using namespace stagora;
using test::CueFixture;

namespace {

// Drives CuesFromCommands through its four ways in: a REC line, a synchronisation position, the
// recording made while a synchronisation runs, and the assignment of a channel range to cues. The
// recorder works on the memory, cue store, prompts, status and random source of the base
// CueFixture, so a test fills the store, acts, then reads the outcome from those same objects. The
// constructor lights three channels of Preset A, and expectPresetA looks for them in the cue just
// stored. Store, prompt log and journal add up over calls, which is why each table row builds a
// fresh fixture.
struct RecFixture : CueFixture {
    RecFixture()
    {
        mem.PresetA[1] = 255;
        mem.PresetA[300] = 40;
        mem.PresetA[512] = 9;
    }
    // Checks a low, a middle and the 512th channel against the constructor's values; channel 2,
    // left dark in Preset A, must read 0, so levels stored one channel off would show.
    void expectPresetA(int k)
    {
        EXPECT_EQ(mem.CueLevels(1, k), 255);
        EXPECT_EQ(mem.CueLevels(300, k), 40);
        EXPECT_EQ(mem.CueLevels(512, k), 9);
        EXPECT_EQ(mem.CueLevels(2, k), 0);
    }
    // The base class is constructed before this member, so the objects handed to the recorder
    // exist by then.
    CuesFromCommands recorder{mem, cues, prompts, status, rng};
};

TEST(RecCommand, StoresPresetAWithTheTimesAndCommandOfTheLine)
{
    // A row gives the line and what must be read from it. The command is put together again from
    // words, so its spacing is not the typed one: "X,Y" comes back as "X, Y" and each slash is
    // followed by a blank.
    struct Case {
        const char* line;
        double number, in, out;
        const char* command;
        std::size_t commaWarnings = 0; // a comma left at the end of a time word
    } cases[] = {
        {"REC 12.5 2 1:30 CUE 3", 12.5, 2, 90, "CUE 3"},
        // A decimal comma in the number is its point; the times follow it.
        {"REC 7,25 1 1", 7.25, 1, 1, ""},
        {"REC 12,5 2 3", 12.5, 2, 3, ""},
        {"REC 4, 2 3 X,Y", 4, 2, 3, "X, Y"},
        // Commas that make no one number end the words, as they always did.
        {"REC 8,2,3", 8, 2, 3, "", 1},
        {"REC 9,5,2 4", 9, 5, 2, "4", 1},
        {"REC 13,5/2 4", 13, 5, 2, "4"},
        {"REC 12,,5 1 1", 12, 0, 5, "1 1", 1},
        {"REC 5 1 1 SHELL C:/prog/x.exe", 5, 1, 1, "SHELL C:/ prog/ x.exe"},
        {"REC 7", 7, 0, 0, ""},
        // Times the cue editor takes: 0, the longest time, hours, and a word with a digit.
        {"REC 16 0 2", 16, 0, 2, ""},
        {"REC 16 1e15 1:00:00", 16, 1e15, 3600, ""},
        {"REC 16 1:abc 2", 16, 60, 2, ""},
        {"rec  -3   0:01:02   .5   A  B,C", -3, 62, 0.5, "A B, C"},
        {"REC 9 1 1 a b c d e f g h i j", 9, 1, 1, "a b c d e f g h"}, // eight words at most
    };
    for (const Case& c : cases) {
        RecFixture f;
        f.fill(3);
        // Another cue is current beforehand, so the check on CurrentCue below shows REC moving it:
        // number 7 after cues 1, 2 and 3 lands at index 4.
        f.mem.CurrentCue = 1;
        f.recorder.RunRecCommand(c.line);
        // The store is sorted by number, so the index depends on the row: 12.5 lands at 4 behind
        // the three filled cues, -3 lands at 1 and pushes them up.
        const int k = CueIndexOfNumber(f.mem, c.number);
        // An assertion that ends the test, because k is used as an index in all the checks that
        // follow.
        ASSERT_GT(k, 0) << c.line;
        // No row uses 1, 2 or 3, the numbers fill has taken, so each line adds one cue to the
        // three.
        EXPECT_EQ(f.mem.CueCount, 4) << c.line;
        EXPECT_EQ(f.mem.CueTexts[k], "Stored from <<REC>> MCI Command") << c.line;
        // Exact comparison of doubles is sound here, as the expected times, such as 0.5, 90 or
        // 1e15, have exact binary forms. 1:30 is 1 x 60 + 30 = 90, and 1:abc gives 60 because the
        // unreadable part counts for nothing.
        EXPECT_EQ(f.mem.CueTimes(1, k), c.in) << c.line;
        EXPECT_EQ(f.mem.CueTimes(2, k), c.out) << c.line;
        EXPECT_EQ(f.mem.CueStrings(1, k), c.command) << c.line;
        EXPECT_EQ(f.mem.CueFollowOn[k], -1) << c.line;
        f.expectPresetA(k);
        EXPECT_EQ(f.mem.CurrentCue, k) << c.line;
        EXPECT_EQ(f.mem.SyncPosition, c.number) << c.line;
        // Combo entries count from 0 and cue indices from 1, hence the minus one.
        EXPECT_EQ(f.cues.Combo1().selected, k - 1) << c.line;
        // One entry and no more, carrying the index the cue has after sorting, not its number:
        // 7.25 is journalled as 4.
        EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{k, "cue"}})) << c.line;
        // A stored line brings up no box except for the comma. In "REC 8,2,3" the first time word
        // is "2," and gives one; in "REC 13,5/2 4" the word ends in a slash and gives none.
        EXPECT_EQ(f.prompts.log.size(), c.commaWarnings) << c.line;
    }
}

// Nothing is stored, nothing is kept as the position, and status panel 1
// says why in place of what the line before left there: a number that
// cannot be read or that the store never takes, or a time the cue editor
// would refuse (negative, too large to read, not read whole) or a word
// where a time belongs.
TEST(RecCommand, LinesThatCannotBeStoredStoreNothingAndSaySo)
{
    // The status has to quote the offending word as typed, 1E17 and not its expanded value. Rows
    // with a good first time and a bad second one show that both are read before anything is
    // stored.
    struct Case {
        const char* line;
        const char* status;
    } cases[] = {
        {"REC 0", "REC: Cue No. 0 is out of range, nothing recorded"},
        {"REC 0 1 1", "REC: Cue No. 0 is out of range, nothing recorded"},
        {"REC 99999999999999999999 1 1", "REC: Cue No. 99999999999999999999 is out of range, nothing recorded"},
        {"REC 1E17", "REC: Cue No. 1E17 is out of range, nothing recorded"},
        {"REC -2E16", "REC: Cue No. -2E16 is out of range, nothing recorded"},
        {"REC 15 -3 2", "REC: Time not accepted: -3, nothing recorded"},
        {"REC 15 2 -0.5", "REC: Time not accepted: -0.5, nothing recorded"},
        {"REC 16 abc 2", "REC: Time not accepted: abc, nothing recorded"},
        {"REC 16 2 x", "REC: Time not accepted: x, nothing recorded"},
        {"REC 17 1e30 2", "REC: Time not accepted: 1e30, nothing recorded"},
        {"REC 17 2 1e400", "REC: Time not accepted: 1e400, nothing recorded"},
        {"REC 17 1e400:1 2", "REC: Time not accepted: 1e400:1, nothing recorded"},
        {"REC 5 1:2:3:4 1", "REC: Time not accepted: 1:2:3:4, nothing recorded"},
        {"REC 5 1:2:3:4:5", "REC: Time not accepted: 1:2:3:4:5, nothing recorded"},
        {"REC 5 1 1:2:3:4:5:6 CUE 1", "REC: Time not accepted: 1:2:3:4:5:6, nothing recorded"},
        {"REC abc 1 1", "REC: Cue No. abc is no number, nothing recorded"},
        {"REC 5x", "REC: Cue No. 5x is no number, nothing recorded"},
        {"REC 1.2.3 1 1", "REC: Cue No. 1.2.3 is no number, nothing recorded"},
        {"REC", "REC without a Cue No.: nothing recorded"},
    };
    for (const Case& c : cases) {
        RecFixture f;
        // The refusal of a time takes its wording from this message, placed between "REC: " and
        // the word; the refusals of a number do not use it.
        f.mem.Messages[39] = "Time not accepted:";
        f.fill(3);
        // A known position, so that a refused number such as 15 would be noticed if it were kept.
        f.mem.SyncPosition = 2;
        f.status.setText(1, "Crossfade with Cue No.  2");
        f.recorder.RunRecCommand(c.line);
        EXPECT_EQ(f.mem.CueCount, 3) << c.line;
        EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 3})) << c.line;
        f.expectCue(2, 2, c.line);
        EXPECT_TRUE(f.prompts.log.empty()) << c.line;
        // Still 0: a refused line makes no cue current, not even one of those already stored.
        EXPECT_EQ(f.mem.CurrentCue, 0) << c.line;
        EXPECT_EQ(f.mem.SyncPosition, 2) << c.line;
        EXPECT_EQ(f.status.text(1), c.status) << c.line;
    }
}

// Number 3 already stands at index 3, so the count stays 5 and the recorded fields are written
// over the old ones there, with no cue shifted.
TEST(RecCommand, AnExistingNumberIsReplacedInPlace)
{
    RecFixture f;
    f.fill(5);
    f.recorder.RunRecCommand("REC 3 4 6 CUE 1");
    EXPECT_EQ(f.mem.CueCount, 5);
    EXPECT_EQ(f.mem.CueTexts[3], "Stored from <<REC>> MCI Command");
    EXPECT_EQ(f.mem.CueTimes(1, 3), 4);
    EXPECT_EQ(f.mem.CueTimes(2, 3), 6);
    EXPECT_EQ(f.mem.CueStrings(1, 3), "CUE 1");
    EXPECT_EQ(f.mem.CueFollowOn[3], -1);
    f.expectPresetA(3);
    // What REC does not write stays the replaced cue's.
    EXPECT_EQ(f.mem.CueStrings(2, 3), "3L2");
    // This 3 and the "3L2" above come from fill; clearing the cue before writing it would lose
    // both.
    EXPECT_EQ(f.mem.CueMacroParameters(219, 3), 3);
}

// The limit is tested before the number is looked up or judged. That is why replacing cue 5, which
// needs no new place, is refused too, and why REC 0 gets the box here instead of its status text.
TEST(RecordedCues, AFullStoreSaysTooMuchCuesEvenForAnExistingNumber)
{
    struct Case {
        // Each row wraps its call in a function, so REC lines and the position recorder share the
        // same checks.
        const char* name;
        std::function<void(RecFixture&)> act;
    } cases[] = {
        {"REC new", [](RecFixture& f) { f.recorder.RunRecCommand("REC 5.5"); }},
        {"REC existing", [](RecFixture& f) { f.recorder.RunRecCommand("REC 5"); }},
        {"position existing", [](RecFixture& f) { f.recorder.RecordSyncPositionCue(5); }},
        {"REC 0", [](RecFixture& f) { f.recorder.RunRecCommand("REC 0"); }}, // the fill is tested first
    };
    for (const Case& c : cases) {
        RecFixture f;
        f.fill(kMaxCueIndex);
        c.act(f);
        // Must end the test if it fails, since the first log entry is read next.
        ASSERT_EQ(f.prompts.log.size(), 1u) << c.name;
        EXPECT_EQ(f.prompts.log[0].text, "Too much Cues") << c.name;
        EXPECT_EQ(f.prompts.log[0].title, "Information") << c.name;
        // Index 5 still holds the cue that fill put there, so the refused replacement wrote
        // nothing into it.
        f.expectCue(5, 5, c.name);
        EXPECT_EQ(f.mem.CueCount, kMaxCueIndex) << c.name;
    }
}

TEST(PositionCue, StoresPresetAUnderThePositionWithoutACommand)
{
    RecFixture f;
    f.fill(4);
    // 2.5 sorts between cues 2 and 3, so it takes index 3 and the filled cues 3 and 4 move to 4
    // and 5.
    f.recorder.RecordSyncPositionCue(2.5);
    ASSERT_EQ(f.mem.CueNumbers[3], 2.5);
    EXPECT_EQ(f.mem.CueTexts[3], "Position for Synchro ");
    EXPECT_EQ(f.mem.CueTimes(1, 3), 0);
    EXPECT_EQ(f.mem.CueTimes(2, 3), 0);
    EXPECT_EQ(f.mem.CueStrings(1, 3), "");
    EXPECT_EQ(f.mem.CueFollowOn[3], -1);
    f.expectPresetA(3);
    EXPECT_EQ(f.mem.CurrentCue, 3);
    // The first argument is the index, the second the filled cue expected there: old cue 3 now
    // stands at 4 with its contents.
    f.expectCue(4, 3, "moved up");
    // Checked before the next recording, which would add its own entry.
    EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{3, "cue"}}));

    // On an existing position the action command stays the replaced cue's.
    f.recorder.RecordSyncPositionCue(4);
    // Index 5, because cue 4 was moved up by the insertion of 2.5. "CUE 4" is the command fill
    // gave it, while the text below is replaced.
    EXPECT_EQ(f.mem.CueStrings(1, 5), "CUE 4");
    EXPECT_EQ(f.mem.CueTexts[5], "Position for Synchro ");

    // 0 is refused as it is for REC: the count stays at the four filled cues plus 2.5, as
    // recording 4 again added none.
    f.recorder.RecordSyncPositionCue(0);
    EXPECT_EQ(f.mem.CueCount, 5);
}

TEST(PositionCue, TheClickAndTheKeyRecordOnlyWhileASynchronisationRuns)
{
    // A running timer is enough by itself, even with type 0. With the timer stopped only types 2
    // and 102 of those tried record; 0, 1 and 12 do not.
    struct Case {
        bool timerRuns;
        int syncType;
        bool records;
    } cases[] = {{false, 0, false}, {true, 0, true}, {false, 2, true}, {false, 102, true}, {false, 1, false},
                 {false, 12, false}};
    for (const Case& c : cases) {
        RecFixture f;
        f.fill(2);
        f.mem.SyncPosition = 1.5;
        f.mem.SyncType = c.syncType;
        // The recorder asks through this callback whether the timer runs. The lambda refers to the
        // row, which outlives the call made in the same pass.
        f.recorder.PositionTimerRunning = [&c] { return c.timerRuns; };
        f.recorder.RecordPositionWhileFollowing();
        EXPECT_EQ(f.mem.CueCount, c.records ? 3 : 2) << c.syncType << " " << c.timerRuns;
        if (c.records) {
            // The number comes from SyncPosition: 1.5 sorts between cues 1 and 2 and so lands at
            // index 2.
            EXPECT_EQ(f.mem.CueNumbers[2], 1.5);
        }
    }
}

// The first draw times the cue count, the new cue included, decides: only a whole part above 1
// leads to a second draw, which times the count gives the entry. With two cues a draw below 1
// cannot reach 2, hence the three cues of the name.
TEST(AutoFill, PicksARandomCueForPresetAOnlyWithThreeCuesOrMore)
{
    struct Case {
        int stored; // before the REC
        std::deque<double> draws;
        int selected; // Preset A entry afterwards
    } cases[] = {
        {1, {0.99, 0.0}, 1},   // 2 cues: 2 x .99 has the whole part 1, nothing more is drawn
        {4, {0.5, 0.1}, 0},    // 5 cues: 2, so entry 0 (5 x .1) is picked
        {4, {0.39, 0.9}, 4},   // 5 x .39 = 1.95: not above 1, the new cue stays
        {4, {0.4, 0.5}, 2},    // 2: entry 2
    };
    for (const Case& c : cases) {
        RecFixture f;
        f.fill(c.stored);
        f.mem.AutoFillPresetA = 1;
        f.rng.values = c.draws;
        // Without cycling a used draw leaves the queue, so the number of values left tells how
        // many were drawn.
        f.rng.cycle = false;
        // 100 sorts behind every filled cue, so an untouched selection is the last entry: 4 when
        // four cues were stored before.
        f.recorder.RunRecCommand("REC 100");
        EXPECT_EQ(f.cues.Combo1().selected, c.selected) << c.stored << " " << c.draws[0];
        EXPECT_EQ(f.mem.CurrentCue, c.selected + 1);
        // The same rule seen from outside: 1 + 1 cues give 1.98 and 4 + 1 cues give 1.95, both
        // below 2, so the second value must still be there.
        if (c.draws[0] * (c.stored + 1) < 2) {
            EXPECT_EQ(f.rng.values.size(), 1u) << "one draw only";
        }
    }
    // Without the option nothing is drawn.
    RecFixture f;
    f.fill(5);
    f.rng.values = {0.9, 0.0};
    f.recorder.RunRecCommand("REC 100");
    EXPECT_EQ(f.rng.values.size(), 2u);
}

// Adds a scripted run of AssignChannelsToCues. The reply to the opening question and the box
// answers must be queued before the call, because they are consumed during it; an empty optional
// stands for a Cancel.
struct ChannelsToCues : RecFixture {
    // The five answers: first and last channel, percent, first cue, time.
    void run(std::vector<std::optional<std::string>> answers, MsgResult sure = MsgResult::Yes)
    {
        prompts.answers = {sure};
        prompts.inputs.assign(answers.begin(), answers.end());
        // Taken after the test has filled the store, so only refreshes made by the run itself
        // count.
        listsBefore = views.listChanges;
        recorder.AssignChannelsToCues();
    }
    int listsBefore = 0;
};

TEST(ChannelsToCues, OneCuePerChannelHoldingOnlyItsChannel)
{
    ChannelsToCues f;
    f.fill(3);
    // The store stays sorted as 1, 2, 51, and the run for 50 to 52 now meets one number that
    // exists.
    f.mem.CueNumbers[3] = 51; // replaced, as the question's title warns
    // A show written for 2048 channels, run at 512: the replaced cue keeps
    // nothing above the console's channels either.
    f.mem.CueLevels(600, 3) = 0xFF;
    f.mem.CueLevels(2000, 3) = 0x80;
    const int onStage = f.mem.CurrentCue;
    f.run({"10", "12", "100", "50", "3"});
    // 50 goes in at index 3 and pushes 51 to 4, where it is replaced; 52 follows at 5.
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 50, 51, 52}));
    for (int c = 10; c <= 12; ++c) {
        // Channel 10 belongs to cue 50 at index 3 and channel 12 to cue 52 at index 5.
        const int k = c - 7;
        EXPECT_EQ(f.mem.CueTexts[k], "This Cue contains Channel N. " + std::to_string(c));
        EXPECT_EQ(f.mem.CueTimes(1, k), 3);
        EXPECT_EQ(f.mem.CueTimes(2, k), 3);
        EXPECT_EQ(f.mem.CueStrings(1, k), "");
        EXPECT_EQ(f.mem.CueFollowOn[k], -1);
        int lit = 0;
        // Counts over the whole width and not only the first 512, so a level left at 600 or 2000
        // in the replaced cue would bring the count above 1.
        for (long ch = 1; ch <= kMaxChannels; ++ch)
            lit += f.mem.CueLevels(ch, k) != 0;
        EXPECT_EQ(lit, 1) << c;
        EXPECT_EQ(f.mem.CueLevels(c, k), 255);
    }
    EXPECT_EQ(f.mem.CurrentCue, onStage) << "stored blind: the cue on stage stays current";
    EXPECT_GT(f.views.listChanges, f.listsBefore);
    EXPECT_EQ(f.views.journal, (std::vector<std::pair<int, std::string>>{{3, "cue"}, {4, "cue"}, {5, "cue"}}));
    // The question and five boxes, logged in the order asked: entry 0 is the question, 3 the
    // percentage, 5 the time.
    ASSERT_EQ(f.prompts.log.size(), 6u);
    EXPECT_EQ(f.prompts.log[0].text, "Are you sure to assign a group of contiguos channels to a group of contiguos Cues?");
    EXPECT_EQ(f.prompts.log[0].title, "Warning, you will overwrite eventual Cues that have the same number");
    EXPECT_EQ(f.prompts.log[3].text, "Input the Percentage (1 to 100) for channel in cue ");
    EXPECT_EQ(f.prompts.log[5].title, "Input Cue Time");
}

TEST(ChannelsToCues, LevelsFromThePercentage)
{
    // The levels are 255 x percent / 100 brought to a whole number: 1 gives 2.55 and so 3, 99.9
    // gives 254.745 and so 255, while 50 gives 127.5 and ends at 127. Cutting off the fraction
    // would fail the rows for 1 and 99.9.
    struct Case {
        const char* percent;
        int level;
    } cases[] = {{"50", 127}, {"100", 255}, {"0", 0}, {"1", 3}, {"99.9", 255}};
    for (const Case& c : cases) {
        ChannelsToCues f;
        // First and last channel are equal, which is a valid range of one, and the store is empty,
        // so the cue is found at index 1.
        f.run({"4", "4", c.percent, "1", "0"});
        ASSERT_EQ(f.mem.CueCount, 1) << c.percent;
        EXPECT_EQ(f.mem.CueLevels(4, 1), c.level) << c.percent;
    }
}

TEST(ChannelsToCues, RefusalsStoreNothing)
{
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> answers;
        MsgResult sure;
        // Only a No to the question refreshes the lists; a refusal after the boxes leaves them
        // alone.
        bool refreshes;
        const char* box = ""; // the box after the answers, if any
    } cases[] = {
        {"No to the question", {}, MsgResult::No, true},
        {"last channel above the count", {"510", "513", "100", "50", "0"}, MsgResult::Yes, false},
        {"last below first", {"12", "10", "100", "50", "0"}, MsgResult::Yes, false},
        {"first channel 0", {"0", "10", "100", "50", "0"}, MsgResult::Yes, false},
        {"cancelled boxes", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, MsgResult::Yes,
         false},
        {"first cue no number", {"1", "3", "100", "x", "0"}, MsgResult::Yes, false},
        {"percent above 100", {"1", "3", "101", "50", "0"}, MsgResult::Yes, false, "Number out of range"},
        {"percent below 0", {"1", "3", "-5", "50", "0"}, MsgResult::Yes, false, "Number out of range"},
        // The cue editor's time warning: messages 39 and 58, then 23.
        {"negative time", {"1", "3", "100", "50", "-5"}, MsgResult::Yes, false, "Time not valid, Information"},
        {"time too large", {"1", "3", "100", "50", "1e30"}, MsgResult::Yes, false, "Time not valid, Information"},
        {"time beyond reading", {"1", "3", "100", "50", "1e400"}, MsgResult::Yes, false,
         "Time not valid, Information"},
        // The time is plain seconds: other forms are refused, not read as
        // their leading 1, and the box says what is expected.
        {"minutes and seconds", {"1", "3", "100", "50", "1:30"}, MsgResult::Yes, false,
         "Time 1:30: plain seconds are expected (e.g. 90 or 1.5), Information"},
        {"seconds past a minute", {"1", "3", "100", "50", "0:90"}, MsgResult::Yes, false,
         "Time 0:90: plain seconds are expected (e.g. 90 or 1.5), Information"},
        {"four parts", {"1", "3", "100", "50", "1:2:3:4"}, MsgResult::Yes, false,
         "Time 1:2:3:4: plain seconds are expected (e.g. 90 or 1.5), Information"},
        {"a decimal comma", {"1", "3", "100", "50", "1,5"}, MsgResult::Yes, false,
         "Time 1,5: plain seconds are expected (e.g. 90 or 1.5), Information"},
        {"a unit", {"1", "3", "100", "50", " 90s "}, MsgResult::Yes, false,
         "Time 90s: plain seconds are expected (e.g. 90 or 1.5), Information"},
    };
    for (const Case& c : cases) {
        ChannelsToCues f;
        f.mem.Messages[39] = "Time";
        f.mem.Messages[58] = "not valid";
        f.fill(2);
        f.run(c.answers, c.sure);
        EXPECT_EQ(f.mem.CueCount, 2) << c.name;
        f.expectCue(2, 2, c.name);
        EXPECT_EQ(f.views.listChanges > f.listsBefore, c.refreshes) << c.name;
        // After a No the log holds just the opening question; the size test keeps it from being
        // taken for a closing box.
        const bool boxed = f.prompts.log.back().kind == "message" && f.prompts.log.size() > 1;
        EXPECT_EQ(boxed ? f.prompts.log.back().text : "", c.box) << c.name;
    }
}

TEST(ChannelsToCues, CancelAsksNothingFurtherAndPlainSecondsAreStored)
{
    for (std::size_t at = 0; at < 5; ++at) {
        ChannelsToCues f;
        f.fill(2);
        std::vector<std::optional<std::string>> answers = {"1", "3", "100", "50", "0"};
        // Empties one answer per pass, so the Cancel falls on each of the five boxes in turn.
        answers[at].reset();
        f.run(answers);
        // A Cancel at the first box leaves two entries, the question and that box; at the last one
        // it leaves six.
        EXPECT_EQ(f.prompts.log.size(), at + 2) << "the question and the boxes up to the Cancel";
        // Holds for a Cancel at the time box too: nothing is stored until all five answers are in.
        EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2})) << at;
    }
    // Blanks around the number are dropped, and an empty answer counts as 0 and not as a Cancel.
    for (const auto& [typed, seconds] : {std::pair<const char*, double>{" 2.5 ", 2.5}, {"", 0}, {"90", 90}}) {
        ChannelsToCues f;
        f.run({"1", "1", "100", "7", std::string(typed)});
        ASSERT_EQ(f.mem.CueCount, 1) << typed;
        EXPECT_EQ(f.mem.CueTimes(1, 1), seconds) << typed;
        // The single time asked for serves as both the in and the out time.
        EXPECT_EQ(f.mem.CueTimes(2, 1), seconds) << typed;
    }
}

TEST(ChannelsToCues, AFullStoreSkipsAndANumberOutOfRangeEndsTheRun)
{
    ChannelsToCues f;
    f.fill(2);
    // Leaves room for one cue beside the two filled ones: channel 1 takes it as cue 10, and
    // channels 2 and 3, due for 11 and 12, are passed over.
    f.mem.MaxCues = 3;
    f.run({"1", "3", "100", "10", "0"});
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 2, 10})) << "channels 2 and 3 found the store full";

    // Cues -2, -1 are stored; 0 ends the run before channel 4 and 5, without a refresh.
    ChannelsToCues g;
    // Channel 3 falls on cue 0. Channels 4 and 5 would get 1 and 2, which are valid numbers, so
    // their absence shows that the run stops there and does not just skip the 0.
    g.run({"1", "5", "100", "-2", "0"});
    EXPECT_EQ(g.numbers(), (std::vector<double>{-2, -1}));
    EXPECT_EQ(g.views.listChanges, g.listsBefore);
    EXPECT_EQ(g.views.journal.size(), 2u) << "what was stored reaches the journal";
}

} // namespace
