/*
 * Splits, joins and resolves paths as plain text; only the current folder calls and the existence
 * check in ShortName touch the file system. The separator argument also selects the rules, since
 * IsKeyStyle switches on drives and comparison without case. JoinPathParts builds on
 * SplitPathParts, while MakeRelative and MakeAbsolute both rely on NormalisePath, so a change to
 * its treatment of dots shows in both.
 */
#include "visualiser/PathText.h"

#include "dmx/engine/Ports.h"
#include "dmx/engine/TextUtil.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace stagora::vis {

namespace {
constexpr std::size_t kMaxPathText = 255;

bool IsKeyStyle(char separator) { return separator == kKeySeparator; }

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// Folds only A to Z, whatever the locale; other bytes compare as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool BeginsWith(const std::string& text, const std::string& head, bool ignoreCase)
{
    if (text.size() < head.size())
        return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (ignoreCase ? LowerAscii(text[i]) != LowerAscii(head[i]) : text[i] != head[i])
            return false;
    return true;
}
} // namespace

int GetCurrentFolder(std::string& out)
{
    const QString current = QDir::currentPath();
    if (current.isEmpty()) {
        out = ".";
        return 0;
    }
    out = QFile::encodeName(current).toStdString();
    return 1;
}

void ChangeFolder(const std::string& path)
{
    if (!path.empty())
        QDir::setCurrent(QFile::decodeName(QByteArray::fromStdString(path)));
}

std::string SplitPath(const std::string& path, int part, char separator)
{
    std::size_t cut = path.rfind(separator);
    // The separator itself belongs to neither part: "a/b" gives "a" and "b". The colon in the
    // fallback below does stay, so "X:show" gives "X:" and "show".
    std::size_t nameAt = cut == std::string::npos ? 0 : cut + 1;
    if (cut == std::string::npos && IsKeyStyle(separator)) {
        cut = path.rfind(':');
        if (cut != std::string::npos) {
            ++cut; // the folder keeps its ":"
            nameAt = cut;
        }
    }
    switch (part) {
    case 0: return cut == std::string::npos ? std::string() : path.substr(0, cut);
    case 1: return path.substr(nameAt);
    default: return path;
    }
}

PathParts SplitPathParts(const std::string& path, char separator)
{
    PathParts parts;
    std::string rest = path;
    if (IsKeyStyle(separator)) {
        if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
            parts.drive = rest.substr(0, colon + 1);
            rest.erase(0, colon + 1);
        }
    }
    // Key-style paths may carry either separator.
    const std::size_t slash = IsKeyStyle(separator) ? rest.find_last_of("\\/") : rest.rfind(separator);
    if (slash != std::string::npos) {
        parts.folder = rest.substr(0, slash + 1);
        rest.erase(0, slash + 1);
    }
    // The first dot divides, not the last: "show.tar.gz" has the name "show" and the extension
    // "tar.gz".
    const std::size_t dot = rest.find('.');
    parts.name = rest.substr(0, dot);
    if (dot != std::string::npos)
        parts.extension = rest.substr(dot + 1);
    return parts;
}

std::string JoinPathParts(const std::string& path, int flags, char separator)
{
    const PathParts parts = SplitPathParts(path, separator);
    std::string out;
    if (flags & kPartDrive)
        out += parts.drive;
    if (flags & kPartFolder)
        out += parts.folder;
    if (flags & kPartName)
        out += parts.name;
    // The dot needs both flags and an extension, so "show." is joined as "show", and an extension
    // asked for alone comes without its dot.
    if ((flags & kPartName) && (flags & kPartExtension) && !parts.extension.empty())
        out += '.';
    if (flags & kPartExtension)
        out += parts.extension;
    return out;
}

std::string NormalisePath(const std::string& path, char separator)
{
    const std::string up = std::string(1, separator) + ".." + separator;
    const std::string here = std::string(1, separator) + "." + separator;
    // Resolve "\..\": the folder before it goes with it. Where no folder is
    // left before it, that much is set aside and the search goes on after it.
    std::string aside, rest = path;
    // Starting at 1 leaves a leading "/../" alone and keeps p - 1 a valid index.
    for (std::size_t p; (p = rest.find(up, 1)) != std::string::npos;) {
        const std::size_t q = rest.rfind(separator, p - 1);
        if (q != std::string::npos) {
            // In "/a/b/../c", p is 4 and q is 2, so 5 characters go from index 3 and "/a/c"
            // remains.
            rest.erase(q + 1, p + 3 - q);
        } else {
            // In "../../x", p is 2 with no separator before it: "../.." is set aside and the
            // search goes on in "/x".
            aside += rest.substr(0, p + 3);
            rest.erase(0, p + 3);
        }
    }
    rest = aside + rest;
    // Taking out two characters leaves the second separator in place, so "a/./b" becomes "a/b".
    for (std::size_t p; (p = rest.find(here, 1)) != std::string::npos;)
        rest.erase(p, 2);
    return rest;
}

std::string MakeRelative(const std::string& path, const std::string& folder, char separator)
{
    if (path.empty())
        return path;
    std::string result = NormalisePath(path, separator);
    if (folder.empty())
        return result;
    std::string base = NormalisePath(folder, separator);
    // The closing separator makes the match end at a whole folder name; without it "/show" would
    // also match "/shows/a".
    if (base.empty() || base.back() != separator)
        base += separator;
    // Drive-letter paths ignore case; names on this system do not.
    if (BeginsWith(result, base, IsKeyStyle(separator)))
        result.erase(0, base.size());
    return result;
}

std::string MakeAbsolute(const std::string& path, const std::string& folder, char separator)
{
    std::string result = path;
    // A leading dot always counts as relative. "X:a" is absolute only among key paths; with "/" it
    // is an ordinary relative name.
    const bool relative = !path.empty() && (path[0] == '.' || (path[0] != separator &&
                                                               !(IsKeyStyle(separator) && HasDrive(path))));
    if (relative && !folder.empty())
        result = folder.back() == separator ? folder + path : folder + separator + path;
    return NormalisePath(result, separator);
}

std::string ShortName(const std::string& path, Prompts* prompts)
{
    if (path.empty())
        return path;
    struct stat st{};
    // The length decides first, so an overlong path is reported without being looked up.
    const bool tooLong = path.size() > kMaxPathText;
    if (!tooLong && ::stat(path.c_str(), &st) == 0)
        return path;
    // Without prompts the failure passes silently, and the caller gets the same path either way.
    if (prompts) {
        // The length the name would need, as the error number; 0 when it is missing.
        const int error = tooLong ? int(path.size() + 1) : 0;
        prompts->messageBox("ShortName( \"" + path + "\" ) = \"" + path + "\" caused a error : " +
                                std::to_string(error),
                            "RurAruv");
    }
    return path;
}

std::string TrimBlanks(std::string_view text)
{
    std::string blanks(text);
    std::replace(blanks.begin(), blanks.end(), '\t', ' ');
    // The qualified name is needed: a plain TrimBlanks would find this function again and recurse
    // without end.
    return stagora::TrimBlanks(blanks);
}

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to)
{
    if (text.empty() || from.empty() || from == to)
        return;
    // One replacement without a loop, so a new text that contains the old one cannot be replaced
    // again.
    if (const std::size_t at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
}

} // namespace stagora::vis
