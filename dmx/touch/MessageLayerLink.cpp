/*
 * Sends command lines to a console window through the message hub and takes the console's text
 * back in a hidden box. The constructor creates the box, which hands the text it is given to
 * onCallbackText; putText and postText both name it as the sender. putText passes its timeout on
 * to the hub, postText does not wait. Handles come as long and are range checked before they are
 * narrowed to the hub's type.
 */
#include "dmx/touch/MessageLayerLink.h"

#include <chrono>
#include <limits>
#include <thread>

namespace stagora {

MessageLayerLink::MessageLayerLink(winmsg::Hub& hub, const std::string& boxTitle) : hub_(hub), check_(hub)
{
    box_ = hub_.createWindow(
        kCallbackClass, boxTitle,
        [this](const winmsg::Message& m) -> std::int32_t {
            if (m.msg != winmsg::WM_SETTEXT)
                return 0;
            if (onCallbackText)
                onCallbackText(m.text);
            return 1;
        },
        false);
}

MessageLayerLink::~MessageLayerLink()
{
    // The box's handler captures this, so the box must not outlive the link.
    if (box_ != 0)
        hub_.destroyWindow(box_);
}

LinkResult MessageLayerLink::putText(long handle, const std::string& text, int timeoutMs)
{
    if (handle <= 0 || handle > std::numeric_limits<winmsg::Handle>::max())
        return LinkResult::NoWindow;
    const winmsg::SendResult r = hub_.setText(winmsg::Handle(handle), text, box_, timeoutMs);
    switch (r.status) {
    case winmsg::SendStatus::Ok: return LinkResult::Ok;
    case winmsg::SendStatus::NoWindow: return LinkResult::NoWindow;
    case winmsg::SendStatus::Timeout: return LinkResult::Timeout;
    case winmsg::SendStatus::Failed: break;
    }
    return LinkResult::Failed;
}

LinkResult MessageLayerLink::postText(long handle, const std::string& text)
{
    if (handle <= 0 || handle > std::numeric_limits<winmsg::Handle>::max())
        return LinkResult::NoWindow;
    // A console too busy to take the line now is not waited for: the line
    // was not sent at all, and the caller posts it again later.
    if (hub_.postText(winmsg::Handle(handle), text, box_, 0))
        return LinkResult::Ok;
    // Tells the caller whether another try makes sense: Failed while the window still exists,
    // NoWindow once it is gone.
    return hub_.windowInfo(winmsg::Handle(handle)) ? LinkResult::Failed : LinkResult::NoWindow;
}

std::size_t MessageLayerLink::unread(long handle) const
{
    if (handle <= 0 || handle > std::numeric_limits<winmsg::Handle>::max())
        return 0;
    return hub_.unread(winmsg::Handle(handle));
}

bool MessageLayerLink::partlySent(long handle) const
{
    return handle > 0 && handle <= std::numeric_limits<winmsg::Handle>::max() &&
           hub_.unsent(winmsg::Handle(handle)) > 0;
}

// Polls once a millisecond until nothing is unread. The count is tested before the clock, so an
// empty inbox gives true even with a timeout of 0, and so does an invalid handle, whose count is
// 0.
bool MessageLayerLink::waitTaken(long handle, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (unread(handle) > 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace stagora
