/*
 * Implements AnalyserLink on a winmsg hub, keeping no handles or delivery state of its own, so
 * each answer comes from the hub at the time of the call.
 */
#pragma once
// The analyser's link on the message layer.

#include "dmx/Durareza/AnalyserLink.h"

namespace stagora {

namespace winmsg {
class Hub;
}

class MessageLayerLink final : public AnalyserLink {
public:
    explicit MessageLayerLink(winmsg::Hub& hub) : hub_(hub) {}

    bool IsConsoleInbox(long handle) override;
    Delivery SendToConsole(long handle, const std::string& text) override;
    bool PostToCapture(long handle, std::uint32_t msg) override;
    long CaptureOwner(long handle) override;
    std::size_t Unread(long handle) const override;
    bool PartlySent(long handle) const override;
    void Pump(int timeoutMs) override;

private:
    // Not owned; the hub must outlive the link.
    winmsg::Hub& hub_;
};

} // namespace stagora
