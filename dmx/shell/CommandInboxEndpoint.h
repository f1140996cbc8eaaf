#pragma once
// The command inbox as a window of the message layer: a hidden child text
// box titled "OEM Message" whose handle the hand-off file publishes. Text
// set on it by any process of this user goes to the inbox; a status reply
// goes back only to a window of the process that asked. A sender is answered
// once the console has taken its line, and while the inbox's queue is full
// the senders' lines wait in the message layer.

#include "dmx/engine/Ports.h"
#include "platform/winmsg/Messages.h"

#include <functional>

namespace stagora {

namespace winmsg {
class Hub;
}

class CommandInbox;

class CommandInboxEndpoint {
public:
    static constexpr const char* kClassName = "TextBox";
    static constexpr const char* kTitle = "OEM Message";

    CommandInboxEndpoint(winmsg::Hub& hub, CommandInbox& inbox);
    ~CommandInboxEndpoint();
    CommandInboxEndpoint(const CommandInboxEndpoint&) = delete;
    CommandInboxEndpoint& operator=(const CommandInboxEndpoint&) = delete;

    // The box's handle; 0 when the message layer could not register it or
    // the box is closed.
    winmsg::Handle handle() const { return handle_; }
    // Takes the box off the message layer: senders learn at once that the
    // console is gone, and other consoles no longer count it as running.
    void Close();

    // Where a line comes from; every line is a local process's unless set
    // (a relay for other machines marks its lines Remote here).
    std::function<CommandOrigin(const winmsg::Message&)> originOf;
    // The asker waits for the reply inside its own send; do not wait longer.
    int replyTimeoutMs = 2000;

private:
    std::int32_t onMessage(const winmsg::Message& message);

    winmsg::Hub& hub_;
    CommandInbox& inbox_;
    winmsg::Handle handle_ = 0;
};

} // namespace stagora
