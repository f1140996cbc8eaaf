#pragma once
// The console's own files around a run: the settings, the message table,
// the hand-off file for the companion programs, the autosave journal, the
// level backup and the touch panel's commands. The start-up sequence and
// the exit road call these operations; nothing here opens a window (the
// ports in ShowFileServices are used, each only when given).

#include "dmx/showfile/AutosaveJournal.h"
#include "dmx/showfile/ConfigFile.h"
#include "dmx/showfile/HandOffIni.h"
#include "dmx/showfile/LevelBackup.h"
#include "dmx/showfile/MessagesFile.h"
#include "dmx/showfile/ProgramFolderHold.h"
#include "dmx/showfile/ShowFilePorts.h"

#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;

class Session {
public:
    // services must outlive the session (the edition names in it are read
    // at each write, so they may be set after construction); windowsFolder:
    // the hand-off file's folder; inboxCheck: the message layer's word on a
    // handle found in that file (null: none is trusted).
    Session(ShowMemory& mem, const ShowFileServices& services, std::string windowsFolder,
            const ConsoleInboxCheck* inboxCheck);

    // ---- The program folder ----
    // Holds the program folder for this console, before any of its files is
    // read. When another console holds it, this one takes a folder of its
    // own inside it ("console-2", "console-3" ...), which its own run before
    // may have left; what that folder lacks of the settings, the autosave
    // and the level backup is copied from the program folder, so the
    // console starts where the other one stands. From then on every write of
    // those files (exit, signal, journal, Save and Exit, a show opened) goes
    // there alone. The autosave such a folder starts from is kept beside
    // it too (kSeededAutosaveFileName): as long as its autosave holds the
    // same work, none of it is this console's. Either way, the temporary
    // files of writes killed midway in the folder it now holds are removed.
    // Returns what to tell the operator; empty when this console holds the
    // program folder.
    std::string HoldProgramFolder();
    static constexpr const char* kSeededAutosaveFileName = "stagora-seed.asc";
    // Removes from folder what writes of this console's own files (settings,
    // autosave, seed, level backup) left when killed midway; the other
    // files of the folder, whatever their names, are not the console's.
    static void RemoveOwnWriteLeftovers(const std::string& folder);
    // A second console's autosave (and the one it started from) taken
    // afresh from the program folder's, as the other console stands now;
    // the base it records of the show file stays, none of its work. False
    // when there is none to take or it could not be written.
    bool SeedAutosave();

    // ---- Settings ----
    // A settings file that is there but cannot be read leaves every setting
    // at its start-up value and is said in ConfigReadFault(); the first
    // write then keeps that file beside the new one (kUnreadConfigSuffix)
    // rather than replace it with the defaults.
    void ReadConfig();
    const std::string& ConfigReadFault() const { return configReadFault_; }
    static constexpr const char* kUnreadConfigSuffix = ".unread";
    // STAGORA.CFG, then the whole show as the new autosave. When the
    // settings cannot be written the show is not autosaved either.
    bool WriteConfig();

    // ---- Messages ----
    void LoadMessages();
    // After ReadConfig: the configured language's file, when it differs.
    bool LoadMessagesForConfiguredLanguage();

    // ---- Hand-off file ----
    void SetInboxHandles(long oemMessageBox, long midiInBox);
    bool WriteHandOffIni(int mode, const std::function<void()>& withdraw = {});
    bool NameARunningConsole();

    // ---- Autosave journal ----
    bool AppendShowSection(int number, const std::string& kind);
    bool JournalCueStoreChange();

    // ---- Start-up ----
    // After the interface bring-up: the autosaved show with its journal
    // (or identity patches), the level backup (or grand master 100), then
    // the restored levels onto the layers.
    void RestoreSession();
    void ReadTouchPanelCommands();

    // ---- Exit ----
    bool WriteLevelBackup();
    // Last step of the exit: settings and autosave, level backup, then the
    // process ends (EndProcess). A file that could not be written is told
    // to the operator first, since the next start would not find it.
    void ShutDown();
    std::function<void()> EndProcess;

    AutosaveJournal& journal() { return journal_; }

private:
    ConfigFile config() const;
    // STAGORA.CFG alone.
    bool writeSettings();

    ShowMemory& mem_;
    const ShowFileServices& services_;
    MessagesFile messages_;
    HandOffIni handOff_;
    AutosaveJournal journal_;
    LevelBackup backup_;
    std::string configReadFault_;
    ProgramFolderHold folderHold_;
};

} // namespace stagora
