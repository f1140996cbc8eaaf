#pragma once
// Paths and texts of the visualiser's class library. Every path routine takes
// the separator of the paths it works on: "\" for registry key paths (where a
// leading "X:" is a drive and letters compare without case), "/" for file
// paths on this system (where a leading "/" is absolute, there are no drives
// and names compare exactly).

#include <string>
#include <string_view>

namespace stagora {
class Prompts;
}

namespace stagora::vis {

constexpr char kKeySeparator = '\\';
constexpr char kFileSeparator = '/';

// The current folder and result 1; "." and 0 when it cannot be read.
int GetCurrentFolder(std::string& out);
// Changes the current folder; failures are ignored.
void ChangeFolder(const std::string& path);

// Part 0: the folder before the last separator; 1: the name after it; any
// other part: the whole path. A key path without "\" splits after its last ":".
std::string SplitPath(const std::string& path, int part, char separator);

struct PathParts {
    std::string drive;     // up to and including the first ":" (key paths only)
    std::string folder;    // up to and including the last separator
    std::string name;      // before the first "."
    std::string extension; // after it, without the "."
};
PathParts SplitPathParts(const std::string& path, char separator);

enum PathPartFlags { kPartDrive = 1, kPartFolder = 2, kPartName = 4, kPartExtension = 8 };
// The selected parts joined again; a "." between name and extension.
std::string JoinPathParts(const std::string& path, int flags, char separator);

// Resolves "\..\" against the folder before it and drops "\.\" (the same with
// "/"); a leading one is kept.
std::string NormalisePath(const std::string& path, char separator);
// path without the folder it begins with, normalised.
std::string MakeRelative(const std::string& path, const std::string& folder, char separator);
// A relative path placed in folder, normalised.
std::string MakeAbsolute(const std::string& path, const std::string& folder, char separator);

// This system has no short names: the path itself, empty for empty. A path
// that does not exist or is over 255 characters is reported in a box and given
// back as it is.
std::string ShortName(const std::string& path, Prompts* prompts);

// Tabs become blanks, then blanks are taken off both ends.
std::string TrimBlanks(std::string_view text);
// Replaces the first occurrence of from when there is one and to differs.
void ReplaceFirst(std::string& text, std::string_view from, std::string_view to);

} // namespace stagora::vis
