/*
 * Each rising strobe copies the data last written into one bank; changing the data while strobe
 * stays set moves no relay.
 */
#include "platform/ioport/SimRelayBoard.h"

#include "platform/ioport/ParallelLines.h"

namespace stagora::ioport {

void SimRelayBoard::writeControl(uint8_t value)
{
    const bool rising = !(control_ & lines::kStrobe) && (value & lines::kStrobe);
    control_ = value;
    if (!rising)
        return;
    if (value & lines::kSelectIn)
        bankA_ = data_;
    else
        bankB_ = data_;
}

} // namespace stagora::ioport
