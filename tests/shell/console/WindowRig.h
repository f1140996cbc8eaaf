#pragma once
// The console's main window on fake ports, offscreen, for the window tests.

#include "ConsoleRig.h"
#include "dmx/common/ui/WheelGuard.h"
#include "dmx/shell/ui/MainWindow.h"

#include <QApplication>
#include <QMouseEvent>

namespace stagora::test {

// The application as the program makes it, with the wheel kept from choices.
struct QtApp {
    int argc = 1;
    char name[16] = "console_test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    QtApp() { InstallWheelGuard(); }
};

// A mouse event at the middle of w, sent straight to it.
inline void MouseTo(QWidget* w, QEvent::Type type, Qt::MouseButton button = Qt::NoButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent event(type, at, w->mapToGlobal(at), button, button == Qt::NoButton ? Qt::NoButton : button,
                      modifiers);
    QApplication::sendEvent(w, &event);
}

// The application comes first and goes last.
struct WindowRig : QtApp {
    TempFolder dir;
    ConsoleRig rig{dir.path()};
    MainWindow window{rig.console};

    // The main window at 1280 x 800 px, shown on the demo show.
    void showDemo()
    {
        const std::string show = ConsoleRig::CopyDemoShow(dir, "demo.asc");
        window.resize(1280, 800);
        window.openFaderScreen(show);
        window.show();
        QApplication::processEvents();
    }
};

} // namespace stagora::test
