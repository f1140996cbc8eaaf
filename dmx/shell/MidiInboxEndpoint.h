#pragma once
// The MIDI inbox as a window of the message layer: a hidden child box of
// its own class, titled "Midi - In ", whose handle the hand-off file
// publishes (line 6). Text set on it by the MIDI helpers goes to the inbox.

#include "platform/winmsg/Messages.h"

namespace stagora {

namespace winmsg {
class Hub;
}

class MidiInbox;

class MidiInboxEndpoint {
public:
    MidiInboxEndpoint(winmsg::Hub& hub, MidiInbox& inbox);
    ~MidiInboxEndpoint();
    MidiInboxEndpoint(const MidiInboxEndpoint&) = delete;
    MidiInboxEndpoint& operator=(const MidiInboxEndpoint&) = delete;

    // 0 when the message layer could not register the box.
    winmsg::Handle handle() const { return handle_; }

private:
    winmsg::Hub& hub_;
    winmsg::Handle handle_ = 0;
};

} // namespace stagora
