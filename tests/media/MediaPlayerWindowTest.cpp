// The Media Player window in the running console, offscreen: opened from the
// Window menu, set up on activation, its frames filled by the console's pulse.

#include "dmx/engine/ShowMemory.h"
#include "dmx/media/MediaPlayer.h"
#include "dmx/media/ui/MediaPlayerWindow.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "shell/console/WindowRig.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace stagora {
namespace {

TEST(MediaPlayerWindowView, OpensFromTheWindowMenuAndFollowsTheCd)
{
    test::WindowRig w;
    w.rig.media.replies["Status CDAudio Number of tracks"] = "12";
    w.rig.media.replies["Status CDaudio position"] = "01:02:59:60";
    w.window.openFaderScreen("");
    w.rig.console.menus().Click("menuwindowitem", 8);
    MediaPlayerWindow* window = w.window.findChild<MediaPlayerWindow*>("Cdpl");
    ASSERT_NE(window, nullptr);
    MediaPlayer& model = w.rig.console.mediaPlayerWindow();
    // Offscreen windows are not activated by the system: the activation runs as it would.
    model.Activate();
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle().toStdString(), w.rig.console.brand.BrandTitle + " Media Player");
    EXPECT_EQ(window->deviceLabel()->text().toStdString(), "Device Opened: CDAudio");
    w.rig.run(0.1);
    EXPECT_EQ(window->positionLabel()->text().toStdString(), " 102596");
    EXPECT_EQ(window->frame(7)->text().toStdString(), "102597");
    EXPECT_EQ(window->frame(8)->text().toStdString(), "103000");
    EXPECT_EQ(window->frame(6)->palette().color(QPalette::Window), QColor(255, 0, 0));
    QStringList items;
    for (QAction* a : window->menuBar()->actions().front()->menu()->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items.front().toStdString(), "&CD Player");
    EXPECT_EQ(items.back().toStdString(), "E&xit Media Player");
    // The toolbar's Pause and the frame buttons reach the model.
    window->transportButton(12)->click();
    EXPECT_EQ(w.rig.media.sent.back(), "Pause CDAudio ");
    EXPECT_EQ(model.CDpause, -1);
    window->pageButton(4)->click(); // "Frame R&ight >": one step on, sought on a playable frame
    EXPECT_EQ(w.rig.media.sent.back(), "Seek CDAudio to 01:02:59:70");
    EXPECT_FALSE(window->pageButton(5)->isVisible());
    // Closing stops the display tick; the CD stays the followed medium.
    window->autoFillBox()->click();
    window->close();
    EXPECT_FALSE(model.Timer1.Enabled);
    EXPECT_EQ(w.rig.console.mem().MediaDevice, "CDAudio");
    EXPECT_EQ(w.rig.console.mem().AutoFillPresetA, 1);
    window = w.window.tools()->showMediaPlayer();
    QApplication::processEvents();
    EXPECT_TRUE(model.Timer1.Enabled);
    EXPECT_TRUE(window->autoFillBox()->isChecked());
}

} // namespace
} // namespace stagora
