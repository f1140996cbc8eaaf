#include "dmx/shell/CommandInboxEndpoint.h"

#include "dmx/shell/CommandInbox.h"
#include "platform/winmsg/Hub.h"

namespace stagora {

CommandInboxEndpoint::CommandInboxEndpoint(winmsg::Hub& hub, CommandInbox& inbox) : hub_(hub), inbox_(inbox)
{
    handle_ = hub_.createWindow(
        kClassName, kTitle, [this](const winmsg::Message& m) { return onMessage(m); }, false);
    if (handle_ == 0)
        return;
    // A sender waits until the console has taken its line, not until a box
    // or a wait the line starts is over. A status query answers from inside
    // its handling, and so still waits for its answer.
    hub_.setEarlyAnswer(handle_, 1);
    // A full queue leaves the senders' lines in the layer until it has room.
    inbox_.onFull = [this](bool full) { hub_.holdWindow(handle_, full); };
    if (inbox_.Full())
        hub_.holdWindow(handle_, true);
}

CommandInboxEndpoint::~CommandInboxEndpoint() { Close(); }

void CommandInboxEndpoint::Close()
{
    if (handle_ == 0)
        return;
    inbox_.onFull = nullptr;
    hub_.destroyWindow(handle_);
    handle_ = 0;
}

std::int32_t CommandInboxEndpoint::onMessage(const winmsg::Message& message)
{
    if (message.msg != winmsg::WM_SETTEXT)
        return 0;
    const CommandOrigin origin = originOf ? originOf(message) : CommandOrigin::LocalProcess;
    // The handle in a query is only a number the peer wrote: the reply goes
    // to it only when it is a live window of the very process that asked
    // (the layer vouches for the sender's uid and pid).
    const winmsg::Sender asker = message.from;
    inbox_.SetText(message.text, origin, [this, asker](std::int32_t handle, const std::string& status) {
        const auto info = hub_.windowInfo(handle);
        if (!info || info->uid != asker.uid || info->pid != asker.pid)
            return;
        hub_.setText(handle, status, handle_, replyTimeoutMs);
    });
    return 1;
}

} // namespace stagora
