#include "dmx/touch/QtPanelTransport.h"

#include <QThread>

namespace stagora {

bool QtPanelTransport::openSerial(int port, const std::string& settings)
{
    serial_.close();
    return serial_.setPort(port) && serial_.setSettings(settings) && serial_.open();
}

} // namespace stagora

namespace stagora {

void QtPanelTransport::pump(int ms)
{
    if (serial_.pendingOutput() > 0) {
        serial_.flush(ms);
        return;
    }
    const int state = tcp_.state();
    if ((state >= net::kResolvingHost && state <= net::kConnecting) || tcp_.pendingOutput() > 0)
        tcp_.waitForProgress(ms);
    else
        QThread::msleep(std::uint32_t(ms)); // nothing under way: a failed connection is tried again later
}

} // namespace stagora
