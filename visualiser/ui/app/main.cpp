// The stage visualiser: a 3D view of the rig that follows the console's
// DMX output through the shared external map.

#include "dmx/engine/SystemClock.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/WindowRules.h"
#include "platform/cli/HelpOption.h"
#include "visualiser/ui/FollowApp.h"
#include "visualiser/ui/MainFrame.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    stagora::ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, "usage: RurAruv  (the stage visualiser; it follows the console's output)"))
        return 0;
    QApplication qt(argc, argv);
    stagora::InstallWindowRules();
    QApplication::setApplicationName("RurAruv");
    // Ended from outside (logout, kill, Ctrl+C), the visualiser closes as
    // its frame does: the window placement stored, the shared map let go.
    stagora::ExitSignals exitSignals;
    bool ended = false;
    stagora::QtPrompts prompts;
    stagora::SystemClock clock;
    stagora::vis::CVisualiserStatics statics(prompts);
    stagora::vis::CfollowApp app(prompts, clock);
    QObject::connect(&exitSignals, &stagora::ExitSignals::received, &qt, [&app, &ended](int) {
        if (ended)
            return;
        ended = true;
        if (app.MainFrame())
            app.MainFrame()->close();
        stagora::ExitSignals::CloseOpenBoxes();
    });
    if (!app.InitInstance())
        return 1;
    // A signal while start-up's box was open has closed the frame already.
    if (ended)
        return app.ExitInstance();
    prompts.setParent(app.MainFrame());
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "RurAruv: running on the offscreen platform (no display)\n");
    const int code = qt.exec();
    const int exitCode = app.ExitInstance();
    return code ? code : exitCode;
}
