#pragma once
// The console's command inbox as the panel reaches it through the message
// layer, and the panel's hidden callback box "OEM CALLBACK" (a child window
// of the layer) whose text the console sets to its status.

#include "dmx/showfile/HandOffInboxCheck.h"
#include "dmx/touch/PanelPorts.h"
#include "dmx/touch/TouchPanel.h"
#include "platform/winmsg/Hub.h"

#include <functional>
#include <string>

namespace stagora {

class MessageLayerLink final : public ConsoleLink {
public:
    static constexpr const char* kCallbackClass = "TextBox";

    // The box's title tells the console who sends (the panel's callback
    // box by default).
    explicit MessageLayerLink(winmsg::Hub& hub, const std::string& boxTitle = TouchPanel::kCallbackInitialText);
    ~MessageLayerLink() override;
    MessageLayerLink(const MessageLayerLink&) = delete;
    MessageLayerLink& operator=(const MessageLayerLink&) = delete;

    bool isConsoleInbox(long handle) const override { return check_.IsOwnConsoleInbox(handle); }
    LinkResult putText(long handle, const std::string& text, int timeoutMs) override;
    LinkResult postText(long handle, const std::string& text) override;
    std::size_t unread(long handle) const override;
    bool waitTaken(long handle, int timeoutMs) override;
    long callbackHandle() const override { return box_; }
    void pump(int timeoutMs) override { hub_.pump(timeoutMs); }
    bool partlySent(long handle) const override;

    // The callback box's change event.
    std::function<void(const std::string&)> onCallbackText;

private:
    winmsg::Hub& hub_;
    MessageLayerInboxCheck<winmsg::Hub> check_;
    winmsg::Handle box_ = 0;
};

} // namespace stagora
