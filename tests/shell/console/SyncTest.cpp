// Synchronisation in the running console: the SYN command, the type put
// into effect at activation and on opening a show, the show clock and media
// position timers on the console's pulse, a code firing its cue through GO,
// the "Sync" button and the status panels' clicks.

#include "StartedConsole.h"
#include "WindowRig.h"
#include "support/WindowFrames.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/media/ShowClock.h"
#include "dmx/media/SunClock.h"
#include "dmx/media/SyncModes.h"
#include "dmx/media/ui/SunWindow.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/showfile/ConfigPanel.h"
#include "dmx/showfile/ui/ConfigPanelWindow.h"
#include "dmx/shell/ui/ToolWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace stagora;

namespace {

// Typing the number already in force switches synchronisation off again: "SYNC 7" sets type 7 and
// the following "SYN 7" brings it back to 0. Both spellings reach the same command. The second
// half skips the command and shows that activating the fader screen derives the timers and the
// menu from the stored type alone.
TEST(Sync, TheSynCommandAndEachActivationApplyTheType)
{
    test::StartedConsole c;
    FaderDesk& desk = c.console().desk();
    c.run("SYNC 7");
    EXPECT_EQ(c.mem().SyncType, 7);
    EXPECT_TRUE(desk.Timer9.Enabled);
    // Type 7 gives the media timer an interval of 18, and type 13 does the same in the next test.
    // Switching off has to clear both the enabled flag and the interval, as the checks after the
    // second command require.
    EXPECT_EQ(desk.Timer9.Interval, 18);
    c.run("SYN 7");
    EXPECT_EQ(c.mem().SyncType, 0);
    EXPECT_FALSE(desk.Timer9.Enabled);
    EXPECT_EQ(desk.Timer9.Interval, 0);

    // Writing the field changes nothing else by itself. The timer and the menu entry follow only
    // when the activation below reads the type.
    c.mem().SyncType = 14;
    c.console().FaderScreenActivate();
    EXPECT_TRUE(desk.Timer4.Enabled);
    EXPECT_EQ(desk.Timer4.Interval, 300);
    EXPECT_TRUE(c.console().menus().Visible("menuspecialit", 8));
    c.mem().SyncType = 0;
    c.console().FaderScreenActivate();
    EXPECT_FALSE(desk.Timer4.Enabled);
    EXPECT_FALSE(c.console().menus().Visible("menuspecialit", 8));

    // The first 15 characters are the 14 of "0 = No Synchro" and the carriage return that ends the
    // entry, so the check pins the first entry and its separator without depending on the rest of
    // the list.
    EXPECT_EQ(c.console().configPanel().hooks.SyncModeList().substr(0, 15), "0 = No Synchro\r");
}

// The demo show gets one more line that names type 13. Opening the file must both store the type
// and start the media timer, with no SYN command and no explicit activation call in between.
TEST(Sync, OpeningAShowAppliesItsType)
{
    test::StartedConsole c;
    std::string show;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show));
    c.dir.write("media.asc", show + "$$SYNCTYPE 13\r\n");
    c.console().OpenShowFile(c.dir.file("media.asc"));
    EXPECT_EQ(c.mem().SyncType, 13);
    EXPECT_TRUE(c.console().desk().Timer9.Enabled);
    EXPECT_EQ(c.console().desk().Timer9.Interval, 18);
}

TEST(Sync, TheTimersRunOnThePulseOnlyWithAnInterval)
{
    test::StartedConsole c;
    FaderDesk& desk = c.console().desk();
    int clock = 0, media = 0;
    // Counters take the place of the real handlers, so the test measures only how often the pulse
    // fires each timer. They are captured by reference, so the pulse may run only while this test
    // body is active.
    desk.Timer4.onTimer = [&] { ++clock; };
    desk.Timer9.onTimer = [&] { ++media; };
    // The engine may wake the media timer while no type gave it an interval.
    desk.Timer9.Enabled = true;
    c.runFor(1);
    // An enabled timer with interval 0 must stay silent. If the pulse took 0 as "due at once", the
    // media handler would run on each pulse.
    EXPECT_EQ(media, 0);
    c.run("SYNC 101");
    c.runFor(3);
    // Intervals are in milliseconds: at 300 ms, three seconds hold ten ticks, and one tick either
    // way is allowed for where the pulses fall. The media timer gets no interval from type 101 and
    // stays at zero.
    EXPECT_GE(clock, 9);
    EXPECT_LE(clock, 11);
    EXPECT_EQ(media, 0);
}

TEST(Sync, ACodeFiresItsCueThroughGo)
{
    test::StartedConsole c;
    ASSERT_EQ(c.mem().CurrentCue, 0);
    // The result tells whether the code found its cue: 3 does, while 3.5 at the end of the test
    // does not and returns false.
    EXPECT_TRUE(c.console().sync().MatchCueToCode(3, false));
    c.runFor(10);
    // CrossfadeState is -1 when no fade runs and 0 or more during one. Ten seconds are enough for
    // cue 3 to finish, so its levels can be checked at their full value.
    EXPECT_EQ(c.mem().CrossfadeState, -1);
    EXPECT_EQ(c.mem().CurrentCue, 3);
    EXPECT_EQ(c.mem().PresetA[9], 255) << "cue 3 is on stage";
    EXPECT_FALSE(c.console().sync().MatchCueToCode(3.5, false));
}

TEST(Sync, AWavePositionFiresItsCueFromTheMediaTimer)
{
    test::StartedConsole c;
    c.run("SYNC 7");
    c.mem().SyncPriority = 1;
    c.run("WAV 1 /show/intro.wav");
    EXPECT_EQ(c.mem().MediaDevice, "W1");
    c.rig->media.replies["Status W1 position"] = "1000";
    // A tenth of a second holds five intervals of 18 ms, so the media timer has certainly asked
    // for the position at least once.
    c.runFor(0.1);
    EXPECT_EQ(c.console().status().text(1), "Sync. with Wave/Mp3 Audio File Position:  10 Click here or X to make a Cue");
    // Position 10 lies beyond cues 2 and 3 as well, yet the console has moved only to cue 1 at
    // this point. A jump in the position does not skip straight to the last cue it has passed.
    EXPECT_EQ(c.mem().CurrentCue, 1) << "the position passed cue 1";
    EXPECT_EQ(c.mem().SyncPosition, 10);
}

TEST(Sync, TheSyncButtonAndThePanelClicks)
{
    test::StartedConsole c;
    c.run("Sync 7");
    // Suspending sets the stored type to 0, so the type to return to has to be kept elsewhere. The
    // second click restores 7 without the operator naming it again.
    c.console().SyncButtonClick();
    EXPECT_EQ(c.console().desk().Command10.color(), kRed);
    EXPECT_EQ(c.mem().SyncType, 0);
    EXPECT_EQ(c.console().status().text(1), "WARNING!  Synchronization is suspended. Push on the red SYNC");
    c.console().SyncButtonClick();
    EXPECT_EQ(c.console().desk().Command10.color(), kLightGrey);
    EXPECT_EQ(c.mem().SyncType, 7);

    // Panel 2 is Esc: a running fade ends.
    c.console().cues().SelectNextCueEntry(4);
    c.console().GoButtonPressed();
    c.runFor(0.5);
    // A fade must really be running here. Otherwise the -1 expected after the panel click would
    // prove nothing.
    ASSERT_GE(c.mem().CrossfadeState, 0);
    c.console().StatusPanelClick(2);
    EXPECT_EQ(c.mem().CrossfadeState, -1);

    std::vector<std::string> shown;
    // The replacement records each window name asked for and reports success, so no real window is
    // needed. Two panels are clicked below but only one name may arrive: one of the two clicks
    // must not open a window through this hook.
    c.console().menus().ShowWindow = [&](const std::string& name) {
        shown.push_back(name);
        return true;
    };
    c.console().StatusPanelClick(6);
    c.console().StatusPanelClick(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"frmAbout"}));
}

TEST(Sync, TheShowClockRunsOnTimer4AndCalRearmsIt)
{
    test::StartedConsole c;
    // The cue number doubles as a time of day written as hours, minutes and seconds: 120003 is due
    // at 12:00:03. The clock must pass that moment within the four seconds run below.
    c.run("REC 120003 10 10");
    // Put back before the first cue, so that finding 120003 as the current cue later is the
    // clock's doing and not left over from recording it.
    c.mem().CurrentCue = 0;
    c.run("SYNC 1");
    ASSERT_TRUE(c.console().sunClock().loaded()) << "the internal clock computes the sun times";
    c.runFor(4);
    EXPECT_EQ(c.mem().CueNumbers[c.mem().CurrentCue], 120003);
    EXPECT_GE(c.mem().CrossfadeState, 0) << "the time cue started";

    // Both fields are set to the opposite of what CAL must leave, -1 against 0 and 0 against -1,
    // so the checks cannot pass on values that were already there.
    c.console().showClock().SunriseFired = -1;
    c.console().showClock().MidnightDone = 0;
    c.run("CAL");
    EXPECT_EQ(c.console().showClock().SunriseFired, 0);
    EXPECT_EQ(c.console().showClock().MidnightDone, -1);
    EXPECT_NE(c.console().status().text(1), "Command CAL is not available yet");
}

// The internal clock with cue 2 on an 8 s fade started 3 s before a time
// cue: the time cue's look comes up as the fade ends, the next one at its time.
TEST(Sync, ATimeCueDuringAFadeComesUpWhenTheFadeEnds)
{
    test::StartedConsole c;
    std::string show;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show));
    // Everything before the demo's cue section is kept and four cues replace the rest. If the
    // marker were not found, substr would keep the whole demo with its own cues, and the count of
    // 4 asserted after opening would stop the test.
    show = show.substr(0, show.find("! CUES")) +
           "CUE 1\r\nUP 0\r\nDOWN 0\r\n"
           "CUE 2\r\nUP 8\r\nDOWN 8\r\nCHAN 1@HFF\r\n"
           "CUE 120005\r\nUP 1\r\nDOWN 1\r\nCHAN 20@HFF\r\n"
           "CUE 120020\r\nUP 1\r\nDOWN 1\r\nCHAN 21@HFF\r\n"
           "$$SYNCTYPE 1\r\n";
    c.dir.write("clock.asc", show);
    // This is 43199.6 seconds after midnight, 0.4 s before noon. It is set before the show opens,
    // because opening applies type 1 and the show clock then reads this time.
    c.rig->clock.setTimeOfDay(11 * 3600 + 59 * 60 + 59.6);
    c.console().OpenShowFile(c.dir.file("clock.asc"));
    ASSERT_EQ(c.mem().CueCount, 4);
    ASSERT_EQ(c.mem().SyncType, 1);
    c.runFor(2.5); // 12:00:02.1
    // Entries count from 0, so entry 1 is cue 2. Its 8 s fade starts at 12:00:02.1 and covers the
    // moment 12:00:05 at which the first time cue falls due.
    c.console().cues().SelectNextCueEntry(1);
    c.console().GoButtonPressed();
    c.runFor(7.8); // the fade of cue 2 ends at 12:00:10.1
    // The clock stands at 12:00:09.9, almost five seconds after the time cue was due and 0.2 s
    // before the fade ends. The cue must still be waiting, neither started over the fade nor
    // dropped.
    EXPECT_EQ(c.mem().PresetA[20], 0) << "not during the fade";
    EXPECT_EQ(c.mem().CurrentCue, 2);
    // The fade ends at 12:00:10.1 and the time cue needs 1 s of its own, so about one second is
    // left over before the levels are read at 12:00:12.1.
    c.runFor(2.2);
    EXPECT_EQ(c.mem().CueNumbers[c.mem().CurrentCue], 120005);
    EXPECT_EQ(c.mem().PresetA[20], 255);
    EXPECT_EQ(c.mem().PresetA[1], 0);
    c.runFor(7.2); // 12:00:19.5
    // The second time cue has no fade in its way, so it must not come early just because the
    // previous one came late.
    EXPECT_EQ(c.mem().PresetA[21], 0);
    c.runFor(2);
    EXPECT_EQ(c.mem().CueNumbers[c.mem().CurrentCue], 120020);
    EXPECT_EQ(c.mem().PresetA[21], 255);
    EXPECT_EQ(c.mem().PresetA[20], 0);
}

TEST(SyncWindow, TheSunWindowOpensFromTheSpecialMenuWithTheShippedCities)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    std::string cities;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/sitename.txt", cities));
    // The list of cities has to be in the console's own folder before the window opens and fills
    // its list.
    w.dir.write("app/sitename.txt", cities);
    w.window.openFaderScreen(show);
    w.rig.console.menus().Click("menuspecialit", 2);
    QApplication::processEvents();
    SunWindow* sun = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<SunWindow*>(top))
            sun = s;
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->isVisible());
    EXPECT_EQ(sun->windowTitle(), "Sunrise and Sunset Astronomic Clock");
    EXPECT_TRUE(sun->timesLabel()->text().contains("TIME OF SUNRISE:"));
    EXPECT_FALSE(sun->cityList()->isVisible());
    sun->changeButton()->click();
    EXPECT_TRUE(sun->cityList()->isVisible());
    EXPECT_FALSE(sun->changeButton()->isVisible());
    ASSERT_GT(sun->cityList()->count(), 24);
    // Each entry starts with latitude and longitude, so the city is found by the end of its text.
    const int milano = sun->cityList()->findText("Milano", Qt::MatchEndsWith);
    ASSERT_GE(milano, 0);
    // Qt sends activated only for a user's choice, not when the program sets the index, so the
    // test emits it itself.
    emit sun->cityList()->activated(milano);
    EXPECT_EQ(w.rig.console.mem().SiteLocation, " 452800 -0091100 Milano");
    EXPECT_EQ(sun->cityLabel()->text(), "(Lat. Long. City)  452800 -0091100 Milano");
}

TEST(SyncWindow, TheSyncButtonAndTheCountDownMenuFollowTheModel)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    QApplication::processEvents();
    QPushButton* sync = w.window.faderScreen()->syncButton();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->text(), "Sync");
    EXPECT_EQ(sync->toolTip(), "Toggle Sync On/Off");
    sync->click();
    EXPECT_EQ(sync->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_TRUE(w.rig.console.sync().suspended());

    QAction* countDown = nullptr;
    // The entry is found by its text, with the ampersand that marks the shortcut letter. The
    // visible flag belongs to the action itself, so it can be read without opening the menu.
    for (QAction* bar : w.window.menuBar()->actions())
        if (bar->menu() && bar->text() == "&Special Functions")
            for (QAction* item : bar->menu()->actions())
                if (item->text() == "&CountDown and Crossfade counter")
                    countDown = item;
    ASSERT_NE(countDown, nullptr);
    EXPECT_FALSE(countDown->isVisible());
    w.rig.console.interpreter().RunCommand("Sync 15", CommandOrigin::LocalUi);
    EXPECT_TRUE(countDown->isVisible());
}

// The MIDI helper ended while the operator worked in a tool window: coming
// back to the main window applies the type again and the helper runs anew.
TEST(SyncWindow, BackOnTheMainWindowTheSyncTypeIsAppliedAgain)
{
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    // An empty file is enough for the helper to be found in the programs folder, since the rig's
    // launcher only records what would be started.
    w.dir.write("OVLMidi", "");
    c.menus().ProgramsFolder = w.dir.folder();
    c.interpreter().RunCommand("Sync 4", CommandOrigin::LocalUi);
    auto& launcher = w.rig.launcher;
    ASSERT_EQ(launcher.started.size(), 1u);
    w.window.activateWindow();
    ASSERT_TRUE(test::WaitSettled([&w] { return w.window.isActiveWindow(); }));
    EXPECT_EQ(launcher.started.size(), 1u) << "a helper that runs is not started twice";

    ASSERT_TRUE(c.menus().ShowWindow("CueEdit"));
    QWidget* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w.window && top->isVisible() && top->windowTitle() == "Cue Editor")
            editor = top;
    ASSERT_NE(editor, nullptr);
    // The main window has to lose the focus first. Without that, activating it again would be no
    // change and the type would not be applied anew.
    editor->activateWindow();
    ASSERT_TRUE(test::WaitSettled([editor] { return editor->isActiveWindow(); }));
    launcher.running.clear(); // the helper closes meanwhile
    QApplication::processEvents();
    // Losing the helper does not restart it by itself. The second start must come from the return
    // to the main window.
    EXPECT_EQ(launcher.started.size(), 1u);

    w.window.activateWindow();
    ASSERT_TRUE(test::WaitSettled([&w] { return w.window.isActiveWindow(); }));
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].program, w.dir.file("OVLMidi"));
    editor->close();
}

// A type typed into the panel is taken when its edit is done: Enter or Save
// and Exit. One its list does not name is refused with a box, and the
// window's number box shows the type in force again.
TEST(SyncWindow, ATypedTypeIsTakenWhenDoneAndOneNotInTheListIsGivenBack)
{
    test::WindowRig w;
    w.showDemo();
    ConfigPanelWindow* window = w.window.tools()->showConfigPanel();
    QApplication::processEvents();
    ShowMemory& m = w.rig.console.mem();
    QLineEdit* number = nullptr;
    // Edits on pages not in view are skipped. Should several be visible, the last one found is
    // used.
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisible())
            number = e;
    ASSERT_NE(number, nullptr);
    const int before = m.SyncType;
    number->selectAll();
    QTest::keyClicks(number, "12");
    // If each key were taken, typing 12 would put type 1 into force on the way.
    EXPECT_EQ(m.SyncType, before) << "nothing is taken while typing";
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(m.SyncType, 12) << "Enter takes it";

    number->selectAll();
    QTest::keyClicks(number, "77");
    EXPECT_EQ(m.SyncType, 12);
    QPushButton* save = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == "&Save and Exit")
            save = b;
    ASSERT_NE(save, nullptr);
    // Cleared so that the single box counted below is the one Save and Exit raises.
    w.rig.prompts.log.clear();
    save->click();
    ASSERT_EQ(w.rig.prompts.log.size(), 1u);
    EXPECT_EQ(w.rig.prompts.log[0].text, "Invalid synchronization type 77, choose a type of the list and try again");
    EXPECT_EQ(m.SyncType, 12) << "the type in force before 77";
    EXPECT_EQ(number->text().toStdString(), "12");
    // A refused type also stops the exit, so the operator can correct it in the same window.
    EXPECT_TRUE(window->isVisible());
}

} // namespace
