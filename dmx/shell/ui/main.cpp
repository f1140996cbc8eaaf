// The console program: splash window, main window, fader screen.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/SystemClock.h"
#include "dmx/shell/Console.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/WindowFinding.h"
#include "dmx/shell/display/DisplayDesktop.h"
#include "dmx/shell/ui/ConsoleKeys.h"
#include "dmx/shell/ui/DisplayLoss.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/SharedPaletteStyle.h"
#include "dmx/common/ui/WindowRules.h"
#include "dmx/fixtures/PatchCommands.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/MidiPrograms.h"
#include "dmx/shell/ui/SplashWindow.h"
#include "dmx/showfile/ProgramFolderHold.h"
#include "dmx/showfile/ShowExchange.h"
#include "platform/cli/HelpOption.h"
#include "platform/joystick/Joysticks.h"
#include "platform/mci/AudioOutputs.h"
#include "platform/mci/Mci.h"
#include "platform/mci/MidiSequencer.h"
#include "platform/mci/QtMediaBackend.h"
#include "platform/midi/MidiOut.h"
#include "platform/mixer/Mixer.h"
#include "platform/process/ProcessClaims.h"
#include "platform/process/ProcessEnvironment.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QApplication>
#include <QSessionManager>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <sstream>

#include <unistd.h>

using namespace stagora;

namespace {

// Copies the files of a folder that the target lacks.
void CopyMissingFiles(const QDir& from, const QString& target)
{
    QDir().mkpath(target);
    for (const QFileInfo& f : from.entryInfoList(QDir::Files)) {
        const QString to = target + "/" + f.fileName();
        if (!QFile::exists(to))
            QFile::copy(f.absoluteFilePath(), to);
    }
}

// The instruction manual is the build's own, never edited by the operator:
// a copy that differs from the built one is replaced.
void SeedManual(const QString& from, const QString& to)
{
    QFile built(from), kept(to);
    if (kept.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly) && kept.readAll() == built.readAll())
        return;
    kept.close();
    QFile::remove(to);
    QFile::copy(from, to);
}

// The program folder is seeded from the shipped data/ on first start, with
// the spot and parameter icons and the instruction manual the build made.
void SeedProgramFolder(const std::string& appFolder)
{
    EnsureFolder(appFolder, 0700);
    const QString app = QString::fromStdString(appFolder);
    const QString exeDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {exeDir + "/../share/stagora", QString(STAGORA_SOURCE_DATA)}) {
        QDir data(candidate);
        if (!data.exists())
            continue;
        CopyMissingFiles(data, app);
        break;
    }
    for (const QString& candidate : {exeDir + "/../share/stagora", QString(STAGORA_ICON_DATA)})
        for (const char* folder : {"Spots", "gobos"})
            if (QDir icons(candidate + "/" + folder); icons.exists())
                CopyMissingFiles(icons, app + folder);
    for (const QString& candidate : {exeDir + "/../share/stagora", QString(STAGORA_MANUAL_DATA)})
        if (const QString manual = candidate + "/stagorae.html"; QFile::exists(manual)) {
            SeedManual(manual, app + "stagorae.html");
            break;
        }
}

// Folders FCP may copy between: the program folder, and those that
// STAGORA_COPY_FOLDERS names (separated by ":").
std::vector<std::string> CopyFolders(const std::string& appFolder)
{
    std::vector<std::string> folders{appFolder};
    if (const char* list = std::getenv("STAGORA_COPY_FOLDERS"); list && *list) {
        std::stringstream in(list);
        for (std::string f; std::getline(in, f, ':');)
            if (!f.empty())
                folders.push_back(f);
    }
    return folders;
}

} // namespace

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, "usage: stagora [show.asc]"))
        return 0;
    QApplication app(argc, argv);
    stagora::InstallWindowRules();
    // Logout, a service stop or Ctrl+C (held since the first line): heard
    // before anything is made, so that what the start makes always goes by
    // the exit road. One that comes before the start has made anything
    // simply ends the program.
    ExitSignals exitSignals;
    bool signalledBeforeStart = false;
    const QMetaObject::Connection beforeStart = QObject::connect(
        &exitSignals, &ExitSignals::received, [&signalledBeforeStart](int) { signalledBeforeStart = true; });
    stagora::KeepNumbersInCLocale();
    // The fader screen recolours its controls at every blackout, master move and level change.
    QApplication::setStyle(new SharedPaletteStyle);
    const std::string appFolder = ProgramFolderFromEnvironment();
    const std::string windowsFolder = WindowsFolderFromEnvironment();
    SeedProgramFolder(appFolder);
    EnsureFolder(windowsFolder, 0700);

    // The whole command line is one path.
    QStringList args = app.arguments();
    args.removeFirst();
    const std::string commandLine = args.join(' ').toStdString();

    SystemClock clock;
    SystemRng rng;
    QtPrompts shownPrompts;
    QtLauncher launcher;
    QtEventPump events;
    // Once the display is gone nothing can be shown or waited for on it.
    DisplayBoundPrompts prompts(shownPrompts);
    DisplayBoundPump pump(events);
    winmsg::Hub hub;
    winmsg::QtPump hubPump(hub);
    // The companions each console has in its charge, beside the windows of
    // the session: a console's end, however it ends, lets go of its own.
    process::ProcessClaims companionClaims(hub.ready() ? hub.dir() + "/companions" : std::string());
    // Other programs' windows and keys are reached on X11, where the console's own windows live too.
    const bool onX11 = QGuiApplication::platformName() == "xcb";
    std::unique_ptr<DesktopWindows> desktop;
    std::unique_ptr<DisplayKeys> displayKeys;
    if (onX11) {
        desktop = std::make_unique<DisplayWindows>();
        displayKeys = std::make_unique<DisplayKeys>();
    } else {
        desktop = std::make_unique<NoDesktopWindows>("the console does not run on an X11 display but on " +
                                                     QGuiApplication::platformName().toStdString());
    }
    ConsoleKeys consoleKeys(nullptr);
    // Joysticks, fader panels and button boxes; without them the joystick modes read nothing.
    std::string joystickFault;
    const std::unique_ptr<joystick::Joysticks> joysticks = joystick::OpenSystemJoysticks(&joystickFault);
    if (!joystickFault.empty())
        std::fprintf(stderr, "stagora: no joysticks: %s\n", joystickFault.c_str());
    // MIDI over JACK where a server runs, else ALSA; none answers as no ports.
    // The helpers' own inputs are no outputs: they lead back into the console.
    const std::unique_ptr<midi::Outputs> midiOutputs = midi::SystemOutputs({kTimeCodeProgram, kMidiProgram});
    // MIDI files play on the same outputs; they are let go before the outputs close.
    mci::setSystemMidiOutputs(midiOutputs.get());
    struct MidiFilesRelease {
        ~MidiFilesRelease() { mci::setSystemMidiOutputs(nullptr); }
    } midiFilesRelease;
    // The sound card's mixer over ALSA ("default", or the card STAGORA_MIXER names).
    const std::unique_ptr<mixer::Mixer> soundMixer = mixer::AlsaMixer(mixer::MixerCardFromEnvironment());
    Console console({clock, prompts, launcher, rng, pump, mci::systemMci(), hub}, appFolder, windowsFolder);
    // Companions start from the installation beside the console, never from
    // the writable program folder; listings open in the configured editor.
    MainMenus& menus = console.menus();
    menus.ProgramsFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    // The companions it starts run on this program folder: one of theirs
    // that runs on another is another console's.
    menus.CompanionsFolder = appFolder;
    menus.MonotonicSeconds = [&clock] { return clock.monotonicSeconds(); };
    menus.Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    menus.ClaimCompanion = [&companionClaims](long pid) { return companionClaims.Claim(pid_t(pid)); };
    menus.ReleaseCompanion = [&companionClaims](long pid) { companionClaims.Release(pid_t(pid)); };
    menus.CompanionRuns = [](long pid) { return process::StartTimeOf(pid_t(pid)).has_value(); };
    menus.ProgramFolderHeld = [appFolder] { return ProgramFolderHold::HeldNow(appFolder); };
    menus.ProgramFolderOfProcess = [](long pid) -> std::string {
        const auto env = process::EnvironmentOf(pid_t(pid));
        if (!env)
            return {};
        return ProgramFolderFromEnvironment([&env](const char* name) -> std::optional<std::string> {
            const auto found = env->find(name);
            return found == env->end() ? std::nullopt : std::optional<std::string>(found->second);
        });
    };
    console.exchange().ProgramsFolder = menus.ProgramsFolder;
    console.patchCommands().ProgramsFolder = menus.ProgramsFolder;
    console.mediaPlayer().SetMediaBackend(mci::systemMediaBackend());
    console.setMidiOutputs(*midiOutputs);
    console.setMixer(*soundMixer);
    console.WaveOutputNames = [] { return mci::AudioOutputNames(); };
    if (const char* editor = std::getenv("STAGORA_TEXT_EDITOR"); editor && *editor)
        menus.TextEditor = editor;
    DesktopCommands& desktopCommands = console.desktopCommands();
    desktopCommands.CopyFolders = CopyFolders(appFolder);
    desktopCommands.consoleKeys = &consoleKeys;
    desktopCommands.ExitRequested = [] { return ExitSignals::Requested(); };
    // The exit ends the process at once, as soon as the last file is written.
    console.EndProcess = [] { QCoreApplication::exit(0); };
    console.SetJoysticks(*joysticks);
    QApplication::setApplicationName(QString::fromStdString(console.brand.BrandTitle));
    const QString logo = QString::fromStdString(FindInFolder(appFolder, "ovllogo.jpg"));
    SplashWindow splash(QString::fromStdString(console.SplashCaption()), console.brand.BrandType == 0,
                        QFile::exists(logo) ? logo : QString());
    splash.show();
    app.processEvents();

    MainWindow main(console);
    QObject::disconnect(beforeStart);
    // The handler has run even when its word has not come through the loop yet.
    if (signalledBeforeStart || ExitSignals::Requested())
        return 0;
    // From here on the exit road, without the question.
    main.listenForExitSignals(exitSignals);
    shownPrompts.setParent(&main);
    main.resize(1280, 800);
    main.openFaderScreen(commandLine);
    if (main.exitRoadTaken())
        return 0;
    if (console.mem().StartMaximized == 1)
        main.showMaximized();
    else
        main.show();
    splash.close();
    consoleKeys.setFallback(&main);
    console.SetDesktop(*desktop, displayKeys && displayKeys->ready() ? displayKeys.get() : nullptr,
                       onX11 ? std::uint32_t(main.winId()) : 0);
    // The exit road also when the display goes away or a session manager asks to save
    // before the session ends.
    OnDisplayLost([&main] { main.leaveWithoutDisplay(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &main,
                     [&main](QSessionManager&) { main.closeWithoutQuestion(); });
    if (console.mem().StartMinimized == 1)
        main.showMinimized();
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "stagora: running on the offscreen platform (no display)\n");
    return app.exec();
}
