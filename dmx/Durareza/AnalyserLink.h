#pragma once
// What the analyser needs of the message layer: texts into the console's
// command inbox and posts to the capture program. Both handles come from
// outside (a file, another process's shared memory), so the link delivers
// only to a window that really is what the analyser takes it for.

#include <cstddef>
#include <cstdint>
#include <string>

namespace stagora {

enum class Delivery { Sent, Refused, Busy };

class AnalyserLink {
public:
    virtual ~AnalyserLink() = default;
    // True when handle is a live command inbox of a console of this user.
    virtual bool IsConsoleInbox(long handle) = 0;
    // Posts the text to the inbox (the console runs it as a command),
    // without waiting for the console. Refused unless IsConsoleInbox(handle);
    // Busy when the console cannot take it now: nothing of it was sent, and
    // it may be posted again later.
    virtual Delivery SendToConsole(long handle, const std::string& text) = 0;
    // Posts msg to the capture program's window; false (nothing posted)
    // unless handle is a live capture-program window of this user.
    virtual bool PostToCapture(long handle, std::uint32_t msg) = 0;
    // The process behind a live capture-program window of this user; 0 for
    // any other handle.
    virtual long CaptureOwner(long handle) = 0;
    // Bytes posted to the inbox that the console has not read yet.
    virtual std::size_t Unread(long /*handle*/) const { return 0; }
    // True while part of a line posted to the inbox is not written yet.
    virtual bool PartlySent(long /*handle*/) const { return false; }
    // Lets the layer go on writing what it was given, for up to timeoutMs.
    virtual void Pump(int timeoutMs) { (void)timeoutMs; }
};

} // namespace stagora
