// The Moving Light Window on the console's real main window (offscreen):
// opened from the Window menu, rows placed in twips at the screen's DPI,
// the user's slider, label, button and box moves reaching the model.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/movinglight/PanTiltPad.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "dmx/movinglight/ui/MovingLightWindow.h"
#include "dmx/movinglight/ui/PanTiltPadWidget.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/shell/MainMenus.h"
#include "shell/console/StartedConsole.h"
#include "shell/console/WindowRig.h"
#include "support/FixtureDefinitions.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>

namespace stagora {
namespace {

// Follows a level from the model's slider through Preset A to the output layer without a main
// window, then checks that GO takes the window down.
TEST(MovingLightConsole, TheDemoShowsMovingLightSendsAndGoHidesIt)
{
    test::StartedConsole c;
    Vozad& ml = c.console().lightWindow();
    ShowMemory& m = c.mem();
    ml.WindowMenuOpen();
    ASSERT_TRUE(ml.Visible());
    EXPECT_EQ(m.CurrentFixture, 1);
    // Both ends of the channel range count, hence the + 1.
    EXPECT_EQ(ml.rowCount(), m.Fixtures[1].LastChan - m.Fixtures[1].FirstChan + 1);

    // A slider of the shown fixture sends through the fader screen's mix.
    const long ch = m.Fixtures[1].FirstChan;
    ml.row(1)->HScroll1.setValue(150);
    EXPECT_EQ(m.PresetA[ch], 150);
    // The output layer equals the preset level here, which shows that moving the slider also sent
    // it and did not merely store it.
    EXPECT_EQ(m.OutputLayer[ch], 150);

    // GO hides the window.
    c.console().GoButtonPressed();
    EXPECT_FALSE(ml.Visible());
}

// The command text is "PRE" followed by the start of a cue's text, so "PREPP5" finds "PP5 Centre".
// A name that no cue carries ends in a message.
TEST(MovingLightConsole, ThePreCommandRecallsTheNamedPresetWhateverTheTab)
{
    test::StartedConsole c;
    Vozad& ml = c.console().lightWindow();
    ShowMemory& m = c.mem();
    ml.WindowMenuOpen();
    const long pan = m.Fixtures[1].PanAdr, tilt = m.Fixtures[1].TiltAdr;
    ASSERT_GT(pan, 0);
    // The preset goes in as a new cue behind those of the demo show, so their levels stay as they
    // are. CueLevels takes the channel first and the cue second.
    const int k = m.CueCount + 1;
    m.CueCount = k;
    m.CueNumbers[k] = k;
    m.CueTexts[k] = "PP5 Centre";
    m.CueLevels(pan, k) = 120;
    m.CueLevels(tilt, k) = 60;
    // Tab 2 is the colour tab, deliberately the wrong one for a "PP" preset, so a lookup through
    // the tab's list would miss it.
    ml.PresetTabClick(2);
    c.run("PREPP5");
    EXPECT_EQ(m.PresetA[pan], 120);
    EXPECT_EQ(m.PresetA[tilt], 60);
    EXPECT_EQ(m.OutputLayer[pan], 120) << "sent";
    c.run("PREPP6");
    ASSERT_FALSE(c.rig->prompts.log.empty());
    EXPECT_EQ(c.rig->prompts.log.back().title, "Home Position Cue not defined");
}

// Gives each test a main window with two made-up fixtures: fixture 1 on channels 1 to 17 and
// fixture 2 on 18 to 21. As fixture 1 starts at channel 1, its row numbers and channel numbers are
// the same, which the tests rely on.
class MovingLightWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.window.openFaderScreen("");
        // Fixture 1: 17 channels on the first fader page; fixture 2 beside it.
        test::DefineFixture(m(), 1, 17);
        test::DefineFixture(m(), 18, 4);
        // Channels 2 and 3 get the pan and tilt names that the pad needs. The others get a text of
        // their own, so no parameter is shared between the fixtures until a test makes one so.
        for (long c = 1; c <= 21; ++c)
            m().ChannelTexts[c] = c == 2 ? "PAN" : c == 3 ? "TILT" : "P" + std::to_string(c);
        w.window.show();
        // The main window's first resize rebuilds the fixture list.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ShowMemory& m() { return w.rig.console.mem(); }
    Vozad& model() { return w.rig.console.lightWindow(); }
    // Goes through the menu entry as a user would, then lets the pending show and layout events
    // run so that geometry can be read from the returned window.
    MovingLightWindow* open()
    {
        w.rig.console.menus().Click("menuwindowitem", 7);
        QCoreApplication::processEvents();
        return w.window.movingLightWindow();
    }
    // The events are sent directly to the widget, so their effects are complete when this returns.
    // As in a real click, the release names the button that went up but no longer lists it as
    // held.
    void press(QWidget* target, Qt::MouseButton button)
    {
        const QPointF at(2, 2);
        QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &up);
    }

    test::WindowRig w;
};

TEST_F(MovingLightWindowTest, TheWindowMenuOpensItOnTheFirstFixture)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    EXPECT_TRUE(ml->isVisible());
    EXPECT_TRUE(model().Visible());
    EXPECT_EQ(m().CurrentFixture, 1);
    EXPECT_EQ(ml->windowTitle().toStdString(), m().Fixtures[1].Name);

    // Rows stand by the table in twips at the screen's DPI.
    const int tpp = TwipsPerPixelX(ml);
    // Positions are converted by rounding to the nearest pixel. At 96 DPI a pixel is 15 twips, so
    // 420 becomes 28 and 5 becomes 0.
    auto px = [tpp](long twips) { return int(std::lround(double(twips) / tpp)); };
    ASSERT_NE(ml->slider(17), nullptr);
    EXPECT_EQ(ml->slider(1)->geometry().topLeft(), QPoint(px(420), px(5)));
    // Row 17 starts a second column: it is back at the top, at x 1880 instead of 420.
    EXPECT_EQ(ml->slider(17)->geometry().topLeft(), QPoint(px(1880), px(5)));
    EXPECT_EQ(ml->parameterLabel(17)->geometry().topLeft(), QPoint(px(1880), px(185)));
    EXPECT_EQ(ml->valueBox(17)->geometry().topLeft(), QPoint(px(2930), px(185)));
    // Row 16 is the last of the first column. Its y follows from a row height of 350 twips: 5 + 15
    // * 350 = 5255.
    EXPECT_EQ(ml->slider(16)->geometry().topLeft(), QPoint(px(420), px(5255)));
    EXPECT_EQ(ml->slider(1)->width(), px(1245));
    EXPECT_EQ(ml->parameterLabel(2)->text(), "PAN");
    EXPECT_EQ(ml->clientArea()->height(), px(8700));
    // A button's index is the fixture number plus one, so button 3 belongs to fixture 2 and button
    // 4 to fixture 3.
    EXPECT_EQ(ml->fixtureButton(3)->isEnabled(), true);
    EXPECT_EQ(ml->fixtureButton(4)->isEnabled(), false) << "fixture 3 does not exist";

    // The row of 30 fixture buttons is wider than the window: it scrolls,
    // inside the window, and the last button can be brought into view.
    auto* strip = ml->findChild<QScrollArea*>("fixtureStrip");
    ASSERT_NE(strip, nullptr);
    EXPECT_LE(strip->geometry().right(), ml->clientArea()->width() - 1);
    EXPECT_LE(strip->geometry().bottom(), ml->clientArea()->height() - 1);
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
    QPushButton* last = ml->fixtureButton(Vozad::kLastFixtureButton);
    strip->ensureWidgetVisible(last);
    // The button's position is translated into the client area and, below, into the viewport. The
    // second check is needed because a button scrolled out of the strip could still lie within the
    // client area.
    const QRect shown(last->mapTo(ml->clientArea(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(ml->clientArea()->rect().contains(shown)) << "the last fixture button is in the window";
    EXPECT_TRUE(strip->viewport()->rect().contains(QRect(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size())));

    // A second menu click while it is shown does nothing.
    m().CurrentFixture = 2;
    // The window still shows fixture 1, and the 2 is planted as a marker. A click that opened the
    // window afresh on the first fixture would overwrite it.
    w.rig.console.menus().Click("menuwindowitem", 7);
    EXPECT_EQ(m().CurrentFixture, 2);
    m().CurrentFixture = 1;
}

TEST_F(MovingLightWindowTest, ThePadLiesWhollyInsideTheClientAreaAtEveryWidth)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    // The designed width, the compact width and a wide window dragged by the user.
    for (int widthPx : {0, 300, 1100}) {
        // Width 0 stands for the window as it opened, so the first round checks the pad without a
        // resize.
        if (widthPx > 0) {
            ml->resize(widthPx, ml->height());
            QCoreApplication::processEvents();
        }
        const QRect client = ml->clientArea()->rect();
        const QRect pad = ml->pad()->geometry();
        EXPECT_TRUE(client.contains(pad)) << widthPx << ": pad " << pad.left() << ".." << pad.right()
                                          << ", client up to " << client.right();
    }
}

TEST_F(MovingLightWindowTest, SlidersLabelsAndBoxesReachTheModel)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    ASSERT_NE(ml->slider(7), nullptr);
    // A slider moved by the user sets Preset A and the fader of the page follows.
    ml->slider(4)->setValue(200);
    EXPECT_EQ(m().PresetA[4], 200);
    // The fader's scroll bar runs the other way round, with full level at value 0: level 200
    // stands at 55, and level 90 at 165.
    EXPECT_EQ(w.rig.console.desk().VScroll1[4].value(), 255 - 200);
    EXPECT_EQ(ml->valueBox(4)->text().toStdString(), m().LevelLabels[200]);
    // The fader moved on the fader screen moves the window's slider.
    w.rig.console.desk().VScroll1[5].setValue(255 - 90);
    // This is the return path, from the fader screen back to the window, so the two views of a
    // channel stay level in both directions.
    EXPECT_EQ(ml->slider(5)->value(), 90);

    // A click on a value box: full, then zero from "FL".
    press(ml->valueBox(6), Qt::LeftButton);
    EXPECT_EQ(m().PresetA[6], 255);
    press(ml->valueBox(6), Qt::LeftButton);
    EXPECT_EQ(m().PresetA[6], 0);

    // A left press on a label: a parameter drag.
    press(ml->parameterLabel(3), Qt::LeftButton);
    EXPECT_EQ(m().DragSource, 10);
    // EditChannel holds the channel being dragged, which is row 3's channel.
    EXPECT_EQ(m().EditChannel[0], 3);

    // Keys never move a slider.
    ml->slider(7)->setFocus();
    // An ordinary QSlider moves by a page step on this key, so a value still at 0 shows that the
    // window keeps the key from it.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(ml->slider(7), &right);
    EXPECT_EQ(ml->slider(7)->value(), 0);
}

TEST_F(MovingLightWindowTest, ADragOnThePadMovesPanAndTilt)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    PanTiltPadWidget* pad = ml->pad();
    ASSERT_EQ(m().Fixtures[1].PanMode, 11);
    // Qt reports a move with no button of its own and the pressed ones in the held set, so the two
    // are passed separately.
    auto send = [pad](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, pad->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(pad, &e);
    };
    const QPointF middle(pad->width() / 2.0, pad->height() / 2.0);
    send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(pad->width() / 4.0, pad->height() * 3 / 4.0), Qt::NoButton, Qt::LeftButton);
    // Pan grows to the right and tilt downwards. A quarter of the width is about 256 / 4 = 64 and
    // three quarters of the height about 192; the tolerance of 2 takes up pixel rounding.
    EXPECT_NEAR(double(m().PresetA[2]), 64, 2);
    EXPECT_NEAR(double(m().PresetA[3]), 192, 2);
    EXPECT_EQ(ml->slider(2)->value(), m().PresetA[2]);
    // Dragged past the bottom-right edge: full.
    send(QEvent::MouseMove, QPointF(pad->width() + 40, pad->height() + 40), Qt::NoButton, Qt::LeftButton);
    // The point lies 40 pixels outside the pad, so the levels have to be held at 255 and must not
    // run past it.
    EXPECT_EQ(m().PresetA[2], 255);
    EXPECT_EQ(m().PresetA[3], 255);
    EXPECT_EQ(m().OutputLayer[2], 255);
    send(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    // Without a button the pointer moves nothing.
    send(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton);
    // A hover at the top-left corner would bring pan close to 0 if it counted as a drag.
    EXPECT_EQ(m().PresetA[2], 255);
    EXPECT_FALSE(model().padDrawing.shapes.empty());
}

TEST_F(MovingLightWindowTest, ArrowImagesAndArrowKeysStepThroughTheJoystick)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    std::vector<std::pair<int, int>> steps;
    // Takes the place of the joystick handler and records the first two arguments of each step. It
    // refers to the local vector, so it has to be removed before the test returns.
    model().joyrel = [&](int x, int y, int) { steps.emplace_back(x, y); };
    // Toolbar entry 4 brings up the arrow images, which must be visible before one can be pressed.
    ml->toolbarButton(4)->trigger();
    QLabel* up = ml->pad()->arrowImage(2);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->isVisible());
    const QPointF at(2, 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, up->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(up, &down);
    // Holding an arrow repeats through a timer, and the release has to stop it or the light would
    // go on moving.
    EXPECT_TRUE(ml->pad()->arrowRepeat().isActive());
    EXPECT_EQ(ml->pad()->arrowRepeat().interval(), 30);
    QMouseEvent release(QEvent::MouseButtonRelease, at, up->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(up, &release);
    EXPECT_FALSE(ml->pad()->arrowRepeat().isActive());
    // The press itself makes one step. No event loop runs between press and release, so the 30 ms
    // timer cannot add another and the count is exact.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{50, 0}}));

    // The console's arrow keys while the window shows: Left is image 4.
    int key = vk::Left;
    // The key takes the console's own key handler rather than the widget, and has to end in the
    // same joystick call with image 4's values.
    w.rig.console.keys().HandleKeyDown(key, 0);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], std::make_pair(30, 50));
    model().joyrel = nullptr;
}

TEST_F(MovingLightWindowTest, ButtonsStepAndSizeTheWindow)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    ml->fixtureButton(3)->click();
    EXPECT_EQ(m().CurrentFixture, 2);
    EXPECT_EQ(ml->slider(5), nullptr) << "fixture 2 has four rows";
    QCoreApplication::processEvents();
    // Entry 17 steps to the next fixture. From 2, the last one, it goes round to 1, and the rows
    // are built again for 17 channels.
    ml->toolbarButton(17)->trigger();
    EXPECT_EQ(m().CurrentFixture, 1) << "next from the last wraps";
    EXPECT_NE(ml->slider(17), nullptr);

    const int tpp = TwipsPerPixelX(ml);
    ml->compactButton()->click();
    // The button shows what a click would do next: "+" while the window is compact.
    EXPECT_EQ(ml->compactButton()->text(), "+");
    // The pad is the window's width less 3550 twips, the toolbar not counted.
    EXPECT_EQ(ml->pad()->width(), int(std::lround((4600.0 - 3550) / tpp)));
    ml->compactButton()->click();
    // At 15 twips to the pixel the compact pad is (4600 - 3550) / 15 = 70 pixels wide and the full
    // one 6100 / 15, rounded to 407.
    EXPECT_EQ(ml->pad()->width(), int(std::lround((9650.0 - 3550) / tpp)));

    ml->allSelectedBox()->click();
    EXPECT_TRUE(model().Check1.value());

    // Closing remembers nothing shown.
    ml->close();
    // Closing has to clear the model too: no current fixture, not visible and no rows.
    EXPECT_EQ(m().CurrentFixture, 0);
    EXPECT_FALSE(model().Visible());
    EXPECT_EQ(model().rowCount(), 0);
}

TEST_F(MovingLightWindowTest, TabsListPresetsAndADropOnAFixtureButtonCopies)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    m().CueCount = 2;
    m().CueTexts[1] = "CP1 Amber";
    m().CueTexts[2] = "AP1 All";
    QTabBar* tabs = ml->presetTabs();
    // Qt counts tabs from 0 and the model from 1, so the tab at index 1 becomes presetTab 2.
    const QPoint at = tabs->tabRect(1).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &down);
    EXPECT_EQ(model().presetTab, 2);
    // The "AP1" cue is listed beside the "CP1" one, so the colour tab offers both kinds. Until one
    // is picked, the box shows the tab's heading.
    ASSERT_EQ(ml->presetCombo()->count(), 2);
    EXPECT_EQ(ml->presetCombo()->itemText(0), "CP1 Amber");
    EXPECT_EQ(ml->presetCombo()->currentText(), "Color Presets");

    // Any console drag dropped on fixture button 2 copies fixture 1 into it.
    m().ChannelTexts[18] = "P1";
    // Channel 18 now bears the same text as channel 1, which is how the copy pairs parameters. The
    // level 99 should therefore arrive there.
    model().row(1)->HScroll1.setValue(99);
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::No};
    QPushButton* button = ml->fixtureButton(3);
    QMimeData data;
    data.setData(kDragSourceMime, "10");
    const QPointF inside(5, 5);
    // A widget has to accept the enter event before Qt would deliver a real drop to it, so the
    // acceptance is checked separately from the drop.
    QDragEnterEvent enter(inside.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &drop);
    // Lets whatever the drop may have queued run before the levels are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(m().PresetA[18], 99);
    EXPECT_EQ(m().CurrentFixture, 2);
}

TEST_F(MovingLightWindowTest, TheToolbarDownTheLeftEdgeRunsItsEntries)
{
    MovingLightWindow* ml = open();
    ASSERT_NE(ml, nullptr);
    auto* bar = ml->findChild<QToolBar*>("Toolbar2");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->geometry().left(), 0);
    for (int i = 1; i <= Vozad::kToolbarButtons; ++i) {
        const ToolbarEntry kind = ToolbarEntryKind(i);
        auto* a = ml->findChild<QAction*>(QString("Toolbar2_%1").arg(i));
        // A separator has no action under this name. A placeholder does have one, but it stays
        // hidden.
        EXPECT_EQ(a != nullptr, kind != ToolbarEntry::Separator) << i;
        if (kind == ToolbarEntry::Placeholder) {
            EXPECT_FALSE(a->isVisible()) << i;
        }
    }
    // Clicks the button on the bar instead of triggering the action, so the toolbar's own wiring
    // is covered too. A failed ASSERT leaves just this lambda, not the test.
    auto click = [&](int entry) {
        auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(ml->toolbarButton(entry)));
        ASSERT_NE(b, nullptr) << entry;
        b->click();
    };
    EXPECT_EQ(ml->toolbarButton(36)->text(), "Copy");

    // The top-left corner from the pan level, through its question.
    model().row(2)->HScroll1.setValue(128);
    w.rig.prompts.answers = {MsgResult::Yes};
    click(9);
    EXPECT_EQ(w.rig.prompts.log.back().title, "Moving Light Range Selection - Select Top-Left corner");
    // The corner is kept in the pad's units, not as a level: pan 128 of 256 lies at half the pad's
    // width.
    EXPECT_EQ(m().Fixtures[1].RangeAX, model().padWidth / 2);

    // Home position.
    m().CueCount = 1;
    m().CueTexts[1] = "HOME";
    // Entry 27 looks for the cue with the text "HOME", and its level of 66 for channel 4 must
    // reach both Preset A and the slider.
    m().CueLevels(4, 1) = 66;
    click(27);
    EXPECT_EQ(m().PresetA[4], 66);
    EXPECT_EQ(ml->slider(4)->value(), 66);

    // Lamp on held on the console's clock: the console goes on meanwhile.
    m().ChannelManufacturers[1] = "VARI*LITE";
    w.rig.prompts.answers = {MsgResult::Yes};
    click(28);
    EXPECT_EQ(m().OutputLayer[1], 230);
    // The hold is timed by the rig's clock, so the test moves that on by 0.6 seconds and gives the
    // console a Pulse instead of waiting. The first channel then drops from 230 to 0.
    w.rig.clock.advance(0.6);
    w.rig.console.Pulse();
    EXPECT_EQ(m().OutputLayer[1], 0);
    EXPECT_EQ(ml->slider(1)->value(), 0);

    // A copy into the previous cue asks first.
    w.rig.prompts.answers = {MsgResult::No};
    click(31);
    EXPECT_EQ(w.rig.prompts.log.back().title, "WARNING");

    // "Selected Range" without a range warns once for the click.
    m().Fixtures[1].RangeAX = m().Fixtures[1].RangeBX = 0;
    // The exact difference in the log is what matters, since a second warning for the same click
    // would also leave the right title at the end. Pending events run first so that a late one is
    // counted.
    const std::size_t before = w.rig.prompts.log.size();
    click(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.rig.prompts.log.size(), before + 1);
    EXPECT_EQ(w.rig.prompts.log.back().title, kEmptyRangeTitle);
}

} // namespace
} // namespace stagora
