// The level wheel, the colour picker and the copy wizard on the console's
// main window, offscreen. A channel picked on the fader screen brings the
// wheel up on top, its slider and buttons set the levels, wheel turns follow
// the speed of its context menu, the joystick moves it while no light is
// shown, and its close box escapes. The Moving Light Window's colour button
// shows the picker on the shipped palette. The wizard's Escape is ">>".

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/media/JoystickInput.h"
#include "dmx/mltools/LevelWheel.h"
#include "dmx/mltools/ui/WheelWindow.h"
#include "dmx/mltools/ColourPicker.h"
#include "dmx/mltools/ui/ColourPickerWindow.h"
#include "dmx/mltools/CopyWizard.h"
#include "dmx/mltools/ui/CopyWizardWindow.h"
#include <QKeyEvent>
#include "dmx/movinglight/Vozad.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "support/FixtureDefinitions.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "shell/console/WindowRig.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace stagora {
namespace {

void Wheel(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(WheelWindowTest, PickedChannelsOnTheWheel)
{
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    ShowMemory& m = c.mem();
    // A press on the number label of fader 5 shows the wheel; the drag over it picks channel 5.
    c.desk().NumberLabelDown(5, FaderDesk::Button::Left);
    c.desk().NumberLabelDragOver(5);
    WheelWindow* ww = w.window.tools()->wheelWindow();
    ASSERT_NE(ww, nullptr);
    EXPECT_TRUE(ww->isVisible());
    EXPECT_EQ(ww->windowTitle(), "Wheel");
    ASSERT_EQ(m.SelectedChannels[0], 1);
    ASSERT_EQ(m.SelectedChannels[1], 5);
    m.PresetA[5] = 100;
    ww->slider()->setValue(-20);
    EXPECT_EQ(m.PresetA[5], 120);
    EXPECT_EQ(m.OutputLayer[5], 120);
    ww->button(5)->click();
    EXPECT_EQ(m.PresetA[5], 128);
    ww->picture(6)->click();
    EXPECT_EQ(m.PresetA[5], 0);

    // Wheel turns: nothing while disabled, 12 a notch at high speed.
    EXPECT_EQ(m.WheelDivisor, 0);
    Wheel(ww->slider(), 120);
    EXPECT_EQ(ww->slider()->value(), -20);
    ww->speedItem(3)->trigger();
    EXPECT_EQ(m.WheelDivisor, 10);
    EXPECT_TRUE(ww->speedItem(3)->isChecked());
    Wheel(ww->slider(), 120);
    EXPECT_EQ(ww->slider()->value(), -32);
    EXPECT_EQ(m.PresetA[5], 12);

    // The joystick's tilt moves the wheel while the Moving Light Window shows no light.
    m.CurrentFixture = 0;
    m.JoystickMode = 4;
    c.joystick().joyrel(50, 0, 0);
    EXPECT_EQ(ww->slider()->value(), -42);
    EXPECT_EQ(m.PresetA[5], 22);

    // The close box: the selection empties and the wheel is gone.
    ww->close();
    EXPECT_FALSE(ww->isVisible());
    EXPECT_EQ(m.SelectedChannels[0], 0);
    EXPECT_FALSE(c.levelWheel().Loaded());
    // Shown again, it starts at 0.
    c.desk().NumberLabelDown(6, FaderDesk::Button::Left);
    EXPECT_TRUE(ww->isVisible());
    EXPECT_EQ(ww->slider()->value(), 0);
}

void Press(QWidget* w, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)),
                  buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(ColourPickerWindowTest, TheLightWindowsColourButtonAndThePalette)
{
    test::WindowRig w;
    std::string palette;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/DefaultPalette.bmp", palette));
    ASSERT_TRUE(WriteFileAtomically(JoinPath(w.rig.console.mem().AppFolder, "DefaultPalette.bmp"), palette));
    w.showDemo();
    Console& c = w.rig.console;
    c.mem().CurrentFixture = 1;
    c.lightWindow().ShowWindowOnCurrentFixture();
    c.lightWindow().ToolWindowButtonClick(0);
    ColourPickerWindow* pw = w.window.tools()->colourPicker();
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(pw->isVisible());
    EXPECT_EQ(pw->windowTitle(), "Color Selection");
    ASSERT_FALSE(pw->picture()->pixmap().isNull());
    // The palette: white along the top, black along the bottom.
    EXPECT_EQ(pw->pixelAt({5, 0}), 0xFFFFFF);
    EXPECT_EQ(pw->pixelAt({5, 299}), 0);
    EXPECT_EQ(pw->pixelAt({5, 5000}), -1);
    Press(pw->picture(), {5, 0}, Qt::LeftButton);
    EXPECT_EQ(pw->level(3)->text(), "255");
    EXPECT_EQ(pw->level(5)->text(), "255");
    Press(pw->picture(), {5, 299}, Qt::RightButton);
    EXPECT_EQ(pw->level(3)->text(), "255");
    Press(pw->picture(), {5, 299}, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(pw->level(3)->text(), "255");
    Press(pw->picture(), {5, 299}, Qt::LeftButton);
    EXPECT_EQ(pw->level(3)->text(), "0");
    // A pick gives the fixture shown its colour; activation shows the fixture's colour.
    ShowMemory& m = c.mem();
    test::DefineFixture(m, 300, 3);
    m.ChannelTexts[300] = "RED";
    m.ChannelTexts[301] = "GREEN";
    m.ChannelTexts[302] = "BLUE";
    c.fixtureList().aggiornacomboscanners();
    c.lightWindow().Deattivazione();
    m.CurrentFixture = m.FixtureCount;
    c.lightWindow().ShowWindowOnCurrentFixture();
    c.lightWindow().ToolWindowButtonClick(0);
    pw = w.window.tools()->colourPicker();
    ASSERT_NE(pw, nullptr);
    Press(pw->picture(), {5, 0}, Qt::LeftButton);
    EXPECT_EQ(m.PresetA[300], 255);
    EXPECT_EQ(m.PresetA[302], 255);
    Press(pw->picture(), {5, 299}, Qt::LeftButton);
    EXPECT_EQ(m.PresetA[301], 0);
    c.lightWindow().hsbGreen.setValue(77);
    c.colourPicker().Activate();
    EXPECT_EQ(pw->level(4)->text(), "77");
    // A click on "Windows Palette": the dialog's colour reaches the stage,
    // and the bar is back on "Picker" with the picture, as the model is.
    w.rig.prompts.colors.push_back(0x3366CC);
    QTabBar* tabs = pw->tabs();
    Press(tabs, tabs->tabRect(1).center(), Qt::LeftButton);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(tabs->tabRect(1).center()),
                   tabs->mapToGlobal(QPointF(tabs->tabRect(1).center())), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(tabs, &up);
    EXPECT_EQ(m.OutputLayer[300], 0xCC);
    EXPECT_EQ(m.OutputLayer[301], 0x66);
    EXPECT_EQ(m.OutputLayer[302], 0x33);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(c.colourPicker().selectedTab, 1);
    EXPECT_TRUE(pw->picture()->isVisible());
    EXPECT_FALSE(pw->newPictureButton()->isVisible());
    // The wheel over the bar, either way, moves to no tab and opens no dialog.
    const std::size_t prompted = w.rig.prompts.log.size();
    for (int delta : {-120, -120, 120}) {
        const QPointF at(tabs->tabRect(0).center());
        QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tabs, &wheel);
        EXPECT_EQ(tabs->currentIndex(), 0) << delta;
    }
    EXPECT_EQ(w.rig.prompts.log.size(), prompted);
    EXPECT_EQ(c.colourPicker().selectedTab, 1);
    // Letting the fixture go hides the picker.
    c.lightWindow().Deattivazione();
    EXPECT_FALSE(pw->isVisible());
}

TEST(CopyWizardWindowTest, EscapeIsNextAndTheCloseBoxEndsIt)
{
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    // The Moving Light Window's Copy command opens it.
    c.mem().CurrentFixture = 1;
    c.lightWindow().ShowWindowOnCurrentFixture();
    c.lightWindow().CopyParametersButtonClick();
    CopyWizardWindow* ww = w.window.tools()->copyWizard();
    ASSERT_NE(ww, nullptr);
    EXPECT_EQ(c.mem().CopyWizardActive, 1);
    EXPECT_TRUE(ww->isVisible());
    EXPECT_EQ(ww->windowTitle().toStdString(), c.copyWizard().Caption());
    EXPECT_EQ(ww->title()->text(), "How to... Copy a fixture");
    EXPECT_TRUE(ww->answer(3)->isVisible());
    EXPECT_FALSE(ww->answer(1)->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(ww, &escape);
    EXPECT_TRUE(ww->isVisible());
    EXPECT_TRUE(ww->answer(1)->isVisible());
    EXPECT_FALSE(ww->answer(3)->isVisible());
    EXPECT_TRUE(ww->text()->text().contains("press YES"));
    ww->close();
    EXPECT_EQ(c.mem().CopyWizardActive, 0);
}

} // namespace
} // namespace stagora
