#pragma once
// The largest rig the console holds: 400 fixtures of five channels (pan,
// tilt, colour, gobo, dimmer) over 2048 channels; or, 16-bit, of coarse and
// fine pan, coarse and fine tilt, and dimmer.

#include "dmx/engine/ShowMemory.h"

#include <string>

namespace stagora::bench {

inline void DefineFullRig(ShowMemory& m, bool sixteenBit = false)
{
    m.ChannelCount = 2048;
    const char* eightBit[] = {"PAN", "TILT", "COLOR", "GOBO", "DIMMER"};
    const char* fine[] = {"PAN+", "PAN FINE", "TILT+", "TILT FINE", "DIMMER"};
    const char* const* labels = sixteenBit ? fine : eightBit;
    for (long f = 0; f < 400; ++f) {
        const long first = 1 + f * 5;
        for (long i = 0; i < 5; ++i) {
            m.ChannelBeams[first + i] = "SCAN" + std::to_string(first) + "/5";
            m.ChannelTexts[first + i] = labels[i];
            m.ChannelManufacturers[first + i] = "Maker";
            m.ChannelTypes[first + i] = "Wash 250";
            m.DimmerType[first + i] = i == 4 ? 0 : 20;
        }
    }
}

} // namespace stagora::bench
