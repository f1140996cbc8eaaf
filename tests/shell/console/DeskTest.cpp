// The fader desk in the running console: the manual crossfader and its auto
// sequence against real fades, GO and the crossfade controls from the
// buttons, the command and the keyboard, the number labels' selection, the
// grand master at activation, the media position timer, and the window.

#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/shell/KeyShortcuts.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace stagora;

namespace {

struct DeskConsole : test::StartedConsole {
    FaderDesk& desk() { return console().desk(); }
    CueStore& cues() { return console().cues(); }
};

// The crossfader goes home at the end of a fade while the fade still counts:
// with "Auto Seq." ticked the lists step once per GO, not twice.
TEST(Desk, AGoWithAutoSequenceStepsTheCuesOnce)
{
    DeskConsole c;
    c.desk().AutoSeqClick(true);
    c.cues().SelectNextCueEntry(1);
    c.console().GoButtonPressed(); // cue 2, 5 s
    c.runFor(1);
    EXPECT_FALSE(c.desk().slider4Enabled);
    EXPECT_GT(c.desk().Slider4.value(), 0) << "the crossfader shows the progress";
    c.runFor(4.5);
    ASSERT_EQ(c.mem().CrossfadeState, -1);
    EXPECT_EQ(c.mem().CurrentCue, 2);
    EXPECT_EQ(c.cues().Combo1().selected, 1);
    EXPECT_EQ(c.cues().Combo2().selected, 2);
    EXPECT_EQ(c.mem().CrossfadeBreak, 0) << "no manual move ended the fade";
    EXPECT_EQ(c.desk().Slider4.value(), 0);
    EXPECT_TRUE(c.desk().slider4Enabled);
    EXPECT_EQ(c.desk().Gauge1, 100);
    EXPECT_EQ(c.desk().Gauge2, 0);
    // The operator then runs the show with the crossfader.
    c.desk().Slider4.setValue(100);
    EXPECT_EQ(c.cues().Combo1().selected, 3) << "Preset A takes the cue after Preset B's";
    EXPECT_EQ(c.mem().CurrentCue, 3) << "Preset B's cue is on stage";
}

// CFD is GO as every command source gives it: a second one pauses only when
// "Pause on double Go" asks for it; the GO button's own press pauses always.
TEST(Desk, CfdPausesASecondTimeOnlyWhenPauseOnDoubleGoIsSet)
{
    {
        DeskConsole c; // "Pause on double Go" 0
        c.run("CUE 4"); // an 8 s fade
        ASSERT_EQ(c.desk().goCaption, "&Fading");
        c.runFor(1);
        const long step = c.mem().CrossfadeStep;
        c.run("CFD");
        EXPECT_EQ(c.desk().goCaption, "&Fading");
        EXPECT_EQ(c.mem().CrossfadePaused, 0);
        c.runFor(2);
        EXPECT_GT(c.mem().CrossfadeStep, step + 30) << "the fade goes on";
        c.runFor(5.1);
        EXPECT_EQ(c.mem().CrossfadeState, -1) << "ended in its 8 s";
        EXPECT_EQ(c.desk().goCaption, "Cross&fade");
        EXPECT_EQ(c.desk().goHeight, 975);
        EXPECT_FALSE(c.desk().command8Visible);

        // The button's press is another rule: it pauses whatever the setting.
        c.cues().SelectNextCueEntry(1);
        c.run("CFD");
        c.runFor(1);
        c.console().GoButtonPressed();
        EXPECT_EQ(c.desk().goCaption, "&Go");
        EXPECT_EQ(c.mem().CrossfadePaused, 1);
    }
    {
        DeskConsole c;
        c.mem().PauseOnDoubleGo = 1;
        c.cues().SelectNextCueEntry(1);
        c.run("CFD"); // cue 2, 5 s
        EXPECT_EQ(c.desk().goCaption, "&Fading");
        EXPECT_EQ(c.desk().goHeight, 380);
        EXPECT_TRUE(c.desk().command8Visible);
        EXPECT_FALSE(c.desk().check1Visible);
        c.runFor(1);
        c.run("CFD");
        EXPECT_EQ(c.desk().goCaption, "&Go");
        const long step = c.mem().CrossfadeStep;
        c.runFor(2);
        EXPECT_EQ(c.mem().CrossfadeStep, step) << "paused";
        c.run("CFD");
        EXPECT_EQ(c.desk().goCaption, "&Pause") << "resumed by a GO that is not the button";
        c.runFor(1);
        EXPECT_GT(c.mem().CrossfadeStep, step);
        c.run("CFD");
        EXPECT_EQ(c.desk().goCaption, "&Fading") << "after a resume the next GO starts a crossfade";
        EXPECT_LT(c.mem().CrossfadeStep, step);
    }
}

// BAK while a fade runs: the fade ends where it stands and the cue BAK names
// is the one on stage, not the target of the fade it cut.
TEST(Desk, BakDuringAFadeLeavesTheCueItNamesOnStage)
{
    DeskConsole c;
    c.run("CUE 2");
    c.runFor(6);
    ASSERT_EQ(c.mem().CrossfadeState, -1);
    c.run("CFD"); // cue 3: in 2 s, out 4 s
    c.runFor(1);
    ASSERT_GE(c.mem().CrossfadeState, 0);
    ASSERT_EQ(c.mem().CurrentCue, 3);
    c.run("BAK");
    c.runFor(5);
    EXPECT_EQ(c.mem().CrossfadeState, -1);
    EXPECT_EQ(c.mem().CurrentCue, 2);
    // Cue 2: channel 1 at full, 3 at 220, 9 (cue 3's back light) off, 13 at 100.
    const struct {
        long channel;
        int level;
    } cue2[] = {{1, 255}, {3, 220}, {9, 0}, {13, 100}};
    for (const auto& e : cue2) {
        EXPECT_EQ(c.mem().OutputLayer[e.channel], e.level) << "on stage, channel " << e.channel;
        EXPECT_EQ(c.mem().PresetA[e.channel], e.level) << "Preset A, channel " << e.channel;
    }
    EXPECT_EQ(c.cues().Combo1().selected, 1) << "Preset A's list names cue 2";
}

// A fade shorter than a second has no whole second left from its start: its
// progress never counts below nothing left.
TEST(Desk, AShortFadeShowsNoTimeBelowZero)
{
    DeskConsole c;
    c.mem().CueTimes(1, 5) = 0.4;
    c.mem().CueTimes(2, 5) = 0.4;
    std::vector<std::string> progress;
    c.run("CUE 5");
    c.runFor(1, [&] {
        const std::string& t = c.console().status().text(2);
        if (t.find("Sec. CROSSFADE") != std::string::npos && (progress.empty() || progress.back() != t))
            progress.push_back(t);
    });
    ASSERT_EQ(c.mem().CrossfadeState, -1);
    ASSERT_FALSE(progress.empty());
    for (const std::string& t : progress)
        EXPECT_EQ(t.rfind(" 0 Sec. CROSSFADE ", 0), 0u) << t;
}

// While a macro runs (here: waiting on the fade its CFD started), a GO from
// elsewhere starts a crossfade; it never pauses, whatever the setting.
TEST(Desk, WhileAMacroRunsACfdStartsACrossfade)
{
    DeskConsole c;
    c.mem().PauseOnDoubleGo = 1;
    c.cues().SelectNextCueEntry(1);
    c.run("MACRO " + c.macro("go.ovl", "CFD\r\n"));
    c.runFor(1);
    ASSERT_EQ(c.mem().MacroRunning, -1);
    const long step = c.mem().CrossfadeStep;
    c.console().interpreter().RunCommand("CFD", CommandOrigin::LocalProcess); // a panel's GO
    EXPECT_EQ(c.desk().goCaption, "&Fading");
    EXPECT_EQ(c.mem().CrossfadePaused, 0);
    EXPECT_LT(c.mem().CrossfadeStep, step) << "a new crossfade from its first step";
    c.runFor(5.1);
    EXPECT_EQ(c.mem().CrossfadeState, -1);
    EXPECT_EQ(c.mem().MacroRunning, 0);
}

TEST(Desk, CtrlKGoesBackToTheCueBefore)
{
    DeskConsole c;
    c.cues().SelectNextCueEntry(3);
    c.console().GoButtonPressed(); // cue 4, 8 s
    c.runFor(1);
    int key = 'K';
    c.console().keys().HandleKeyDown(key, vk::CtrlMask);
    EXPECT_EQ(c.mem().CurrentCue, 3);
    EXPECT_EQ(c.mem().CrossfadeSeconds, 3);
    c.runFor(3.1);
    EXPECT_EQ(c.mem().CrossfadeState, -1);
    EXPECT_EQ(c.mem().PresetA[9], 255) << "cue 3 puts channels 9-12 at full";
    EXPECT_EQ(c.mem().CueTimes(1, 3), 2);
    EXPECT_EQ(c.mem().CueTimes(2, 3), 4);
}

TEST(Desk, NumberLabelsSelectAndHighlightTheRange)
{
    DeskConsole c;
    FaderDesk& d = c.desk();
    EXPECT_TRUE(d.NumberLabelDown(3, FaderDesk::Button::Left));
    d.NumberLabelDragOver(3);
    d.NumberLabelDragOver(6);
    EXPECT_EQ(c.mem().SelectedChannels[0], 4);
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ(d.Numerofader1[std::size_t(i)].color(), kRed) << i;
    EXPECT_NE(d.Numerofader1[7].color(), kRed);
    // A press on a selected channel takes it out.
    EXPECT_FALSE(d.NumberLabelDown(4, FaderDesk::Button::Left));
    EXPECT_EQ(c.mem().SelectedChannels[0], 3);
    EXPECT_NE(d.Numerofader1[4].color(), kRed);
}

TEST(Desk, AStoredMasterBelowFullStartsDarkUntilTheBlackoutButton)
{
    test::TempFolder dir;
    const std::string show = test::ConsoleRig::CopyDemoShow(dir, "demo.asc");
    test::ConsoleRig rig(dir.path());
    Console& c = rig.console;
    c.MainWindowLoad();
    c.FaderScreenLoad(show);
    c.mem().GrandMaster = 80; // as the level backup brings it back
    c.FaderScreenActivate();
    EXPECT_EQ(c.mem().GrandMaster, 0);
    EXPECT_EQ(c.desk().Frame2.caption(), "Master  80%");
    EXPECT_EQ(c.inputDesk().BlackoutCaption(), "Light On");
    c.ToggleBlackout();
    EXPECT_EQ(c.mem().GrandMaster, 100);
    EXPECT_EQ(c.desk().Command1.caption(), "Black Out");
    EXPECT_EQ(c.desk().Frame2.caption(), "Master  100%");
    EXPECT_EQ(c.desk().Slider1.value(), 0);
}

TEST(Desk, TheMediaPositionTimerRunsBetweenFadesOfAPositionSync)
{
    DeskConsole c;
    int ticks = 0;
    c.desk().Timer9.onTimer = [&] { ++ticks; };
    c.mem().SyncType = 3;
    c.console().FaderScreenActivate(); // the type gives the timer its 18 ms
    c.cues().SelectNextCueEntry(4); // cue 5, 3 s
    c.console().GoButtonPressed();
    c.runFor(2.9);
    EXPECT_FALSE(c.desk().Timer9.Enabled);
    EXPECT_EQ(ticks, 0) << "no position is followed during the fade";
    c.runFor(0.2);
    ASSERT_EQ(c.mem().CrossfadeState, -1);
    EXPECT_TRUE(c.desk().Timer9.Enabled);
    ticks = 0;
    c.runFor(0.18);
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 11);
}

using test::MouseTo;

TEST(DeskWindow, TheFaderScreenShowsAndDrivesTheDesk)
{
    test::WindowRig w;
    w.showDemo();
    FaderScreen& screen = *w.window.faderScreen();
    FaderDesk& desk = w.rig.console.desk();
    ShowMemory& m = w.rig.console.mem();

    w.rig.console.cues().SelectNextCueEntry(1);
    const int tall = screen.goButton()->height();
    screen.goButton()->click();
    EXPECT_EQ(m.CrossfadeState, 1);
    EXPECT_EQ(screen.goButton()->text().toStdString(), "&Fading");
    EXPECT_LT(screen.goButton()->height(), tall / 2);
    EXPECT_TRUE(screen.crossfadeControlButton(5)->isVisible());
    EXPECT_EQ(screen.crossfadeControlButton(4)->text(), QString::fromUtf8("\xC2\xBB"));
    EXPECT_FALSE(screen.manualCrossfader()->isEnabled());
    screen.crossfadeControlButton(5)->click();
    EXPECT_EQ(screen.goButton()->text().toStdString(), "&Go");
    screen.goButton()->click();
    EXPECT_EQ(screen.goButton()->text().toStdString(), "&Fading");
    screen.crossfadeControlButton(3)->click();
    EXPECT_EQ(m.CrossfadeState, -1);
    EXPECT_FALSE(screen.crossfadeControlButton(5)->isVisible());
    EXPECT_TRUE(screen.manualCrossfader()->isEnabled());

    // The channel's text under the pointer, and the texts over Preset B.
    m.ChannelTexts[2] = "DIMMER";
    MouseTo(screen.numberLabel(2), QEvent::MouseMove);
    EXPECT_TRUE(screen.channelHint()->isVisible());
    EXPECT_EQ(screen.channelHint()->text().toStdString(), "DIMMER");
    EXPECT_GT(screen.channelHint()->y(), screen.numberLabel(2)->mapTo(&screen, QPoint(0, 0)).y());
    screen.labelToggleButton()->click();
    EXPECT_EQ(screen.labelToggleButton()->text().toStdString(), "S&li");
    EXPECT_TRUE(screen.channelTextLabel(2)->isVisible());
    EXPECT_EQ(screen.channelTextLabel(2)->text().toStdString(), "D\nI\nM\nM\nE\nR\n");
    // A press and a drag across the Preset A numbers select the range; the
    // drag runs its own loop from the press on, so the way on comes from inside.
    QTimer::singleShot(0, [&screen] {
        QTest::mouseMove(screen.numberLabel(8), screen.numberLabel(8)->rect().center());
        QTest::mouseRelease(screen.numberLabel(8), Qt::LeftButton, Qt::NoModifier,
                            screen.numberLabel(8)->rect().center());
    });
    QTest::mousePress(screen.numberLabel(5), Qt::LeftButton, Qt::NoModifier, screen.numberLabel(5)->rect().center());
    EXPECT_EQ(m.SelectedChannels[0], 4);
    EXPECT_EQ(m.SelectedChannels[4], 8);

    // The crossfader by hand, "Auto Seq." and the blackout button.
    screen.autoSeqBox()->click();
    EXPECT_EQ(m.AutoSequence, 1);
    m.PresetA[20] = 200;
    m.PresetB[20] = 100;
    screen.manualCrossfader()->setValue(30);
    EXPECT_EQ(m.OutputLayer[20], 170);
    EXPECT_EQ(desk.Gauge2, 30);
    screen.blackoutButton()->click();
    EXPECT_EQ(m.GrandMaster, 0);
    EXPECT_EQ(screen.blackoutButton()->text().toStdString(), "Light On");
    EXPECT_EQ(screen.masterFrame()->title().toStdString(), "Master  0%");
    screen.blackoutButton()->click();
    EXPECT_EQ(m.GrandMaster, 100);
    EXPECT_EQ(screen.masterFrame()->title().toStdString(), "Master  100%");
}

} // namespace
