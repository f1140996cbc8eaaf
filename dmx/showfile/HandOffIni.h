#pragma once
// stagora.ini in the Windows folder tells the companion programs where the
// console lives and how to reach its command inbox. The folder is private
// to the user (0700) and the file is 0600: the handle in it is a way in to
// the console, so a handle read back from it is used only when the message
// layer confirms that it is a console inbox of this same user.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct ShowMemory;

inline constexpr const char* kHandOffFileName = "stagora.ini";

// The command inbox handle the hand-off file in windowsFolder names (the
// value of its fifth label-value pair); nothing when the file or that line
// is missing or holds no number. Read under the folder's lock, as the
// console writes it.
std::optional<long> ReadHandOffInbox(const std::string& windowsFolder);
// The MIDI inbox handle (line 6) in the same way.
std::optional<long> ReadHandOffMidiInbox(const std::string& windowsFolder);

// The message layer's answer about a handle found in the hand-off file.
class ConsoleInboxCheck {
public:
    virtual ~ConsoleInboxCheck() = default;
    // True when handle is a live console command inbox owned by this user.
    virtual bool IsOwnConsoleInbox(long handle) const = 0;
    // Every other console of this user that runs, the newest first.
    struct RunningConsole {
        long inbox = 0;
        long midiInbox = 0; // 0 when it has none
        std::string folder; // its program folder; empty when it cannot be told
    };
    virtual std::vector<RunningConsole> OtherConsoles() const { return {}; }
};

class HandOffIni {
public:
    // windowsFolder: the folder of the hand-off file; check may be null, in
    // which case no handle from the file is trusted.
    HandOffIni(ShowMemory& mem, std::string windowsFolder, const ConsoleInboxCheck* check);

    // The handles of this console's two inbox boxes on the fader screen.
    void SetInboxHandles(long oemMessageBox, long midiInBox)
    {
        oemMessageBox_ = oemMessageBox;
        midiInBox_ = midiInBox;
    }

    // mode 1: start form (learns a first instance's inbox, that of a console
    // on this program folder, then names ours);
    // any other mode: exit form (both handles 0), unless another console
    // still runs: the file then names its inbox (one started after this one
    // keeps the file it wrote; a first instance gets its inbox and MIDI box
    // back; failing both, any other console that runs). Line 2 gives the
    // program folder of the console line 10 names (empty while it cannot
    // be told), so that a companion takes only a console on its own
    // folder. brandTitle goes into the two section labels. False when the
    // file could not be written. withdraw (exit form only) runs first,
    // under the folder's lock: the console closes its inbox there, so that
    // no other console counts it as running, and no companion reads the
    // file before it names the console that runs on.
    bool WriteHandOffIni(int mode, const std::string& brandTitle, const std::function<void()>& withdraw = {});
    // Between the start form and the exit form: when the file names no
    // console that runs (the one it names was killed, or the file is gone),
    // or names this one without its program folder, this console names
    // itself again, as its start did. Several that run
    // on agree under the folder's lock: the first names itself, the others
    // then find it named. False when the file needed writing and could not be.
    bool NameARunningConsole(const std::string& brandTitle);

    std::string HandOffText(const std::string& brandTitle) const;
    std::string HandOffPath() const;

private:
    void ReadPreviousInbox();
    bool LiveOtherConsole(long handle) const;
    std::string HandOffText(const std::string& brandTitle, long midiInBox, const std::string& folder) const;

    ShowMemory& mem_;
    std::string folder_;
    const ConsoleInboxCheck* check_;
    long oemMessageBox_ = 0;
    long midiInBox_ = 0;
    long firstMidiInBox_ = 0; // the first instance's MIDI box, from the file at start
    bool named_ = false;      // the start form written, the exit form not yet
};

} // namespace stagora
