/*
 * Drives the chaser panel against the real chaser engine and a store of ten cues, with output,
 * clock, random numbers, command runner and prompts replaced by fakes. The panel and the engine
 * work on the same ShowMemory, so a test acts on the panel and then checks both the memory and the
 * captions. The engine reports back through the views object, which passes running states and
 * refreshes on to the panel. Answers and typed inputs have to be queued before the call that asks
 * for them, and they are used up in order.
 */
#include "dmx/desk/ChaserPanel.h"
#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/ShowMemory.h"
#include "GroupRig.h"

#include <gtest/gtest.h>

using namespace stagora;

namespace {

// Closes the loop from the engine back to the panel. The panel needs the engine and the engine
// needs the views, so the views are built first and get their panel pointer afterwards.
class PanelViews : public ConsoleViews {
public:
    void ShowChaserRunning(int n, bool running) override
    {
        // The pointer is null until the rig's constructor body has run, so a call before that is
        // dropped.
        if (panel)
            panel->ShowRunning(n, running);
    }
    void WarnAndRefreshCaption() override { ++warnings; }
    void RefreshChaserForm() override
    {
        if (panel)
            panel->RefreshChaserForm();
    }
    chas* panel = nullptr;
    int warnings = 0;
};

// The store ends up with the numbers 1 to 5, 5.5 and 6 to 9 at the indices 1 to 10. From index 6
// on, number and index differ, so a test that mixes them up fails.
struct ChaserRig {
    ChaserRig()
    {
        mem.ChannelCount = 512;
        for (int k = 1; k <= 10; ++k) {
            mem.CueNumbers[k] = k == 10 ? 5.5 : k;
            mem.CueTexts[k] = "cue " + std::to_string(k);
            mem.CueTimes(1, k) = 3;
            mem.CueTimes(2, k) = 3;
            mem.CueLevels(k, k) = 200;
        }
        // 5.5 sorts between 5 and 6.
        mem.CueNumbers[6] = 5.5;
        // Replaces the provisional numbers of the first loop: indices 7 to 10 become cues 6 to 9,
        // which keeps the list sorted behind 5.5.
        for (int k = 7; k <= 10; ++k)
            mem.CueNumbers[k] = k - 1;
        mem.CueCount = 10;
        // Set before Load, so that a refresh during loading already reaches the panel.
        views.panel = &panel;
        panel.Load();
    }
    void answer(std::initializer_list<MsgResult> a) { prompts.answers.assign(a); }
    // Cue index of cue number x in this store.
    static int indexOf(double x) { return x == 5.5 ? 6 : x <= 5 ? int(x) : int(x) + 1; }

    // The order of these members matters, since they are built as declared: mem dereferences
    // memory, and the engine and the panel are handed the members above them.
    std::unique_ptr<ShowMemory> memory = std::make_unique<ShowMemory>();
    ShowMemory& mem = *memory;
    test::CountingOutput out;
    test::FakeClock clock;
    test::FakeRng rng;
    test::RecordingRunner runner;
    test::FakePrompts prompts;
    PanelViews views;
    ChaserEngine engine{mem, clock, rng, out, runner, prompts, views};
    chas panel{mem, engine, prompts, views};
};

TEST(ChaserPanel, StartCueByDropOrTyping)
{
    ChaserRig r;
    r.panel.CueListClick();
    EXPECT_EQ(r.mem.DragSource, DragCode::ChaserPanelCue);
    // List rows count from 0, so the row is the cue index less one.
    r.panel.Combo10.setListIndex(ChaserRig::indexOf(5) - 1);
    r.panel.DropOnStartCue(2);
    EXPECT_EQ(r.mem.ChaserFromCue[2], " 5");
    EXPECT_EQ(r.panel.Command4[2].caption(), "Start from Cue:  5");
    EXPECT_EQ(r.panel.Command2[2].caption(), "Until Cue:  9") << "no link: the last cue";

    // The comma is accepted as a decimal point, but a warning follows the input box.
    r.prompts.inputs = {"5,5"};
    r.panel.StartCueClick(2);
    EXPECT_EQ(r.mem.ChaserFromCue[2], "5.5");
    EXPECT_EQ(r.prompts.log[0].text, "From which Cue do you want to start Chaser 2");
    ASSERT_GE(r.prompts.log.size(), 2u);
    EXPECT_EQ(r.prompts.log[1].kind, "message") << "a warning about the decimal separator";
    EXPECT_EQ(r.panel.Label2[2].caption(), "Chaser on Stop");
}

// A typed start cue that is not in the store is named in the warning, and
// the panel and the chaser stay as they were.
TEST(ChaserPanel, AStartCueThatDoesNotExistIsNamedAndChangesNothing)
{
    ChaserRig r;
    // The box takes its second line from message 25 and its title from message 26, so both get
    // known texts here.
    r.mem.Messages[25] = "Operation cancelled: nothing has been changed.";
    r.mem.Messages[26] = "Warning";
    r.mem.ChaserFromCue[2] = "5.5";
    // Brings the captions in line with the start cue set directly in memory. Otherwise the texts
    // saved below would be out of date and any refresh would look like a change.
    r.panel.RefreshChaserForm();
    const std::string startCaption = r.panel.Command4[2].caption();
    const std::string status = r.panel.Label2[2].caption();
    const std::string until = r.panel.Command2[2].caption();
    struct Case {
        const char* typed;
        // "7,5" is named as 7.5, so the comma is converted before the cue is looked up.
        const char* named;
    } cases[] = {{"88", "Cue 88 does not exist."}, {"7,5", "Cue 7.5 does not exist."}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        r.prompts.log.clear();
        r.prompts.inputs = {k.typed};
        r.panel.StartCueClick(2);
        EXPECT_EQ(r.mem.ChaserFromCue[2], "5.5");
        EXPECT_EQ(r.panel.Command4[2].caption(), startCaption);
        EXPECT_EQ(r.panel.Label2[2].caption(), status);
        EXPECT_EQ(r.panel.Command2[2].caption(), until);
        ASSERT_FALSE(r.prompts.log.empty());
        const test::PromptRecord& box = r.prompts.log.back();
        EXPECT_EQ(box.kind, "message");
        EXPECT_EQ(box.text, std::string(k.named) + "\rOperation cancelled: nothing has been changed.");
        EXPECT_EQ(box.title, "Warning");
    }
    EXPECT_EQ(r.views.warnings, 0) << "not the bare cancellation notice";
}

TEST(ChaserPanel, UntilCueDropLinksTheEndToTheStart)
{
    ChaserRig r;
    r.mem.ChaserFromCue[1] = " 5";
    // Each cue starts with a link to cue 3, so a link that is cleared or rewritten can be told
    // from one left alone.
    for (int k = 1; k <= 10; ++k)
        r.mem.CueStrings(2, k) = " 3";
    r.panel.Combo10.setListIndex(ChaserRig::indexOf(9) - 1);
    r.answer({MsgResult::No});
    r.panel.DropOnUntilCue(1);
    EXPECT_EQ(r.mem.CueStrings(2, ChaserRig::indexOf(9)), " 3");
    r.answer({MsgResult::Yes});
    r.panel.DropOnUntilCue(1);
    EXPECT_EQ(r.prompts.log.back().title, "Warning you are going to put a link in your sequence");
    EXPECT_EQ(r.mem.CueStrings(2, ChaserRig::indexOf(9)), " 5");
    // A link inside the stretch would send the chaser away before it reaches cue 9. Those from cue
    // 5 up to the one before 9 are therefore removed, while cue 4 lies outside and keeps its own.
    for (int k = ChaserRig::indexOf(5); k < ChaserRig::indexOf(9); ++k)
        EXPECT_EQ(r.mem.CueStrings(2, k), "") << k;
    EXPECT_EQ(r.mem.CueStrings(2, ChaserRig::indexOf(4)), " 3");
    EXPECT_EQ(r.panel.Command2[1].caption(), "Until Cue:  9");
}

TEST(ChaserPanel, IntervalBoxSetsFadeTimesOrTheSlider)
{
    ChaserRig r;
    r.mem.ChaserFromCue[1] = " 5";
    // The link from cue 7 back to 5 ends the chaser there. Its stretch is 5, 5.5, 6 and 7, and
    // these four cues get the new fade times.
    r.mem.CueStrings(2, ChaserRig::indexOf(7)) = " 5";
    r.prompts.inputs = {"2"};
    // The first Yes chooses fading and the second confirms the warning that follows it.
    r.answer({MsgResult::Yes, MsgResult::Yes});
    r.panel.IntervalClick(1);
    EXPECT_EQ(r.mem.ChaserInterval[1], "FADE 2");
    EXPECT_EQ(r.panel.Command5[1].caption(), "Interval Secs. : FADE 2");
    for (int k = ChaserRig::indexOf(5); k <= ChaserRig::indexOf(7); ++k) {
        EXPECT_EQ(r.mem.CueTimes(1, k), 2) << k;
        EXPECT_EQ(r.mem.CueTimes(2, k), 2) << k;
    }
    EXPECT_EQ(r.mem.CueTimes(1, ChaserRig::indexOf(8)), 3) << "past the link";
    EXPECT_EQ(r.mem.CueTimes(1, ChaserRig::indexOf(4)), 3);

    // The next box offers the bare number; 2.5 without fading moves the slider.
    r.prompts.log.clear();
    r.prompts.inputs = {"2.5"};
    r.answer({MsgResult::No});
    r.panel.IntervalClick(1);
    EXPECT_EQ(r.prompts.log[0].text,
              "Enter interval for Chaser 1 in Seconds (0.7 = 0.7 Seconds)\r\rFor a Crossfading Chase following Cue "
              "timing Enter 0 (zero) ");
    // The slider counts tenths of a second, so 2.5 s is 25. The 30 s used next would be 300, which
    // does not fit: the interval is stored as typed and the slider stays where it was.
    EXPECT_EQ(r.panel.VScroll1[1].value(), 25);
    EXPECT_EQ(r.mem.ChaserInterval[1], " 2.5");
    r.prompts.inputs = {"30"};
    r.answer({MsgResult::No});
    r.panel.IntervalClick(1);
    EXPECT_EQ(r.panel.VScroll1[1].value(), 25) << "30 s is past the slider";
    EXPECT_EQ(r.mem.ChaserInterval[1], "30");
    struct Case {
        int value;
        const char* interval;
        const char* caption;
    } cases[] = {{0, " 0", "Interval 0: FADE"}, {7, " .7", "Interval Secs. :  .7"}, {25, " 2.5", "Interval Secs. :  2.5"}};
    for (const Case& k : cases) {
        // Moves the slider to another value first, so that the next line is a real change even if
        // it already stood there.
        r.panel.VScroll1[1].setValue(k.value == 0 ? 1 : 0);
        r.panel.VScroll1[1].setValue(k.value);
        EXPECT_EQ(r.mem.ChaserInterval[1], k.interval);
        EXPECT_EQ(r.panel.Command5[1].caption(), k.caption);
    }
}

// A decimal comma typed into the interval box is a point, with the warning
// the start cue box gives: "0,5" is half a second, not 0 (a fading chaser).
TEST(ChaserPanel, ACommaInTheIntervalIsADecimalPoint)
{
    struct Case {
        MsgResult fading;
        const char* interval;
        const char* caption;
        // Without fading the cue keeps its own 3 s. With fading, the half second is written into
        // the cue's times.
        double cueTime;
    } cases[] = {
        {MsgResult::No, " .5", "Interval Secs. :  .5", 3},
        {MsgResult::Yes, "FADE 0.5", "Interval Secs. : FADE 0.5", 0.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.interval);
        ChaserRig r;
        r.mem.ChaserFromCue[1] = " 5";
        r.prompts.inputs = {"0,5"};
        // OK to the warning, then the fading question (and Yes to its warning).
        r.answer({MsgResult::Ok, k.fading, MsgResult::Yes});
        r.panel.IntervalClick(1);
        ASSERT_GE(r.prompts.log.size(), 2u);
        EXPECT_EQ(r.prompts.log[1].text, "Only period [.] is as a valid decimal separator");
        EXPECT_EQ(r.prompts.log[1].title, "Warning!");
        EXPECT_EQ(r.mem.ChaserInterval[1], k.interval);
        EXPECT_EQ(r.panel.Command5[1].caption(), k.caption);
        EXPECT_EQ(r.mem.CueTimes(1, ChaserRig::indexOf(5)), k.cueTime);
    }
}

// An interval given by the chaser command shows on the panel as one typed
// into it does: "0,5" typed and "0,25" commanded both in the slider's form.
TEST(ChaserPanel, ACommandedIntervalShowsAsATypedOne)
{
    ChaserRig r;
    r.mem.ChaserFromCue[1] = " 5";
    r.prompts.inputs = {"0,5"};
    r.answer({MsgResult::Ok, MsgResult::No});
    r.panel.IntervalClick(1);
    EXPECT_EQ(r.panel.Command5[1].caption(), "Interval Secs. :  .5");
    r.prompts.log.clear();
    r.answer({MsgResult::Ok});
    // The command goes to the engine and not to the panel, so the caption has to be brought up to
    // date from the engine's side.
    r.engine.RunCHA("Chaser1 INT 0,25");
    EXPECT_EQ(r.mem.ChaserInterval[1], " .25");
    EXPECT_EQ(r.panel.Command5[1].caption(), "Interval Secs. :  .25");
    r.engine.RunCHA("Chaser1 INT 1,5");
    EXPECT_EQ(r.panel.Command5[1].caption(), "Interval Secs. :  1.5");
    // 1.5 s is 15 tenths, so a commanded interval moves the slider too.
    EXPECT_EQ(r.panel.VScroll1[1].value(), 15);
}

TEST(ChaserPanel, RadioStopAndClearAndRefresh)
{
    ChaserRig r;
    r.mem.ChaserFromCue[1] = " 1";
    r.mem.ChaserFromCue[3] = " 3";
    // A dimmer type above 40 makes clearing send twice, which the send count below relies on.
    r.mem.DimmerType[4] = 41;
    r.panel.ToggleChaser(1);
    EXPECT_EQ(r.panel.Command3[1].caption(), "Stop");
    EXPECT_EQ(r.mem.ChaserRunning[1], -1);
    // Leaves a level in the chaser's layer, so that stopping and clearing can be told apart: both
    // happen here, while "Refresh Screen" further down only stops.
    r.mem.ChaserLayers[1][2] = 99;
    // Ticking radio stops and clears all at once.
    const int before = r.out.sends;
    r.panel.Check5.setValue(true);
    EXPECT_EQ(r.out.sends, before + 2) << "once with types above 40 at 1, once at 0";
    EXPECT_EQ(r.mem.ChaserRunning[1], 0);
    EXPECT_EQ(r.panel.Command3[1].caption(), "Start");
    EXPECT_EQ(r.panel.Label2[1].caption(), "Chaser Stopped");
    EXPECT_EQ(r.mem.ChaserLayers[1][2], 0);
    r.panel.ToggleChaser(1);
    r.mem.ChaserLayers[1][2] = 99;
    r.panel.ToggleChaser(3);
    EXPECT_EQ(r.mem.ChaserRunning[1], 0) << "radio: chaser 1 stopped";
    EXPECT_EQ(r.mem.ChaserLayers[1][2], 0) << "and cleared";
    EXPECT_EQ(r.mem.ChaserRunning[3], -1);
    EXPECT_EQ(r.panel.Command3[3].caption(), "Stop");

    // "Refresh Screen" stops them all and leaves their levels.
    r.mem.ChaserLayers[3][5] = 77;
    r.panel.ChaserPanelCommand(0);
    EXPECT_EQ(r.mem.ChaserRunning[3], 0);
    EXPECT_EQ(r.panel.Command3[3].caption(), "Start");
    EXPECT_EQ(r.mem.ChaserLayers[3][5], 77);
    // Clicking the status line of the stopped chaser clears the levels that the refresh had left.
    r.panel.StatusLineClick(3);
    EXPECT_EQ(r.mem.ChaserLayers[3][5], 0);
}

TEST(ChaserPanel, EraseClearsTheChosenChasers)
{
    ChaserRig r;
    for (int n = 1; n <= 8; ++n) {
        r.mem.ChaserFromCue[n] = " 2";
        r.mem.ChaserInterval[n] = " 1";
        r.mem.ChaserCueRandom[n] = 1;
    }
    // The two inputs are the first and the last chaser to erase, both included.
    r.prompts.inputs = {"3", "4"};
    r.answer({MsgResult::Yes, MsgResult::Yes});
    r.panel.ChaserPanelCommand(1);
    EXPECT_EQ(r.prompts.log.back().text, "Are you really sure to erase From Chaser n.3 to Chaser n.4 ?");
    for (int n = 1; n <= 8; ++n) {
        const bool erased = n == 3 || n == 4;
        EXPECT_EQ(r.mem.ChaserFromCue[n], erased ? "" : " 2") << n;
        EXPECT_EQ(r.mem.ChaserCueRandom[n], erased ? 0 : 1) << n;
    }
    EXPECT_EQ(r.panel.Command5[3].caption(), "Interval Secs. : ");
}

// A fade chaser half way (FadeStep 13 of 26 a second) from cue 5 to cue 6
// with an in time of 1 s.
TEST(ChaserPanel, StatusLinesFollowTheFade)
{
    ChaserRig r;
    r.mem.ChaserRunning[2] = -1;
    r.mem.ChaserCurrentCue[2] = 5;
    // The memory holds cue indices and the labels show cue numbers: index 7 is cue 6. With 13 of
    // 26 steps done, 0.5 of the 1 s has passed.
    r.mem.ChaserNextCue[2] = 7; // cue 6
    r.mem.CueTimes(1, 7) = 1;
    r.mem.ChaserFadeStep[2] = 13;
    r.panel.ChaserStatusTick();
    EXPECT_EQ(r.panel.Label4[2].caption(), "In 0.5/1  Cue  6");
    EXPECT_EQ(r.panel.Label2[2].caption(), "Out 0.5/1 Cue  5");
    EXPECT_EQ(r.panel.Label2[1].caption(), "Chaser Stopped") << "stopped chasers are not touched";
}

TEST(ChaserPanel, TheCueListHasALinePerCue)
{
    ChaserRig r;
    ASSERT_EQ(r.panel.Combo10.items().size(), 10u);
    // Row 5 is index 6, the cue with number 5.5. Its description counts by index and so reads "cue
    // 6".
    EXPECT_EQ(r.panel.Combo10.items()[5].substr(0, 14), " 5.5  cue 6 In");
}

} // namespace
