// The player's window offscreen: its controls and menus as the model sets
// them, and the buttons and slider reaching the model.

#include "PlayerRig.h"

#include "dmx/QDR2000/ui/ncase.h"
#include "dmx/engine/FileUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace stagora;
using namespace stagora::qdr;
using namespace stagora::qdr::test;

namespace {

// Searches depth first, going into a submenu before the next entry of the same menu, and returns
// the first match. The text has to match exactly, ampersand included. A null result means that no
// level holds it.
QAction* Item(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = Item(a->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

TEST(ncaseWindow, ShowsThePlayerAndDrivesIt)
{
    // QApplication takes argc by reference and keeps using argv, so these locals are declared
    // before it and outlive it.
    int argc = 1;
    char name[] = "qdr2000_window_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    PlayerRig rig;
    rig.pciCard();
    rig.writeClip({10, 20}, {0, 30});
    rig.start();
    {
        // The inner block ends the window's life before the last two checks, while the rig and the
        // application are still there.
        ncase window(*rig.player);
        window.Load();
        window.show();
        QApplication::processEvents();

        EXPECT_EQ(window.windowTitle(), "Halden NightCase 2000 - Ver. 9.01");
        EXPECT_EQ(window.Label2()->text().toStdString(), rig.dir.folder() + "NIGHTCASE.QDZ 1 Kb");
        const char* captions[] = {"&Play", "&Record", "P&ause", "&Stop"};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(window.Command1(k)->text(), captions[k]);
        EXPECT_TRUE(window.Check1()->isHidden());
        EXPECT_FALSE(window.Image1(1)->icon().isNull());
        EXPECT_TRUE(window.Image1(2)->icon().isNull());
        EXPECT_TRUE(window.Timer1().isActive());

        // The hidden items stay hidden.
        EXPECT_FALSE(Item(window.FileMenu(), "&View")->isVisible());
        EXPECT_FALSE(Item(window.HardwareMenu(), "&LPT Address")->isVisible());
        EXPECT_FALSE(Item(window.HardwareMenu(), "NightCase Shared Memory (Beamhost)")->isVisible());
        EXPECT_FALSE(Item(window.HardwareMenu(), "&Auto Detect 512 Ch. Hardware")->isVisible());
        EXPECT_TRUE(window.AutoDetectItem()->isVisible());
        for (int k = 4; k <= 6; ++k)
            EXPECT_FALSE(window.OptionItem(k)->isVisible()) << k;

        // At 50 % the expected factor is 2.0, not 0.5: it is the inverse of the percentage in the
        // title, 100 / 50.
        window.Slider2()->setValue(50);
        EXPECT_EQ(window.Frame1()->title(), "Playback Speed  50 %");
        EXPECT_EQ(rig.player->PlaySpeedFactor, 2.0);

        window.Command1(0)->click();
        EXPECT_TRUE(rig.player->Playing);
        EXPECT_FALSE(window.Check1()->isHidden());
        EXPECT_FALSE(window.Command1(0)->isEnabled());
        EXPECT_FALSE(window.AutoDetectItem()->isEnabled());
        // Timer1 runs only while the player is idle: active after Load, stopped by Play and active
        // again after Stop.
        EXPECT_FALSE(window.Timer1().isActive());
        window.Check1()->click();
        EXPECT_TRUE(rig.player->view.LoopBox.checked());
        // The Loop item of the Options menu ticks the box at once.
        window.OptionItem(2)->trigger();
        EXPECT_EQ(rig.player->LoopAtEnd, 1);
        EXPECT_TRUE(window.Check1()->isChecked());

        window.Command1(3)->click();
        EXPECT_FALSE(rig.player->Playing);
        EXPECT_TRUE(window.Command1(0)->isEnabled());
        // Stop also clears the loop tick set during play, so a loop does not carry over into the
        // next Play.
        EXPECT_FALSE(window.Check1()->isChecked());
        EXPECT_TRUE(window.Timer1().isActive());
        EXPECT_EQ(window.StatusPanel(1)->text(), " ");
        EXPECT_EQ(window.StatusPanel(5)->text(), "MST 512");

        window.close();
    }
    // Checked only now, since the settings are expected on disk once the window has closed and is
    // gone.
    EXPECT_TRUE(FileExists(rig.dir.file("qdr2000.cfg")));
    EXPECT_EQ(rig.player->DriverHandle, 0);
}
