// The touch panel program: a grid of command buttons that drives the
// console. Its only argument is a panel file to open over Touch.ini.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/SystemClock.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/SharedPaletteStyle.h"
#include "dmx/common/ui/WindowRules.h"
#include "dmx/touch/MessageLayerLink.h"
#include "dmx/touch/QtPanelTransport.h"
#include "dmx/touch/TouchPanel.h"
#include "dmx/touch/ui/TouchWindow.h"
#include "platform/cli/HelpOption.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

using namespace stagora;

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, "usage: Touch [panel.tsf]"))
        return 0;
    QApplication app(argc, argv);
    stagora::InstallWindowRules();
    // Ended from outside (logout, kill, Ctrl+C), the panel closes as its
    // window does: waiting taps get their moment, Touch.ini is saved. A
    // signal before the window exists waits in the listener's pipe.
    ExitSignals exitSignals;
    stagora::KeepNumbersInCLocale();
    // A style that paints the buttons' own back colours, which change as the console reports.
    QApplication::setStyle(new SharedPaletteStyle(QStyleFactory::create("Fusion")));
    const std::string appFolder = ProgramFolderFromEnvironment();
    const std::string windowsFolder = WindowsFolderFromEnvironment();
    EnsureFolder(appFolder, 0700);

    QStringList args = app.arguments();
    args.removeFirst();
    const std::string commandLine = args.join(' ').toStdString();

    SystemClock clock;
    winmsg::Hub hub;
    winmsg::QtPump hubPump(hub);
    MessageLayerLink link(hub);
    TouchWindow window;
    QtPrompts prompts(&window);
    QtPanelTransport transport;
    TouchPanel panel({clock, prompts, window, link, transport}, appFolder, windowsFolder);
    window.attach(panel);
    window.publishOn(hub);
    link.onCallbackText = [&panel](const std::string& text) { panel.ReceiveConsoleStatus(text); };
    bool ended = false;
    QObject::connect(&exitSignals, &ExitSignals::received, &window, [&window, &ended](int) {
        if (ended)
            return;
        ended = true;
        window.closeWindow();
        ExitSignals::CloseOpenBoxes();
    });

    panel.TouchPanelStartUp(commandLine);
    // A signal while start-up's box was open has closed the panel already.
    if (ended)
        return 0;
    window.show();
    window.startTimers();
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "Touch: running on the offscreen platform (no display)\n");
    return app.exec();
}
