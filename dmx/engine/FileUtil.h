#pragma once
// Files as the console finds them: paths keep their case, but the fixed file
// names of old shows and settings are found whatever their case.

#include <string>

namespace stagora {

// True when path is not empty and names an existing regular file.
bool FileExists(const std::string& path);
// True when path names an existing folder.
bool FolderExists(const std::string& path);
// folder/name, where name is matched case-insensitively against the folder's
// entries; when nothing matches, folder/name as given (for creating it).
std::string FindInFolder(const std::string& folder, const std::string& name);
// Joins a folder and a name with exactly one "/".
std::string JoinPath(const std::string& folder, const std::string& name);
// A path as the file commands take it: a relative one in folder (the program
// folder, whatever folder the program was started from), a whole one as it is.
std::string PathInFolder(const std::string& folder, const std::string& path);
// A folder as a text names it: without the closing "/" the program keeps on
// its folders ("/" itself stays).
std::string FolderForText(std::string folder);

// Writes data to a temporary file beside path and renames it over path, so a
// crash never leaves half a file. False (and the old file intact) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& data);
// Reads a whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data);

// The program folder (STAGORA_HOME, default ~/.local/share/stagora) and the
// folder of the hand-off file (STAGORA_WINDIR, default ~/.config/stagora),
// both with a trailing "/".
std::string ProgramFolderFromEnvironment();
std::string WindowsFolderFromEnvironment();
// Creates a folder and its parents; mode applies to the folders it creates.
bool EnsureFolder(const std::string& folder, unsigned mode = 0755);

} // namespace stagora
