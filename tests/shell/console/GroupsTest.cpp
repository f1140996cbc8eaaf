// The submaster groups and the chasers in the running console: the GRO
// command on the real group faders, the fader screen's group, record, clear
// and chaser buttons, drops and the trash, and the group and chaser panel
// windows.

#include "dmx/cues/CueEdit.h"
#include "dmx/desk/ChaserPanel.h"
#include "dmx/desk/DeskDrops.h"
#include "dmx/desk/FaderDesk.h"
#include "dmx/desk/ui/ChaserPanelWindow.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/desk/GroupStore.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/cues/ui/RecordWindow.h"
#include "dmx/desk/ui/GroupPanelWindow.h"
#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/InputCommands.h"
#include "dmx/engine/OutputMonitor.h"
#include "dmx/engine/ui/DragPictures.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/MainMenus.h"
#include "StartedConsole.h"
#include "WindowRig.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace stagora;
using test::MouseTo;

namespace {

// The demo show: group 1 holds channels 1-4, group 2 channels 9-12.
TEST(Groups, TheGroupCommandDrivesThePanelsFaders)
{
    test::StartedConsole c;
    gruppi& panel = c.console().groupPanel();
    // FAD with no seconds fades over 1 s.
    c.run("Group1 FAD0");
    c.runFor(0.5);
    EXPECT_GT(c.mem().GroupLayer[1], 110);
    EXPECT_LT(c.mem().GroupLayer[1], 150);
    c.runFor(0.55);
    EXPECT_EQ(c.mem().GroupLayer[1], 255);
    EXPECT_EQ(c.console().groupStore().level1[1].caption(), "FL");
    EXPECT_EQ(c.console().desk().Gruppo1[1].caption(), "FL");
    // Radio: a group set blacks the others out first.
    panel.Check1.setValue(true);
    c.run("Group2 50");
    EXPECT_EQ(c.mem().GroupLayer[1], 0);
    EXPECT_EQ(c.mem().GroupLayer[9], 127) << "fader 128: 255 x 127/255";
    EXPECT_EQ(c.console().inbox().ConsoleStatus().substr(40, 4), "  50");
}

// FAD takes every digit of its seconds: twenty, not the two a five-character
// argument would leave.
TEST(Groups, ATimedFadeTakesTheWholeNumberOfSeconds)
{
    test::StartedConsole c;
    c.run("GROUP2 FAD 20");
    c.runFor(2.5);
    EXPECT_LT(c.mem().GroupLayer[9], 60) << "still early in a 20 s fade";
    c.runFor(7.5);
    EXPECT_GT(c.mem().GroupLayer[9], 110);
    EXPECT_LT(c.mem().GroupLayer[9], 150);
    c.runFor(10.5);
    EXPECT_EQ(c.mem().GroupLayer[9], 255);
}

// A level left on the group layer under faders at zero (the channel
// options window sets the layer by itself) goes with GRO n 0 and GRO 0 0,
// although the fader does not move.
TEST(Groups, GroupZeroClearsTheLayerUnderAFaderAlreadyAtZero)
{
    test::StartedConsole c;
    for (const char* line : {"GRO 1 0", "GRO 0 0"}) {
        SCOPED_TRACE(line);
        c.mem().GroupLayer[2] = 255;
        c.console().desk().livellogr();
        ASSERT_EQ(c.console().desk().level1[2].caption(), "FL");
        c.run(line);
        EXPECT_EQ(c.mem().GroupLayer[2], 0);
        EXPECT_EQ(c.console().desk().level1[2].caption(), "");
        EXPECT_EQ(c.console().groupStore().FaderValue(1), 255);
    }
}

TEST(Groups, RecordIsRefusedDuringACrossfade)
{
    test::StartedConsole c;
    FaderDesk& desk = c.console().desk();
    c.console().cues().SelectNextCueEntry(1);
    c.console().GoButtonPressed();
    ASSERT_GE(c.mem().CrossfadeState, 0);
    desk.RecordButtonClick(false);
    EXPECT_EQ(c.console().status().text(1), "You can't Record during crossfade");
    EXPECT_EQ(c.mem().RecordTarget, -1);
    c.runFor(6);
    ASSERT_LT(c.mem().CrossfadeState, 0);
    desk.RecordButtonClick(false);
    EXPECT_EQ(c.mem().RecordTarget, 0);
    desk.RecordButtonClick(true);
    EXPECT_EQ(c.mem().RecordTarget, -1);
}

// "Unpa&tch to preset A" shows in slave mode only and comes back unticked.
TEST(Groups, TheUnpatchBoxFollowsSlaveMode)
{
    test::StartedConsole c;
    FaderDesk& desk = c.console().desk();
    EXPECT_FALSE(desk.Check2.visible());
    c.console().inputDesk().ResetUnpatchBox(true);
    EXPECT_TRUE(desk.Check2.visible());
    desk.Check2.setValue(true);
    EXPECT_EQ(c.mem().UnpatchToPresetA, -1);
    c.console().inputDesk().ResetUnpatchBox(false);
    EXPECT_FALSE(desk.Check2.visible());
    EXPECT_FALSE(desk.Check2.value());
    EXPECT_EQ(c.mem().UnpatchToPresetA, 0);
}

// Preset A's Clear: left the intensity channels (types below 2), right all
// of Preset A, the middle button nothing; Preset B's Clear all of Preset B.
TEST(Groups, TheClearButtonsPickTheClearByMouseButton)
{
    struct Case {
        FaderDesk::Button button;
        long dimmer, moving;
    } cases[] = {{FaderDesk::Button::Left, 0, 200},
                 {FaderDesk::Button::Right, 0, 0},
                 {FaderDesk::Button::Other, 200, 200}};
    for (const Case& k : cases) {
        test::StartedConsole c;
        c.mem().PresetA[30] = 200;
        c.mem().PresetA[31] = 200;
        c.mem().DimmerType[31] = 20;
        c.console().desk().ClearPresetAButtonDown(k.button);
        EXPECT_EQ(c.mem().PresetA[30], k.dimmer);
        EXPECT_EQ(c.mem().PresetA[31], k.moving);
    }
    test::StartedConsole c;
    c.mem().PresetB[31] = 200;
    c.console().desk().ClearPresetBButtonClick();
    EXPECT_EQ(c.mem().PresetB[31], 0);
    // The output monitor's Clear is the same menu item.
    c.mem().PresetA[31] = 200;
    c.console().monitor().ClearPress(MouseButton::Right);
    EXPECT_EQ(c.mem().PresetA[31], 0);
}

QWidget* WindowNamed(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

TEST(GroupsWindow, TheGroupPanelAndTheFaderScreensButtons)
{
    test::WindowRig w;
    w.showDemo();
    FaderScreen& screen = *w.window.faderScreen();
    ShowMemory& m = w.rig.console.mem();

    // A group button of the fader screen is the panel's level button.
    MouseTo(screen.groupButton(2), QEvent::MouseButtonPress, Qt::LeftButton);
    MouseTo(screen.groupButton(2), QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(m.GroupLayer[9], 255);
    EXPECT_EQ(screen.groupButton(2)->text().toStdString(), "FL");
    MouseTo(screen.groupButton(1), QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(m.GroupLayer[1], 255) << "a flash while held";
    MouseTo(screen.groupButton(1), QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(m.GroupLayer[1], 0);
    EXPECT_EQ(screen.groupButton(1)->text().toStdString(), "");

    // The chaser button names its interval; a double click starts or stops
    // the chaser, then clears its layer.
    m.ChaserInterval[3] = "0.5";
    MouseTo(screen.chaserButton(3), QEvent::MouseMove);
    EXPECT_EQ(screen.chaserButton(3)->toolTip().toStdString(), "Chaser No. 3  Interval Sec: 0.5");
    m.ChaserLayers[3][7] = 99;
    MouseTo(screen.chaserButton(3), QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(m.ChaserLayers[3][7], 0);

    // Record with no fade running opens the recording panel on Preset B.
    screen.recordButton(false)->click();
    QApplication::processEvents();
    EXPECT_EQ(m.RecordTarget, 0);
    bool panelShown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        panelShown = panelShown || (qobject_cast<RecordWindow*>(top) && top->isVisible());
    EXPECT_TRUE(panelShown);

    // The Window menu opens the group panel.
    w.rig.console.menus().Click("menuwindowitem", 3);
    QApplication::processEvents();
    auto* panel = dynamic_cast<GroupPanelWindow*>(WindowNamed("gruppi"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle().toStdString(), "Group panel (SubMasters)");
    EXPECT_EQ(panel->fader(2)->value(), 0) << "group 2 is up";
    EXPECT_EQ(panel->levelButton(2)->text().toStdString(), "FL");
    EXPECT_EQ(panel->numberLabel(48)->text().toStdString(), "48");
    EXPECT_EQ(panel->nameLabel(1)->text().toStdString(), "F\nr\no\nn\nt\n \nw\na\ns\nh\n");
    panel->fader(1)->setValue(128);
    EXPECT_EQ(m.GroupLayer[1], 127);
    EXPECT_EQ(panel->levelButton(1)->text().toStdString(), "50");
    // Shift and the right button fade the group from full down to zero.
    panel->fader(1)->setValue(255);
    panel->fader(1)->setValue(0);
    MouseTo(panel->levelButton(1), QEvent::MouseButtonPress, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(w.rig.console.groupPanel().Fading(1));
    w.rig.run(1.1);
    EXPECT_EQ(panel->fader(1)->value(), 255);
    EXPECT_EQ(m.GroupLayer[1], 0);
    // The name under the pointer.
    MouseTo(panel->numberLabel(2), QEvent::MouseMove);
    EXPECT_TRUE(panel->nameHint()->isVisible());
    EXPECT_EQ(panel->nameHint()->text().toStdString(), "Back light");
    // A right press on a number selects the group's channels.
    MouseTo(panel->numberLabel(2), QEvent::MouseButtonPress, Qt::RightButton);
    MouseTo(panel->numberLabel(2), QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(m.SelectedChannels[0], 4);
    EXPECT_EQ(m.SelectedChannels[1], 9);
    // Dragged onto Preset A's cue list, the group adds to Preset A; onto
    // the trash, it is deleted.
    QMimeData marker;
    marker.setData(kDragSourceMime, QByteArray::number(DragCode::Group));
    const auto dropOn = [&marker](QWidget* target) {
        // A drop lands on the widget the drag last entered.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &marker, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &marker, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    w.rig.prompts.answers = {MsgResult::Yes};
    dropOn(screen.presetACueList());
    EXPECT_EQ(m.PresetA[9], 255);
    EXPECT_EQ(w.rig.prompts.log.back().title, "WARNING");
    w.rig.prompts.answers = {MsgResult::Yes};
    dropOn(screen.trash());
    EXPECT_EQ(m.GroupTexts[2], "");
    EXPECT_EQ(m.GroupLevels(9, 2), 0);
    MouseTo(screen.groupButton(1), QEvent::MouseMove);
    EXPECT_EQ(screen.groupButton(1)->toolTip().toStdString(), "Group 1  Front wash");
    // Blackout from the panel.
    panel->button(3)->click();
    EXPECT_EQ(m.GroupLayer[9], 0);
    EXPECT_EQ(screen.groupButton(2)->text().toStdString(), "");
    // Closing keeps the place for the next time.
    panel->move(40, 60);
    panel->close();
    QApplication::processEvents();
    EXPECT_TRUE(w.rig.console.groupPanel().GroupPanelTop.has_value());
    EXPECT_FALSE(w.rig.console.groupPanel().loaded());
}

// A click on the fader screen's "Chasers" frame around the chaser buttons
// opens the chaser panel.
ChaserPanelWindow* OpenChaserPanel(test::WindowRig& w)
{
    QWidget* frame = w.window.faderScreen()->chaserButton(1)->parentWidget();
    MouseTo(frame, QEvent::MouseButtonPress, Qt::LeftButton);
    MouseTo(frame, QEvent::MouseButtonRelease, Qt::LeftButton);
    QApplication::processEvents();
    return dynamic_cast<ChaserPanelWindow*>(WindowNamed("chas"));
}

// The "Chasers" frame opens the chaser panel; a cue dropped on a chaser's
// start button sets it, and Start runs it with its status lines on Timer5.
TEST(GroupsWindow, TheChaserPanelStartsAChaserFromADroppedCue)
{
    test::WindowRig w;
    w.showDemo();
    FaderScreen& screen = *w.window.faderScreen();
    ShowMemory& m = w.rig.console.mem();
    ChaserPanelWindow* panel = OpenChaserPanel(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle().toStdString(), "Chaser  Panel");
    ASSERT_EQ(panel->cueList()->count(), 5);
    w.rig.console.chaserPanel().Combo10.setListIndex(1);
    QMimeData marker;
    marker.setData(kDragSourceMime, QByteArray::number(DragCode::ChaserPanelCue));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &marker, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->startCue(4), &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &marker, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->startCue(4), &drop);
    EXPECT_EQ(m.ChaserFromCue[4], " 2");
    EXPECT_EQ(panel->startCue(4)->text().toStdString(), "Start from Cue:  2");
    panel->slider(4)->setValue(5);
    EXPECT_EQ(panel->interval(4)->text().toStdString(), "Interval Secs. :  .5");
    panel->startStop(4)->click();
    EXPECT_EQ(m.ChaserRunning[4], -1);
    EXPECT_EQ(panel->startStop(4)->text().toStdString(), "Stop");
    w.rig.run(0.3);
    EXPECT_EQ(panel->status(4, 2)->text().left(3).toStdString(), "In ");
    // The fader screen's chaser button stops it as well.
    MouseTo(screen.chaserButton(4), QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(m.ChaserRunning[4], 0);
    EXPECT_EQ(panel->startStop(4)->text().toStdString(), "Start");
    EXPECT_EQ(panel->status(4, 1)->text().toStdString(), "Chaser Stopped");
    panel->close();
}

// The cue the panel's list shows drags again after the link warning: a press
// on the closed list carried onto "Until Cue:" drops it there each time,
// without choosing it anew; a press let go where it was opens the list.
TEST(GroupsWindow, TheChaserPanelsShownCueDragsAgainAfterTheLinkWarning)
{
    test::WindowRig w;
    w.showDemo();
    ShowMemory& m = w.rig.console.mem();
    ChaserPanelWindow* panel = OpenChaserPanel(w);
    ASSERT_NE(panel, nullptr);
    QComboBox* list = panel->cueList();
    m.ChaserFromCue[1] = " 2";
    w.rig.console.chaserPanel().Combo10.setListIndex(3);
    ASSERT_EQ(list->currentIndex(), 3) << "cue 4 chosen";
    const auto dragOntoUntilCue = [&] {
        QWidget* target = panel->untilCue(1);
        const QPoint at = list->rect().center();
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, at);
        // The drag runs its own loop from the first move on: the hand's way
        // to the button comes from inside it.
        QTimer::singleShot(0, [target] {
            QTest::mouseMove(target, target->rect().center());
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        });
        QTest::mouseMove(list, at + QPoint(2 * QApplication::startDragDistance(), 0));
        QApplication::processEvents();
    };
    const std::string warning = "Warning you are going to put a link in your sequence";
    w.rig.prompts.answers = {MsgResult::No};
    dragOntoUntilCue();
    ASSERT_EQ(w.rig.prompts.log.size(), 1u);
    EXPECT_EQ(w.rig.prompts.log[0].title, warning);
    EXPECT_EQ(m.CueStrings(2, 4), "");
    w.rig.prompts.answers = {MsgResult::Yes};
    dragOntoUntilCue();
    ASSERT_EQ(w.rig.prompts.log.size(), 2u) << "the same cue, dragged again";
    EXPECT_EQ(w.rig.prompts.log[1].title, warning);
    EXPECT_EQ(m.CueStrings(2, 4), " 2");
    EXPECT_EQ(panel->untilCue(1)->text().toStdString(), "Until Cue:  4");

    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->rect().center());
    EXPECT_TRUE(list->view()->isVisible()) << "a click opens the list";
    list->hidePopup();
    panel->close();
}

// "Interval" answered with a fade time, Yes to fading and Yes to the warning
// gives the chaser's cues that time: the panel's cue list shows it at once.
TEST(GroupsWindow, TheChaserPanelsCueListShowsTheFadeTimesAtOnce)
{
    test::WindowRig w;
    w.showDemo();
    ShowMemory& m = w.rig.console.mem();
    ChaserPanelWindow* panel = OpenChaserPanel(w);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->cueList()->count(), 5);
    // The demo's cues 1 to 5 have in times 3, 5, 2, 8 and 0; no links.
    ASSERT_TRUE(panel->cueList()->itemText(2).endsWith(" In 2 Out 4"));
    m.ChaserFromCue[1] = " 2";
    w.rig.prompts.inputs = {"6"};
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    panel->interval(1)->click();
    QApplication::processEvents();
    ASSERT_EQ(m.ChaserInterval[1], "FADE 6");
    ASSERT_EQ(panel->cueList()->count(), 5);
    EXPECT_TRUE(panel->cueList()->itemText(0).endsWith(" In 3 Out 3")) << "cue 1 is before the chaser's start";
    for (int e = 1; e < 5; ++e)
        EXPECT_TRUE(panel->cueList()->itemText(e).endsWith(" In 6 Out 6")) << panel->cueList()->itemText(e).toStdString();
    panel->close();
}

} // namespace

// What passes over the trash shows the trash, but all selected fixtures do
// not; channels and fixtures over Preset B's list show the list.
TEST(GroupsWindow, TargetsChangeTheDragsPicture)
{
    test::WindowRig w;
    w.showDemo();
    FaderScreen& screen = *w.window.faderScreen();
    ShowMemory& m = w.rig.console.mem();
    QMimeData data;
    data.setData(kDragSourceMime, "0");
    const auto over = [&](QWidget* target, int code) {
        m.DragSource = code;
        ShowDragPicture(0);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        return ShownDragPicture();
    };
    EXPECT_EQ(over(screen.trash(), DragCode::Channels), 9);
    EXPECT_EQ(over(screen.trash(), DragCode::PresetBCue), 9);
    EXPECT_EQ(over(screen.trash(), DragCode::SelectedFixtures), 0);
    EXPECT_EQ(over(screen.presetBCueList(), DragCode::ToolbarFixture), 8);
    EXPECT_EQ(over(screen.presetBCueList(), DragCode::Group), 0);
}

// The fader screen's fixture-group buttons recall the selection window's
// groups, and a cue edit refreshes the chaser panel's "Until Cue:".
TEST(Groups, FixtureGroupButtonsAndCueEditsReachTheirWindows)
{
    test::StartedConsole c;
    c.mem().FixtureGroupMembers(1, 3) = 1;
    c.console().drops().FixtureGroupClick(3);
    EXPECT_NE(c.mem().Fixtures[2].Selected, 0);
    EXPECT_EQ(c.mem().Fixtures[1].Selected, 0);

    c.mem().ChaserFromCue[1] = "1";
    c.console().chaserPanel().Command2[1].setCaption("");
    ASSERT_TRUE(c.console().cueEdit().hooks.RefreshLink);
    c.console().cueEdit().hooks.RefreshLink();
    EXPECT_EQ(c.console().chaserPanel().Command2[1].caption().rfind("Until Cue: ", 0), 0u);
}
