#pragma once
// The console as one object: the show memory, the edition names, the status
// panels and every subsystem model, with the road from start-up to exit.
// The program builds one with its real ports; a test builds one with fakes.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/shell/Brand.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagora {

class FaderDesk;
class Output;

struct ConsolePorts {
    Clock& clock;
    Prompts& prompts;
    Launcher& launcher;
    Rng& rng;
};

class Console {
public:
    // appFolder: the program folder; windowsFolder: the hand-off file's folder.
    Console(ConsolePorts ports, std::string appFolder, std::string windowsFolder);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // ---- Start-up road ----
    // Splash window load: the program folder and the edition names.
    void SplashLoad();
    // Main window load: toolbar, "Untitled", help file.
    void MainWindowLoad();
    // Fader screen load: the start-up sequence, then the first send.
    void FaderScreenLoad(const std::string& commandLine);
    // Fader screen activation (runs on every activation; idempotent).
    void FaderScreenActivate();
    // The 28 steps of the start-up sequence.
    void StartUp(const std::string& commandLine);

    // ---- Exit road ----
    // Main window query: false when the operator answers No.
    bool MainQueryUnload(long mainWindowLeftTwips, long screenWidthTwips);
    void FaderQueryUnload();
    void FaderUnload();
    // Main window unload: writes the settings, the autosave and the level backup.
    void MainUnload();

    // The main window's caption.
    std::string MainCaption() const;
    std::string FaderScreenCaption() const { return brand.BrandTitle + " Fader screen"; }
    std::string SplashCaption() const { return "Loading " + brand.BrandProductName; }

    ShowMemory& mem() { return *mem_; }
    FaderDesk& desk() { return *desk_; }
    Output& output() { return *output_; }
    StatusTexts& status() { return status_; }
    const std::string& windowsFolder() const { return windowsFolder_; }
    std::string helpFile() const { return helpFile_; }

    BrandNames brand;
    // Names of the start-up and exit steps as they ran, for the log and tests.
    std::vector<std::string> stepLog;
    // Called by steps that need the windows (recent-file menu, icons, sizes).
    std::function<void()> onRecentFilesChanged;

private:
    void step(const char* name, const std::function<void()>& work);

    ConsolePorts ports_;
    std::string appFolder_;
    std::string windowsFolder_;
    std::string helpFile_;
    std::unique_ptr<ShowMemory> mem_;
    StatusTexts status_;
    std::unique_ptr<Output> output_;
    std::unique_ptr<FaderDesk> desk_;
    bool started_ = false;
};

} // namespace stagora
