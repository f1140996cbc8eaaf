#pragma once
// How the console tells the server's forwarded lines apart. The server
// puts lines of network and serial peers into the console's inbox from its
// box titled kRemoteLinesTitle, and the operator's own lines from
// kLocalLinesTitle. The message layer vouches that a sender window belongs
// to the sending process, so the console can mark the first kind Remote and
// hold them to its allow-list.
//
// A template over the message layer's hub, as MessageLayerInboxCheck is, so
// the console's side needs nothing of the server but this header.

#include "dmx/engine/Ports.h"
#include "platform/winmsg/Messages.h"

namespace stagora {

inline constexpr const char* kRemoteLinesTitle = "OVLClient Remote Lines";
inline constexpr const char* kLocalLinesTitle = "OVLClient Local Lines";

template <class Hub>
CommandOrigin OriginOfForwardedLine(const Hub& hub, const winmsg::Message& message)
{
    if (message.from.handle == 0)
        return CommandOrigin::LocalProcess;
    const auto info = hub.windowInfo(message.from.handle);
    if (info && info->pid == message.from.pid && info->title == kRemoteLinesTitle)
        return CommandOrigin::Remote;
    return CommandOrigin::LocalProcess;
}

} // namespace stagora
