#pragma once
// The console's binding to the driver library: the exports it calls, with the
// library's own names and argument order. Inputs are passed by value, results
// by reference; an out-argument keeps what the caller put in when the library
// writes nothing (a busy export, an absent interface).
//
// LinkedDriverLibrary forwards to libstagora.so (driver/stagora_driver.h);
// DriverLibraryOver<T> forwards to anything with the same member functions
// (a test's own driver core over a simulated bus).

#include "dmx/engine/ShowMemory.h"

#include <array>
#include <cstdint>

namespace stagora {

constexpr Long kParallelPort1 = 888; // I/O base 0x378
constexpr Long kParallelPort2 = 632; // 0x278
constexpr Long kParallelPort3 = 956; // 0x3BC
constexpr Long kComputeOnlyPort = 256;
constexpr bool IsParallelPort(Long port)
{
    return port == kParallelPort1 || port == kParallelPort2 || port == kParallelPort3;
}
constexpr int kUniverseSlots = 512;
constexpr int kRevisionCharacters = 32;

// The twenty arguments of one patched send: the eleven layers from console
// channel 1, the per-slot arrays and the three map blocks at the universe's
// offset, the curves from element 0.
struct PatchedSendArgs {
    Long port = 0;
    Long grandMaster = 0;
    std::array<const Long*, 11> layers{}; // crossfade, chasers 1..8, external, group
    const Long* patch = nullptr;
    const Long* proportional = nullptr;
    const Long* type = nullptr;
    const Long* curves = nullptr;
    const Byte* overrideFlags = nullptr;
    const Byte* overrideLevels = nullptr;
    Byte* output = nullptr;
};

class DriverLibrary {
public:
    virtual ~DriverLibrary() = default;

    virtual void DMXINIT(Long port, Long channels, Long driveMode) = 0;
    virtual void DMXSENSE(Long port, Long& status, Long& inputPresent) = 0;
    virtual void DMXIDENT(Long port, Long& status, Long& type, Long& ident1, Long& ident2, Long& serial) = 0;
    // `characters` holds kRevisionCharacters elements.
    virtual void DMXREV(Long port, Long& count, Long* characters) = 0;
    virtual void DMXDEMO(Long port) = 0;
    virtual void LIBVER(Long& version) = 0;
    virtual void DMXDRIVE(Long port, Long startCode, Long& result) = 0;
    virtual void DMXDRIVE2(Long port, Long startCode, Long& result) = 0;
    virtual void DMXSTANDARD(Long port) = 0;
    virtual void DMXRELAX(Long port) = 0;
    // `levels` has room for one universe.
    virtual void DMXCAPTURE(Long port, Long& startCode, Long& count, Long* levels) = 0;
    virtual void DMXCAPTURE2(Long port, Long& startCode, Long& count, Long* levels) = 0;
    virtual void DMXPTCHSD(const PatchedSendArgs& a) = 0;
    virtual void DMXPTCHSD2(const PatchedSendArgs& a) = 0;
};

template <class Exports>
class DriverLibraryOver : public DriverLibrary {
public:
    explicit DriverLibraryOver(Exports& exports) : x_(exports) {}

    void DMXINIT(Long port, Long channels, Long driveMode) override { x_.DMXINIT(&port, &channels, &driveMode); }
    void DMXSENSE(Long port, Long& status, Long& inputPresent) override { x_.DMXSENSE(&port, &status, &inputPresent); }
    void DMXIDENT(Long port, Long& status, Long& type, Long& ident1, Long& ident2, Long& serial) override
    {
        x_.DMXIDENT(&port, &status, &type, &ident1, &ident2, &serial);
    }
    void DMXREV(Long port, Long& count, Long* characters) override { x_.DMXREV(&port, &count, characters); }
    void DMXDEMO(Long port) override { x_.DMXDEMO(&port); }
    void LIBVER(Long& version) override { x_.LIBVER(&version); }
    void DMXDRIVE(Long port, Long startCode, Long& result) override { x_.DMXDRIVE(&port, &startCode, &result); }
    void DMXDRIVE2(Long port, Long startCode, Long& result) override { x_.DMXDRIVE2(&port, &startCode, &result); }
    void DMXSTANDARD(Long port) override { x_.DMXSTANDARD(&port); }
    void DMXRELAX(Long port) override { x_.DMXRELAX(&port); }
    void DMXCAPTURE(Long port, Long& startCode, Long& count, Long* levels) override
    {
        x_.DMXCAPTURE(&port, &startCode, &count, levels);
    }
    void DMXCAPTURE2(Long port, Long& startCode, Long& count, Long* levels) override
    {
        x_.DMXCAPTURE2(&port, &startCode, &count, levels);
    }
    void DMXPTCHSD(const PatchedSendArgs& a) override { patched(a, false); }
    void DMXPTCHSD2(const PatchedSendArgs& a) override { patched(a, true); }

private:
    void patched(PatchedSendArgs a, bool link2)
    {
        const auto& l = a.layers;
        if (link2)
            x_.DMXPTCHSD2(&a.port, &a.grandMaster, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10],
                          a.patch, a.proportional, a.type, a.curves, a.overrideFlags, a.overrideLevels, a.output);
        else
            x_.DMXPTCHSD(&a.port, &a.grandMaster, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10],
                         a.patch, a.proportional, a.type, a.curves, a.overrideFlags, a.overrideLevels, a.output);
    }

    Exports& x_;
};

// The exported functions of libstagora.so, as members.
struct LibraryExports {
    void DMXINIT(const Long* port, const Long* channels, const Long* driveMode);
    void DMXSENSE(const Long* port, Long* status, Long* inputPresent);
    void DMXIDENT(const Long* port, Long* status, Long* type, Long* ident1, Long* ident2, Long* serial);
    void DMXREV(const Long* port, Long* count, Long* characters);
    void DMXDEMO(const Long* port);
    void LIBVER(Long* version);
    void DMXDRIVE(const Long* port, const Long* startCode, Long* result);
    void DMXDRIVE2(const Long* port, const Long* startCode, Long* result);
    void DMXSTANDARD(const Long* port);
    void DMXRELAX(const Long* port);
    void DMXCAPTURE(const Long* port, Long* startCode, Long* count, Long* levels);
    void DMXCAPTURE2(const Long* port, Long* startCode, Long* count, Long* levels);
    void DMXPTCHSD(const Long* port, const Long* master, const Long* l0, const Long* l1, const Long* l2,
                   const Long* l3, const Long* l4, const Long* l5, const Long* l6, const Long* l7, const Long* l8,
                   const Long* l9, const Long* l10, const Long* patch, const Long* proportional, const Long* type,
                   const Long* curves, const Byte* flags, const Byte* levels, Byte* output);
    void DMXPTCHSD2(const Long* port, const Long* master, const Long* l0, const Long* l1, const Long* l2,
                    const Long* l3, const Long* l4, const Long* l5, const Long* l6, const Long* l7, const Long* l8,
                    const Long* l9, const Long* l10, const Long* patch, const Long* proportional, const Long* type,
                    const Long* curves, const Byte* flags, const Byte* levels, Byte* output);
};

// The console's driver: libstagora.so, bound by the dynamic loader. Whoever
// constructs one links the `stagora` library target.
class LinkedDriverLibrary final : public DriverLibraryOver<LibraryExports> {
public:
    LinkedDriverLibrary() : DriverLibraryOver<LibraryExports>(exports_) {}

private:
    LibraryExports exports_;
};

// Where user programs reach interface hardware only through a card driver
// (the NT family of the system the console was written for). Never so on
// Linux, where the driver library reaches the hardware itself; tests turn it
// on to follow those paths.
struct HostTraits {
    bool ntFamily = false;
};

} // namespace stagora
