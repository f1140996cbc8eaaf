#include "engine/playback/PlaybackRig.h"

#include <gtest/gtest.h>

namespace stagora {
namespace {

using test::PlaybackRig;

struct StoreRig : PlaybackRig {
    StoreRig(std::initializer_list<double> numbers = {1, 2, 3, 4, 5})
    {
        mem.ChannelCount = 512;
        for (double n : numbers)
            addCue(n, {{1, int(n * 10)}});
    }
    void statusMessages()
    {
        mem.Messages[45] = "Cue on stage:";
        mem.Messages[407] = "Next cue:";
        mem.Messages[127] = "No next cue";
    }
};

TEST(CueStore, FindersOnEqualAndMissingNumbers)
{
    StoreRig rig({1, 2, 2, 4});
    struct Case {
        double number;
        int before, position, exact;
    } cases[] = {
        {2, 0, -2, 3},  // the first of two equal numbers, the exact finder the last
        {1, 0, -1, 1},
        {3, 0, 3, 0},   // insertion after the last smaller cue
        {9, 0, 4, 0},
        {0.5, 7, 7, 0}, // below the first: position untouched
    };
    for (const Case& c : cases) {
        int position = c.before;
        FindCuePosition(rig.mem, c.number, position);
        EXPECT_EQ(position, c.position) << c.number;
        EXPECT_EQ(FindCueExact(rig.mem, c.number), c.exact) << c.number;
    }
    StoreRig empty({});
    int position = 5;
    FindCuePosition(empty.mem, 1, position);
    EXPECT_EQ(position, 5);
}

TEST(CueStore, ListLines)
{
    StoreRig rig({5});
    rig.mem.CueTexts[1] = "Intro";
    rig.mem.CueTimes(1, 1) = 3;
    rig.mem.CueTimes(2, 1) = 2.5;
    rig.mem.CueFollowOn[1] = 10;
    EXPECT_EQ(CueListLine(rig.mem, 1), " 5  Intro In 3 Out 2.5 -> F.On: 10");
    rig.mem.CueFollowOn[1] = -1;
    rig.mem.CueStrings(1, 1) = "BOU";
    EXPECT_EQ(CueListLine(rig.mem, 1), " 5  Intro In 3 Out 2.5  BOU ");
}

TEST(CueStore, RefreshNamesCurrentAndNextAndLoadsNothing)
{
    StoreRig rig;
    rig.mem.CurrentCue = 2;
    rig.mem.PresetA[1] = 99; // a live trim
    const int mixes = rig.views.mandas;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.cues.Combo1().lines.size(), 5u);
    EXPECT_EQ(rig.cues.Combo1().selected, 1);
    EXPECT_EQ(rig.cues.Combo2().selected, 2);
    EXPECT_EQ(rig.mem.PresetA[1], 99) << "the trim stands";
    EXPECT_EQ(rig.mem.PresetB[1], 0);
    EXPECT_EQ(rig.views.mandas, mixes) << "nothing sent";

    // The explicit step of a road that puts the listed cues on stage.
    rig.cues.PutListedCuesOnStage();
    EXPECT_EQ(rig.mem.PresetA[1], 20);
    EXPECT_EQ(rig.mem.PresetB[1], 30);
    EXPECT_GT(rig.views.mandas, mixes);

    rig.mem.CurrentCue = 5;
    rig.mem.RestartAtLastCue = 0;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.cues.Combo2().selected, -1) << "no next cue after the last";
    rig.mem.RestartAtLastCue = 1;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.cues.Combo2().selected, 0) << "the show restarts at the first cue";
}

TEST(CueStore, TheCurrentCueStaysTheCueOnStageWhenOthersMove)
{
    StoreRig rig; // cues 1-5, cue 3 on stage
    rig.mem.CurrentCue = 3;
    // A cue stored below it moves it up one index.
    ASSERT_EQ(rig.cues.InsertCueSlot(1.5), 2);
    rig.mem.CueNumbers[2] = 1.5;
    EXPECT_EQ(rig.mem.CueNumbers[rig.mem.CurrentCue], 3);
    ASSERT_EQ(rig.cues.InsertCueSlot(9), 7);
    rig.mem.CueNumbers[7] = 9;
    EXPECT_EQ(rig.mem.CueNumbers[rig.mem.CurrentCue], 3);
    // The cue on stage renumbered, down and up: it stays current.
    EXPECT_TRUE(rig.cues.RenumberCue("0.5", rig.mem.CurrentCue, 0));
    EXPECT_EQ(rig.mem.CueNumbers[rig.mem.CurrentCue], 0.5);
    EXPECT_TRUE(rig.cues.RenumberCue("4.5", rig.mem.CurrentCue, 0));
    EXPECT_EQ(rig.mem.CueNumbers[rig.mem.CurrentCue], 4.5);
    // Another cue moved from below it to above it, and copied below it.
    EXPECT_TRUE(rig.cues.RenumberCue("7", 1, 0));
    EXPECT_EQ(rig.mem.CueNumbers[rig.mem.CurrentCue], 4.5);
    EXPECT_TRUE(rig.cues.RenumberCue("0.1", 2, 1));
    EXPECT_EQ(rig.mem.CueNumbers[rig.mem.CurrentCue], 4.5);
}

// After a change of the store Preset B, while off stage, shows the next cue
// as stored; on stage (a fade, the crossfader off A) GO takes it later.
// Levels set on Preset B by hand stand throughout.
TEST(CueStore, PresetBOffStageFollowsTheStoreUnlessSetByHand)
{
    StoreRig rig;
    rig.mem.CurrentCue = 1;
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    ASSERT_EQ(rig.mem.PresetB[1], 20);
    const int mixes = rig.views.mandas;

    // The next cue edited: the refresh reloads Preset B and sends nothing.
    rig.mem.CueLevels(1, 2) = 77;
    const int redraws = rig.views.presetBRedraws;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.mem.PresetB[1], 77);
    EXPECT_GT(rig.views.presetBRedraws, redraws) << "its faders show it";
    EXPECT_EQ(rig.views.mandas, mixes) << "the stage does not change";
    EXPECT_EQ(rig.output.sends, 0);

    // Another cue becomes the next one (a cue stored between): Preset B takes it.
    ASSERT_EQ(rig.cues.InsertCueSlot(1.5), 2);
    rig.mem.CueNumbers[2] = 1.5;
    rig.mem.CueLevels(1, 2) = 15;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.mem.PresetB[1], 15);

    // On stage Preset B stays as it is: a fade under way (paused too), or
    // the crossfader anywhere off A, even fully at B.
    struct OnStage {
        const char* what;
        int crossfadeState, crossfader;
    } onStage[] = {{"a fade", 1, 0}, {"a fade at step 0", 0, 0}, {"hand crossfade part way", -1, 1},
                   {"crossfader at B", -1, 100}};
    int level = 30;
    for (const OnStage& c : onStage) {
        SCOPED_TRACE(c.what);
        rig.mem.CrossfadeState = c.crossfadeState;
        rig.views.crossfader = c.crossfader;
        rig.mem.CueLevels(1, 2) = Integer(++level);
        rig.cues.RefreshCueLists();
        EXPECT_EQ(rig.mem.PresetB[1], 15);
    }
    rig.mem.CrossfadeState = -1;
    rig.views.crossfader = 0;
    // Back at A with no fade: GO (or the next change) takes the cue as stored.
    rig.cues.ReloadOutdated(CueStore::Preset::B);
    EXPECT_EQ(rig.mem.PresetB[1], level);

    // Set by hand on Preset B: the operator's levels stand.
    rig.mem.CueLevels(1, 2) = 66;
    rig.mem.PresetB[2] = 5;
    rig.cues.RefreshCueLists();
    rig.cues.ReloadOutdated(CueStore::Preset::B);
    EXPECT_EQ(rig.mem.PresetB[1], level);
    EXPECT_EQ(rig.mem.PresetB[2], 5);
    EXPECT_EQ(rig.views.mandas, mixes);
}

// Preset A follows the store by the same rule while it is off stage (the
// crossfader at B, no fade), where "Auto Seq." leaves the next cue in it;
// only a cue a pick of its list would load.
TEST(CueStore, PresetAOffStageFollowsTheStoreUnlessSetByHand)
{
    StoreRig rig;
    rig.mem.CurrentCue = 3;
    rig.cues.RefreshCueLists();
    rig.cues.PutListedCuesOnStage();
    ASSERT_EQ(rig.mem.PresetA[1], 30);
    const int mixes = rig.views.mandas;
    const int redraws = rig.views.presetARedraws;

    struct Case {
        const char* what;
        int crossfadeState, crossfader;
        bool follows;
    } cases[] = {{"crossfader at A: on stage", -1, 0, false},
                 {"crossfader part way", -1, 99, false},
                 {"a fade", 1, 100, false},
                 {"crossfader at B", -1, 100, true}};
    int level = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.mem.CrossfadeState = c.crossfadeState;
        rig.views.crossfader = c.crossfader;
        const int before = int(rig.mem.PresetA[1]);
        rig.mem.CueLevels(1, 3) = Integer(++level);
        rig.cues.RefreshCueLists();
        EXPECT_EQ(rig.mem.PresetA[1], c.follows ? level : before);
    }
    EXPECT_GT(rig.views.presetARedraws, redraws) << "its faders show it";
    EXPECT_EQ(rig.views.mandas, mixes) << "the stage does not change";
    EXPECT_EQ(rig.output.sends, 0);

    // What a pick would not load stays: recording from Preset B, a no-light cue.
    rig.mem.RecordTarget = 0;
    rig.mem.CueLevels(1, 3) = 90;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.mem.PresetA[1], level);
    rig.mem.RecordTarget = -1;
    rig.mem.CueTexts[3] = "NOLIGHT";
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.mem.PresetA[1], level);
    rig.mem.CueTexts[3] = "";

    // Set by hand on Preset A: the operator's levels stand, also when the
    // crossfader comes back to B.
    rig.mem.PresetA[2] = 5;
    rig.cues.RefreshCueLists();
    rig.cues.ReloadOutdated(CueStore::Preset::A);
    EXPECT_EQ(rig.mem.PresetA[1], level);
    EXPECT_EQ(rig.mem.PresetA[2], 5);

    // Set by hand, then stored: once a store makes a preset read as the cue
    // its list names, the preset follows that cue's later edits again, off
    // stage; levels set by hand and not stored stand. Preset B by the same
    // rule: Preset A's list names the cue on stage (3), Preset B's the next (4).
    using Preset = CueStore::Preset;
    enum Store { None, ListedCue, OtherCue, ListedCueThenByHand };
    struct Road {
        const char* what;
        Preset preset;
        bool onStageAtStore; // the store made while the preset is on stage
        Store store;
        bool follows;
    } roads[] = {
        {"A: set by hand, not stored", Preset::A, false, None, false},
        {"A: recorded into the listed cue", Preset::A, false, ListedCue, true},
        {"A: recorded into the listed cue on stage, then taken off", Preset::A, true, ListedCue, true},
        {"A: recorded into another cue", Preset::A, false, OtherCue, false},
        {"A: recorded, then set by hand again", Preset::A, false, ListedCueThenByHand, false},
        {"B: set by hand, not stored", Preset::B, false, None, false},
        {"B: recorded into the listed cue", Preset::B, false, ListedCue, true},
        {"B: recorded into the listed cue on stage, then taken off", Preset::B, true, ListedCue, true},
        {"B: recorded into another cue", Preset::B, false, OtherCue, false},
        {"B: recorded, then set by hand again", Preset::B, false, ListedCueThenByHand, false},
    };
    for (const Road& c : roads) {
        SCOPED_TRACE(c.what);
        StoreRig fresh;
        const bool a = c.preset == Preset::A;
        LevelLayer& preset = a ? fresh.mem.PresetA : fresh.mem.PresetB;
        const int listed = a ? 3 : 4;
        // Preset A is off stage with the crossfader at B, Preset B at A.
        const int offStage = a ? 100 : 0, onStage = a ? 0 : 100;
        fresh.mem.CurrentCue = 3;
        fresh.cues.RefreshCueLists();
        fresh.cues.PutListedCuesOnStage();
        ASSERT_EQ(preset[1], listed * 10);

        fresh.views.crossfader = c.onStageAtStore ? onStage : offStage;
        preset[2] = 127; // 50 %, by hand
        if (c.store != None) {
            const int k = c.store == OtherCue ? 1 : listed;
            for (long ch = 1; ch <= fresh.mem.ChannelCount; ++ch)
                fresh.mem.CueLevels(ch, k) = Integer(preset[ch]);
            fresh.cues.RefreshCueLists(); // as every store road ends
        }
        if (c.store == ListedCueThenByHand)
            preset[3] = 9;

        // The listed cue edited off stage: channel 1 to 60 %.
        fresh.views.crossfader = offStage;
        fresh.mem.CueLevels(1, listed) = 153;
        fresh.cues.RefreshCueLists();
        EXPECT_EQ(preset[1], c.follows ? 153 : listed * 10);
        EXPECT_EQ(preset[2], 127);
        EXPECT_EQ(preset[3], c.store == ListedCueThenByHand ? 9 : 0);
    }
}

TEST(CueStore, PresetBLoadDuringANoLightGoSendsNothing)
{
    StoreRig rig;
    rig.cues.RefreshCueLists();
    const int mixes = rig.views.mandas;
    rig.mem.NoLightCrossfade = -1;
    rig.cues.SelectNextCueEntry(3);
    EXPECT_EQ(rig.mem.PresetB[1], 40);
    EXPECT_EQ(rig.views.mandas, mixes);
    EXPECT_GT(rig.views.presetBRedraws, 0);
}

TEST(CueStore, DeleteAsksAndMovesTheLaterCuesDown)
{
    StoreRig rig;
    rig.mem.CurrentCue = 3;
    rig.prompts.answers = {MsgResult::No};
    rig.cues.AskDeleteCue(2);
    EXPECT_EQ(rig.mem.CueCount, 5);
    EXPECT_EQ(rig.views.cancellations, 1);

    rig.prompts.answers = {MsgResult::Yes};
    rig.cues.AskDeleteCue(2);
    EXPECT_EQ(rig.mem.CueCount, 4);
    EXPECT_EQ(rig.mem.CurrentCue, 2);
    EXPECT_EQ(rig.mem.CueNumbers[2], 3);
    EXPECT_EQ(rig.mem.CueLevels(1, 2), 30);

    rig.mem.CurrentCue = 1;
    rig.cues.RemoveCue(1);
    EXPECT_EQ(rig.mem.CurrentCue, 0);
    rig.cues.RemoveCue(9); // outside the store: nothing is lost
    EXPECT_EQ(rig.mem.CueCount, 3);
    EXPECT_EQ(rig.mem.CueNumbers[3], 5);
}

TEST(CueStore, RenumberAndOffset)
{
    StoreRig rig;
    rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    rig.prompts.inputs = {std::string("100"), std::string("")};
    rig.cues.RenumberCues();
    EXPECT_EQ(rig.mem.CueNumbers[1], 101);
    EXPECT_EQ(rig.mem.CueNumbers[5], 105);
    rig.cues.RenumberCues();
    EXPECT_EQ(rig.mem.CueNumbers[5], 5);
    EXPECT_EQ(rig.views.configWrites, 2);

    rig.prompts.inputs = {std::string("-30"), std::string("abc")};
    rig.cues.OffsetCueNumbers();
    EXPECT_EQ(rig.mem.CueNumbers[1], -29);
    rig.cues.OffsetCueNumbers();
    EXPECT_EQ(rig.mem.CueNumbers[1], -29);
    EXPECT_EQ(rig.views.cancellations, 1);
}

// Both roads that renumber every cue: an offset that would take a cue out of
// the range a cue may be numbered in (-1e16 to 1e16, not 0), or make two cues
// equal in the digits a number keeps, is refused with the range box and
// changes nothing; Cancel changes nothing and asks nothing more.
TEST(CueStore, RenumberingRefusesNumbersNoCueMayTake)
{
    enum Road { Sort, Offset };
    struct Case {
        const char* what;
        Road road;
        std::vector<double> before;
        std::optional<std::string> answer;
        std::vector<double> after; // empty: the numbers stay as they were
        const char* refused;       // the number the range box names; "" when none
    };
    const std::vector<double> five = {1, 2, 3, 4, 5};
    const std::vector<double> hundreds = {100, 200, 300, 400, 500};
    const std::vector<Case> cases = {
        {"sort, 1e17", Sort, five, std::string("1e17"), {}, "1E+17"},
        {"sort, a cue onto 0", Sort, five, std::string("-3"), {}, "0"},
        {"sort, cues made equal", Sort, five, std::string("1e16"), {}, "1E+16"},
        {"sort, negative in range", Sort, five, std::string("-10"), {-9, -8, -7, -6, -5}, ""},
        {"sort, 0", Sort, hundreds, std::string("0"), five, ""},
        {"sort, empty answer", Sort, hundreds, std::string(""), five, ""},
        {"sort, Cancel", Sort, hundreds, std::nullopt, {}, ""},
        {"offset, 1e17", Offset, five, std::string("1e17"), {}, "1E+17"},
        {"offset, the last cue past the range", Offset, hundreds, std::string("9999999999999600"), {},
         "1.00000000000001E+16"},
        {"offset, a cue onto 0", Offset, hundreds, std::string("-300"), {}, "0"},
        {"offset, cues made equal", Offset, five, std::string("9.99999999999999e15"), {}, "9.99999999999999E+15"},
        {"offset, negative in range", Offset, hundreds, std::string("-550"), {-450, -350, -250, -150, -50}, ""},
        {"offset, to the edge of the range", Offset, hundreds, std::string("9999999999999500"),
         {9999999999999600, 9999999999999700, 9999999999999800, 9999999999999900, 1e16}, ""},
        {"offset, 0", Offset, five, std::string("0"), {}, ""},
        {"offset, empty answer", Offset, five, std::string(""), {}, ""},
        {"offset, Cancel", Offset, five, std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreRig rig;
        rig.mem.Messages[23] = "Information";
        for (std::size_t i = 0; i < c.before.size(); ++i)
            rig.mem.CueNumbers[int(i) + 1] = c.before[i];
        rig.prompts.answers = {MsgResult::Yes};
        rig.prompts.inputs = {c.answer};
        if (c.road == Sort)
            rig.cues.RenumberCues();
        else
            rig.cues.OffsetCueNumbers();
        const std::vector<double> expected = c.after.empty() ? c.before : c.after;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rig.mem.CueNumbers[int(i) + 1], expected[i]) << i + 1;
        EXPECT_EQ(rig.mem.CueCount, 5);
        EXPECT_EQ(rig.views.configWrites, c.after.empty() ? 0 : 1) << "a refusal writes nothing";
        int inputs = 0;
        for (const auto& p : rig.prompts.log)
            inputs += p.kind == "input";
        EXPECT_EQ(inputs, 1) << "one question for the offset, none after it";
        const auto& last = rig.prompts.log.back();
        if (*c.refused) {
            EXPECT_EQ(last.text, "Memory No. " + std::string(c.refused) +
                                     " is out of range, exit without recording");
            EXPECT_EQ(last.title, "Information");
        } else {
            EXPECT_EQ(last.text.find("out of range"), std::string::npos) << last.text;
        }
    }
}

TEST(CueStore, StatusLinesAndLoadingTheCurrentCue)
{
    StoreRig rig;
    rig.statusMessages();
    rig.mem.CueTexts[2] = "Two";
    rig.mem.CurrentCue = 1;
    rig.cues.ShowCueStatus();
    EXPECT_EQ(rig.status.text(1), "Cue on stage: 1  ");
    EXPECT_EQ(rig.status.text(2), "Next cue: 2  Two");
    rig.mem.CurrentCue = 5;
    rig.cues.LoadCurrentCueToPresetA();
    EXPECT_EQ(rig.mem.PresetA[1], 50);
    EXPECT_EQ(rig.status.text(2), "No next cue");
    EXPECT_EQ(rig.output.sends, 0);
    rig.mem.CurrentCue = 6;
    rig.cues.LoadCurrentCueToPresetA();
    ASSERT_FALSE(rig.prompts.log.empty());
    EXPECT_EQ(rig.prompts.log.back().text, "Number out of range");
}

// Every refresh after a change of the store names the cue on stage and the
// next cue as they are now; a fade keeps its own lines, a dark stage after
// CLR names no cue on stage.
TEST(CueStore, TheStatusBarFollowsEveryChangeOfTheStore)
{
    StoreRig rig;
    rig.statusMessages();
    rig.mem.CurrentCue = 3;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.status.text(1), "Cue on stage: 3  ");
    EXPECT_EQ(rig.status.text(2), "Next cue: 4  ");

    // An offset of 100: the lists at 103/104.
    rig.prompts.inputs = {std::string("100")};
    rig.cues.OffsetCueNumbers();
    EXPECT_EQ(rig.status.text(1), "Cue on stage: 103  ");
    EXPECT_EQ(rig.status.text(2), "Next cue: 104  ");

    // The cue on stage is the last one now: no next cue, unless the show
    // restarts at the first.
    rig.cues.RemoveCue(4);
    rig.cues.RemoveCue(4);
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.status.text(2), "Next cue: 101  ");
    rig.mem.RestartAtLastCue = 0;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.status.text(2), "No next cue");

    // During a fade the lines are the fade's.
    rig.status.setText(1, "Crossfade with Cue No. 103");
    rig.status.setText(2, "2 Sec. CROSSFADE 50 % Done");
    rig.mem.CrossfadeState = 1;
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.status.text(1), "Crossfade with Cue No. 103");
    EXPECT_EQ(rig.status.text(2), "2 Sec. CROSSFADE 50 % Done");
    rig.mem.CrossfadeState = -1;

    // After CLR: panel 1 stays empty, the stage stays cleared; the next cue is named.
    rig.mem.CurrentCue = 1;
    rig.cues.StageCleared();
    rig.cues.RefreshCueLists();
    EXPECT_EQ(rig.status.text(1), "");
    EXPECT_EQ(rig.mem.StageCleared, 1);
    EXPECT_EQ(rig.status.text(2), "Next cue: 102  ");
}

TEST(CueStore, CueEffectsLoadTheMovementGenerator)
{
    StoreRig rig;
    rig.mem.CurrentCue = 2;
    rig.mem.CueMacroParameters(219, 2) = 3;
    rig.mem.CueMacroParameters(7, 2) = 1;
    rig.mem.CueMacroParameters(201, 2) = 64;
    rig.mem.CueMacroParameters(220, 2) = 1;
    rig.cues.ApplyCueEffects();
    EXPECT_TRUE(rig.views.movement.run);
    EXPECT_EQ(rig.views.movement.type, 3);
    EXPECT_EQ(rig.views.movement.sliders[1], 64);
    EXPECT_EQ(rig.views.movement.direction, 1);
    EXPECT_NE(rig.mem.Fixtures[7].Selected, 0);
    rig.mem.CurrentCue = 1;
    rig.cues.ApplyCueEffects();
    EXPECT_FALSE(rig.views.movement.run);
    EXPECT_EQ(rig.views.movement.type, 0);
}

} // namespace
} // namespace stagora
