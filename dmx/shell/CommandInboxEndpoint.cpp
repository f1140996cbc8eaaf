#include "dmx/shell/CommandInboxEndpoint.h"

#include "dmx/shell/CommandInbox.h"
#include "platform/winmsg/Hub.h"

namespace stagora {

CommandInboxEndpoint::CommandInboxEndpoint(winmsg::Hub& hub, CommandInbox& inbox) : hub_(hub), inbox_(inbox)
{
    handle_ = hub_.createWindow(
        kClassName, kTitle, [this](const winmsg::Message& m) { return onMessage(m); }, false);
}

CommandInboxEndpoint::~CommandInboxEndpoint()
{
    if (handle_ != 0)
        hub_.destroyWindow(handle_);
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
