#pragma once
// The console with the demo show and its fader screen shown, for window
// tests under a window manager: returns once the manager has framed it.

#include "ConsoleRig.h"
#include "dmx/common/ui/WindowRules.h"
#include "dmx/shell/ui/MainWindow.h"
#include "support/WindowFrames.h"

#include <QApplication>

namespace stagora::test {

struct FramedConsole {
    int argc = 1;
    char name[32] = "shell_window_frames_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    TempFolder dir;
    ConsoleRig rig{dir.path()};
    MainWindow window{rig.console};

    FramedConsole()
    {
        InstallWindowRules();
        window.openFaderScreen(ConsoleRig::CopyDemoShow(dir, "demo.asc"));
        window.showWindowNamed("fad");
        WaitSettled([this] { return ManagerFrame(&window).has_value(); });
    }
};

} // namespace stagora::test
