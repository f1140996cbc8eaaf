// The movement macro generator on the running console: the pulse runs it,
// cues and groups capture and restore it, "No Macro" primes the external
// layer through the engine, and the window offscreen.

#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/cues/Record.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/fixtures/PatchCommands.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/mltools/MovementMacro.h"
#include "dmx/mltools/ui/MovementMacroWindow.h"
#include "dmx/movinglight/Vozad.h"
#include "shell/console/StartedConsole.h"
#include "shell/console/WindowRig.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace stagora {
namespace {

// The demo show's fixture 1: an 8-bit wash with pan 33 and tilt 34.
constexpr long kPan = 33, kTilt = 34;

// Fills a cue's macro settings: entries 1 to 200 flag the fixtures taking part, here fixture 1
// alone, and the later ones hold the slider values, the type in 219 and the direction in 220.
void StoreMovement(ShowMemory& m, int cue, int type)
{
    for (int j = 1; j <= 200; ++j)
        m.CueMacroParameters(j, cue) = j == 1 ? 1 : 0;
    m.CueMacroParameters(201, cue) = 100; // pan amplitude
    m.CueMacroParameters(202, cue) = 50;
    m.CueMacroParameters(203, cue) = 100; // speed
    m.CueMacroParameters(219, cue) = Integer(type);
    m.CueMacroParameters(220, cue) = 0;
}

TEST(MovementMacroConsole, APlayedCueRunsTheMovementOnThePulse)
{
    test::StartedConsole c;
    ShowMemory& m = c.mem();
    Gener& gen = c.console().movementMacro();
    ASSERT_GE(m.FixtureCount, 1);
    ASSERT_EQ(m.Fixtures[1].PanAdr, kPan);
    // The movement swings around these Preset A levels, so the expected positions below are
    // offsets from 128.
    m.PresetA[kPan] = m.PresetA[kTilt] = 128;
    // Only 200 fixtures have a flag in the cue, so applying it must not touch the selection of
    // number 201.
    m.Fixtures[201].Selected = -1;
    StoreMovement(m, 2, Gener::Ellipse);
    m.CurrentCue = 2;
    c.console().cues().ApplyCueEffects();
    EXPECT_TRUE(gen.Timer1.Enabled);
    EXPECT_EQ(gen.Combo1.listIndex(), Gener::Ellipse);
    EXPECT_NE(m.Fixtures[1].Selected, 0);
    EXPECT_NE(m.Fixtures[201].Selected, 0) << "fixtures above 200 keep their selection";
    EXPECT_FALSE(gen.Loaded()) << "the window stays closed";

    // The first tick at the next pulse: angle 0.25 at speed 100.
    c.runFor(0.001);
    EXPECT_DOUBLE_EQ(gen.Ang, 100);
    // Pan is 128 + 100 * cos(0.25) = 224.9 and tilt is 128 + 50 * sin(0.25) = 140.4, which round
    // to 225 and 140.
    EXPECT_EQ(m.ExternalLayer[kPan], 225);
    EXPECT_EQ(m.ExternalLayer[kTilt], 140);
    c.runFor(0.4);
    // 0.4 s holds ten ticks of 100 each on top of the first 100. The tolerance of 100 allows for
    // one tick falling on either side of the boundary.
    EXPECT_NEAR(gen.Ang, 1100, 100) << "one tick every 40 ms";

    // A cue recorded with "No Macro" stops it when played.
    StoreMovement(m, 3, Gener::NoMacro);
    // Type 20 makes pan a last-change-wins channel and type 0 makes tilt highest-level-wins, so
    // the two show both ways in which "No Macro" treats the external layer.
    m.DimmerType[kPan] = 20;
    m.DimmerType[kTilt] = 0;
    c.console().output().SendOutput();
    const int panOnStage = m.ExternalMap[kOutputBlock + kPan - 1];
    const Long panInLayer = m.ExternalLayer[kPan];
    ASSERT_EQ(panOnStage, panInLayer) << "the movement moved pan last";
    // The two layers have to differ here; with equal levels, a pan that fell back to the cue's
    // level would look the same as one that was held.
    ASSERT_NE(panOnStage, m.OutputLayer[kPan]);
    m.CurrentCue = 3;
    c.console().cues().ApplyCueEffects();
    EXPECT_FALSE(gen.Timer1.Enabled);
    EXPECT_EQ(gen.Combo1.listIndex(), Gener::NoMacro);
    EXPECT_EQ(m.ExternalLayer[kPan], panInLayer) << "last-change channels keep their level";
    EXPECT_EQ(m.ExternalMap[kOutputBlock + kPan - 1], panOnStage) << "pan stays where the movement left it";
    // On a highest-level-wins channel a level left behind would go on competing with the cue, so
    // it is cleared.
    EXPECT_EQ(m.ExternalLayer[kTilt], 0);
    const double stopped = gen.Ang;
    // 0.2 s would hold five more ticks if the timer were still running.
    c.runFor(0.2);
    EXPECT_EQ(gen.Ang, stopped);
}

TEST(MovementMacroConsole, PrimedLevelsLeaveChannelsThatTurnHighestLevelWins)
{
    test::StartedConsole c;
    ShowMemory& m = c.mem();
    Gener& gen = c.console().movementMacro();
    // Reads what goes out for a channel from its slot in the output block, where channel 1 is at
    // the block's start.
    auto level = [&m](long ch) { return int(m.ExternalMap[kOutputBlock + ch - 1]); };
    // A last-change channel of no fixture: the fixtures' patch leaves it alone.
    long spare = 0;
    // Searches down from the highest channel and takes the first one outside the channel range of
    // each patched fixture; 0 is left if there is none.
    for (long ch = m.ChannelCount; ch >= 1 && spare == 0; --ch) {
        bool inFixture = false;
        for (long i = 1; i <= m.FixtureCount; ++i)
            inFixture = inFixture || (ch >= m.Fixtures[i].FirstChan && ch <= m.Fixtures[i].LastChan);
        if (!inFixture)
            spare = ch;
    }
    ASSERT_GT(spare, 0);
    for (long ch : {kPan, kTilt, spare}) {
        // The channels must be patched one to one, because level() looks at the output slot with
        // the channel's own number.
        ASSERT_EQ(m.PatchChannel[ch], ch);
        m.DimmerType[ch] = 20;
    }
    // A movement ran and left these levels; "No Macro" then holds the moving
    // channels where they stand.
    gen.Combo1.setListIndex(Gener::Ellipse);
    m.ExternalLayer[kPan] = 200;
    m.ExternalLayer[kTilt] = 90;
    m.ExternalLayer[spare] = 150;
    gen.Combo1.setListIndex(Gener::NoMacro);
    ASSERT_EQ(m.ExternalLayer[kPan], 200);
    ASSERT_EQ(m.ExternalLayer[spare], 150);

    // "Patch all Intelligent Fixtures in HTP", then a cue with every level at 0.
    c.rig->prompts.answers = {MsgResult::Yes};
    c.console().patchCommands().PatchMenuClick(11);
    ASSERT_EQ(m.DimmerType[kPan], 10);
    // Tells a held level from one written later: the release may drop only levels that are still
    // the ones the macro left, so this 60 has to survive.
    m.ExternalLayer[kTilt] = 60; // written over since: no longer a primed level
    for (long ch : {kPan, kTilt, spare})
        m.OutputLayer[ch] = 0;
    // The cue's levels are 0, so anything still above 0 on stage after this mix comes from the
    // external layer.
    c.console().output().SendOutput();
    EXPECT_EQ(m.ExternalLayer[kPan], 0);
    EXPECT_EQ(level(kPan), 0) << "no longer held at the macro's level";
    EXPECT_EQ(level(kTilt), 60);
    EXPECT_EQ(m.ExternalLayer[spare], 150) << "still last change wins: still held";

    // "Set Patch Default" turns the last one highest-level-wins too.
    c.rig->prompts.answers = {MsgResult::Yes};
    // The same channel is entered twice, so the range being reset is this one channel.
    c.rig->prompts.inputs = {std::to_string(spare), std::to_string(spare)};
    c.console().patchCommands().PatchMenuClick(5);
    ASSERT_EQ(m.DimmerType[spare], 0);
    EXPECT_EQ(m.ExternalLayer[spare], 0);
    EXPECT_EQ(level(spare), 0);
}

TEST(MovementMacroConsole, RecordingAndGroupsCaptureTheSettings)
{
    test::StartedConsole c;
    ShowMemory& m = c.mem();
    Gener& gen = c.console().movementMacro();
    Record& rec = c.console().recordPanel();
    m.CurrentFixture = 1;
    // The fixture on show and the selected fixture are different on purpose, so the recorded flags
    // reveal which of the two was used.
    m.Fixtures[1].Selected = 0;
    m.Fixtures[2].Selected = -1;
    gen.HScroll1[1].setValue(40); // behind "No Macro": not recorded

    // Records Preset A under the number typed and returns the resulting current cue, which is the
    // index into the macro table; the typed number is not used for that.
    auto record = [&](const char* number) {
        m.RecordTarget = -1;
        rec.Load();
        rec.Text4.setText(number);
        rec.RecordCue();
        return m.CurrentCue;
    };
    const int plain = record("50");
    EXPECT_EQ(m.CueMacroParameters(2, plain), 1);
    EXPECT_EQ(m.CueMacroParameters(1, plain), 0) << "the fixture shown is not selected behind the operator's back";
    EXPECT_EQ(m.CueMacroParameters(201, plain), 0);
    EXPECT_EQ(m.CueMacroParameters(219, plain), 0);
    EXPECT_EQ(m.CueMacroParameters(220, plain), 0);

    // The slider still stands at 40 from before, so choosing a movement is enough to have it
    // recorded, together with type 2 and direction 1.
    gen.Combo1.setListIndex(Gener::Ellipse2);
    gen.DirectionClick(1);
    const int moving = record("51");
    EXPECT_EQ(m.CueMacroParameters(201, moving), 40);
    EXPECT_EQ(m.CueMacroParameters(219, moving), 2);
    EXPECT_EQ(m.CueMacroParameters(220, moving), 1);

    // Groups: "No Macro" keeps what the group held; a movement replaces it.
    GroupStore& groups = c.console().groupStore();
    // A marker unlike the slider's 40, so the test can tell a group that was left alone from one
    // that was rewritten.
    m.GroupMacroParameters(201, 6) = 77;
    gen.Combo1.setListIndex(Gener::NoMacro);
    c.rig->prompts.inputs = {"6", "Sweep"};
    groups.StorePresetAInGroup();
    EXPECT_EQ(m.GroupMacroParameters(201, 6), 77);
    gen.Combo1.setListIndex(Gener::Ellipse);
    // Group 6 has been stored once by now, and this second store is given a Yes along with the
    // number and name.
    c.rig->prompts.answers = {MsgResult::Yes};
    c.rig->prompts.inputs = {"6", "Sweep"};
    groups.StorePresetAInGroup();
    EXPECT_EQ(m.GroupMacroParameters(201, 6), 40);
    EXPECT_EQ(m.GroupMacroParameters(219, 6), 1);
    EXPECT_EQ(m.GroupMacroParameters(2, 6), 1);

    // The group's restore starts it again.
    gen.Combo1.setListIndex(Gener::NoMacro);
    // Stopped by hand, so that a running timer afterwards can only be the work of the group's
    // restore.
    gen.Timer1.Enabled = false;
    c.console().groupPanel().MacroGrActivate(6);
    EXPECT_TRUE(gen.Timer1.Enabled);
    EXPECT_EQ(gen.Combo1.listIndex(), Gener::Ellipse);
    EXPECT_EQ(m.GroupMacroPending, 1);
}

TEST(MovementMacroWindowTest, TheMacroButtonOpensTheWindowAndItShowsTheMovement)
{
    test::WindowRig w;
    w.showDemo();
    Console& console = w.rig.console;
    ShowMemory& m = console.mem();
    Gener& gen = console.movementMacro();
    m.CurrentFixture = 1;
    console.lightWindow().MacroButtonClick();
    MovementMacroWindow* win = w.window.movementMacroWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), "OVL Movement Macro");
    EXPECT_TRUE(gen.Loaded());
    EXPECT_TRUE(gen.Timer1.Enabled);
    EXPECT_NE(m.Fixtures[1].Selected, 0);
    EXPECT_EQ(win->typeList()->currentText(), "No Macro");
    // "No Macro" has nothing to adjust, so its sliders are hidden; choosing the ellipse below
    // brings back those it uses, and the fourth stays hidden.
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(win->slider(n)->isVisible()) << n;
    EXPECT_TRUE(win->directionOption(0)->isChecked());
    EXPECT_TRUE(win->displayOption(0)->isChecked());

    // Qt sends activated only for a choice made by the user, not for an index set in code, so the
    // test emits it itself.
    emit win->typeList()->activated(1);
    EXPECT_EQ(gen.Combo1.listIndex(), Gener::Ellipse);
    EXPECT_TRUE(win->slider(1)->isVisible());
    EXPECT_FALSE(win->slider(4)->isVisible());
    EXPECT_EQ(win->sliderLabel(1)->text(), "Pan Amplitude 0");
    EXPECT_EQ(win->sliderLabel(3)->text(), "Speed 0");
    EXPECT_EQ(win->sliderLabel(5)->text(), "Delay 0");
    win->slider(5)->setValue(12);
    EXPECT_EQ(win->sliderLabel(5)->text(), "Delay 12");
    win->slider(1)->setValue(60);
    win->slider(2)->setValue(60);
    win->slider(3)->setValue(100);
    win->directionOption(1)->click();
    EXPECT_EQ(gen.Direction, 1);
    win->displayOption(1)->click();
    EXPECT_EQ(gen.DisplayMacro, 1);

    // The console's pulse moves the point; the preview's kept image gets the trail.
    for (int t = 0; t < 40; ++t) {
        w.rig.clock.advance(0.01);
        console.Pulse();
    }
    EXPECT_GE(gen.preview.trailTotal, 9);
    const QImage& image = win->preview()->keptImage();
    // Counts pixels by colour, adding 1 for each match: cyan for the trail and red for the
    // cross-hair. The limits on the bright parts leave room for slightly darker shades.
    int cyan = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            cyan += qRed(p) == 0 && qGreen(p) > 200 && qBlue(p) > 200;
            red += qRed(p) > 200 && qGreen(p) == 0 && qBlue(p) == 0;
        }
    EXPECT_GT(cyan, 5);
    EXPECT_GT(red, 100) << "the cross-hair";

    // Closing stops the timer and forgets the movement's type.
    win->close();
    EXPECT_FALSE(gen.Timer1.Enabled);
    EXPECT_EQ(gen.Combo1.listIndex(), Gener::NoMacro);
    // Closing only hides the window: the same object is shown again here, so the pointer from
    // before the close is still good.
    EXPECT_TRUE(w.window.showWindowNamed("Gener"));
    EXPECT_TRUE(win->isVisible());
}

} // namespace
} // namespace stagora
