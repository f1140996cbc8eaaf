#pragma once
// The panel's remote transports: the serial line (9600,n,8,1 to the direct
// access server, or a modem) and the TCP connection to the server. Data the
// server sends back is read and dropped: it sends nothing the panel needs.

#include "dmx/touch/PanelPorts.h"
#include "platform/net/DirectAccess.h"
#include "platform/serial/SerialLine.h"

namespace stagora {

class QtPanelTransport final : public PanelTransport {
public:
    bool openSerial(int port, const std::string& settings) override;
    void closeSerial() override { serial_.close(); }
    void serialWrite(const std::string& bytes) override { serial_.write(bytes); }
    void serialClearInput() override { serial_.clearInput(); }
    int tcpState() const override { return tcp_.state(); }
    void tcpClose() override { tcp_.close(); }
    void tcpConnect(const std::string& host, int port) override { tcp_.connectTo(host, port); }
    void tcpSend(const std::string& bytes) override { tcp_.send(bytes); }
    bool outputPending() const override { return serial_.pendingOutput() > 0 || tcp_.pendingOutput() > 0; }
    void pump(int ms) override;

    const serial::SerialLine& serial() const { return serial_; }

private:
    serial::SerialLine serial_;
    net::TcpClient tcp_;
};

} // namespace stagora
