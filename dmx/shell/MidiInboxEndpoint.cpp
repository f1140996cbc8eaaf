#include "dmx/shell/MidiInboxEndpoint.h"

#include "dmx/media/MidiInbox.h"
#include "platform/winmsg/Hub.h"

namespace stagora {

MidiInboxEndpoint::MidiInboxEndpoint(winmsg::Hub& hub, MidiInbox& inbox) : hub_(hub)
{
    handle_ = hub_.createWindow(
        kMidiInboxClass, kMidiInboxTitle,
        [&inbox](const winmsg::Message& m) {
            if (m.msg != winmsg::WM_SETTEXT)
                return std::int32_t(0);
            inbox.SetText(m.text);
            return std::int32_t(1);
        },
        false);
}

MidiInboxEndpoint::~MidiInboxEndpoint()
{
    if (handle_ != 0)
        hub_.destroyWindow(handle_);
}

} // namespace stagora
