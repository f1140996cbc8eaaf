#pragma once
// Moving lights for the fixture tests: every channel of a fixture holds its
// definition text in the beam text.

#include "dmx/engine/ShowMemory.h"

#include <string>

namespace stagora::test {

// Channels first..first+count-1 hold text.
inline void DefineFixture(ShowMemory& mem, long first, long count, const std::string& text)
{
    for (long c = first; c < first + count; ++c)
        mem.ChannelBeams[c] = text;
}

// Channels first..first+count-1 hold "SCAN<first>/<count>".
inline void DefineFixture(ShowMemory& mem, long first, long count)
{
    DefineFixture(mem, first, count, "SCAN" + std::to_string(first) + "/" + std::to_string(count));
}

} // namespace stagora::test
