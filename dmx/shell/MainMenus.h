#pragma once
// The main window's menu bar and toolbar as the model sees them: every menu
// array with its captions and indices, one Click per array, the Clear
// submenu, printing, the count-down inputs, the companion programs and the
// toolbar's buttons. The window builds its menus from these tables and calls
// Click; windows the model cannot reach come in as hooks. An item whose work
// is not built yet says so in status panel 1.

#include "dmx/engine/Ports.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class StatusPanels;
class CommandRunner;

namespace winmsg {
class Hub;
}

struct MenuEntry {
    MenuEntry(int i, std::string c, std::string sub = {}, bool on = true, bool check = false)
        : index(i), caption(std::move(c)), submenu(std::move(sub)), enabled(on), checkable(check)
    {
    }
    int index = 0;
    std::string caption;   // "-" is a separator
    std::string submenu;   // the array name of the submenu, if the item opens one
    bool enabled = true;
    bool checkable = false;
};

struct MenuArray {
    std::string name;      // the array's name, e.g. "menuchannelitem"
    std::vector<MenuEntry> items;
};

// The menus of the bar, left to right, by array name ("menumodeitem" is the
// Mode menu, built from its own model).
const std::vector<std::pair<std::string, std::string>>& MenuBarTitles(); // {array, caption}
const MenuArray* FindMenuArray(const std::string& name);

struct ToolbarButton {
    int index = 0;
    std::string tooltip;   // empty: a separator
};
const std::vector<ToolbarButton>& ToolbarButtons();

class MainMenus {
public:
    MainMenus(ShowMemory& mem, StatusPanels& status, Prompts& prompts, Launcher& launcher, CommandRunner& runner,
              winmsg::Hub& hub);
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    // One menu array's Click with the item's index.
    void Click(const std::string& array, int index);
    // The toolbar's ButtonClick.
    void ToolbarClick(int index);
    // The Clear submenu (also the keyboard, the fader screen and the monitor).
    void ClearLevels(int index);

    // Opens a document or web page with the desktop's opener (one argument,
    // never a shell line); false when it could not start.
    bool OpenDocument(const std::string& target);

    // Companion programs: at the fader screen's load and at its unload. A
    // server or panel of this console's session and program folder that
    // already runs (left by a console that ended without closing it, or
    // started by hand) is taken over, never started twice: its item shows
    // ticked. A console knows its companions by the processes it started or
    // took over; unticking an item or the exit closes those, never another
    // console's.
    void StartCompanionsAtLoad();
    void CloseCompanionsAtExit();
    // While the console runs, every so often: a tick says what runs. A
    // ticked companion this console left to another console's (of its
    // folder) is started, or taken over, once that one has gone (closed by
    // its console's exit, say).
    void WatchCompanions();
    static constexpr double kCompanionWatchSeconds = 1.0;
    // Once the exit is asked for, no companion starts any more: its close at
    // the exit finds no window of a program still starting, and it would
    // stay on without its console.
    void StopStartingCompanions() { companionsStopped_ = true; }

    // Check marks the menus keep: "menuspecialit" 3, 5, 15; "menuviewitem" 1;
    // "menuwindowitem" 1.
    bool Checked(const std::string& array, int index) const;
    // Items shown or hidden from code: "menuspecialit" 8, the count-down and
    // counter menu, shown only while a count-down or counter type runs.
    bool Visible(const std::string& array, int index) const;
    void SetVisible(const std::string& array, int index, bool visible);

    // Where the companion programs are installed (beside the console, never
    // the writable program folder); empty: none is started.
    std::string ProgramsFolder;
    // The program folder the companions this console starts run on, and the
    // one a running program (by process id) runs on, empty when it cannot
    // be told. Unset: every companion of the session is this console's.
    std::string CompanionsFolder;
    std::function<std::string(long pid)> ProgramFolderOfProcess;
    // The companion processes this console has in its charge, as every
    // console of the session sees them. ClaimCompanion takes a running one
    // (false: another console that runs has it, or it has ended);
    // ReleaseCompanion lets it go; CompanionRuns says it has not ended.
    // Unset: every one is taken, and runs.
    std::function<bool(long pid)> ClaimCompanion;
    std::function<void(long pid)> ReleaseCompanion;
    std::function<bool(long pid)> CompanionRuns;
    // Whether a console holds the program folder now. A companion nobody
    // has is the holder's to take over; a second console takes one only
    // once no console holds the folder (unset: one does).
    std::function<bool()> ProgramFolderHeld;
    // A companion started a moment ago may show no window yet: a close that
    // finds none waits for it while it runs, up to kCompanionStartSeconds
    // after its start, through these (unset: no wait).
    std::function<double()> MonotonicSeconds;
    std::function<void(int ms)> Sleep;
    static constexpr double kCompanionStartSeconds = 10.0;
    // The program that shows and prints text files: started with the file as
    // its one argument.
    std::string TextEditor = "xdg-open";
    // The desktop's opener for the manual.
    std::string DocumentOpener = "xdg-open";
    std::string HelpFile;
    std::string ProductName;               // the edition's, for the support message

    // ---- Work of other parts; an unset one is not built yet ----
    std::function<void(int index)> FilesMenuClick;            // items 0-4 and the recent files
    std::function<void()> ClearAllLayers;
    std::function<void()> SendOutput;
    std::function<void()> manda;
    std::function<void()> livellogr;
    std::function<void()> livellogrB;
    std::function<void()> BlackoutGroups;
    std::function<void()> StopAndClearAllChasers;
    std::function<void()> RenumberCues;
    std::function<void()> OffsetCueNumbers;
    std::function<void()> RefreshCueLists;
    std::function<void()> NextCue;                            // the cue stepping of the arrow keys
    std::function<void()> PreviousCue;
    std::function<bool(const std::string& path)> PrintShowListing;
    std::function<bool(const std::string& path)> PrintCueList;
    std::function<bool(const std::string& path)> WriteShowFile;
    std::function<void()> StopMediaPlayer;                    // the media player control's stop
    // Reports and the exchange with other consoles.
    std::function<void()> ShowChannelUsageReport;             // "&Utilisation of channels in Cues and Groups"
    std::function<void()> ShowChannelList;                    // "&All Channels description"
    std::function<void()> AssignChannelsToCues;               // "Channels To Cues"
    // The "&Patch" and "&Curve" submenus and the stored patches, by item index.
    std::function<void(int index)> PatchMenuClick, Patch1MenuClick, Patch2MenuClick, CurveMenuClick;
    std::function<void()> ShowDimmerPatchWindow;
    std::function<void(int index)> AudioMenuClick;            // "Audio Mi&xer", items 1-10
    std::function<bool()> AudioMixerItemChecked;              // the toolbar's "Patch"
    std::function<void()> ExportAdb, ExportStrand, ImportAdb, ImportStrand;
    std::function<void(int index)> ControllerExportClick;     // the "Export to &Halden 7346" submenu
    // ---- Windows ----
    // Shows a console window by name ("fad", "Configurazione", "Dmxtester",
    // "frmEditor", "frmAbout" ...); false when there is no such window yet.
    std::function<bool(const std::string& name)> ShowWindow;
    std::function<void()> ShowAllHiddenWindows;
    std::function<void()> CloseAllWindows;
    std::function<void(bool visible)> SetToolbarVisible;
    std::function<void()> PrinterSetup;
    std::function<void()> ExitConsole;
    // Called after an item was shown or hidden.
    std::function<void()> onVisibility;

private:
    void filesClick(int index);
    void channelsClick(int index);
    void exchangeClick(const std::string& array, int index, const std::string& caption);
    void patchClick(const std::string& array, int index, const std::string& caption);
    // Runs hook, or says that the item is not built yet.
    void run(const std::function<void()>& hook, const std::string& caption);
    void windowClick(int index);
    void specialClick(int index);
    void countDownClick(int index);
    void helpClick(int index);
    void toolbarAction(int index);
    bool print(int item, bool fromMenu);
    void openManual();
    // Starts program on file and watches its end: notShown (when set) runs
    // when it cannot start, or ends with a failure status while the menus
    // live. False when it could not start.
    bool openWatched(const std::string& program, const std::string& file, const std::function<void()>& notShown);
    void notAvailable(const std::string& caption);
    bool show(const std::string& window, const std::string& caption);
    void closeWindowTitled(const std::string& title);
    // The server (its window's title) or the panel (its window's class).
    struct CompanionKind {
        const char* program;
        const char* windowClass; // null: found by title
        const char* title;       // null: found by class
    };
    static const CompanionKind kServer, kPanel;
    struct CompanionWindow {
        long handle = 0;
        long pid = 0;
    };
    // The windows of that companion on this console's session (the message
    // layer's) and program folder, whichever console has them.
    std::vector<CompanionWindow> companionWindows(const CompanionKind& kind) const;
    // Takes those that run and nobody has, when this console may.
    void takeOver(const CompanionKind& kind);
    bool mayTakeOver() const;
    // Takes over, or starts the companion unless one runs on the folder.
    void startOrTakeOver(const CompanionKind& kind);
    // Its process id (-1: started, the id not told); 0 when it was not
    // started (none installed, the exit asked).
    long startCompanion(const std::string& file);
    void closeCompanions(const CompanionKind& kind);
    void killTouch();
    void invalidInput();
    static void call(const std::function<void()>& f);

    ShowMemory& mem_;
    StatusPanels& status_;
    Prompts& prompts_;
    Launcher& launcher_;
    CommandRunner& runner_;
    winmsg::Hub& hub_;
    bool toolbarShown_ = true;
    bool textPanelChecked_ = false;
    bool countDownMenuShown_ = false;
    bool companionsStopped_ = false;
    bool companionsLoaded_ = false; // the fader screen's load has started or taken them
    // When this console last started the server and the panel (monotonic seconds).
    std::map<const char*, double> companionStarted_;
    // The server and panel processes this console started or took over
    // (-1: one started whose id the launcher could not tell).
    std::map<const char*, std::set<long>> ownCompanions_;
    // Gone with the menus: a program's end heard later tells them nothing.
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The caption of an item without its access-key marks ("C&lear" -> "Clear").
std::string PlainCaption(const std::string& caption);

} // namespace stagora
