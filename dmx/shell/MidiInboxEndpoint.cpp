/*
 * Registers a message-layer window whose handler hands set text to the inbox, answering 1 when the
 * inbox accepts it and 0 otherwise or for other messages.
 */
#include "dmx/shell/MidiInboxEndpoint.h"

#include "dmx/media/MidiInbox.h"
#include "platform/winmsg/Hub.h"

namespace stagora {

MidiInboxEndpoint::MidiInboxEndpoint(winmsg::Hub& hub, MidiInbox& inbox) : hub_(hub)
{
    // The handler holds references to hub and inbox, so both must outlive this window.
    handle_ = hub_.createWindow(
        kMidiInboxClass, kMidiInboxTitle,
        [&inbox, &hub](const winmsg::Message& m) {
            if (m.msg != winmsg::WM_SETTEXT)
                return std::int32_t(0);
            // The sender's window tells which helper, if any, wrote.
            const auto sender = m.from.handle != 0 ? hub.windowInfo(m.from.handle) : std::nullopt;
            return std::int32_t(inbox.SetTextFrom(m.text, sender ? sender->className : std::string()) ? 1 : 0);
        },
        false);
}

MidiInboxEndpoint::~MidiInboxEndpoint()
{
    if (handle_ != 0)
        hub_.destroyWindow(handle_);
}

} // namespace stagora
