#pragma once
// The analyser's link on the message layer.

#include "dmx/Durareza/AnalyserLink.h"

namespace stagora {

namespace winmsg {
class Hub;
}

class MessageLayerLink final : public AnalyserLink {
public:
    // A console busy for longer than sendTimeoutMs is not waited for: the
    // display tick must go on.
    explicit MessageLayerLink(winmsg::Hub& hub, int sendTimeoutMs = 500)
        : hub_(hub), sendTimeoutMs_(sendTimeoutMs)
    {
    }

    bool IsConsoleInbox(long handle) override;
    Delivery SendToConsole(long handle, const std::string& text) override;
    bool PostToCapture(long handle, std::uint32_t msg) override;

private:
    winmsg::Hub& hub_;
    int sendTimeoutMs_;
};

} // namespace stagora
