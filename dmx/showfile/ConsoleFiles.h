#pragma once
// The files consoles write by themselves beside the operator's shows: in the
// program folder and in the folder each further console on it keeps
// ("console-2", "console-pid<id>" ...), the autosave, the copies kept of
// work no show file had, the autosave a second console started from, the
// settings and the level backup. Every console's files count alike, whichever
// console runs on them now: none is a show of the operator's. No Save writes
// a show over them, no file copy lands on them, and an autosave among them is
// read as the console reads back its own, the only file a console appends to
// (a last store cut short is left out, JournalSeal.h). Every other file, a
// kept copy included, is read whole.

#include <string>
#include <utility>

namespace stagora {

struct ShowMemory;

enum class ConsoleFile { None, Autosave, KeptCopy, Seed, Settings, LevelBackup };

// Which of those files path is, of any console on the program folder
// mem.AppFolder; None for every other file.
ConsoleFile ConsoleFileOf(const ShowMemory& mem, const std::string& path);
// path lies in the folder of a console on the program folder other than
// the one this console writes its own files in (SessionFilesFolder).
bool OfAnotherConsole(const ShowMemory& mem, const std::string& path);
// One of those files, or any file in a further console's folder: what the
// consoles write there is theirs alone.
bool IsConsoleLiveFile(const ShowMemory& mem, const std::string& path);

// "console-<n>" (first 0) or "console-pid<n>" (first 1), n all digits: its
// place in the order of such folders.
bool ConsoleFolderOrder(const std::string& name, std::pair<int, long>& order);

// The names of the copies kept of work no show file had: "stagora-kept.asc",
// then "stagora-kept-2.asc" ... up to kKeptCopyNames.
inline constexpr int kKeptCopyNames = 99;
std::string KeptCopyName(int n);

} // namespace stagora
