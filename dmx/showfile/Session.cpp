#include "dmx/showfile/Session.h"

#include "dmx/engine/AtomicFile.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/OpenShow.h"
#include "dmx/showfile/ShowFileClear.h"
#include "dmx/showfile/TouchPanelCommands.h"

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace stagora {

Session::Session(ShowMemory& mem, const ShowFileServices& services, std::string windowsFolder,
                 const ConsoleInboxCheck* inboxCheck)
    : mem_(mem),
      services_(services),
      messages_(mem, services.prompts),
      handOff_(mem, std::move(windowsFolder), inboxCheck),
      journal_(mem, services),
      backup_(mem)
{
}

std::string Session::HoldProgramFolder()
{
    mem_.SessionFolder.clear();
    long holder = 0;
    if (folderHold_.Hold(mem_.AppFolder, &holder) != ProgramFolderHold::Result::HeldByAnother) {
        RemoveOwnWriteLeftovers(mem_.AppFolder);
        return {};
    }
    std::string own;
    for (int n = 2; n <= 99 && own.empty(); ++n) {
        const std::string folder = JoinPath(mem_.AppFolder, "console-" + std::to_string(n)) + "/";
        // A folder another console holds is that console's; one that cannot
        // be locked is used as it is (its writes say so if they fail).
        if (!EnsureFolder(folder, 0700) || folderHold_.Hold(folder) != ProgramFolderHold::Result::HeldByAnother)
            own = folder;
    }
    if (own.empty()) {
        own = JoinPath(mem_.AppFolder, "console-pid" + std::to_string(long(::getpid()))) + "/";
        EnsureFolder(own, 0700);
    }
    mem_.SessionFolder = own;
    RemoveOwnWriteLeftovers(own);
    if (!FileExists(SessionFilePath(mem_, kAutosaveFileName)))
        SeedAutosave();
    for (const char* name : {kConfigFileName, kLevelBackupFileName}) {
        std::string bytes;
        const std::string from = FindInFolder(mem_.AppFolder, name);
        if (!FileExists(SessionFilePath(mem_, name)) && FileExists(from) && ReadWholeFile(from, bytes))
            WriteFileAtomically(SessionFilePath(mem_, name), bytes);
    }
    return "The program folder " + mem_.AppFolder + " is in use by another console" +
           (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
           ". This console keeps its settings, autosave and level backup in " + own +
           " and leaves the other console's files as they are. Work it leaves unsaved stays there, and the "
           "next console on this folder brings it back.";
}

void Session::RemoveOwnWriteLeftovers(const std::string& folder)
{
    RemoveWriteLeftovers(folder, {kConfigFileName, kAutosaveFileName, kSeededAutosaveFileName, kLevelBackupFileName});
}

bool Session::SeedAutosave()
{
    std::string bytes;
    const std::string from = FindInFolder(mem_.AppFolder, kAutosaveFileName);
    if (mem_.SessionFolder.empty() || !FileExists(from) || !ReadWholeFile(from, bytes))
        return false;
    // The other console may be appending a store right now: the seed is a
    // copy, read whole when opened, and holds only what is whole.
    bytes.resize(WholeJournalPart(bytes).size());
    // What the other console did since its base is not this one's work;
    // the state of the show file it read stays, so that a Save over a file
    // saved since still asks.
    AutosaveBase base = AutosaveBaseOfText(bytes);
    base.work.reset();
    // The autosave is judged against the seed: the two are replaced
    // together or not at all (an older autosave beside a newer seed would
    // pass for this console's own work). Both are written whole before
    // either is renamed into place, so a full disk leaves the pair as it was.
    const std::string seedPath = SessionFilePath(mem_, kSeededAutosaveFileName);
    std::string seedBefore;
    const bool hadSeed = FileExists(seedPath) && ReadWholeFile(seedPath, seedBefore);
    AtomicFile seed(seedPath);
    AtomicFile autosave(SessionFilePath(mem_, kAutosaveFileName));
    if (!seed.write(bytes) || !autosave.write(WithAutosaveBase(bytes, base)))
        return false;
    // The seed first: an autosave without it would pass for this console's own work.
    if (!seed.commit())
        return false;
    if (autosave.commit())
        return true;
    // The autosave stayed as it was: so does the seed it is judged against.
    if (hadSeed)
        WriteFileAtomically(seedPath, seedBefore);
    else
        std::remove(seedPath.c_str());
    return false;
}

ConfigFile Session::config() const
{
    return ConfigFile(mem_, EditionLabels{services_.edition.BrandTitle, services_.edition.BrandProductName});
}

void Session::ReadConfig()
{
    configReadFault_.clear();
    ConfigFile file = config();
    if (file.ReadConfig())
        return;
    const std::string path = file.ConfigPath();
    configReadFault_ = path + " could not be read: the settings start from their defaults; the file is kept as " +
                       path + kUnreadConfigSuffix + " when they are saved";
}

bool Session::writeSettings()
{
    ConfigFile file = config();
    if (!configReadFault_.empty()) {
        // The operator's file is moved aside, never written over with defaults.
        const std::string path = file.ConfigPath();
        if (FileExists(path) && std::rename(path.c_str(), (path + kUnreadConfigSuffix).c_str()) != 0)
            return false;
        configReadFault_.clear();
    }
    return file.WriteConfigFile();
}

bool Session::WriteConfig() { return writeSettings() && journal_.WriteAutosave(); }

void Session::LoadMessages() { messages_.LoadMessages(); }
bool Session::LoadMessagesForConfiguredLanguage() { return messages_.LoadMessagesForConfiguredLanguage(); }

void Session::SetInboxHandles(long oemMessageBox, long midiInBox) { handOff_.SetInboxHandles(oemMessageBox, midiInBox); }
bool Session::WriteHandOffIni(int mode, const std::function<void()>& withdraw)
{
    return handOff_.WriteHandOffIni(mode, services_.edition.BrandTitle, withdraw);
}

bool Session::NameARunningConsole() { return handOff_.NameARunningConsole(services_.edition.BrandTitle); }

bool Session::AppendShowSection(int number, const std::string& kind) { return journal_.AppendShowSection(number, kind); }
bool Session::JournalCueStoreChange() { return journal_.JournalCueStoreChange(); }

void Session::RestoreSession()
{
    SetIdentityPatches(mem_, false);
    if (!journal_.RestoreAutosave())
        SetIdentityPatches(mem_, true);
    if (backup_.ReadLevelBackup()) {
        if (services_.windows)
            services_.windows->RefreshGroupPanel();
    } else {
        mem_.GrandMaster = 100;
    }
    mem_.CueNumbers[0] = 0;
    ShowOpener(mem_, services_).RestorePresetsFromShow();
}

void Session::ReadTouchPanelCommands() { stagora::ReadTouchPanelCommands(mem_); }

bool Session::WriteLevelBackup() { return backup_.WriteLevelBackup(); }

void Session::ShutDown()
{
    const bool settings = writeSettings();
    // As WriteConfig: without its settings the show is not autosaved either.
    const bool show = settings && journal_.WriteAutosave();
    const bool levels = WriteLevelBackup();
    std::string what;
    if (!settings)
        what += "\n" + config().ConfigPath();
    if (!show)
        what += "\n" + journal_.AutosaveFilePath();
    if (!levels)
        what += "\n" + backup_.LevelBackupPath();
    if (!what.empty() && services_.prompts)
        services_.prompts->messageBox("These files could not be saved; the next start will use their older "
                                      "copies:" + what,
                                      services_.edition.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
    if (EndProcess)
        EndProcess();
}

} // namespace stagora
