#pragma once
// The work of a MIDI helper program beside the console, without its window:
// its monitor window in the message layer ("MIDI Monitor" or "MTC Monitor",
// which the console closes with WM_CLOSE), and every message it receives
// put into the console's MIDI inbox as text.

#include "dmx/media/helpers/MidiTexts.h"
#include "platform/winmsg/Messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stagora {

namespace winmsg {
class Hub;
}

class MidiHelper {
public:
    enum class Kind { Midi, TimeCode };

    MidiHelper(Kind kind, winmsg::Hub& hub, std::string windowsFolder);
    ~MidiHelper();
    MidiHelper(const MidiHelper&) = delete;
    MidiHelper& operator=(const MidiHelper&) = delete;

    const char* title() const;
    // The monitor window's handle; 0 when the message layer refused it.
    winmsg::Handle window() const { return window_; }

    // One message received (on the thread that owns the hub). Returns the
    // text it became, empty when it became none; delivered tells whether
    // the inbox took it.
    std::string Receive(const std::vector<std::uint8_t>& bytes, bool* delivered = nullptr);

    // WM_CLOSE came to the monitor window.
    std::function<void()> onClose;
    // The console waits for nothing from us; do not wait long for it.
    int sendTimeoutMs = 2000;

private:
    winmsg::Handle inbox();
    bool deliver(const std::string& text);

    Kind kind_;
    winmsg::Hub& hub_;
    std::string windowsFolder_;
    winmsg::Handle window_ = 0;
    winmsg::Handle inbox_ = 0;
    TimeCodeReader timeCode_;
};

} // namespace stagora
