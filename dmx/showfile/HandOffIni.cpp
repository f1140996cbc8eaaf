#include "dmx/showfile/HandOffIni.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/showfile/HandOffLock.h"
#include "dmx/showfile/HandOffValues.h"

#include <limits>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace stagora {

namespace {

// A number as a printed item: a blank (or the minus sign) before, a blank after.
std::string PrintedNumber(long v)
{
    return (v < 0 ? "" : " ") + std::to_string(v) + " ";
}

// The folder must be ours and closed to others; a folder we made wider
// than that is closed again, one that is not ours is not used.
bool PrivateFolder(const std::string& folder)
{
    if (!EnsureFolder(folder, 0700))
        return false;
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

HandOffIni::HandOffIni(ShowMemory& mem, std::string windowsFolder, const ConsoleInboxCheck* check)
    : mem_(mem), folder_(std::move(windowsFolder)), check_(check)
{
}

std::string HandOffIni::HandOffPath() const { return FindInFolder(folder_, kHandOffFileName); }

namespace {

// Line `line` (from 0) of the hand-off file, whole.
std::optional<std::string> ReadHandOffLine(const std::string& windowsFolder, std::size_t line)
{
    const std::string path = FindInFolder(windowsFolder, kHandOffFileName);
    std::string data;
    if (!FileExists(path) || !ReadWholeFile(path, data))
        return std::nullopt;
    const std::vector<std::string> lines = SplitFileLines(data);
    if (lines.size() <= line)
        return std::nullopt;
    return lines[line];
}

// The number that starts line `line` (from 0) of the hand-off file.
std::optional<long> ReadHandOffNumber(const std::string& windowsFolder, std::size_t line)
{
    const std::optional<std::string> text = ReadHandOffLine(windowsFolder, line);
    if (!text)
        return std::nullopt;
    const std::vector<std::string> fields = SplitSettingsFields(*text);
    if (fields.empty())
        return std::nullopt;
    if (auto v = ReadWholeNumber(fields[0], std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()))
        return long(*v);
    return std::nullopt;
}

// Five label-value pairs, one a line; the fifth value is the inbox of a
// console that still runs (or ended without writing the exit form).
constexpr std::size_t kInboxLine = 9;
// The third value is the MIDI inbox.
constexpr std::size_t kMidiInboxLine = 5;
// The first value is the program folder of the console the fifth names.
constexpr std::size_t kFolderLine = 1;

} // namespace

std::optional<long> ReadHandOffInbox(const std::string& windowsFolder)
{
    const HandOffLock lock(windowsFolder, HandOffLock::Kind::Shared);
    return ReadHandOffNumber(windowsFolder, kInboxLine);
}

std::optional<long> ReadHandOffMidiInbox(const std::string& windowsFolder)
{
    const HandOffLock lock(windowsFolder, HandOffLock::Kind::Shared);
    return ReadHandOffNumber(windowsFolder, kMidiInboxLine);
}

// Read under the lock the console already holds.
void HandOffIni::ReadPreviousInbox()
{
    if (const auto inbox = ReadHandOffNumber(folder_, kInboxLine))
        mem_.OemMessageWindow = *inbox;
}

bool HandOffIni::LiveOtherConsole(long handle) const
{
    return handle > 0 && handle != oemMessageBox_ && check_ && check_->IsOwnConsoleInbox(handle);
}

bool HandOffIni::WriteHandOffIni(int mode, const std::string& brandTitle, const std::function<void()>& withdraw)
{
    const bool privateFolder = PrivateFolder(folder_);
    std::optional<HandOffLock> lock;
    if (privateFolder)
        lock.emplace(folder_, HandOffLock::Kind::Alone);
    if (mode != 1 && withdraw)
        withdraw();
    long midiInBox = midiInBox_;
    std::string folder = mem_.AppFolder;
    if (mode == 1) {
        if (privateFolder)
            ReadPreviousInbox();
        // A console of another program folder that shares the hand-off
        // folder is no first instance of this one: its cues are not ours.
        const std::string namedFolder =
            privateFolder ? TrimBlanks(ReadHandOffLine(folder_, kFolderLine).value_or("")) : "";
        if (mem_.OemMessageWindow > 0 && check_ && check_->IsOwnConsoleInbox(mem_.OemMessageWindow) &&
            SameProgramFolder(namedFolder, mem_.AppFolder)) {
            mem_.FirstInstanceWindow = mem_.OemMessageWindow;
            firstMidiInBox_ = privateFolder ? ReadHandOffNumber(folder_, kMidiInboxLine).value_or(0) : 0;
        }
        mem_.OemMessageWindow = oemMessageBox_;
    } else {
        // Withdrawn from here on, whichever way this form ends: the pulse
        // that still runs during the exit never names this console again.
        named_ = false;
        const long first = mem_.FirstInstanceWindow;
        mem_.OemMessageWindow = 0;
        mem_.FirstInstanceWindow = 0;
        if (!privateFolder)
            return false;
        // Companion programs must still reach a console that runs on: one
        // started after this one keeps the file as it wrote it, and one
        // started before it gets its inbox back.
        if (const auto named = ReadHandOffNumber(folder_, kInboxLine); named && LiveOtherConsole(*named))
            return true;
        if (LiveOtherConsole(first)) {
            mem_.OemMessageWindow = first;
            midiInBox = firstMidiInBox_;
        } else if (check_) {
            // Consoles started and ended in another order: the one this
            // console knew of has gone, but another may still run. Named
            // with a folder that cannot be told (none), it is no companion's
            // until it writes its own within a second.
            for (const auto& other : check_->OtherConsoles()) {
                if (!LiveOtherConsole(other.inbox))
                    continue;
                mem_.OemMessageWindow = other.inbox;
                midiInBox = other.midiInbox;
                folder = other.folder;
                break;
            }
        }
    }
    if (!privateFolder)
        return false;
    named_ = mode == 1 && oemMessageBox_ > 0;
    const std::string path = HandOffPath();
    const bool written = WriteFileAtomically(path, HandOffText(brandTitle, midiInBox, folder));
    if (mode != 1)
        mem_.OemMessageWindow = 0;
    return written && ::chmod(path.c_str(), 0600) == 0;
}

bool HandOffIni::NameARunningConsole(const std::string& brandTitle)
{
    if (!named_ || !PrivateFolder(folder_))
        return true;
    const HandOffLock lock(folder_, HandOffLock::Kind::Alone);
    const auto named = ReadHandOffNumber(folder_, kInboxLine);
    if (named && LiveOtherConsole(*named))
        return true;
    // Named by another console's exit, this one gives its own folder.
    if (named && *named == oemMessageBox_ &&
        TrimBlanks(ReadHandOffLine(folder_, kFolderLine).value_or("")) == TrimBlanks(mem_.AppFolder))
        return true;
    // The first instance this console reports its cues to stays named while
    // it runs; one that has gone is neither named nor reported to.
    if (!LiveOtherConsole(mem_.FirstInstanceWindow))
        mem_.FirstInstanceWindow = 0;
    mem_.OemMessageWindow = oemMessageBox_;
    const std::string path = HandOffPath();
    const bool written = WriteFileAtomically(path, HandOffText(brandTitle, midiInBox_, mem_.AppFolder));
    return written && ::chmod(path.c_str(), 0600) == 0;
}

std::string HandOffIni::HandOffText(const std::string& brandTitle) const
{
    return HandOffText(brandTitle, midiInBox_, mem_.AppFolder);
}

std::string HandOffIni::HandOffText(const std::string& brandTitle, long midiInBox, const std::string& folder) const
{
    const std::string lines[12] = {
        "[" + brandTitle + " directory]",
        folder,
        "[" + brandTitle + " software version]",
        PrintedNumber(mem_.SoftwareVersion),
        "[Active MidiIn Device Handle]",
        PrintedNumber(midiInBox),
        "[Reserved]",
        PrintedNumber(0),
        "[OEM Message Handle]",
        PrintedNumber(mem_.OemMessageWindow),
        "[OEM Message Handle for 1St Instance]",
        PrintedNumber(mem_.FirstInstanceWindow),
    };
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

} // namespace stagora
