#pragma once
// The show going to and coming from other makers' consoles: the USITT
// export that declares itself as an ADB console's (also the Strand route),
// the two imports, and the scene image "download.bin" for the hardware
// playback controller 7346 with its converter. The converters are outside
// programs installed beside the console; they are started with an argument
// list, never through a shell, and never copied into the user's folders.

#include "dmx/showfile/ShowFilePorts.h"
#include "dmx/showfile/ShowGate.h"

#include <cstdint>
#include <string>

namespace stagora {

struct ShowMemory;
class ShowOpener;
class ShowFileMenu;

// The export file's text (CR LF lines).
std::string UsittExportText(const ShowMemory& mem, const ShowFileServices& services);

// The controller's scene image from address 128 to its end address: one
// scene per cue (at most 99), each its in time and 512 levels.
constexpr std::size_t kControllerImageSize = 131072;
std::string ControllerImageBytes(const ShowMemory& mem);

class ShowExchange {
public:
    ShowExchange(ShowMemory& mem, const ShowFileServices& services, Launcher& launcher, ShowOpener& opener,
                 ShowFileMenu& fileMenu);

    // Where the converters are installed (beside the console); empty: none.
    std::string ProgramsFolder;
    // The longest an import waits for its converter.
    double ConverterTimeoutSeconds = 60;
    // Edition names for the controller's explanation boxes.
    std::string BrandShortName;
    static constexpr const char* kAdbConverter = "adbascii";
    static constexpr const char* kControllerConverter = "ZIRir7346";

    // "&Export to ADB Vision10" and "E&xport to Strand desks ...".
    void ExportAdbDialog();
    void ExportStrandDialog();
    // Writes the export to path (used as chosen, its case kept); false when
    // it cannot be written.
    bool WriteUsittExport(const std::string& path) const;

    // The "Export to &Halden 7346" submenu: 10 fast mode, 15 full mode
    // (nothing), 20 not built.
    void ControllerMenuClick(int index);
    // Writes download.bin in the program folder and starts the converter;
    // false when the file could not be written.
    bool ExportScenesToController();

    // "&Import from ADB Vision 10" and "I&mport from Strand desks ...".
    void ImportAdb();
    void ImportStrand();
    // After an import the cue lists of all windows are refreshed.
    std::function<void()> RefreshCueLists;

private:
    void exportDialog(const std::string& filter);
    // The road was taken at the dialog: road holds it to the end.
    void importFile(const std::string& path, ShowGate::Passage road);
    bool chooseExisting(const std::string& filter, std::string& chosen);

    ShowMemory& mem_;
    const ShowFileServices& services_;
    Launcher& launcher_;
    ShowOpener& opener_;
    ShowFileMenu& fileMenu_;
};

} // namespace stagora
