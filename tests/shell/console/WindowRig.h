#pragma once
// The console's main window on fake ports, offscreen, for the window tests.

#include "ConsoleRig.h"
#include "dmx/shell/ui/MainWindow.h"

#include <QApplication>

namespace stagora::test {

struct QtApp {
    int argc = 1;
    char name[16] = "console_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

// The application comes first and goes last.
struct WindowRig : QtApp {
    TempFolder dir;
    ConsoleRig rig{dir.path()};
    MainWindow window{rig.console};
};

} // namespace stagora::test
