// The Moving Light Window's toolbar: its numbering, the corner buttons and
// their enabled state, home position, lamp on and reset held on the clock,
// and the copy of the fixture's levels into neighbouring cues.

#include "VozadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagora {
namespace {

// Adds cues, a pad size and timer steps to the base setup. Tests first describe fixtures with
// define, then call showOnPad, set levels in Preset A, queue the answers to expected questions and
// click a toolbar entry by its number.
class VozadToolbarTest : public VozadTest {
protected:
    void SetUp() override
    {
        VozadTest::SetUp();
        // Cues count from 1 but the list position from 0, so cue 3 is position 2 and selected = 0
        // gives -1, no selection. The lambda reads the member at call time, so a test can change
        // selected between clicks.
        ml.PresetAListPosition = [this] { return selected - 1; };
    }
    // Call it after define, since the rebuild comes first and fixture n is shown from its result.
    // Corner coordinates are then in units of the W x H pad.
    void showOnPad(long n, long W = 7200, long H = 6000)
    {
        rebuild();
        show(n);
        ml.padWidth = W;
        ml.padHeight = H;
    }
    // Looks the fixture up on each call, so after a switch it follows the new current fixture.
    scanner& shown() { return m.Fixtures[m.CurrentFixture]; }
    void cue(long k, const std::string& text)
    {
        // The count only grows: calling cue again with a used number renames that cue, and cue(4,
        // ...) on an empty list makes four cues, the first three without a text from here.
        m.CueCount = std::max<int>(m.CueCount, int(k));
        m.CueTexts[k] = text;
        m.CueNumbers[k] = double(k);
    }
    // The clock moves on and the console's timer runs.
    void after(double seconds)
    {
        // Time alone changes nothing; steps that are due run in the tick. Each call gives exactly
        // one tick, however far the clock jumps.
        clock.advance(seconds);
        ml.CommandStepsTick();
    }
    long selected = 0; // the cue selected in Preset A's list, 0 none
};

// Checks the numbering from both sides: 23 buttons, 5 placeholders and 8 separators make 36
// entries. Placeholders use up an index but are invisible, so the fifth and sixth visible buttons
// are entries 9 and 10.
TEST_F(VozadToolbarTest, PlaceholdersKeepTheCornerButtonsFifthAndSixth)
{
    std::vector<int> visible;
    for (int i = 1; i <= Vozad::kToolbarButtons; ++i) {
        const ToolbarEntry kind = ToolbarEntryKind(i);
        EXPECT_EQ(ml.Toolbar2[std::size_t(i)].visible, kind != ToolbarEntry::Placeholder) << i;
        if (kind == ToolbarEntry::Button)
            visible.push_back(i);
    }
    // Stops the test here on a wrong count, because the next lines index into the vector.
    ASSERT_EQ(visible.size(), 23u);
    EXPECT_EQ(visible[4], 9);
    EXPECT_EQ(visible[5], 10);
    for (int i : {5, 6, 7, 19, 20})
        EXPECT_EQ(ToolbarEntryKind(i), ToolbarEntry::Placeholder) << i;
    for (int i : {8, 11, 16, 21, 24, 26, 30, 34})
        EXPECT_EQ(ToolbarEntryKind(i), ToolbarEntry::Separator) << i;

    // Separators, placeholders and other indexes raise nothing.
    define(1, {"PAN", "TILT", "DIMMER"});
    showOnPad(1);
    // Forgets what showing the fixture recorded, so the empty check below speaks for the clicks
    // alone.
    views.calls.clear();
    for (int i : {0, 5, 6, 7, 8, 11, 16, 19, 20, 21, 24, 26, 30, 34, 37, -1})
        ml.MovingLightToolbarClick(i);
    EXPECT_TRUE(views.calls.empty());
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_EQ(shown().Zoom, 0);
    // Entry 35 shows the Frames window; 36 only begins a drag.
    ml.MovingLightToolbarClick(35);
    ml.MovingLightToolbarClick(36);
    EXPECT_EQ(views.calls, (Strings{"ShowFramesWindow"}));
}

// The enabled state of entries 9 and 10 belongs to the toolbar, not to a fixture: entries 2 and 3
// switch it off, and neither entry 4 nor a change of fixture brings it back. Entry 1 does.
TEST_F(VozadToolbarTest, OnlyFullRangeEnablesTheCornersAgain)
{
    define(1, {"PAN", "TILT", "DIMMER"});
    define(4, {"PAN", "TILT", "DIMMER"});
    showOnPad(1);
    ml.MovingLightToolbarClick(1);
    ml.MovingLightToolbarClick(4);
    EXPECT_TRUE(ml.Toolbar2[9].enabled && ml.Toolbar2[10].enabled) << "absolute arrows keep them";
    for (int button : {2, 3}) {
        // Each round starts from full range, so the disabled state seen below comes from this
        // round's button and not from the one before.
        ml.MovingLightToolbarClick(1);
        ml.MovingLightToolbarClick(button);
        EXPECT_FALSE(ml.Toolbar2[9].enabled || ml.Toolbar2[10].enabled) << button;
        ml.MovingLightToolbarClick(4);
        EXPECT_FALSE(ml.Toolbar2[9].enabled || ml.Toolbar2[10].enabled) << button;
    }
    // Another fixture in the full-range view shows them, still disabled.
    ml.FixtureButtonClick(3);
    EXPECT_EQ(shown().Zoom, 0);
    EXPECT_TRUE(ml.Toolbar2[9].visible && ml.Toolbar2[10].visible);
    EXPECT_FALSE(ml.Toolbar2[9].enabled || ml.Toolbar2[10].enabled);
    ml.MovingLightToolbarClick(1);
    EXPECT_TRUE(ml.Toolbar2[9].enabled && ml.Toolbar2[10].enabled);

    // Zoom stores the centre again though the view is zoom already.
    m.PresetA[4] = 10;
    // The centre is the fixture's pan and tilt level in Preset A, channels 4 and 5 here. The first
    // click stores pan 10; the second, with the view already in zoom, must replace it with 20 and
    // 30.
    ml.MovingLightToolbarClick(3);
    EXPECT_EQ(m.ZoomCentrePan, 10);
    m.PresetA[4] = 20;
    m.PresetA[5] = 30;
    ml.MovingLightToolbarClick(3);
    EXPECT_EQ(m.ZoomCentrePan, 20);
    EXPECT_EQ(m.ZoomCentreTilt, 30);
}

// A coordinate is level * pad size / 256: pan 64 gives 64 * 7200 / 256 = 1800, and level 1 gives
// 28 and 23 with the fraction dropped. An inverted label measures from the other edge, so PANI at
// 64 gives 7200 - 1800 = 5400.
TEST_F(VozadToolbarTest, CornersComeFromTheCoarseLevelsMirroredByThePanMode)
{
    struct Case {
        std::vector<std::string> labels;
        int pan, tilt;
        long x, y;
    };
    // Pad 7200 x 6000: level 128 is the middle, 64 a quarter.
    const std::vector<Case> cases = {
        Case{{"PAN", "TILT"}, 128, 64, 3600, 1500},  Case{{"PANI", "TILT"}, 128, 64, 3600, 1500},
        Case{{"PANI", "TILT"}, 64, 64, 5400, 1500},  Case{{"PAN", "TILTI"}, 64, 64, 1800, 4500},
        Case{{"PANI", "TILTI"}, 64, 64, 5400, 4500}, Case{{"PAN", "TILT"}, 1, 1, 28, 23},
        Case{{"PAN+", "fine", "TILT+", "fine"}, 64, 128, 1800, 3000}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Ten channels apart, the fixtures can't overlap, as the longest has four. Each round adds
        // one behind the others, so case i is fixture i + 1.
        const long first = 20 + 10 * long(i);
        define(first, c.labels);
        showOnPad(long(i) + 1);
        // Tilt is the second channel of an 8-bit fixture but the third of a 16-bit one, so its
        // address is taken from the fixture.
        const long tilt = shown().TiltAdr;
        m.PresetA[first] = c.pan;
        m.PresetA[tilt] = c.tilt;
        // Without this condition the writes would hit an 8-bit fixture's tilt channel, which is
        // first + 1, and spoil the case.
        if (shown().PanMode < 10) {
            // The fine channels of a 16-bit fixture do not count.
            m.PresetA[first + 1] = 255;
            m.PresetA[tilt + 1] = 255;
        }
        prompts.answers = {MsgResult::Yes};
        ml.MovingLightToolbarClick(9);
        EXPECT_EQ(shown().RangeAX, c.x) << i;
        EXPECT_EQ(shown().RangeAY, c.y) << i;
        // The corner is kept twice, in the fixture and under its first channel; both copies must
        // agree.
        EXPECT_EQ(m.ChannelRangeAX[first], c.x) << i;
        EXPECT_EQ(m.ChannelRangeAY[first], c.y) << i;
    }
    EXPECT_EQ(prompts.log.back().title, "Moving Light Range Selection - Select Top-Left corner");
    EXPECT_EQ(prompts.log.back().text, "Do you really want to set this position as the Top-Left corner of your range?");
}

// Follows one pair of corners through three stored positions. Setting the top-left corner may
// leave the pair crossed; setting the bottom-right one sorts it, x and y separately.
TEST_F(VozadToolbarTest, OnlyTheBottomRightCornerPutsTheCornersInOrder)
{
    define(20, {"PAN", "TILT"});
    showOnPad(1);
    m.PresetA[20] = 64;
    m.PresetA[21] = 64;
    prompts.answers = {MsgResult::Yes};
    ml.MovingLightToolbarClick(10);
    EXPECT_EQ(prompts.log.back().title, "Moving Light Range Selection - Select Bottom-Right corner");
    // Top-left to the right of and below the stored bottom-right: stored as it is.
    m.PresetA[20] = 192;
    m.PresetA[21] = 128;
    prompts.answers = {MsgResult::Yes};
    ml.MovingLightToolbarClick(9);
    EXPECT_EQ(shown().RangeAX, 5400);
    EXPECT_EQ(shown().RangeAY, 3000);
    EXPECT_EQ(shown().RangeBX, 1800);
    EXPECT_EQ(shown().RangeBY, 1500);
    // No changes nothing.
    prompts.answers = {MsgResult::No};
    // Pan 0 would give x = 0, so an unchanged 1800 shows that the answer No was respected.
    m.PresetA[20] = 0;
    ml.MovingLightToolbarClick(10);
    EXPECT_EQ(shown().RangeBX, 1800);
    // The bottom-right corner sorts each axis; all four go to the first channel.
    m.PresetA[20] = 32;
    m.PresetA[21] = 255;
    prompts.answers = {MsgResult::Yes};
    // The new corner is 32 * 7200 / 256 = 900 and 255 * 6000 / 256 = 5976. On x, 5400 and 900
    // change places; on y, 3000 and 5976 are in order already and stay.
    ml.MovingLightToolbarClick(10);
    EXPECT_EQ(shown().RangeAX, 900);
    EXPECT_EQ(shown().RangeBX, 5400);
    EXPECT_EQ(shown().RangeAY, 3000);
    EXPECT_EQ(shown().RangeBY, 5976);
    EXPECT_EQ(m.ChannelRangeAX[20], 900);
    EXPECT_EQ(m.ChannelRangeBX[20], 5400);
    EXPECT_EQ(m.ChannelRangeAY[20], 3000);
    EXPECT_EQ(m.ChannelRangeBY[20], 5976);
}

// A home cue is found by the start of its text, ignoring case and leading blanks, and the lowest
// cue number wins: " home 1" in cue 2 beats "HOME" in cue 3.
TEST_F(VozadToolbarTest, HomeTakesTheFirstHomeCueOnEveryChannel)
{
    define(20, {"PAN", "TILT", "DIMMER"});
    define(30, {"PAN", "TILT", "DIMMER"});
    showOnPad(1);
    cue(1, "Scene");
    cue(2, " home 1");
    cue(3, "HOME");
    for (long c = 20; c <= 32; ++c) {
        // Cue 2 holds each channel's own number and cue 3 holds 99 throughout, so a level tells
        // which cue and channel it came from.
        m.CueLevels(c, 2) = Integer(c);
        m.CueLevels(c, 3) = 99;
    }
    // Channel 22's slider holds the home level already; its Preset A does not.
    m.PresetA[22] = 22;
    // Brings the slider to 22 before Preset A is set to 5. Home then moves the slider nowhere, so
    // code relying on a slider change alone would leave channel 22 at 5.
    ml.attiva2();
    m.PresetA[22] = 5;
    m.ChannelMarks[30] = m.ChannelMarks[31] = m.ChannelMarks[32] = 2;
    // With this box on, levels would spread to the marked channels 30 to 32. Home has to clear it
    // first, which is why channel 30 is still 0 below.
    ml.Check1.setValue(true);
    views.calls.clear();
    output.sends = 0;
    ml.MovingLightToolbarClick(27);
    EXPECT_FALSE(ml.Check1.value());
    EXPECT_EQ(views.count("HideSelectionWindow"), 1);
    EXPECT_EQ(m.PresetA[20], 20);
    EXPECT_EQ(m.PresetA[21], 21);
    EXPECT_EQ(m.PresetA[22], 22);
    EXPECT_EQ(sent(22), 22);
    EXPECT_GE(output.sends, 3) << "every channel is sent";
    EXPECT_EQ(m.PresetA[30], 0) << "the selected fixtures are left alone";

    // "HOMEx" counts; without a home cue the message.
    cue(2, "Scene 2");
    cue(3, "HOMEx");
    ml.MovingLightToolbarClick(27);
    EXPECT_EQ(m.PresetA[20], 99);
    cue(3, "Scene 3");
    ml.MovingLightToolbarClick(27);
    ASSERT_FALSE(prompts.log.empty());
    EXPECT_EQ(prompts.log.back().title, "Home Position Cue not defined");
    EXPECT_EQ(m.PresetA[20], 99);
}

// Timeline: channel 20 is held at 230 for 0.5 s, then channel 21 at 250 for 3.1 s, then channel 23
// for another 3.1 s. Control channels are found by label, whatever the case or leading blank, so "
// control 2" counts and PAN is passed over.
TEST_F(VozadToolbarTest, LampOnHoldsTheFirstChannelThenEachControlChannel)
{
    define(20, {"DIMMER", "CONTROL", "PAN", " control 2"});
    for (long c = 20; c <= 23; ++c)
        m.ChannelManufacturers[c] = "Vari*Lite";
    m.PresetA[20] = 40;
    m.PresetA[21] = 7;
    m.PresetA[23] = 9;
    showOnPad(1);
    ml.manda();
    prompts.answers = {MsgResult::Yes};
    ml.MovingLightToolbarClick(28);
    EXPECT_EQ(prompts.log.back().title, "Warning!!! Are you sure to give the Lamp On command?");
    EXPECT_EQ(sent(20), 230);
    EXPECT_EQ(ml.row(1)->HScroll1.value(), 230);
    // The two steps, 0.49 and 0.02 s, enclose the 0.5 s limit from both sides. The 3.0 and 0.11 s
    // further down do the same for 3.1 s.
    after(0.49);
    EXPECT_EQ(sent(20), 230);
    after(0.02);
    // The first channel back, then the first "CONTROL" channel at once.
    EXPECT_EQ(m.PresetA[20], 40);
    EXPECT_EQ(sent(21), 250);
    EXPECT_EQ(m.PresetA[21], 7) << "restored before the hold";
    after(3.0);
    EXPECT_EQ(sent(21), 250) << "the output keeps the lamp-on value";
    EXPECT_EQ(sent(23), 9);
    after(0.11);
    EXPECT_EQ(sent(23), 250) << "the second control channel after 3.1 s";
    EXPECT_EQ(sent(21), 7);
    EXPECT_TRUE(ml.CommandStepsRunning()) << "the last hold";
    // Preset A has its 9 back, but nothing is sent when the last hold ends, so the output stays at
    // 250 until something else sends.
    after(3.2);
    EXPECT_FALSE(ml.CommandStepsRunning());
    EXPECT_EQ(m.PresetA[23], 9);
    EXPECT_EQ(sent(23), 250);
}

// Runs like lamp on with 210 and 85, but the control channel keeps 85 in Preset A too during the
// hold, and its old level is restored and sent at the end. "VARI*L" shows that a shortened maker
// is enough.
TEST_F(VozadToolbarTest, ResetRestoresTheControlChannelAfterItsHoldAndSends)
{
    define(20, {"DIMMER", "CONTROL"});
    for (long c = 20; c <= 21; ++c)
        m.ChannelManufacturers[c] = "VARI*L";
    m.PresetA[21] = 7;
    showOnPad(1);
    ml.manda();
    prompts.answers = {MsgResult::Yes};
    ml.MovingLightToolbarClick(29);
    EXPECT_EQ(sent(20), 210);
    after(0.5);
    EXPECT_EQ(sent(20), 0);
    EXPECT_EQ(sent(21), 85);
    EXPECT_EQ(m.PresetA[21], 85);
    after(3.09);
    EXPECT_EQ(sent(21), 85);
    after(0.02);
    EXPECT_EQ(m.PresetA[21], 7);
    EXPECT_EQ(sent(21), 7);
    EXPECT_FALSE(ml.CommandStepsRunning());
}

TEST_F(VozadToolbarTest, LampCommandsKnowTheirMakersAndReachTheSelected)
{
    // A blank before the maker: not compatible.
    define(20, {"DIMMER", "CONTROL"});
    define(30, {"DIMMER"});
    m.ChannelManufacturers[20] = " Halden";
    showOnPad(1);
    ml.MovingLightToolbarClick(28);
    // One entry means that only the message appeared: an incompatible maker is turned down before
    // the question is asked.
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].title, "This function gives the Lamp On Command only to Halden And Vari*Lite Fixtures ");
    ml.MovingLightToolbarClick(29);
    EXPECT_EQ(prompts.log.back().title, "This function gives a reset only to Halden And Vari*Lite Fixtures ");
    EXPECT_FALSE(ml.CommandStepsRunning());
    EXPECT_EQ(m.PresetA[20], 0);

    // A Halden fixture's "CONTROL" channel gets nothing; No does nothing.
    m.ChannelManufacturers[20] = m.ChannelManufacturers[21] = "HALDEN";
    prompts.answers = {MsgResult::No};
    ml.MovingLightToolbarClick(28);
    EXPECT_FALSE(ml.CommandStepsRunning());
    EXPECT_EQ(m.PresetA[20], 0);

    // "All Selected Scanners" carries the first channel to the selected fixture.
    m.ChannelMarks[30] = 2;
    // Channel 30 has no maker of its own here and still follows channel 20, to 230 and back to 0.
    // Unlike home, the command leaves the box on.
    ml.Check1.setValue(true);
    prompts.answers = {MsgResult::Yes};
    ml.MovingLightToolbarClick(28);
    EXPECT_EQ(m.PresetA[30], 230);
    EXPECT_EQ(sent(21), 0);
    after(0.5);
    EXPECT_EQ(m.PresetA[30], 0);
    EXPECT_EQ(sent(21), 0);
    EXPECT_FALSE(ml.CommandStepsRunning()) << "no control step for Halden";
    EXPECT_TRUE(ml.Check1.value());
}

// Entry 31 copies the shown fixture's Preset A levels into cues before the selected one, 33 into
// cues after it and 32 both ways.
class NeighbourCuesTest : public VozadToolbarTest {
protected:
    // Fixture 1: DIM, PAN, TILT at 20..22; Preset A 100, 110, 120.
    void SetUp() override
    {
        VozadToolbarTest::SetUp();
        define(20, {"DIM", "PAN", "TILT"});
        m.PresetA[20] = 100;
        m.PresetA[21] = 110;
        m.PresetA[22] = 120;
        showOnPad(1);
    }
    // The cues (1..) whose fixture channels were written: PAN holds 110.
    std::vector<long> written()
    {
        // Looks at PAN because the intensity is written as 0 and can't be told from an untouched
        // cue. Clear channel 21 before a second copy, or old hits count again.
        std::vector<long> k;
        for (long c = 1; c <= m.CueCount; ++c)
            if (m.CueLevels(21, c) == 110)
                k.push_back(c);
        return k;
    }
    void copy(int button)
    {
        // The second Yes is for the warning about lit neighbours, which doesn't come up in every
        // copy.
        prompts.answers = {MsgResult::Yes, MsgResult::Yes};
        ml.MovingLightToolbarClick(button);
    }
};

// From cue 3 backwards, cue 2 is written in each case. If its text starts with NOLIGHT the walk
// goes on to cue 1, writes it and ends there; a leading blank makes it an ordinary cue, so only 2
// is written.
TEST_F(NeighbourCuesTest, AWalkRunsThroughNolightCuesToTheFirstOtherCue)
{
    struct Case {
        const char* second;
        std::vector<long> written;
    };
    for (const Case& c : {Case{"NOLIGHT", {1, 2}}, Case{"nolight x", {1, 2}}, Case{" NOLIGHT", {2}}}) {
        for (long k = 1; k <= 3; ++k)
            for (long ch = 20; ch <= 22; ++ch)
                m.CueLevels(ch, k) = 0;
        cue(1, "A");
        cue(2, c.second);
        cue(3, "C");
        selected = 3;
        copy(31);
        EXPECT_EQ(written(), c.written) << c.second;
    }
    EXPECT_EQ(prompts.log.front().text,
              "Do you want to put all the parameters of Moving Light:" + m.Fixtures[1].Name +
                  "\r with intensity at 0% BEFORE Cue No.  3 Text: C ");
    // The intensity channel goes in at 0.
    EXPECT_EQ(m.CueLevels(20, 2), 0);
    EXPECT_EQ(m.CueLevels(22, 2), 120);
}

// Cues 5 to 110 would carry the walk to the end of the list; the limit ends it at 5 + 99 = 104.
TEST_F(NeighbourCuesTest, AWalkStopsAfterAHundredCues)
{
    cue(4, "D");
    for (long k = 5; k <= 110; ++k)
        cue(k, "NOLIGHT");
    selected = 4;
    copy(33);
    const std::vector<long> w = written();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front(), 5);
    EXPECT_EQ(w.back(), 104);
    EXPECT_EQ(w.size(), 100u);

    // Before and after from the first cue: forward only.
    for (long k = 1; k <= 110; ++k)
        m.CueLevels(21, k) = 0;
    cue(1, "A");
    cue(2, "NOLIGHT");
    cue(3, "C");
    selected = 1;
    copy(32);
    EXPECT_EQ(written(), (std::vector<long>{2, 3}));
}

// The warning looks at two cues on each side, whether or not the walk reaches them. Level 128
// reads 050, 255 reads 0FL.
TEST_F(NeighbourCuesTest, ALitNeighbourAsksFirstAndNoWritesNothing)
{
    cue(1, "A");
    cue(2, "B");
    cue(3, "C");
    m.CueLevels(20, 1) = 0;
    m.CueLevels(20, 2) = 128;
    selected = 3;
    prompts.answers = {MsgResult::Yes, MsgResult::No};
    ml.MovingLightToolbarClick(31);
    ASSERT_EQ(prompts.log.size(), 2u);
    EXPECT_EQ(prompts.log[1].title, "WARNING");
    EXPECT_EQ(prompts.log[1].text, "Your " + m.Fixtures[1].Name.substr(0, 9) +
                                       "\r\r has intensity at 0% in Cue No.  1 Text: A\r\r"
                                       "and  has intensity at 050% in Cue No.  2 Text: B\r\rContinue anyway?");
    EXPECT_TRUE(written().empty());

    // Both directions: one line break after S - 2 and S + 1; cues outside the list no line.
    cue(4, "D");
    // Cue 4 is the only lit one and brings up the warning, though the walk forward ends at cue 3.
    m.CueLevels(20, 4) = 255;
    selected = 2;
    prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    ml.MovingLightToolbarClick(32);
    EXPECT_EQ(prompts.log.back().text, "Your " + m.Fixtures[1].Name.substr(0, 9) +
                                           "\r\r has intensity at 0% in Cue No.  1 Text: A\r\r"
                                           "and  has intensity at 0% in Cue No.  3 Text: C\r"
                                           "and  has intensity at 0FL% in Cue No.  4 Text: D\r\rContinue anyway?");
    EXPECT_EQ(written(), (std::vector<long>{1, 3}));
}

// Labels starting with INT, after blanks and in either case, go into the cue as 0, while Preset A
// keeps 77. Texts, times and channels outside the fixture must survive the copy.
TEST_F(NeighbourCuesTest, IntensityLabelsAndWhatElseStaysAsItWas)
{
    define(20, {" int", "INTENSITY", "PINT", "PAN"});
    m.PresetA[23] = 110;
    m.PresetA[20] = m.PresetA[21] = m.PresetA[22] = 77;
    showOnPad(1);
    cue(1, "A");
    cue(2, "B");
    m.CueTimes(1, 1) = 3;
    m.CueStrings(1, 1) = "CUE 5";
    m.CueLevels(40, 1) = 9;
    selected = 2;
    copy(31);
    EXPECT_EQ(m.CueLevels(20, 1), 0);
    EXPECT_EQ(m.CueLevels(21, 1), 0);
    EXPECT_EQ(m.CueLevels(22, 1), 77) << "PINT is no intensity channel";
    EXPECT_EQ(m.CueLevels(23, 1), 110);
    EXPECT_EQ(m.CueLevels(40, 1), 9);
    EXPECT_EQ(m.CueNumbers[1], 1);
    EXPECT_EQ(m.CueTexts[1], "A");
    EXPECT_EQ(m.CueTimes(1, 1), 3);
    EXPECT_EQ(m.CueStrings(1, 1), "CUE 5");
    EXPECT_EQ(m.PresetA[20], 77);

    // No cue selected: the question names none, and Yes changes nothing.
    selected = 0;
    // Takes out the 110 of the first copy, so that a write without a selected cue would show.
    m.CueLevels(23, 1) = 0;
    copy(31);
    EXPECT_EQ(prompts.log.back().text, "Do you want to put all the parameters of Moving Light:" + m.Fixtures[1].Name +
                                           "\r with intensity at 0% BEFORE Cue No. ");
    EXPECT_EQ(m.CueLevels(23, 1), 0);
}

} // namespace
} // namespace stagora
