/*
 * Carries the analyser's texts and posts over the hub, checking the target window anew on every
 * send. Texts pass through IsConsoleInbox and posts through CaptureOwner, so a handle that has
 * gone stale is refused. The two queue queries check only the handle's range.
 */
#include "dmx/Durareza/MessageLayerLink.h"

#include "dmx/Durareza/BandRecord.h"
#include "dmx/showfile/HandOffInboxCheck.h"
#include "platform/winmsg/Hub.h"

#include <unistd.h>

namespace stagora {

bool MessageLayerLink::IsConsoleInbox(long handle)
{
    return MessageLayerInboxCheck<winmsg::Hub>(hub_).IsOwnConsoleInbox(handle);
}

Delivery MessageLayerLink::SendToConsole(long handle, const std::string& text)
{
    if (!IsConsoleInbox(handle))
        return Delivery::Refused;
    // Posted, never waited for: the display tick must go on.
    if (hub_.postText(winmsg::Handle(handle), text, 0, 0))
        return Delivery::Sent;
    // The post failed: a window that still exists is merely busy, and one that has vanished is
    // refused.
    return hub_.windowInfo(winmsg::Handle(handle)) ? Delivery::Busy : Delivery::Refused;
}

long MessageLayerLink::CaptureOwner(long handle)
{
    // The range is tested before the cast to the hub's handle type.
    if (handle <= 0 || handle > winmsg::kMaxHandle || hub_.isLocal(winmsg::Handle(handle)))
        return 0;
    const auto info = hub_.windowInfo(winmsg::Handle(handle));
    if (!info || !info->topLevel || info->uid != ::geteuid() || info->className != kBandtrapClass)
        return 0;
    return info->pid > 0 ? long(info->pid) : 0;
}

bool MessageLayerLink::PostToCapture(long handle, std::uint32_t msg)
{
    return CaptureOwner(handle) != 0 && hub_.postMessage(winmsg::Handle(handle), msg);
}

std::size_t MessageLayerLink::Unread(long handle) const
{
    // An out-of-range handle gives 0, the same as an inbox read to its end.
    return handle > 0 && handle <= winmsg::kMaxHandle ? hub_.unread(winmsg::Handle(handle)) : 0;
}

bool MessageLayerLink::PartlySent(long handle) const
{
    return handle > 0 && handle <= winmsg::kMaxHandle && hub_.unsent(winmsg::Handle(handle)) > 0;
}

void MessageLayerLink::Pump(int timeoutMs) { hub_.pump(timeoutMs); }

} // namespace stagora
