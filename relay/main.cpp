// Relaydeck, the show player server: runs the one command on its command
// line and ends. The console and the touch panel pass the command as one
// argument; from a terminal its words may come as several, joined by blanks.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/SystemClock.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/WindowRules.h"
#include "platform/cli/HelpOption.h"
#include "platform/ioport/IoPort.h"
#include "relay/QtCommControl.h"
#include "relay/Relaydeck.h"
#include "relay/TerminalPrompts.h"
#include "relay/ui/QtWorkSign.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace stagora;

namespace {

std::string EnvText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Boxes need someone to answer them: a display, and not Qt's headless platforms.
bool HasDisplay()
{
    const std::string platform = EnvText("QT_QPA_PLATFORM");
    if (platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0)
        return false;
    return !EnvText("DISPLAY").empty() || !EnvText("WAYLAND_DISPLAY").empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (stagora::cli::AnswerHelp(argc, argv, "usage: Relaydeck \"COMMAND\"  (Relaydeck HEL lists the commands)"))
        return 0;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }

    const bool display = HasDisplay();
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<Prompts> prompts;
    std::unique_ptr<relay::WorkSign> work;
    if (display) {
        app = std::make_unique<QApplication>(argc, argv);
        stagora::InstallWindowRules();
        prompts = std::make_unique<QtPrompts>();
        work = std::make_unique<relay::QtWorkSign>();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
        prompts = std::make_unique<relay::TerminalPrompts>();
    }
    // "DELAY 2.5" and the camera's speed read "." as the decimal point.
    KeepNumbersInCLocale();

    // IRL keeps what it learns in the program folder.
    const std::string appFolder = ProgramFolderFromEnvironment();
    EnsureFolder(appFolder, 0700);

    SystemClock clock;
    QtEventPump pump;
    relay::QtCommControl comm;
    const auto parallel = ioport::makeRelayIoPortFromEnvironment();
    relay::Relaydeck deck({clock, pump, *prompts, comm, parallel.get(), appFolder, work.get()});
    deck.Main(commandLine);
    return 0;
}
