#include "dmx/touch/QtPanelTransport.h"

namespace stagora {

bool QtPanelTransport::openSerial(int port, const std::string& settings)
{
    serial_.close();
    return serial_.setPort(port) && serial_.setSettings(settings) && serial_.open();
}

} // namespace stagora
