#pragma once
// The record the library keeps per interface, the port values that name
// interfaces and the error bits reported in status words.

#include <array>
#include <cstdint>

namespace stagora::driver {

// Error bits OR-ed into ErrorFlags by failed exchanges.
constexpr int32_t kErrorNotReady = 0x04;         // adapter not ready before a byte
constexpr int32_t kErrorNotReadyFrame = 0x08;    // adapter not ready before a frame
constexpr int32_t kErrorDeltaCapture = 0x20;
constexpr int32_t kErrorCommand = 0x40;
constexpr int32_t kErrorIdentity = 0x80;
constexpr int32_t kStatusNoAnswer = 0x100;       // reported, never stored

constexpr int32_t kMaxChannels = 512;
constexpr int32_t kComputeOnlyPort = 256;
constexpr int kLayerCount = 11;
constexpr int kParallelSlotCount = 3;
constexpr int kCardSlotCount = 4;

// 888, 632 and 956 name the adapters at 0x378, 0x278 and 0x3BC.
constexpr int parallelIndex(int32_t port)
{
    return port == 888 ? 0 : port == 632 ? 1 : port == 956 ? 2 : -1;
}
constexpr uint16_t kParallelBases[kParallelSlotCount] = {0x378, 0x278, 0x3BC};

struct InterfaceSlot {
    int32_t Port = 0;
    int32_t Channels = 0;
    int32_t DriveMode = 0;
    int32_t DriveMode2 = 0;
    int32_t Present = 0;
    int32_t FirstSense = 0;
    int32_t ErrorFlags = 0;
    int32_t FrameHandshake = 0;
    // Array arguments (crossfade .. output) and grand master of the last patched send.
    std::array<const void*, 18> SendRefs{};
    int32_t SendMaster = 0;

    bool operator==(const InterfaceSlot&) const = default;
};

} // namespace stagora::driver
