#pragma once
// Cue commands that reach other programs on the same machine: keys typed
// into a window found by a title word (PPT, PGW, PGP) or into the console
// itself (SEN), windows moved, made translucent or given a colour key
// (MGW, TRA, CRO), a file copied (FCP), programs and documents started
// (SHE, FSH, EXE, SCS), and cues of the separate lighting program started
// by window message (BHN, BH1, "BH ", BHR). TTD is accepted and changes
// nothing.

#include "dmx/engine/Ports.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class KeySender;
class KeySink;
class StatusPanels;
class WindowFinder;
struct FoundWindow;

namespace winmsg {
class Hub;
}

struct DesktopCommandPorts {
    ShowMemory& mem;
    StatusPanels& status;
    Prompts& prompts;
    Clock& clock;
    Launcher& launcher;
    winmsg::Hub& hub;
    WindowFinder& finder;
    KeySender& sender;
};

// Message numbers and receiver class of the separate lighting program.
constexpr const char* kBeamhostClass = "TBHMainForm";
constexpr std::uint32_t kBeamhostCueMessage = 2026;  // WM_USER + 1002
constexpr std::uint32_t kBeamhostListMessage = 2025; // WM_USER + 1001

// A program line as an argument list: blanks separate, double quotes group
// (and are dropped).
std::vector<std::string> SplitProgramLine(const std::string& line);

class DesktopCommands {
public:
    explicit DesktopCommands(DesktopCommandPorts ports);

    void SendKeysToPresentation(const std::string& line);          // PPT
    void SendKeysToWindow(const std::string& line, bool timed);     // PGW, PGP
    void MoveWindowFromCommand(const std::string& line);            // MGW
    void SetWindowTransparency(const std::string& line);            // TRA
    void SetWindowKeyColour(const std::string& line);               // CRO
    bool CopyFileFromCommand(const std::string& line, CommandOrigin origin); // FCP
    void SendKeysToConsole(const std::string& line);                // SEN
    void RunShellCommand(const std::string& line, std::size_t from, CommandOrigin origin); // SHE, FSH
    void OpenDocumentFromCommand(const std::string& line, CommandOrigin origin);            // EXE
    bool StartRelayWithCommand(const std::string& line);            // SCS
    void SendBeamhostCommand(const std::string& line, int lParam);  // BHN, BHR

    // Keys for other programs' windows (the display's keyboard) and for the
    // console's own windows; unset: nothing is typed.
    KeySink* displayKeys = nullptr;
    KeySink* consoleKeys = nullptr;
    // The console's fader screen takes the keyboard focus.
    std::function<void()> FocusFaderScreen;
    // Opens a document with the desktop's opener; false when it cannot start.
    std::function<bool(const std::string& document)> OpenDocument;
    // Where the companion programs are installed ("" = none is started).
    std::function<std::string()> ProgramsFolder;
    // Folders FCP may copy from and into (the program folder unless set).
    std::vector<std::string> CopyFolders;
    // A receiver of the lighting program's messages that hangs must not hold the console.
    int BeamhostTimeoutMs = 2000;
    // PGP's wait before typing holds the whole console (its sends, timers
    // and inbox): a longer one is refused.
    static constexpr double kLongestKeyWaitMs = 5000;
    // True once the console has been asked to end (a signal); a wait gives way to it.
    std::function<bool()> ExitRequested;

private:
    // Waits that long; false (at once) when the console is asked to end meanwhile.
    bool waitUnlessExit(double seconds);
    // TRA and CRO: the steps around one change of the window found.
    void changeLayeredWindow(const std::string& head, const std::string& line, bool possible,
                             const std::function<void(const FoundWindow&, double value)>& change);
    bool refusedFromRemote(const std::string& head, CommandOrigin origin);
    bool mayCopyBetween(const std::string& source, const std::string& target) const;
    std::string resolve(const std::string& path) const;

    DesktopCommandPorts p_;
    std::set<std::string> unsupportedSaid_; // TRA and CRO where the display cannot
};

} // namespace stagora
