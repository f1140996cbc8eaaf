// The player's only call of libstagora.so that the console's binding lacks.
#include "dmx/QDR2000/PlayerDriver.h"

#include "driver/stagora_driver.h"

namespace stagora::qdr {

void PlayerLibraryExports::DMXSEND(const Long* port, const Long* levels) { ::DMXSEND(port, levels); }

} // namespace stagora::qdr
