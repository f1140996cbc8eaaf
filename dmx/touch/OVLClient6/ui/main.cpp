// The direct access server: takes command lines from remote panels, show
// player servers and the direct access keyboard, runs macro, program and
// media commands itself and hands every other one to the console.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/SystemClock.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/touch/MessageLayerLink.h"
#include "dmx/touch/OVLClient6/DirectAccessServer.h"
#include "dmx/common/ForwardedOrigin.h"
#include "dmx/common/ui/WindowRules.h"
#include "dmx/touch/OVLClient6/OpSysInfo.h"
#include "dmx/touch/OVLClient6/QtServerTransport.h"
#include "dmx/touch/OVLClient6/ui/Form1.h"
#include "platform/cli/HelpOption.h"
#include "platform/mci/Mci.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QApplication>

#include <cstdio>

using namespace stagora;

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, "usage: OVLClient  (the direct access server; start it while the console runs)"))
        return 0;
    QApplication app(argc, argv);
    stagora::InstallWindowRules();
    KeepNumbersInCLocale();
    QApplication::setApplicationName(DirectAccessServer::kTitle);
    const std::string appFolder = ProgramFolderFromEnvironment();
    const std::string windowsFolder = WindowsFolderFromEnvironment();
    EnsureFolder(appFolder, 0700);
    const std::string programsFolder = QCoreApplication::applicationDirPath().toStdString() + "/";

    SystemClock clock;
    winmsg::Hub hub;
    winmsg::QtPump hubPump(hub);
    MessageLayerLink localLines(hub, kLocalLinesTitle);
    MessageLayerLink remoteLines(hub, kRemoteLinesTitle);
    SystemVersionSource versions;
    Form1 window(versions);
    QtPrompts prompts(&window);
    QtLauncher launcher;
    QtServerTransport transport;
    DirectAccessServer server({clock, prompts, window, localLines, remoteLines, transport, mci::systemMci(), launcher},
                              appFolder, windowsFolder, programsFolder);
    window.attach(server);
    window.publishOn(hub);

    // Ended from outside (logout, kill), the server leaves as its Exit item
    // does: transports closed, settings saved.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, &window, [&window](int) {
        window.closeWindow();
        ExitSignals::CloseOpenBoxes();
    });

    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "OVLClient: running on the offscreen platform (no display)\n");
    window.show();
    server.OpenServerTransport();
    // A signal while start-up's box was open has closed the window already.
    if (!window.isVisible())
        return 0;
    window.startTimers();
    return app.exec();
}
