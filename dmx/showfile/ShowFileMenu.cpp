#include "dmx/showfile/ShowFileMenu.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/ConsoleFiles.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/Session.h"
#include "dmx/showfile/ShowFileClear.h"
#include "dmx/showfile/ShowWriter.h"

namespace stagora {

namespace {
constexpr const char* kUntitled = "Untitled";
constexpr const char* kOpenFilter = "USITT Asci Files (*.asc)|*.asc";
} // namespace

std::string MainCaption(const std::string& productName, int softwareVersion, const std::string& showFileName)
{
    const std::string v = std::to_string(softwareVersion);
    const std::string version = v.size() >= 3 ? v.substr(0, 1) + "." + v.substr(v.size() - 2) : v;
    return productName + " Ver. " + version + "     File: " + showFileName;
}

ShowFileMenu::ShowFileMenu(ShowMemory& mem, const ShowFileServices& services, ShowOpener& opener, Session& session)
    : mem_(mem), services_(services), opener_(opener), session_(session)
{
}

void ShowFileMenu::RefreshMainCaption()
{
    captionHead_ = MainCaption(services_.edition.BrandFullName, mem_.SoftwareVersion, "");
    // Two consoles on one program folder show the same show: the one that
    // works in a folder of its own says so where the operator looks.
    if (!mem_.SessionFolder.empty()) {
        const std::string folder = FolderForText(mem_.SessionFolder);
        const std::size_t at = captionHead_.rfind("     File: ");
        captionHead_.insert(at, " (second console: " + folder.substr(folder.find_last_of('/') + 1) + ")");
    }
    captionFile_ = mem_.ShowFileName;
    if (onCaption)
        onCaption();
}

void ShowFileMenu::WarnAndRefreshCaption()
{
    if (services_.prompts)
        services_.prompts->messageBox(mem_.Messages[25], mem_.Messages[26], MsgButtons::Ok, MsgIcon::Warning);
    RefreshMainCaption();
}

bool ShowFileMenu::askYes(const std::string& question)
{
    return services_.prompts &&
           services_.prompts->messageBox(question, "Warning", MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void ShowFileMenu::NewShow()
{
    // Held from the first question to the end, so that no other road
    // replaces the show while any of them stands: each answer acts on the
    // show it asked about.
    ShowGate::Passage road = opener_.gate().TakeRoad(ShowRoad::AtWindow, "");
    if (!road)
        return;
    if (!askYes(mem_.Messages[82]) || !askYes(mem_.Messages[84])) {
        WarnAndRefreshCaption();
        return;
    }
    // The work of the show in memory is saved, dropped, or stays with all.
    const ShowGate::Passage passage = opener_.gate().Pass(ShowRoad::AtWindow, "", std::move(road));
    if (!passage) {
        RefreshMainCaption();
        return;
    }
    // Each part of the show is erased only when its question is answered Yes,
    // with the engine's step held for the erase (never over a question).
    if (askYes(mem_.Messages[85]))
        ClearGroupStore(mem_);
    if (askYes(mem_.Messages[86])) {
        {
            const StepHold hold(mem_);
            ClearCueStore(mem_, true, true);
        }
        if (CuesErased)
            CuesErased();
    }
    if (askYes(mem_.Messages[87])) {
        const StepHold hold(mem_);
        mem_.CopyParameterFlags.clear();
        mem_.FixtureGroupTexts.clear();
        mem_.FixtureGroupMembers.clear();
        mem_.DimmerType.clear();
        ClearChannelData(mem_);
        mem_.CurrentCue = 0;
    }
    if (askYes("Erase all attributes for 2D Plan ")) {
        ClearPlanPositions(mem_);
        mem_.PlanPictureFile.clear();
    }
    if (askYes("Erase all attributes for Chasers ")) {
        // The running flags stay: a running chaser goes on with empty steps.
        {
            const StepHold hold(mem_);
            mem_.ChaserCueRandom.clear();
            mem_.ChaserTimeRandom.clear();
            mem_.ChaserFromCue.clear();
            mem_.ChaserInterval.clear();
            mem_.ChaserCurrentCue.clear();
        }
        if (services_.windows)
            services_.windows->UnloadChaserPanel();
    }
    if (askYes(mem_.Messages[88])) {
        const StepHold hold(mem_);
        SetIdentityPatches(mem_, true);
    }
    if (askYes(mem_.Messages[89])) {
        const StepHold hold(mem_);
        mem_.DimmerType.clear();
    }
    if (askYes("Clear all presets? ") && ClearAllLayers)
        ClearAllLayers();

    mem_.ShowFileName = kUntitled;
    // The same caption as at start: the edition's full name, not the title of its boxes.
    RefreshMainCaption();
    session_.WriteConfig();
    if (ShowWindows* w = services_.windows) {
        w->RefreshCueLists();
        w->RefreshFixtureList();
        w->RedrawPresetBLabels();
        w->HideFaderScreenNote();
    }
    opener_.PlanToRedraw();
    // Where a Drop kept the work.
    if (const std::string note = opener_.gate().TakeNote(); !note.empty() && services_.status)
        services_.status->setText(NotePanel(mem_.SyncType), note);
}

std::optional<std::string> ShowFileMenu::RunFileDialog(FileDialogRequest request)
{
    if (!services_.prompts)
        return std::nullopt;
    // A save never offers the console's own files: Enter would only meet their refusal.
    if (request.fileName.empty() && !dialogFile_.empty() &&
        !(request.save && opener_.gate().IsConsoleOwnFile(dialogFile_))) {
        request.folder.clear();
        request.fileName = dialogFile_;
    }
    std::optional<std::string> chosen = services_.prompts->fileDialog(request);
    if (chosen && !chosen->empty())
        dialogFile_ = *chosen;
    return chosen;
}

void ShowFileMenu::OpenShowDialog()
{
    // Held from the dialog on: no other road replaces the show under it.
    ShowGate::Passage road = opener_.gate().TakeRoad(ShowRoad::AtWindow, "A show");
    if (!road)
        return;
    FileDialogRequest request;
    request.title = "Open";
    request.filter = kOpenFilter;
    request.folder = mem_.DialogFolder;
    const std::optional<std::string> chosen = RunFileDialog(request);
    if (!chosen || !HasShowExtension(*chosen) || !FileExists(*chosen))
        return;
    const std::string path = WholeShowPath(*chosen);
    const ShowReadResult result = opener_.OpenShow(path, ShowRoad::AtWindow, std::move(road));
    if (result == ShowReadResult::NotText || result == ShowReadResult::Declined)
        return;
    // The file's $$SHOWTEXT line may have named another file: the chosen one
    // is current, and the autosave names it too.
    if (mem_.ShowFileName != path) {
        mem_.ShowFileName = path;
        opener_.AutosaveAsSaved(opener_.LastReadBytes());
    }
    addRecentFile(path);
}

void ShowFileMenu::addRecentFile(const std::string& path)
{
    if (path.empty() || ToUpperAscii(path) == "UNTITLED")
        return;
    for (int n = 1; n <= kRecentFileSlots; ++n)
        if (mem_.RecentFiles[n] == path)
            return;
    for (int n = kRecentFileSlots; n >= 2; --n)
        mem_.RecentFiles[n] = mem_.RecentFiles[n - 1];
    mem_.RecentFiles[1] = path;
    recentSeparator_ = true;
    if (recentEntries_.size() < std::size_t(kRecentFileSlots))
        recentEntries_.emplace_back();
    captionRecentEntries();
}

void ShowFileMenu::captionRecentEntries()
{
    for (int n = 1; n <= kRecentFileSlots && n <= int(recentEntries_.size()); ++n) {
        const std::string& path = mem_.RecentFiles[n];
        if (path.empty())
            break;
        recentEntries_[std::size_t(n - 1)] = "&" + std::to_string(n) + "  " + path;
    }
    if (onRecentEntries)
        onRecentEntries();
}

void ShowFileMenu::ShowRecentFiles()
{
    int listed = 0;
    while (listed < kRecentFileSlots && !mem_.RecentFiles[listed + 1].empty())
        ++listed;
    if (recentEntries_.size() < std::size_t(listed))
        recentEntries_.resize(std::size_t(listed));
    recentSeparator_ = recentSeparator_ || listed > 0;
    captionRecentEntries();
}

void ShowFileMenu::OpenRecentEntry(int menuIndex)
{
    const int entry = menuIndex - kFirstRecentEntry;
    if (entry < 0 || entry >= int(recentEntries_.size()))
        return;
    // The caption is "&n  " followed by the path.
    const std::string& caption = recentEntries_[std::size_t(entry)];
    const std::string path = caption.size() > 4 ? caption.substr(4) : std::string();
    if (FileExists(path))
        opener_.OpenShow(path, ShowRoad::AtWindow);
    else if (services_.prompts)
        services_.prompts->messageBox(mem_.Messages[4] + " " + path, "Warning", MsgButtons::Ok, MsgIcon::Warning);
}

bool ShowFileMenu::SaveShow()
{
    const std::string name = mem_.ShowFileName;
    // The files consoles write by themselves (another console's autosave,
    // opened to see its work, too) are theirs to write over: Save asks for a name.
    if (!FileExists(name) || opener_.gate().IsConsoleOwnFile(name)) {
        const bool saved = SaveShowAs();
        if (services_.windows)
            services_.windows->ShowCueStatus();
        return saved;
    }
    if (!HasShowExtension(name))
        return SaveShowAs();
    // Another console or program saved it since: its work is not written over unasked.
    if (!opener_.gate().SaveOverAllowed())
        return false;
    if (services_.status) {
        services_.status->setText(1, mem_.Messages[5] + " " + name);
        services_.status->setText(1, mem_.Messages[6] + " " + name);
    }
    std::uint64_t written = 0;
    const bool saved = WriteShowFile(mem_, services_, name, {}, &written);
    // The autosave holds what was saved: a crash must not bring back less.
    if (saved)
        opener_.AutosaveAsSaved(written);
    if (services_.windows)
        services_.windows->ShowCueStatus();
    return saved;
}

bool ShowFileMenu::SaveShowBefore(const std::string& opening)
{
    const std::string name = mem_.ShowFileName;
    if (FileExists(name) && HasShowExtension(name) && !opener_.gate().IsConsoleOwnFile(name))
        return SaveShow();
    if (!services_.prompts)
        return false;
    // Offered: the show's own name or none; never the file last picked in a
    // dialog, which on the open's road is the very show about to open.
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = kShowSaveFilter;
    request.folder = mem_.DialogFolder;
    request.save = true;
    request.confirmOverwrite = false; // SaveAsChosenFile asks, once it takes the name
    if (name != kUntitled && HasShowExtension(name) && !opener_.gate().IsConsoleOwnFile(name) &&
        WholeShowPath(name) != opening)
        request.fileName = name;
    const std::optional<std::string> chosen = services_.prompts->fileDialog(request);
    if (!chosen || chosen->empty())
        return false;
    if (!opening.empty() && WholeShowPath(WithShowExtension(*chosen)) == opening) {
        services_.prompts->messageBox(opening + "\nis the show about to be opened: the work is not saved over it, "
                                                "and nothing is opened. Save it under another name first.",
                                      "Warning", MsgButtons::Ok, MsgIcon::Warning);
        RefreshMainCaption();
        return false;
    }
    return SaveAsChosenFile(*chosen);
}

bool ShowFileMenu::SaveShowAs()
{
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = kShowSaveFilter;
    request.folder = mem_.DialogFolder;
    request.save = true;
    request.confirmOverwrite = false; // SaveAsChosenFile asks, once it takes the name
    const std::optional<std::string> chosen = RunFileDialog(request);
    if (!chosen || chosen->empty())
        return false;
    return SaveAsChosenFile(*chosen);
}

namespace {

// What the console's own file is, as the box refusing a show there says it.
std::string WhyNoShowIsSavedIn(ConsoleFile own, bool anotherConsole)
{
    const std::string whose = anotherConsole ? "another console on this program folder" : "the console";
    switch (own) {
    case ConsoleFile::Autosave:
        // Another console's live autosave is rewritten from its memory at its
        // exit: a show saved there would be lost with no word.
        return "is the autosave of " + whose + ", written over without a question";
    case ConsoleFile::KeptCopy:
        return "is a copy " + whose + " keeps of work no show file had, and it may keep other work there";
    case ConsoleFile::Seed:
        return "is the autosave a second console on this program folder started from, written over without a "
               "question";
    case ConsoleFile::Settings: return "holds the settings of " + whose;
    case ConsoleFile::LevelBackup: return "holds the levels " + whose + " writes at its exit";
    case ConsoleFile::None: break;
    }
    return {};
}

} // namespace

std::string WithShowExtension(const std::string& path)
{
    // Only the file's own name counts: a folder may have a dot in its name.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (name.empty() || (dot != std::string::npos && dot > 0 && dot + 1 < name.size()))
        return path;
    return path + (dot + 1 == name.size() ? "asc" : ".asc");
}

bool ShowFileMenu::SaveAsChosenFile(const std::string& chosen)
{
    bool saved = false;
    if (!chosen.empty() && chosen != kUntitled) {
        // A name typed without an extension would be hidden by the open
        // dialog's filter and refused by the next Save: it gets ".asc".
        // The dialog asks nothing: a name refused is refused at once, and
        // an existing file is asked about under the name it is saved as.
        const std::string path = WholeShowPath(WithShowExtension(chosen));
        if (const ConsoleFile own = opener_.gate().ConsoleOwnFile(path); own != ConsoleFile::None) {
            if (services_.prompts)
                services_.prompts->messageBox(path + "\n" + WhyNoShowIsSavedIn(own, OfAnotherConsole(mem_, path)) +
                                                  ": choose another name.",
                                              "Warning", MsgButtons::Ok, MsgIcon::Warning);
            RefreshMainCaption();
            return false;
        }
        if (FileExists(path) &&
            (!services_.prompts ||
             services_.prompts->messageBox("Overwrite existing file?", services_.edition.BrandTitle,
                                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)) {
            RefreshMainCaption();
            return false;
        }
        const std::string previous = mem_.ShowFileName;
        mem_.ShowFileName = path;
        // A show that could not be written (WriteShowFile says so) stays
        // under its previous name.
        std::uint64_t written = 0;
        saved = WriteShowFile(mem_, services_, path, {}, &written);
        if (!saved)
            mem_.ShowFileName = previous;
        // The autosave names the show file too: a crash now must bring the
        // show back under its new name, so that the next Save writes there.
        else
            opener_.AutosaveAsSaved(written);
    }
    RefreshMainCaption();
    return saved;
}

} // namespace stagora
