#pragma once
// The console with the demo show and its fader screen shown, for window
// tests under a window manager: returns once the manager has framed it.

#include "WindowRig.h"
#include "dmx/common/ui/WindowRules.h"
#include "support/WindowFrames.h"

namespace stagora::test {

// The application comes first and goes last.
struct FramedConsole : QtApp {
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
