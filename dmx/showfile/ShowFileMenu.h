#pragma once
// The main window's title line and the show operations of its Files menu:
// File New (one question per part of the show), the open dialog with the
// recent show files, Save and Save As. The window shows what this model
// holds (the caption, the recent-file entries) and calls its operations;
// questions and dialogs go through the prompts port.

#include "dmx/engine/Ports.h"
#include "dmx/showfile/ShowFilePorts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;
class Session;
class ShowOpener;

// "<productName> Ver. 9.79     File: <showFileName>": the first digit and the
// last two digits of the version.
std::string MainCaption(const std::string& productName, int softwareVersion, const std::string& showFileName);

// The single filter of the main window's save dialog.
inline constexpr const char* kShowSaveFilter = "Usitt Ascii Files (*.asc)|*.asc";

// A path whose file name has no extension gets ".asc"; any other is kept.
std::string WithShowExtension(const std::string& path);

inline constexpr int kRecentFileSlots = 9;
// Files menu index of recent entry 1; entry n is index n + 12.
inline constexpr int kFirstRecentEntry = 13;

class ShowFileMenu {
public:
    // Everything is held by reference and must outlive the menu.
    ShowFileMenu(ShowMemory& mem, const ShowFileServices& services, ShowOpener& opener, Session& session);

    // ---- The caption ----
    // Product name, version and the current show file.
    void RefreshMainCaption();
    // Messages 25 (text) and 26 (title) in a warning box, then the caption.
    void WarnAndRefreshCaption();
    std::string Caption() const { return captionHead_ + captionFile_; }
    // The caption in two parts: the console's 8-bit text and the show
    // file's path as the file system's bytes.
    const std::string& CaptionHead() const { return captionHead_; }
    const std::string& CaptionFile() const { return captionFile_; }

    // ---- Files menu operations ----
    void NewShow();
    void OpenShowDialog();
    // Each save is true when the show was written.
    bool SaveShow();
    bool SaveShowAs();
    // The gate's Yes before opening (a whole path; empty for New): Save for
    // a show with a file of its own, else Save As offering the show's own
    // name or none, refusing opening.
    bool SaveShowBefore(const std::string& opening);
    // The end of a Save As: a chosen name other than "Untitled" becomes the
    // show file (with ".asc" when typed without an extension) and the show
    // is written to it, and the autosave is written again under that name;
    // then the caption. The files consoles on the program folder write by
    // themselves (ConsoleFiles.h), another console's autosave among them,
    // are refused with a box: a console writes over them. Any other file of
    // that name is asked about first ("Overwrite existing file?"), so the
    // dialogs that lead here ask nothing themselves.
    bool SaveAsChosenFile(const std::string& chosen);

    // ---- Recent files ----
    // The entries for the recent files that the settings gave (start-up).
    void ShowRecentFiles();
    // Captions of the recent-file entries, entry n at [n - 1]: "&n  path".
    const std::vector<std::string>& RecentEntries() const { return recentEntries_; }
    bool RecentSeparatorVisible() const { return recentSeparator_; }
    // A click on the entry at menu index 13..21: its file, when it exists, is
    // opened; a file gone is said in a box.
    void OpenRecentEntry(int menuIndex);

    // The main window's file dialog. The file last chosen carries over to
    // the next use unless the request names a file of its own.
    std::optional<std::string> RunFileDialog(FileDialogRequest request);

    // The engine's clear of every level layer, with its sends.
    std::function<void()> ClearAllLayers;
    // The cues were erased: what names them elsewhere lets go of them.
    std::function<void()> CuesErased;
    // The window shows Caption() / RecentEntries() again.
    std::function<void()> onCaption;
    std::function<void()> onRecentEntries;

private:
    bool askYes(const std::string& question);
    void addRecentFile(const std::string& path);
    void captionRecentEntries();

    ShowMemory& mem_;
    const ShowFileServices& services_;
    ShowOpener& opener_;
    Session& session_;
    std::string captionHead_, captionFile_;
    std::vector<std::string> recentEntries_;
    bool recentSeparator_ = false;
    std::string dialogFile_;
};

} // namespace stagora
