#pragma once
// The message layer's word on a handle found in the hand-off file: it is
// trusted only when it names a live command inbox ("OEM Message" box) of
// another process of this same user. Our own windows are refused: a stale
// file of a console that died can name a handle this console now holds,
// and the GO would then report each cue to itself.
//
// A template over the message layer's hub, so this folder needs no link to
// the layer; the console instantiates it with its winmsg::Hub.

#include "dmx/showfile/HandOffIni.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include <unistd.h>

namespace stagora {

inline constexpr const char* kConsoleInboxTitle = "OEM Message";
// The console's MIDI inbox box beside it, in the same process.
inline constexpr const char* kConsoleMidiInboxTitle = "Midi - In ";

template <class Hub>
class MessageLayerInboxCheck final : public ConsoleInboxCheck {
public:
    explicit MessageLayerInboxCheck(const Hub& hub) : hub_(hub) {}

    // Tells the program folder a process runs on; empty when it cannot be
    // told (none can until this is given).
    void SetFolderOfProcess(std::function<std::string(long pid)> folderOf) { folderOf_ = std::move(folderOf); }

    bool IsOwnConsoleInbox(long handle) const override
    {
        if (handle <= 0 || handle > std::numeric_limits<std::int32_t>::max())
            return false;
        const auto h = static_cast<std::int32_t>(handle);
        if (hub_.isLocal(h))
            return false;
        const auto info = hub_.windowInfo(h);
        return info && info->uid == ::geteuid() && info->title == kConsoleInboxTitle;
    }

    std::vector<RunningConsole> OtherConsoles() const override
    {
        const auto windows = hub_.enumerateAllWindows();
        std::vector<RunningConsole> out;
        for (const auto& w : windows) {
            if (w.title != kConsoleInboxTitle || !IsOwnConsoleInbox(w.handle))
                continue;
            RunningConsole c{w.handle, 0, folderOf_ ? folderOf_(long(w.pid)) : std::string()};
            for (const auto& m : windows)
                if (m.pid == w.pid && m.title == kConsoleMidiInboxTitle)
                    c.midiInbox = m.handle;
            out.push_back(c);
        }
        return out;
    }

private:
    const Hub& hub_;
    std::function<std::string(long pid)> folderOf_;
};

} // namespace stagora
