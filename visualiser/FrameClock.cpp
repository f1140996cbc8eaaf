/*
 * Creates the shared clock on first use and returns it.
 */
#include "visualiser/FrameClock.h"

namespace stagora::vis {

CFrameClock& FrameClock()
{
    static CFrameClock clock;
    return clock;
}

} // namespace stagora::vis
