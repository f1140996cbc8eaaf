// The Frames window on the console's main window, offscreen: it opens on the
// fixture the Moving Light Window shows, the mouse on its real previews sets
// the blades (and through the Moving Light Window, Preset A), and it closes
// when that window changes the fixture.

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/mltools/Frames.h"
#include "dmx/mltools/ui/FramesWindow.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "shell/console/WindowRig.h"
#include "support/FixtureDefinitions.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace stagora {
namespace {

// A mouse event at a point given in twips.
void MouseAtTwips(QWidget* w, QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF at(x / TwipsPerPixelX(w), y / TwipsPerPixelY(w));
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(FramesWindowTest, TheMouseOnThePreviewsSetsTheBlades)
{
    test::WindowRig w;
    w.showDemo();
    Console& console = w.rig.console;
    ShowMemory& m = console.mem();
    const char* labels[] = {"FRAME 1", "FRAME 1", "FRAME 2", "FRAME 2", "FRAME 3", "FRAME 3",
                            "FRAME 4", "FRAME 4", "FRAME ROT", "ZOOM", "FOCUS"};
    constexpr long first = 300;
    test::DefineFixture(m, first, 11);
    for (long i = 0; i < 11; ++i)
        m.ChannelTexts[first + i] = labels[i];
    console.fixtureList().aggiornacomboscanners();
    m.CurrentFixture = m.FixtureCount;
    console.lightWindow().ShowWindowOnCurrentFixture();

    FramesWindow* win = w.window.showFramesWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), "Frames  Window");
    Frames& model = console.framesWindow();
    EXPECT_TRUE(model.Loaded());
    EXPECT_EQ(model.ZoomChannel, 10);
    EXPECT_TRUE(win->displayOption(1)->isChecked());

    // Top preview: a left click at (100, 750) sets a to 128, also at the release.
    BladePreviewWidget* top = win->bladePreview(1);
    MouseAtTwips(top, QEvent::MouseButtonPress, 100, 750, Qt::LeftButton, Qt::LeftButton);
    MouseAtTwips(top, QEvent::MouseButtonRelease, 100, 750, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(model.HScroll1[1].value(), 128);
    EXPECT_EQ(win->bladeSlider(1, false)->value(), 128);
    EXPECT_EQ(m.PresetA[first], 128);
    EXPECT_EQ(win->valueLabel(1, false)->text(), "50");
    MouseAtTwips(top, QEvent::MouseButtonPress, 1200, 300, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(model.HScroll2[1].value(), 0) << "a right click changes nothing";

    // "All Frames", then a press in the beam preview unlocks and a drag sets every blade.
    win->lockOption(2)->click();
    EXPECT_TRUE(model.Check1[3].value());
    BeamPreviewWidget* beam = win->beamPreview();
    MouseAtTwips(beam, QEvent::MouseButtonPress, 615, 315, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(win->lockOption(1)->isChecked());
    EXPECT_FALSE(win->lockOption(2)->isChecked());
    MouseAtTwips(beam, QEvent::MouseMove, 2385, 2685, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(model.HScroll1[3].value(), 26);
    EXPECT_EQ(model.HScroll2[2].value(), 52);
    EXPECT_EQ(model.HScroll1[1].value(), 26);
    EXPECT_EQ(model.HScroll2[4].value(), 52);
    EXPECT_EQ(m.PresetA[first + 7], 52);

    // The step button and the rotation label, by their real mouse presses.
    auto* close = win->findChild<QPushButton*>("Command2_1");
    ASSERT_NE(close, nullptr);
    test::MouseTo(close, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(model.HScroll1[1].value(), 31);
    test::MouseTo(win->valueLabel(5, true), QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(m.PresetA[first + 8], 128);

    // "90 °" is stored with the fixture; the Moving Light Window's next fixture closes the window.
    win->displayOption(2)->click();
    EXPECT_EQ(m.ChannelRotateIndex[m.CurrentFixture], 2);
    console.lightWindow().FixtureButtonClick(0);
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(model.Loaded());
}

} // namespace
} // namespace stagora
