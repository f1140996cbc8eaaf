// The sound-to-light analyser: started by the console from its own folder,
// or by hand.
//   Virarede [--input FILE.wav]     the capture program plays the file instead of the sound input

#include "dmx/Durareza/MessageLayerLink.h"
#include "dmx/Durareza/Virarede.h"
#include "dmx/Durareza/bandtrap/WavFile.h"
#include "dmx/Durareza/ui/Form1.h"
#include "dmx/Durareza/ui/QtCaptureProcess.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/SharedPaletteStyle.h"
#include "dmx/common/ui/WindowRules.h"
#include "platform/cli/HelpOption.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

using namespace stagora;

namespace {

constexpr const char* kUsage = "usage: Virarede [--input FILE.wav]";

} // namespace

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, kUsage))
        return 0;
    const auto arguments = Virarede::ReadArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.problem.empty()) {
        std::fprintf(stderr, "Virarede: %s\n%s\n", arguments.problem.c_str(), kUsage);
        return 2;
    }
    const std::string& soundFile = arguments.soundFile;
    // Said here, where the user typed it, rather than by a capture program
    // that would end at once and leave the bars at zero.
    if (!soundFile.empty()) {
        if (const std::string problem = bandtrap::SoundFileProblem(soundFile); !problem.empty()) {
            std::fprintf(stderr, "Virarede: the sound file %s %s\n", soundFile.c_str(), problem.c_str());
            return 1;
        }
    }
    QApplication app(argc, argv);
    stagora::InstallWindowRules();
    stagora::KeepNumbersInCLocale();
    QApplication::setApplicationName("Virarede");
    // The band buttons change colour with the music.
    QApplication::setStyle(new SharedPaletteStyle);
    QtPrompts prompts;
    // Outlives the window: its end waits for the capture program to close.
    QtCaptureProcess capture;
    winmsg::Hub hub;
    winmsg::QtPump pump(hub);
    if (!hub.ready())
        std::fprintf(stderr, "Virarede: no message layer (%s); nothing reaches the console\n", hub.error().c_str());
    MessageLayerLink link(hub);
    Virarede model({prompts, capture, link},
                   {ProgramFolderFromEnvironment(), WindowsFolderFromEnvironment(),
                    QCoreApplication::applicationDirPath().toStdString()});
    model.SoundFile = soundFile;
    Form1 window(model, prompts);
    // Ended from outside (logout, kill), the analyser closes as its window
    // does: settings saved, the capture program and its microphone let go;
    // heard before Load starts the capture program.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, &window, [&window](int) { window.close(); });
    prompts.setParent(&window);
    window.Load();
    window.show();
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "Virarede: running on the offscreen platform (no display)\n");
    return app.exec();
}
