/*
 * Turns incoming MIDI bytes into text and sets it on the console's inbox window. Receive decodes
 * by kind, deliver sends, and inbox finds the target through the hand-off file; the handle found
 * is kept in inbox_ until a send fails for a reason other than a timeout.
 */
#include "dmx/media/helpers/MidiHelper.h"

#include "dmx/media/MidiInbox.h"
#include "dmx/media/MidiPrograms.h"
#include "dmx/showfile/HandOffIni.h"
#include "platform/winmsg/Hub.h"

#include <unistd.h>

namespace stagora {

MidiHelper::MidiHelper(Kind kind, winmsg::Hub& hub, std::string windowsFolder)
    : kind_(kind), hub_(hub), windowsFolder_(std::move(windowsFolder))
{
    // onClose is looked up at each message, so it can be set after construction; a close message
    // before then does nothing.
    window_ = hub_.createWindow(kind_ == Kind::TimeCode ? "OVLMtc" : "OVLMidi", title(),
                                [this](const winmsg::Message& m) {
                                    if (m.msg == winmsg::WM_CLOSE && onClose)
                                        onClose();
                                    return std::int32_t(0);
                                });
}

MidiHelper::~MidiHelper()
{
    if (window_ != 0)
        hub_.destroyWindow(window_);
}

const char* MidiHelper::title() const
{
    return kind_ == Kind::TimeCode ? kTimeCodeMonitorTitle : kMidiMonitorTitle;
}

// The handle in the hand-off file is only a number someone wrote: it is
// used only when it names a live MIDI inbox of a console of this user.
winmsg::Handle MidiHelper::inbox()
{
    if (inbox_ != 0)
        return inbox_;
    const auto handle = ReadHandOffMidiInbox(windowsFolder_);
    // A number out of range counts as no console, tested before it is cast to a Handle.
    if (!handle || *handle <= 0 || *handle > winmsg::kMaxHandle)
        return 0;
    const auto info = hub_.windowInfo(winmsg::Handle(*handle));
    if (info && info->uid == ::geteuid() && info->className == kMidiInboxClass)
        inbox_ = winmsg::Handle(*handle);
    return inbox_;
}

bool MidiHelper::deliver(const std::string& text)
{
    // A console started again has a new inbox: look once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const winmsg::Handle to = inbox();
        if (to == 0)
            return false;
        const winmsg::SendResult r = hub_.setText(to, text, window_, sendTimeoutMs);
        if (r.ok())
            return true;
        // A timeout keeps the handle and drops this text: trying again could hold the caller for a
        // second sendTimeoutMs.
        if (r.status == winmsg::SendStatus::Timeout)
            return false;
        inbox_ = 0;
    }
    return false;
}

std::string MidiHelper::Receive(const std::vector<std::uint8_t>& bytes, bool* delivered)
{
    std::string text;
    if (kind_ == Kind::TimeCode) {
        if (const auto tc = timeCode_.Read(bytes))
            text = TimeCodeText(*tc);
    } else if (const auto packed = PackedMidiText(bytes)) {
        text = *packed;
    }
    // Bytes that give no text are not sent and report false; text that reached no console is still
    // returned, so the monitor can show it.
    const bool sent = !text.empty() && deliver(text);
    if (delivered)
        *delivered = sent;
    return text;
}

} // namespace stagora
