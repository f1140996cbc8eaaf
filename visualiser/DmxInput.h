#pragma once
// The console's patched DMX output as the visualiser follows it: the third
// block of the shared external map, one byte per DMX channel 1..2048. The
// visualiser only reads it; the console writes it from its own process at any
// time, so every byte is loaded once, atomically, by the reader that uses it.

#include "visualiser/MemoryMap.h"

#include <cstdint>

namespace stagora {
class Prompts;
}

namespace stagora::vis {

constexpr std::uint32_t kDmxMapSize = 6144; // the console's three blocks
constexpr int kDmxOutputOffset = 4095; // channel c is byte 4095 + c
constexpr int kDmxChannelCount = 2048;

// Opens the shared map (created zeroed when no console has it yet). When it
// cannot be had the user is told once through prompts and a private zeroed
// block stands in, so every channel reads 0. Result: whether the shared map
// is open. Called again, it closes what it had first.
bool OpenExternalMap(stagora::Prompts& prompts);
void CloseExternalMap();

// The map every reference reads: the shared block, the stand-in block, or
// none before OpenExternalMap.
CMemoryMap& DmxInputMap();

namespace detail {
// The view references read: the shared block, the stand-in, or none.
extern const std::uint8_t* dmxView;
}

// The byte of DMX channel 1..2048; 0 for any other channel or without a map.
// Inline: every reference of every spot reads through it each frame.
inline std::uint8_t ReadDmxByte(int channel)
{
    const std::uint8_t* view = detail::dmxView;
    if (channel < 1 || channel > kDmxChannelCount || view == nullptr)
        return 0;
    return __atomic_load_n(view + kDmxOutputOffset + channel, __ATOMIC_RELAXED);
}

} // namespace stagora::vis
