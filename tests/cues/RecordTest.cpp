// The recording panel: storing a cue (checks, preset questions, what is
// written), its field handlers and the CD test player.

#include "RecordFixture.h"
#include "dmx/engine/TextUtil.h"
#include "support/TempFolder.h"

#include <functional>

using namespace stagora;
using namespace stagora::test;

namespace {

// Compares whole strings, case included. The cast turns the iterator difference type of std::count
// into int, so results compare with plain int literals.
int Count(const std::vector<std::string>& v, const std::string& x) { return int(std::count(v.begin(), v.end(), x)); }

// ---- Storing ----

TEST(RecordCue, NumbersAtTheBoundsAreStoredOthersAreRefusedWithThePanelOpen)
{
    // Both bounds are inclusive, and blanks around a number are allowed. "1O" ends in the letter
    // O. Like "11a" and "2 5" it begins with valid digits, so a reading that stops at the first
    // bad character would take it for a number.
    struct Case {
        const char* text;
        bool stored;
    } cases[] = {{"-1e16", true}, {"1e16", true}, {"1.5", true}, {" 16 ", true}, {"0", false},
                 {"", false},      {"x", false},    {"1O", false},  {"11a", false}, {"2 5", false}};
    // Each case gets its own fixture, so the store starts at two cues and the close counter at
    // zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordFixture f;
        f.fill(2);
        f.panel.Load();
        f.panel.Text4.setText(c.text);
        f.panel.RecordCue();
        EXPECT_EQ(f.mem.CueCount, c.stored ? 3 : 2);
        EXPECT_EQ(f.closes, c.stored ? 1 : 0);
        // Cue 1 is looked up by number because its index can move: a stored -1e16 sorts ahead of
        // it and pushes it to index 2. The loop stops at the last cue at the latest, so it never
        // reads past the stored ones.
        int one = 1;
        while (one < f.mem.CueCount && f.mem.CueNumbers[one] != 1)
            ++one;
        EXPECT_EQ(f.mem.CueTexts[one], "cue 1") << "a number led by 1 is no cue 1";
        if (!c.stored) {
            ASSERT_FALSE(f.prompts.log.empty());
            // The message quotes the field exactly as typed. An empty field therefore leaves two
            // blanks in a row after "No.".
            EXPECT_EQ(f.prompts.log.back().text,
                      std::string("Memory No. ") + c.text + " is out of range, input a valid Cue number");
            EXPECT_EQ(f.prompts.log.back().title, "Information");
        }
    }
    // One fixture takes two recordings here. 1.5 has to be inserted between 1 and 2, while 7.25
    // goes to the end, which checks that the store stays sorted in both situations.
    RecordFixture f;
    f.fill(2);
    f.panel.Load();
    f.panel.Text4.setText("1.5");
    f.panel.RecordCue();
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 1.5, 2}));
    // A decimal comma still reads as the point.
    f.panel.Load();
    // NumberTyped is the keyboard's way in. Unlike Text4.setText it loads no cue by itself.
    f.panel.NumberTyped("7,25");
    EXPECT_TRUE(f.panel.RecordCue());
    EXPECT_EQ(f.numbers(), (std::vector<double>{1, 1.5, 2, 7.25}));
}

// The number loads nothing while it is typed: "1" on the way to 16 must not
// put cue 1's fields over what the operator typed. When the number is done
// a stored cue is loaded into the fields the operator left alone; a number
// naming none leaves what was typed, and only the fields of a cue loaded
// before (and not edited since) go.
TEST(RecordPanel, TheNumberLoadsAStoredCueOnlyWhenItsEditIsDone)
{
    // Feeds the growing text as keystrokes would: "16" arrives as "1" and then "16". The first
    // prefix names a stored cue, which is the moment where a load would overwrite the operator's
    // fields.
    auto typeNumber = [](Record& panel, const std::string& number) {
        for (std::size_t n = 1; n <= number.size(); ++n)
            panel.NumberTyped(number.substr(0, n));
    };
    {
        SCOPED_TRACE("typed last, then OK");
        RecordFixture f;
        f.fill(3);
        f.panel.Load();
        f.panel.Text1.setText("Front special");
        f.panel.TimeIn.setText("2");
        f.panel.TimeOut.setText("2");
        f.panel.Text6.setText("CNL 9 50");
        typeNumber(f.panel, "16");
        EXPECT_EQ(f.panel.Text1.text(), "Front special");
        EXPECT_EQ(f.panel.TimeIn.text(), "2");
        // NumberDone is not called before this, so RecordCue has to finish the number's edit
        // itself. 16 names no stored cue and sorts last, so the typed fields land unchanged at
        // index 4.
        EXPECT_TRUE(f.panel.RecordCue());
        ASSERT_EQ(f.mem.CueCount, 4);
        EXPECT_EQ(f.mem.CueNumbers[4], 16);
        EXPECT_EQ(f.mem.CueTexts[4], "Front special");
        EXPECT_EQ(f.mem.CueTimes(1, 4), 2);
        EXPECT_EQ(f.mem.CueTimes(2, 4), 2);
        EXPECT_EQ(f.mem.CueStrings(1, 4), "CNL 9 50");
    }
    {
        SCOPED_TRACE("the slip: OK with no number, the box, then the number");
        RecordFixture f;
        f.fill(3);
        f.panel.Load();
        // Empties the number the panel opened with, so that the first OK is refused.
        f.panel.NumberTyped("");
        f.panel.TimeIn.setText("2");
        f.panel.Text6.setText("MACRO start.ovl");
        // A refused OK returns false but must not reset the fields: the time and the command
        // entered above are expected in the cue stored further down.
        EXPECT_FALSE(f.panel.RecordCue());
        ASSERT_EQ(f.prompts.log.size(), 1u);
        // "20" passes through "2", which names a stored cue. Neither that prefix nor the end of
        // the edit may replace the command entered earlier.
        typeNumber(f.panel, "20");
        f.panel.NumberDone();
        EXPECT_TRUE(f.panel.RecordCue());
        EXPECT_EQ(f.mem.CueNumbers[4], 20);
        EXPECT_EQ(f.mem.CueTimes(1, 4), 2) << "not cue 2's times";
        EXPECT_EQ(f.mem.CueStrings(1, 4), "MACRO start.ovl");
    }
    {
        SCOPED_TRACE("a stored cue's fields come when the number is done, into the fields left alone");
        RecordFixture f;
        f.fill(3);
        f.panel.Load();
        f.panel.Text1.setText("mine");
        // "3" is complete after one keystroke and names a stored cue, yet nothing is loaded until
        // NumberDone.
        typeNumber(f.panel, "3");
        EXPECT_EQ(f.panel.Text1.text(), "mine");
        f.panel.NumberDone();
        EXPECT_EQ(f.panel.Text1.text(), "mine") << "typed in this opening";
        // From here on the fields were left alone, so they take cue 3's values from the store,
        // including the ticked follow-on with its wait.
        EXPECT_EQ(f.panel.Text6.text(), "CUE 3");
        EXPECT_EQ(f.panel.TimeIn.text(), "3");
        EXPECT_EQ(f.panel.TimeOut.text(), "3.5");
        EXPECT_TRUE(f.panel.Check1.value());
        EXPECT_EQ(f.panel.Text3.text(), "3.25");
        EXPECT_EQ(f.panel.Label13.caption(), "Recorded on " + f.mem.CueStrings(3, 3));
    }
    // An edit made after a cue was loaded counts as the operator's own. The description then
    // survives the next number, while the loaded fields that nobody touched are still cleared.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "a loaded cue edited, then a new number" : "a loaded cue, then a new number");
        RecordFixture f;
        f.fill(3);
        f.panel.Load();
        f.panel.Text4.setText("2"); // from code (the list, the steps): loaded at once
        EXPECT_EQ(f.panel.Text1.text(), "cue 2");
        if (edited)
            f.panel.Text1.setText("mine");
        // The text goes from "2" to "25". The first names the cue already loaded and the second
        // names none, so at the end of the edit the fields that came from cue 2 are emptied.
        typeNumber(f.panel, "25");
        f.panel.NumberDone();
        EXPECT_EQ(f.panel.Text1.text(), edited ? "mine" : "");
        EXPECT_EQ(f.panel.Text6.text(), "") << "cue 2's command was left alone";
        EXPECT_FALSE(f.panel.Check1.value());
        EXPECT_EQ(f.panel.Label13.caption(), "");
        EXPECT_EQ(f.panel.TimeIn.text(), "2") << "the times keep their text";
    }
}

// What the operator set in this opening of the panel is stored, whatever
// the number typed last names: only the fields left alone take the stored
// cue's values (cue 3: "cue 3", in 3, out 3.5, wait 3.25, command "CUE 3").
TEST(RecordPanel, FieldsSetBeforeAStoredCuesNumberAreStoredAsSet)
{
    // One row of the table: set makes the operator's edit and check inspects the stored cue at
    // index k. The flag given to check says whether the edit was made, so one function covers both
    // the operator's value and the stored cue's own.
    struct Field {
        const char* name;
        std::function<void(Record&)> set;
        std::function<void(const ShowMemory&, int k, bool set)> check;
    };
    // Some rows change a field indirectly, by a step button or a tick box. Those changes have to
    // count as the operator's just as typed text does, or cue 3's values would replace them once
    // its number is given.
    const std::vector<Field> fields = {
        {"description", [](Record& p) { p.Text1.setText("New text for three"); },
         [](const ShowMemory& m, int k, bool set) { EXPECT_EQ(m.CueTexts[k], set ? "New text for three" : "cue 3"); }},
        {"command", [](Record& p) { p.Text6.setText("CNL 9 50"); },
         [](const ShowMemory& m, int k, bool set) { EXPECT_EQ(m.CueStrings(1, k), set ? "CNL 9 50" : "CUE 3"); }},
        {"time in (the out time follows it)", [](Record& p) { p.TimeIn.setText("7"); },
         [](const ShowMemory& m, int k, bool set) {
             // Setting the in time to 7 writes 7 into the out time as well. That followed value
             // must also hold against cue 3's stored 3.5.
             EXPECT_EQ(m.CueTimes(1, k), set ? 7 : 3);
             EXPECT_EQ(m.CueTimes(2, k), set ? 7 : 3.5);
         }},
        {"time out alone", [](Record& p) { p.TimeOut.setText("9"); },
         [](const ShowMemory& m, int k, bool set) {
             // The coupling runs one way: an out time of 9 leaves the in time free to take cue 3's
             // own 3.
             EXPECT_EQ(m.CueTimes(1, k), 3);
             EXPECT_EQ(m.CueTimes(2, k), set ? 9 : 3.5);
         }},
        {"time in by its step button", [](Record& p) { p.StepClick(Record::Step::InUp); },
         [](const ShowMemory& m, int k, bool set) { EXPECT_EQ(m.CueTimes(1, k), set ? 1 : 3); }},
        {"follow-on ticked with a wait", [](Record& p) { p.Check1.setValue(true), p.Text3.setText("6"); },
         [](const ShowMemory& m, int k, bool set) { EXPECT_EQ(m.CueFollowOn[k], set ? 6 : 3.25); }},
        {"description by the NoLight option", [](Record& p) { p.Check2.setValue(true); },
         [](const ShowMemory& m, int k, bool set) { EXPECT_EQ(m.CueTexts[k], set ? "NoLight" : "cue 3"); }},
    };
    // Picking in the list and typing are separate ways to name the cue, and both must respect
    // earlier edits.
    for (const bool viaList : {false, true}) {
        for (const Field& field : fields) {
            SCOPED_TRACE(testing::Message() << field.name << (viaList ? ", the cue picked in the list" : ", typed"));
            // Set alone, then with every other field left as the panel opened.
            for (const bool set : {true, false}) {
                RecordFixture f;
                f.fill(5);
                f.panel.Load();
                if (set)
                    field.set(f.panel);
                if (viaList) {
                    // List rows count from 0 and cues from 1, so row 2 is cue 3.
                    f.panel.Combo1.setListIndex(2);
                } else {
                    f.panel.NumberTyped("3");
                    f.panel.NumberDone();
                }
                ASSERT_TRUE(f.panel.RecordCue());
                // Number 3 exists already, so it is replaced in place. An unchanged count also
                // means that index 3 is still the right one to check.
                ASSERT_EQ(f.mem.CueCount, 5);
                field.check(f.mem, 3, set);
            }
        }
    }
    // The whole road of the report: description, both times, then the number, then OK.
    RecordFixture f;
    f.fill(5);
    f.panel.Load();
    f.panel.Text1.setText("New text for three");
    // The out time would follow to 7 anyway. It is entered separately here because the operator
    // sets both fields, and the second entry must not undo the first.
    f.panel.TimeIn.setText("7");
    f.panel.TimeOut.setText("7");
    f.panel.NumberTyped("3");
    ASSERT_TRUE(f.panel.RecordCue()); // OK ends the number's edit
    EXPECT_EQ(f.mem.CueTexts[3], "New text for three");
    EXPECT_EQ(f.mem.CueTimes(1, 3), 7);
    EXPECT_EQ(f.mem.CueTimes(2, 3), 7);
    EXPECT_EQ(f.mem.CueStrings(1, 3), "CUE 3") << "the command left alone is the stored cue's";
}

// At 2999 cues the store takes nothing more, not even a replacement: 7 exists and 5000 does not,
// and both end the same way. Unlike a refused number, which leaves the panel open for another try,
// a full store closes it.
TEST(RecordCue, AFullStoreSaysTooMuchCuesStoresNothingAndCloses)
{
    for (const char* number : {"5000", "7"}) {
        SCOPED_TRACE(number);
        RecordFixture f;
        f.fill(2999);
        f.panel.Load();
        f.panel.Text4.setText(number);
        // Makes a wrongly accepted replacement visible, since cue 7 would then carry this text.
        f.panel.Text1.setText("changed");
        f.panel.RecordCue();
        EXPECT_EQ(f.mem.CueCount, 2999);
        EXPECT_EQ(f.mem.CueTexts[7], "cue 7");
        ASSERT_EQ(f.prompts.log.size(), 1u);
        EXPECT_EQ(f.prompts.log[0].text, "Too much Cues");
        EXPECT_EQ(f.closes, 1);
    }
}

TEST(RecordCue, WritesTheFieldsLevelsAndDateAndJournalsTheCue)
{
    RecordFixture f;
    f.fill(3);
    // Levels come from Preset A here, so this value has to turn up on channel 4 of the new cue.
    f.mem.PresetA[4] = 99;
    // Starts the current cue away from index 3, so that its move to the recorded cue can be seen.
    f.mem.CurrentCue = 1;
    f.panel.Load();
    // 2.5 sorts between 2 and 3. The new cue takes index 3 and the former cue 3 moves up to 4.
    f.panel.Text4.setText("2.5");
    // The stored text has the comma turned into a semicolon and the trailing blanks removed.
    f.panel.Text1.setText("a, b  ");
    // Minutes and seconds: 1 * 60 + 30 gives the 90 expected below.
    f.panel.TimeIn.setText("1:30");
    // Has to come after the in time, because setting that one copies its text here. In the other
    // order the out time would end up as 1:30 too.
    f.panel.TimeOut.setText("4");
    // Ticking the box puts a proposed wait into Text3, so the wanted wait is entered after it.
    f.panel.Check1.setValue(true);
    f.panel.Text3.setText("2.5");
    f.panel.Text6.setText("CUE 9");
    f.panel.RecordCue();
    ASSERT_EQ(f.mem.CueCount, 4);
    const int k = 3;
    EXPECT_EQ(f.mem.CueNumbers[k], 2.5);
    EXPECT_EQ(f.mem.CueTexts[k], "a; b");
    EXPECT_EQ(f.mem.CueTimes(1, k), 90);
    EXPECT_EQ(f.mem.CueTimes(2, k), 4);
    EXPECT_EQ(f.mem.CueFollowOn[k], 2.5);
    EXPECT_EQ(f.mem.CueStrings(1, k), "CUE 9");
    // The time comes from the fixture's fake clock, so the text is the same on each run.
    EXPECT_EQ(f.mem.CueStrings(3, k), "13/12/2026 12:00:00");
    EXPECT_EQ(f.mem.CueLevels(4, k), 99);
    EXPECT_EQ(f.mem.CurrentCue, k) << "recorded from Preset A";
    EXPECT_EQ(f.views.journal.back(), std::make_pair(k, std::string("cue")));
    // -1 means that the next recording takes Preset A; 0 would mean Preset B.
    EXPECT_EQ(f.mem.RecordTarget, -1);

    f.panel.Load();
    // 8 is above the stored numbers, so this second recording goes to the end, at index 5.
    f.panel.Text4.setText("8");
    f.panel.Text1.setText("");
    f.panel.Check1.setValue(false);
    f.panel.RecordCue();
    // An empty description is stored as one blank, not as an empty string.
    EXPECT_EQ(f.mem.CueTexts[5], " ");
    // -1 marks a cue without follow-on. It cannot be confused with a wait of 0, which is a value
    // the field can hold.
    EXPECT_EQ(f.mem.CueFollowOn[5], -1);
}

TEST(RecordCue, PresetBLeavesTheCurrentCueAndTheReplacedCuesOtherFields)
{
    RecordFixture f;
    f.fill(3);
    f.mem.CurrentCue = 1;
    // Selects Preset B. It is set before Load because the opening also depends on it: the panel
    // proposes a different cue for each preset.
    f.mem.RecordTarget = 0;
    f.mem.PresetB[4] = 33;
    f.panel.Load();
    f.panel.Text4.setText("2");
    f.panel.RecordCue();
    EXPECT_EQ(f.mem.CueCount, 3) << "an existing number is replaced in place";
    EXPECT_EQ(f.mem.CueLevels(4, 2), 33);
    EXPECT_EQ(f.mem.CurrentCue, 1);
    EXPECT_EQ(f.mem.CueStrings(2, 2), "2L2") << "the link stays";
    // The 2 is what the fixture's fill put there. A recording from Preset A would write this entry
    // anew from the movement macro settings.
    EXPECT_EQ(f.mem.CueMacroParameters(219, 2), 2) << "no macro parameters from Preset B";
    // The choice of Preset B holds for one recording, after which the target falls back to Preset
    // A.
    EXPECT_EQ(f.mem.RecordTarget, -1);
}

TEST(RecordCue, IncludedGroupsRaiseTheStoredLevelAndThePreset)
{
    // With the option on, the 180 in GroupLayer wins over the preset's 100, and it is written back
    // to PresetA as well as into the cue. With it off, both stay at 100.
    for (int include : {0, 1}) {
        RecordFixture f;
        f.mem.IncludeGroupsInCues = include;
        f.mem.PresetA[9] = 100;
        f.mem.GroupLayer[9] = 180;
        f.panel.Load();
        f.panel.Text4.setText("1");
        f.panel.RecordCue();
        EXPECT_EQ(f.mem.CueLevels(9, 1), include ? 180 : 100);
        EXPECT_EQ(f.mem.PresetA[9], include ? 180 : 100);
    }
}

TEST(RecordCue, PresetARecordsTheFixtureSelectionAndTheMovementMacro)
{
    RecordFixture f;
    f.mem.FixtureCount = 3;
    // A selected fixture is marked by -1 in memory but is stored as 1 in the cue's parameters.
    f.mem.Fixtures[2].Selected = -1;
    f.mem.Fixtures[5].Selected = -1; // beyond the fixtures in use
    // The five listed values go to parameters 201 to 205. The 2 in front of them goes to 219 and
    // the 1 behind them to 220.
    f.panel.hooks.MovementMacro = [] { return MovementMacroSettings{2, {10, 20, 30, 40, 127}, 1}; };
    f.panel.Load();
    f.panel.Text4.setText("1");
    f.panel.RecordCue();
    EXPECT_EQ(f.mem.CueMacroParameters(1, 1), 0);
    EXPECT_EQ(f.mem.CueMacroParameters(2, 1), 1);
    // Fixture 5 is marked as selected but lies above FixtureCount, which is 3, so it is stored as
    // not selected.
    EXPECT_EQ(f.mem.CueMacroParameters(5, 1), 0);
    EXPECT_EQ(f.mem.CueMacroParameters(201, 1), 10);
    EXPECT_EQ(f.mem.CueMacroParameters(205, 1), 127);
    EXPECT_EQ(f.mem.CueMacroParameters(219, 1), 2);
    EXPECT_EQ(f.mem.CueMacroParameters(220, 1), 1);
}

// ---- Preset questions ----

TEST(RecordCue, HomeAsksOncePerExistingHomeCue)
{
    RecordFixture f;
    f.fill(3);
    // Both spellings count, because the comparison ignores case and looks at how the description
    // begins. Two matching cues mean two questions, hence two answers.
    f.mem.CueTexts[1] = "home";
    f.mem.CueTexts[3] = "HOME 2";
    f.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    f.panel.Load();
    f.panel.Text4.setText("9");
    f.panel.Text1.setText("Home new");
    f.panel.RecordCue();
    EXPECT_EQ(Count(f.titles(), "Warning the Home Cue already exists"), 2);
    EXPECT_EQ(f.mem.CueCount, 4);

    // The cue just stored makes three that begin with "home", yet one answer is enough: the first
    // No ends the recording.
    f.prompts.answers = {MsgResult::No};
    f.panel.Load();
    f.panel.Text4.setText("10");
    f.panel.Text1.setText("HOME");
    f.panel.RecordCue();
    EXPECT_EQ(f.mem.CueCount, 4) << "No stores nothing";
}

TEST(RecordCue, PresetQuestionsFollowThePresetIdentity)
{
    // A position preset asks once however many cues match, whereas CP3 asks once for each match in
    // any case of letters. The character after the number matters: PP12 is not PP1 and CP3x is not
    // CP3, but a description that ends right after the number, such as GP2, does match. PP0 and
    // PPa ask nothing.
    struct Case {
        const char* text;
        std::vector<const char*> stored;
        int questions;
    } cases[] = {
        {"PP1 new", {"pp1 a", "PP1 b", "PP12"}, 1}, // the first of them; PP12 is another preset
        {"PP0 x", {"PP0 a"}, 0},
        {"PPa", {"PPa"}, 0},
        {"CP3 new", {"CP3 a", "cp3 b", "Cp3 c", "CP3x"}, 3},
        {"gp2", {"GP2"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordFixture f;
        for (const char* text : c.stored) {
            f.setCue(f.mem.CueCount + 1, f.mem.CueCount + 1);
            // Cue indices start at 1, so the count is raised first and the text goes to the new
            // last index.
            f.mem.CueTexts[++f.mem.CueCount] = text;
        }
        // Yes to the preset questions, then Cancel to the change that follows a position preset.
        f.prompts.answers = std::deque<MsgResult>(std::size_t(c.questions), MsgResult::Yes);
        f.prompts.answers.push_back(MsgResult::Cancel);
        f.panel.Load();
        f.panel.Text4.setText("50");
        f.panel.Text1.setText(c.text);
        f.panel.RecordCue();
        int asked = 0;
        // Titles carry the kind and number of the preset, so the questions are counted by the
        // words they share.
        for (const std::string& t : f.titles())
            asked += t.find("Cue already exists") != std::string::npos;
        EXPECT_EQ(asked, c.questions);
    }
}

TEST(RecordCue, ThePresetQuestionNamesTheFirstMatchingCue)
{
    RecordFixture f;
    f.fill(2);
    f.mem.CueTexts[2] = "pp1 front";
    f.prompts.answers = {MsgResult::No};
    f.panel.Load();
    f.panel.Text4.setText("9");
    // The trailing blank is kept: the question quotes the text in lower case as <pp1 >, blank
    // included.
    f.panel.Text1.setText("PP1 ");
    f.panel.RecordCue();
    ASSERT_EQ(f.prompts.log.size(), 1u);
    EXPECT_EQ(f.prompts.log[0].text, "A Cue starting with the text <pp1 > already exist.\r\rOnly the first Cue in your "
                                     "Cue List starting with the text <pp1 > is the valid Position Preset n. 1  for "
                                     "Intelligent Fixtures.\r\rContinue recording anyway? ");
    EXPECT_EQ(f.prompts.log[0].title, "Warning the Preset Position n.1  Cue already exists");
    EXPECT_EQ(f.mem.CueCount, 2);
    EXPECT_EQ(f.closes, 0) << "a No leaves the panel open";
}

// A position preset re-recorded with its cues: the preset cue 2 (pan 100,
// tilt 50) and cue 3 built on it; the current cue 1 holds other levels.
struct PresetShow : RecordFixture {
    TempFolder dir;
    PresetShow()
    {
        mem.AppFolder = dir.folder();
        fill(3);
        mem.CueTexts[2] = "PP1 front";
        scanner& s = mem.Fixtures[1];
        // One selected fixture covers channels 10 to 12, with pan on 10 and tilt on 11. These two
        // are the channels whose levels the tests follow.
        s.FirstChan = 10, s.LastChan = 12, s.PanAdr = 10, s.TiltAdr = 11, s.PanMode = 11, s.Selected = -1;
        mem.FixtureCount = 1;
        for (long c = 10; c <= 12; ++c) {
            // The marks decide whether the fixture counts as selected for the change: with 2 its
            // channels are moved, with 1 the change ends in the warning that no fixtures are
            // selected.
            mem.ChannelBeams[c] = "SCAN10/3";
            mem.ChannelMarks[c] = 2;
        }
        // The preset cue and the cue built on it share the old position 100/50. Preset A holds the
        // new one, 120/60, so a confirmed change has to turn cue 3 into 120/60.
        for (int k : {2, 3}) {
            mem.CueLevels(10, k) = 100;
            mem.CueLevels(11, k) = 50;
        }
        // The current cue's pan differs from the preset's. Taking the old position from the
        // current cue would look for 1, find 100 in cue 3 and leave that cue unmoved.
        mem.CueLevels(10, 1) = 1;
        mem.CurrentCue = 1;
        mem.PresetA[10] = 120;
        mem.PresetA[11] = 60;
    }
    // The order matters: Load fills the fields afresh, and a number set from code loads that cue's
    // description at once, so the description has to come last.
    void record(const std::string& number)
    {
        panel.Load();
        panel.Text4.setText(number);
        panel.Text1.setText("PP1 front");
        panel.RecordCue();
    }
};

TEST(RecordCue, AConfirmedPositionPresetMovesTheCuesBuiltOnThePresetCue)
{
    PresetShow f;
    // The answers in the order asked: the preset exists, change the other cues, select the
    // fixtures automatically, really sure, and the closing box. The fake hands them out in
    // sequence, so one question more or less would shift all that follow.
    f.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    bool shown = false;
    f.panel.hooks.ShowSelectionWindow = [&] { shown = true; };
    f.record("2");
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.mem.CueLevels(10, 3), 120) << "old values from the preset's own cue, not the current cue";
    EXPECT_EQ(f.mem.CueLevels(11, 3), 60);
    EXPECT_EQ(f.mem.CueLevels(10, 2), 120) << "the preset itself stored anew";
    EXPECT_EQ(f.prompts.log.back().title, "Position Preset Recalibration");
}

TEST(RecordCue, ARefusedNumberLeavesTheOtherCuesUnchanged)
{
    PresetShow f;
    // The change is confirmed just as in the test above, but the number "0" is then refused. Cue 3
    // keeping its 100 shows that other cues are not touched before the number has been accepted.
    f.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes};
    f.record("0");
    EXPECT_EQ(f.mem.CueLevels(10, 3), 100);
    EXPECT_NE(f.prompts.log.back().text.find("is out of range"), std::string::npos);
}

TEST(RecordCue, PresetChangeAnswersDecideBetweenStoppingAndStoringAlone)
{
    // Number 7 is new, so a count of 4 means that the preset was stored and 3 that the recording
    // was stopped. cue3Pan tells separately whether the other cues moved, since a preset can be
    // stored without moving them.
    struct Case {
        std::deque<MsgResult> answers;
        bool marked;
        int count;
        int cue3Pan;
    } cases[] = {
        {{MsgResult::Yes, MsgResult::Cancel}, true, 3, 100},                                   // Cancel: nothing
        {{MsgResult::Yes, MsgResult::No}, true, 4, 100},                                       // No: stored alone
        {{MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::No}, true, 3, 100},        // not sure: nothing
        {{MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes}, false, 4, 100},      // none selected
        {{MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::Ok}, true, 4, 120},
    };
    for (const Case& c : cases) {
        PresetShow f;
        // With marks of 1 the fixture counts as unselected even though its Selected flag is still
        // set.
        for (long ch = 10; ch <= 12; ++ch)
            f.mem.ChannelMarks[ch] = c.marked ? 2 : 1;
        int autoSelects = 0;
        f.panel.hooks.SelectActiveOnPresetA = [&] { ++autoSelects; };
        f.prompts.answers = c.answers;
        f.record("7");
        SCOPED_TRACE(f.prompts.log.back().title);
        EXPECT_EQ(f.mem.CueCount, c.count);
        EXPECT_EQ(f.mem.CueLevels(10, 3), c.cue3Pan);
        if (!c.marked) {
            EXPECT_EQ(f.titles().back(), "Warning! No Fixtures are selected");
        }
        // The third answer is the one about selecting automatically. The size is tested first
        // because the short rows hold two answers, and indexing a deque past its end is undefined.
        EXPECT_EQ(autoSelects, c.answers.size() > 2 && c.answers[2] == MsgResult::Yes ? 1 : 0);
    }
}

// ---- Loading and closing ----

TEST(RecordPanel, OpensOnTheCurrentCueFromPresetAAndTheNextFromPresetB)
{
    RecordFixture f;
    f.fill(3);
    f.mem.CurrentCue = 2;
    // Cue 2 is current and the cues after it are listed, so the panel has a next cue to offer: it
    // opens on 2 for Preset A and on 3 for Preset B.
    f.cues.RefreshCueLists();
    f.cues.PutListedCuesOnStage();
    f.panel.Load();
    // Numbers turned into text by the panel keep a blank where a minus sign would stand, which
    // gives the two blanks before the 3.
    EXPECT_EQ(f.panel.Label6.caption(), "(Last recorded Cue = Cue No.  3)");
    ASSERT_EQ(f.panel.Combo1.items().size(), 3u);
    EXPECT_EQ(f.panel.Combo1.items()[0], " 1        cue 1");
    EXPECT_EQ(f.panel.Text4.text(), "2");
    EXPECT_EQ(f.panel.Text1.text(), "cue 2");
    EXPECT_EQ(f.panel.Text6.text(), "CUE 2");
    EXPECT_EQ(f.panel.TimeIn.text(), "2");
    EXPECT_EQ(f.panel.TimeOut.text(), "2.5");
    f.mem.RecordTarget = 0;
    f.panel.Load();
    EXPECT_EQ(f.panel.Text4.text(), "3");

    // "&OK" unchanged stores the shown cue again in place.
    f.mem.RecordTarget = -1;
    f.panel.Load();
    f.panel.RecordCue();
    EXPECT_EQ(f.mem.CueCount, 3);
    EXPECT_EQ(f.mem.CueTexts[2], "cue 2");
    // The cue's text is unchanged, so the new date is what proves that it was really stored again.
    EXPECT_EQ(f.mem.CueStrings(3, 2), "13/12/2026 12:00:00");
}

TEST(RecordPanel, UnloadClosesTheCdAndKeepsThePlace)
{
    RecordFixture f;
    // A negative place would put the panel off the screen. Activate brings it back to 0.
    f.panel.RecordPanelTop = -30;
    f.panel.Load();
    f.panel.Activate();
    EXPECT_EQ(f.panel.RecordPanelTop, 0);
    // The choosers and the timer are switched on first, so that Unload has something to hide and
    // to stop.
    f.panel.ShowTimeOfDayChoosers();
    f.panel.Timer1.Enabled = true;
    f.mem.RecordTarget = 0;
    // The arguments are top and then left, and the left one is read back below.
    f.panel.Unload(450, 900);
    EXPECT_EQ(f.media.sent, (std::vector<std::string>{"Close CDAudio"}));
    EXPECT_FALSE(f.panel.Timer1.Enabled);
    EXPECT_FALSE(f.panel.Combo3[1].visible());
    EXPECT_EQ(f.panel.RecordPanelLeft, 900);
    EXPECT_EQ(f.mem.RecordTarget, 0) << "closing keeps the target";
}

// ---- Field handlers ----

TEST(RecordFields, TimeFieldsTakePeriodsAreCappedAndTheOutTimeFollows)
{
    // The cap of 32767 is inclusive. "1e400" is too large for a double and must still end at the
    // cap, while a time with a colon keeps its form.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"1,5", "1.5"}, {"40000", "32767"}, {"1e400", "32767"}, {"32767", "32767"}, {"2:30", "2:30"}};
    for (const Case& c : cases) {
        RecordFixture f;
        f.panel.Load();
        f.panel.TimeIn.setText(c.typed);
        EXPECT_EQ(f.panel.TimeIn.text(), c.shown) << c.typed;
        EXPECT_EQ(f.panel.TimeOut.text(), c.shown) << c.typed;
    }
    RecordFixture f;
    f.panel.Load();
    f.panel.TimeIn.setText("3");
    // The comma and the cap apply together here, and the in time must not follow the out time
    // back.
    f.panel.TimeOut.setText("50000,5");
    EXPECT_EQ(f.panel.TimeOut.text(), "32767");
    EXPECT_EQ(f.panel.TimeIn.text(), "3");
}

TEST(RecordFields, StepButtons)
{
    using S = Record::Step;
    // A step starts from the whole number below the field's value: 2.7 counts as 2 and gives 3 or
    // 1. -1.5 counts as -2 and gives -3, where cutting off the decimals would give -2. At 0 the
    // times and the wait do not go down, and the text stays "0" without the leading blank of a
    // rewritten number.
    struct Case {
        S button;
        const char* before;
        const char* after;
    } cases[] = {
        {S::NumberUp, "2.7", " 3"},  {S::NumberDown, "2.7", " 1"}, {S::NumberDown, "-1.5", "-3"},
        {S::InUp, "2", " 3"},        {S::InDown, "0", "0"},        {S::InDown, "2", " 1"},
        {S::OutUp, "2", " 3"},       {S::OutDown, "0", "0"},       {S::WaitUp, "0", " 1"},
        {S::WaitDown, "0", "0"},
    };
    for (const Case& c : cases) {
        RecordFixture f;
        f.panel.Load();
        // Picks the field that the button works on. Whatever is not a number, in or out button is
        // a wait button and falls through to Text3.
        TextControl& field = c.button == S::NumberUp || c.button == S::NumberDown ? f.panel.Text4
                             : c.button == S::InUp || c.button == S::InDown   ? f.panel.TimeIn
                             : c.button == S::OutUp || c.button == S::OutDown ? f.panel.TimeOut
                                                                              : f.panel.Text3;
        field.setText(c.before);
        f.panel.StepClick(c.button);
        EXPECT_EQ(field.text(), c.after) << c.before;
    }
}

TEST(RecordFields, TheNumberLoadsAStoredCueOrEmptiesTheCommand)
{
    RecordFixture f;
    f.fill(3);
    // Replaces the wait given by fill with a whole number, which the field then shows without
    // decimals.
    f.mem.CueFollowOn[2] = 5;
    f.panel.Load();
    f.panel.Text4.setText("2");
    EXPECT_TRUE(f.panel.Check1.value());
    EXPECT_TRUE(f.panel.Text3.visible());
    EXPECT_EQ(f.panel.Text3.text(), "5");
    // The caption puts "Recorded on " before the stored date text. The fixture's text is "on day
    // 2", hence the doubled word.
    EXPECT_EQ(f.panel.Label13.caption(), "Recorded on on day 2");
    // The comma becomes a point first, and 2.5 then names no stored cue, so what cue 2 had brought
    // into the panel is withdrawn.
    f.panel.Text4.setText("2,5");
    EXPECT_EQ(f.panel.Text4.text(), "2.5");
    EXPECT_FALSE(f.panel.Check1.value());
    EXPECT_FALSE(f.panel.Text3.visible());
    EXPECT_FALSE(f.panel.Command14.visible());
    EXPECT_EQ(f.panel.Text6.text(), "");
    EXPECT_EQ(f.panel.Label13.caption(), "");
}

TEST(RecordFields, TickingTheFollowOnProposesATenthOfTheGapInPositionModes)
{
    // In modes 3 and 103 the numbers are positions, and the wait proposed is (1500 - 1200) / 10 =
    // 30. Mode 1 proposes 0.
    for (int sync : {3, 103, 1}) {
        RecordFixture f;
        f.fill(2);
        f.mem.CueNumbers[1] = 1200;
        f.mem.CueNumbers[2] = 1500;
        // Without this, loading cue 1200 would tick the box already and the tick below would
        // change nothing.
        f.mem.CueFollowOn[1] = -1;
        f.mem.SyncType = sync;
        f.panel.Load();
        f.panel.Text4.setText("1200");
        f.panel.Check1.setValue(true);
        EXPECT_TRUE(f.panel.Text3.visible());
        EXPECT_EQ(f.panel.Text3.text(), sync == 1 ? "0" : " 30") << sync;
    }
}

TEST(RecordFields, TimeOfDayChoosersComposeTheNumber)
{
    for (int sync : {0, 101}) {
        RecordFixture f;
        f.mem.SyncType = sync;
        f.panel.Load();
        f.panel.ShowTimeOfDayChoosers();
        EXPECT_EQ(f.panel.ChooserText(2), "Minute");
        // Row 0 is "All" and the values start at 00 in row 1, so row 8 is 07. Parts not chosen yet
        // count as 99, which gives 07 99 99, and mode 101 puts 8888 in front.
        f.panel.Combo3[1].setListIndex(8);
        EXPECT_EQ(f.panel.Text4.text(), sync == 101 ? "8888079999" : "079999");
        f.panel.Combo3[3].setListIndex(6);
        f.panel.Combo3[2].setListIndex(0);
        EXPECT_EQ(f.panel.Text4.text(), sync == 101 ? "8888079905" : "079905") << "All counts as 99";
    }
}

TEST(RecordFields, NoLightOnAndOffGivesTheDescriptionBack)
{
    RecordFixture f;
    f.panel.Load();
    f.panel.Text1.setText("Blue front");
    f.panel.Check2.setValue(true);
    EXPECT_EQ(f.panel.Text1.text(), "NoLight Blue front");
    f.panel.Check2.setValue(false);
    EXPECT_EQ(f.panel.Text1.text(), "Blue front");
    // The second round edits the text while the box is ticked. Unticking must then keep the edit
    // and not bring back the remembered "Red".
    f.panel.Text1.setText("Red");
    f.panel.Check2.setValue(true);
    f.panel.Text1.setText("other");
    f.panel.Check2.setValue(false);
    EXPECT_EQ(f.panel.Text1.text(), "other");
}

TEST(RecordFields, CommandFieldButtons)
{
    RecordFixture f;
    std::string clipboard = "SENDKEYS x";
    // Both hooks work on the same local string, so a copy can be seen in it and a paste reads from
    // it.
    f.panel.hooks.SetClipboardText = [&](const std::string& t) { clipboard = t; };
    f.panel.hooks.ClipboardText = [&] { return clipboard; };
    f.panel.Load();
    f.panel.PasteCommand();
    EXPECT_EQ(f.panel.Text6.text(), "SENDKEYS x");
    f.panel.Text6.setText("CUE 3");
    f.panel.CopyCommand();
    EXPECT_EQ(clipboard, "CUE 3");
    f.panel.TestCommand();
    EXPECT_EQ(f.runner.lines, (std::vector<std::string>{"CUE 3"}));
    EXPECT_EQ(f.panel.Text6.height(), 315);
    f.panel.CommandFieldMouseDown(false);
    EXPECT_EQ(f.panel.Text6.height(), 315);
    // The flag sets the height and does not toggle it: a second true leaves the enlarged field at
    // 1000.
    f.panel.CommandFieldMouseDown(true);
    EXPECT_EQ(f.panel.Text6.height(), 1000);
    f.panel.CommandFieldMouseDown(true);
    EXPECT_EQ(f.panel.Text6.height(), 1000);
    f.panel.CommandFieldMouseDown(false);
    EXPECT_EQ(f.panel.Text6.height(), 315);
}

// ---- CD test player ----

TEST(RecordCdPlayer, TrackFieldsComposeThePlayCommand)
{
    RecordFixture f;
    f.mem.MediaTrackCount = 6;
    f.panel.Load();
    f.panel.Text2.setText("3");
    // Typing From proposes the following track, 3 + 1, as the end. The number's leading blank goes
    // into the command too, hence two blanks after "to".
    EXPECT_EQ(f.panel.Text5.text(), " 4");
    EXPECT_EQ(f.panel.Text6.text(), "Play CDAudio from 3 to  4");
    EXPECT_EQ(f.mem.ActionCommandText, "Play CDAudio from 3 to  4");
    // The upper To button lowers To down to From + 1, the lower one raises it up to the track count.
    f.panel.Text5.setText("6");
    // Two presses are enough to get from 6 to 4. The other two show that the button stops at From
    // + 1, as the loop below does for the track count.
    for (int i = 0; i < 4; ++i)
        f.panel.StepClick(Record::Step::ToUpper);
    EXPECT_EQ(f.panel.Text5.text(), " 4");
    for (int i = 0; i < 4; ++i)
        f.panel.StepClick(Record::Step::ToLower);
    EXPECT_EQ(f.panel.Text5.text(), " 6");
    EXPECT_EQ(f.mem.CueStrings(2, 0), " 6");
    f.panel.Text2.setText("6");
    f.panel.StepClick(Record::Step::FromUp);
    EXPECT_EQ(f.panel.Text2.text(), "6") << "no track beyond the CD's";
}

TEST(RecordCdPlayer, TestPlaysTheChosenStretch)
{
    // An end equal to the start stands for one track and is raised by one, so 12 and 12 play from
    // 12 to 13. An end at the last track, 14 here, is left out of the command, and with both texts
    // empty no range is given at all.
    struct Case {
        const char* from;
        const char* to;
        const char* sent;
    } cases[] = {
        {"12", "12", "Play CDAudio from 12 to 13"},
        {"", "", "Play CDAudio"},
        {"3", "3", "Play CDAudio from 3 to  4"},
        {"3", " 5", "Play CDAudio from 3 to 5"},
        {"3", "14", "Play CDAudio from 3"},
    };
    for (const Case& c : cases) {
        RecordFixture f;
        f.mem.MediaTrackCount = 14;
        f.panel.Load();
        // Stored cues start at index 1, which leaves index 0 free for the test player's From and
        // To. TestClick takes the stretch from these entries.
        f.mem.CueStrings(1, 0) = c.from;
        f.mem.CueStrings(2, 0) = c.to;
        f.panel.TestClick();
        EXPECT_TRUE(f.panel.Command7.visible());
        EXPECT_EQ(f.media.sent, (std::vector<std::string>{c.sent}));
    }
    // The panel is not loaded here: stopping works without it. The blank at the end is part of the
    // command sent.
    RecordFixture f;
    f.panel.StopClick();
    EXPECT_EQ(f.media.sent, (std::vector<std::string>{"stop CDAudio "}));
}

TEST(RecordCdPlayer, PositionsFromTheTimerAndTheNowButtons)
{
    RecordFixture f;
    f.panel.Load();
    // The fake device hands this text back as the reply to a command, and the timer tick copies it
    // to the caption and into memory.
    f.media.position = "02:01:10:00";
    f.panel.Timer1Tick();
    EXPECT_EQ(f.panel.Label12.caption(), "02:01:10:00");
    EXPECT_EQ(f.mem.MediaPositionText, "02:01:10:00");
    f.panel.FromNowClick();
    EXPECT_EQ(f.panel.Command5.caption(), "02:01:10:00");
    EXPECT_EQ(f.panel.Text6.text(), "Play CDAudio from 02:01:10:00");
    // Written straight to memory without a tick, which shows that the button takes the last
    // remembered position and does not ask the device again.
    f.mem.MediaPositionText = "03:00:00:00";
    f.panel.ToNowClick();
    EXPECT_EQ(f.panel.Text6.text(), "Play CDAudio from 02:01:10:00 to 03:00:00:00");
    f.panel.StepClick(Record::Step::FromDown);
    EXPECT_EQ(f.panel.Command5.caption(), "02:01:10:00") << "a taken position keeps the caption";
    f.panel.Load();
    EXPECT_EQ(f.panel.NowPositionTaken, 0);
}

} // namespace

namespace {

// Whatever is typed into the fields and whichever button follows, the panel
// neither crashes nor breaks the store: times stay capped, numbers sorted.
TEST(RecordFuzz, TypedFieldsNeverBreakTheStore)
{
    // Holds what the fields treat specially: both decimal separators, exponent and signs, the
    // colon of times, and the letters of HOME, PP and CP, so that random descriptions can also run
    // into the preset questions.
    const std::string alphabet = "0123456789,.e-+: xHOMEPpC1";
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        // Unsigned arithmetic wraps by definition, so the overflow is harmless. The lowest bits of
        // such a generator repeat after a short period, which is why eight of them are dropped
        // before the remainder is taken. n must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto text = [&] {
        std::string t;
        for (std::uint32_t i = next(12); i > 0; --i)
            t += alphabet[next(std::uint32_t(alphabet.size()))];
        // One text in ten is a number beyond the range of a double, which random characters would
        // seldom produce.
        if (next(10) == 0)
            t = next(2) ? "1e999" : "-1e999";
        return t;
    };
    RecordFixture f;
    f.fill(20);
    f.mem.MediaTrackCount = 12;
    for (int round = 0; round < 3000; ++round) {
        if (round % 50 == 0)
            f.panel.Load();
        TextControl* fields[] = {&f.panel.Text4, &f.panel.Text1, &f.panel.TimeIn, &f.panel.TimeOut,
                                 &f.panel.Text3, &f.panel.Text2, &f.panel.Text5, &f.panel.Text6};
        fields[next(8)]->setText(text());
        // The cast needs the Step values to run from 0 to 11. If a button is added, the 12 has to
        // grow with it, or the new one is never pressed.
        f.panel.StepClick(Record::Step(next(12)));
        f.panel.Check1.setValue(next(2) == 1);
        f.panel.Check2.setValue(next(2) == 1);
        // Gives mode 0 or 3. The latter is a position mode, where ticking the follow-on computes a
        // wait from the gap between cues.
        f.mem.SyncType = int(next(2)) * 3;
        if (next(4) == 0)
            f.panel.TestClick();
        if (next(8) == 0) {
            // One recording can ask several questions, so six equal answers are queued: the run
            // agrees to everything or declines.
            f.prompts.answers.assign(6, next(2) ? MsgResult::Yes : MsgResult::No);
            f.panel.RecordCue();
            // The recording may have closed the panel, so it is opened again before the next round
            // types into it.
            f.panel.Load();
        }
        ASSERT_LE(LeadingNumber(f.panel.TimeIn.text()), 32767) << f.panel.TimeIn.text();
    }
    // Strictly ascending numbers rule out duplicates as well as a wrong order. The loop starts at
    // 2 because each cue is compared with the one before it.
    for (int k = 2; k <= f.mem.CueCount; ++k)
        ASSERT_LT(f.mem.CueNumbers[k - 1], f.mem.CueNumbers[k]);
    for (int k = 1; k <= f.mem.CueCount; ++k)
        ASSERT_LE(f.mem.CueTimes(1, k), 32767);
}

} // namespace
