#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/DesktopCommands.h"
#include "dmx/shell/KeyStrokes.h"
#include "dmx/shell/WindowFinding.h"
#include "dmx/showfile/ConsoleFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

namespace stagora {

namespace {

// A word as a 32-bit whole number; none when it is not a number.
std::optional<int> WholeNumber(const std::string& word)
{
    const auto v = WholeTextNumber(word);
    if (!v || std::fabs(*v) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(RoundHalfEven(*v));
}

// A wait word: none (no wait) or one that starts with a number that fits a
// double; "abc", "nan" and "1e400" are not.
bool ReadableWait(const std::string& word)
{
    if (TrimBlanks(word).empty())
        return true;
    bool found = false;
    LeadingNumber(word, &found);
    return found && std::isfinite(std::strtod(TrimBlanks(word).c_str(), nullptr));
}

} // namespace

DesktopCommands::DesktopCommands(DesktopCommandPorts ports) : p_(ports) {}

void DesktopCommands::SendKeysToPresentation(const std::string& line)
{
    const std::string trimmed = TrimBlanks(line);
    const std::string keys = TrimBlanks(trimmed.size() > 3 ? trimmed.substr(3) : std::string());
    const FoundWindow found = p_.finder.FindWindowByTitle("POINT", TitleMatch::Contains, 0);
    if (!found) {
        p_.finder.SayWhenUnreachable("PPT");
        return;
    }
    if (displayKeys)
        p_.sender.SendKeysLater(*displayKeys, keys, 0);
}

void DesktopCommands::SendKeysToWindow(const std::string& line, bool timed)
{
    TokeniseCommand(p_.mem, line);
    const auto& w = p_.mem.CommandTokens;
    const std::string word0 = w[0], word2 = w[2], word3 = w[3], word4 = w[4];
    const double waitMs = timed ? LeadingNumber(word3) : 190;
    if (timed && !ReadableWait(word3)) {
        // Typed at once, the keys would go where the other program was not yet ready for them.
        p_.status.setText(1, "PGP refused: a wait of " + TrimBlanks(word3) + " ms cannot be read");
        return;
    }
    if (!(waitMs <= kLongestKeyWaitMs)) {
        // A typo of a few zeros would hold the console for good.
        p_.status.setText(1, "PGP refused: a wait of " + TrimBlanks(word3) + " ms is longer than the " +
                                 std::to_string(long(kLongestKeyWaitMs)) + " ms the console can stand still");
        return;
    }
    // Found, restored and brought to the front; typing goes to it.
    const FoundWindow found = p_.finder.FindWindowByTitle(w[1], TitleMatch::Contains, 0);
    if (!found) {
        p_.finder.SayWhenUnreachable(timed ? "PGP" : "PGW");
        return;
    }
    p_.status.setText(1, "Found: " + found.title);
    // The other program needs a moment to take the focus; nothing else runs
    // meanwhile but a request to end, which the wait gives way to.
    if (!waitUnlessExit(waitMs / 1000))
        return;
    if (TrimBlanks(word2).empty())
        p_.prompts.messageBox("Application Found: " + found.title, "Please insert a command to send to " + found.title,
                              MsgButtons::Ok, MsgIcon::None);
    double delay = 45;
    if (timed) {
        const double v = LeadingNumber(word4);
        delay = std::isfinite(v) && std::fabs(v) < 1e9 ? double(RoundHalfEven(v)) : 1e9;
    }
    if (displayKeys)
        p_.sender.SendKeysLater(*displayKeys, word2, long(delay));
    if (!timed && ToUpperAscii(word0) == "PGWF" && FocusFaderScreen)
        FocusFaderScreen();
}

bool DesktopCommands::waitUnlessExit(double seconds)
{
    const double end = p_.clock.monotonicSeconds() + seconds;
    for (;;) {
        if (ExitRequested && ExitRequested())
            return false;
        const double left = end - p_.clock.monotonicSeconds();
        if (left < 0)
            return true;
        p_.clock.sleepFor(std::clamp(left, 0.001, 0.05));
    }
}

void DesktopCommands::MoveWindowFromCommand(const std::string& line)
{
    TokeniseCommand(p_.mem, line);
    const auto& w = p_.mem.CommandTokens;
    const FoundWindow found = p_.finder.FindWindowByTitle(w[1], TitleMatch::Contains, 0);
    if (found) {
        p_.status.setText(1, "Found: " + found.title);
        const auto top = WholeNumber(w[2]), left = WholeNumber(w[3]), width = WholeNumber(w[4]),
                   height = WholeNumber(w[5]);
        // The move goes to the window found, never the console's own.
        if (top && left && width && height && !p_.finder.IsConsoleMainWindow(found))
            p_.finder.Move(found, *left, *top, *width, *height);
    } else {
        p_.finder.SayWhenUnreachable("MGW");
    }
    if (TrimBlanks(w[2]).empty())
        p_.prompts.messageBox("Application Found: " + found.title, "Please insert a command to send to " + found.title,
                              MsgButtons::Ok, MsgIcon::None);
}

void DesktopCommands::changeLayeredWindow(const std::string& head, const std::string& line, bool possible,
                                          const std::function<void(const FoundWindow&, double value)>& change)
{
    if (p_.finder.SayWhenUnreachable(head))
        return;
    if (!possible) {
        // Said once: a show that carries the command in many cues must not
        // stop the operator at each of them.
        if (unsupportedSaid_.insert(head).second)
            p_.status.setText(1, "Command " + head + ": " +
                                     (head == "CRO" ? "transparent key colours are" : "window transparency is") +
                                     " not supported on this display");
        return;
    }
    TokeniseCommand(p_.mem, line);
    const double value = LeadingNumber(p_.mem.CommandTokens[2]);
    const FoundWindow found = p_.finder.FindWindowByTitle(p_.mem.CommandTokens[1], TitleMatch::Contains, 0);
    if (!found)
        return;
    p_.status.setText(1, "Found: " + found.title);
    if (!p_.finder.IsConsoleMainWindow(found))
        change(found, std::isfinite(value) ? value : 0.0);
}

void DesktopCommands::SetWindowTransparency(const std::string& line)
{
    changeLayeredWindow("TRA", line, p_.finder.desktop().canSetAlpha(), [this](const FoundWindow& w, double percent) {
        // A percent beyond 0..100 would make the window vanish: it is held at the nearer end.
        p_.finder.SetAlpha(w, int(RoundHalfEven((100 - std::clamp(percent, 0.0, 100.0)) * 2.55)));
    });
}

void DesktopCommands::SetWindowKeyColour(const std::string& line)
{
    changeLayeredWindow("CRO", line, p_.finder.desktop().canKeyColour(), [this](const FoundWindow& w, double red) {
        // A red value beyond 0..255 would key out black: it is held at the nearer end.
        p_.finder.SetColourKey(w, std::uint32_t(RoundHalfEven(std::clamp(red, 0.0, 255.0))) << 16);
    });
}

std::string DesktopCommands::resolve(const std::string& path) const
{
    namespace fs = std::filesystem;
    // The file that will really be read or written: a symbolic link is
    // followed even where it names nothing yet (the write creates what it
    // names), so a link's target is checked, never the link's own place.
    fs::path file = PathInFolder(p_.mem.AppFolder, path);
    std::error_code ec;
    for (int hops = 0;; ++hops) {
        file = fs::weakly_canonical(file, ec);
        if (ec)
            return {};
        if (!fs::is_symlink(fs::symlink_status(file, ec)))
            break;
        const fs::path named = fs::read_symlink(file, ec);
        if (ec || hops == 40)
            return {};
        file = named.is_absolute() ? named : file.parent_path() / named;
    }
    return file.string();
}

bool DesktopCommands::mayCopyBetween(const std::string& source, const std::string& target) const
{
    namespace fs = std::filesystem;
    const std::vector<std::string> folders =
        CopyFolders.empty() ? std::vector<std::string>{p_.mem.AppFolder} : CopyFolders;
    auto inside = [&](const std::string& file) {
        if (file.empty())
            return false;
        const fs::path parent = fs::path(file).parent_path();
        for (const std::string& f : folders) {
            std::error_code ec;
            const fs::path folder = fs::weakly_canonical(fs::path(f), ec);
            if (ec || folder.empty())
                continue;
            const auto rel = parent.lexically_relative(folder);
            if (!rel.empty() && *rel.begin() != "..")
                return true;
        }
        return false;
    };
    return inside(source) && inside(target);
}

bool DesktopCommands::CopyFileFromCommand(const std::string& line, CommandOrigin origin)
{
    if (origin == CommandOrigin::Remote) {
        p_.status.setText(1, "Command FCP is not allowed from a remote panel");
        return false;
    }
    SplitOnBar(p_.mem, line);
    const std::string from = p_.mem.CommandTokens[1], to = p_.mem.CommandTokens[2];
    if (from.empty() || to.empty())
        return false;
    const std::string source = resolve(from), target = resolve(to);
    if (!mayCopyBetween(source, target)) {
        p_.status.setText(1, "Command FCP: " + from + " cannot be copied to " + to +
                                 ": only files in the configured copy folders are copied");
        return false;
    }
    // The consoles write these by themselves and go on from what they hold
    // in memory: a copy there would be lost, or taken for their own work.
    if (IsConsoleLiveFile(p_.mem, target)) {
        p_.status.setText(1, "Command FCP: " + from + " is not copied to " + to +
                                 ": it is a file the console keeps by itself (its autosave, the copies it keeps, "
                                 "its settings, the folders of the consoles on this program folder)");
        return false;
    }
    if (!FileExists(source))
        return false;
    // Whole or not at all: a failed copy leaves the destination as it was.
    std::string data;
    return ReadWholeFile(source, data) && WriteFileAtomically(target, data);
}

} // namespace stagora
