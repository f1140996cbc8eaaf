#pragma once
// The serial port control on platform/serial: COM n is the device that
// platform/serial maps the number to, never a path from a command.

#include "platform/serial/SerialLine.h"
#include "relay/CommControl.h"

namespace stagora::relay {

class QtCommControl final : public CommControl {
public:
    int CommPort() const override { return line_.port(); }
    bool SetCommPort(int port) override { return line_.setPort(port); }
    const std::string& Settings() const override { return settings_; }
    bool SetSettings(const std::string& text) override;
    bool SetDTREnable(bool on) override;
    bool SetRTSEnable(bool on) override;
    bool PortOpen() const override { return line_.isOpen(); }
    bool SetPortOpen(bool open) override;

    bool Output(const std::string& bytes) override;
    std::size_t OutBufferCount() const override { return line_.pendingOutput(); }
    void ClearOutBuffer() override { line_.clearOutput(); }
    bool WaitUntilSent() override;

    void SetInputLen(int count) override { inputLen_ = count; }
    void SetInputMode(int) override {}
    std::size_t InBufferCount() override;
    std::string Input() override;

private:
    serial::SerialLine line_;
    std::string settings_ = "9600,n,8,1";
    int inputLen_ = 0;
    std::string held_; // read but not yet taken by a short Input
};

} // namespace stagora::relay
