#pragma once
// All state of the driver library: interface records, busy flags and merge
// memories, over one hardware seam. The exported functions forward to one
// process-wide core over the process's machine; a test makes its own core
// over a simulated bus.

#include "driver/BusyFlag.h"
#include "driver/DimmerMerge.h"
#include "driver/InterfaceSlot.h"
#include "driver/ParallelLink.h"
#include "platform/ioport/IoPort.h"

#include <array>
#include <cstdint>
#include <memory>

namespace stagora::driver {

// Writes the lowest byte of an array element and keeps its other bytes.
inline void setLowByte(int32_t& element, uint8_t value)
{
    element = static_cast<int32_t>((static_cast<uint32_t>(element) & ~0xFFu) | value);
}

// Every export takes its arguments by pointer; a call missing any of them
// does nothing at all rather than crash its caller.
template <class... T>
constexpr bool allGiven(const T*... pointers)
{
    return ((pointers != nullptr) && ...);
}

// Output arrays through port 256 whose merge memory is kept at one time: the
// console's four universes and a few more.
constexpr int kComputeOnlyMemories = 8;

enum class BusyExport {
    Sense, Send, Send2, Capture, Capture2, PatchedSend, PatchedSend2, OlderSend, OlderSend2, Count
};

class DriverCore {
public:
    explicit DriverCore(std::unique_ptr<ioport::IoPort> io);
    // Over a machine that outlives the core.
    explicit DriverCore(ioport::IoPort& io);

    ioport::IoPort& io() { return *io_; }

    // Registration, identity and sensing.
    void DMXINIT(const int32_t* port, const int32_t* channels, const int32_t* driveMode);
    void DMXSENSE(const int32_t* port, int32_t* status, int32_t* inputPresent);
    void DMXIDENT(const int32_t* port, int32_t* status, int32_t* type, int32_t* ident1, int32_t* ident2,
                  int32_t* serial);
    void DMXREV(const int32_t* port, int32_t* count, int32_t* characters);
    void DMXDEMO(const int32_t* port);
    void LIBVER(int32_t* version);

    // Transmit mode and timing.
    void DMXDRIVE(const int32_t* port, const int32_t* startCode, int32_t* result);
    void DMXDRIVE2(const int32_t* port, const int32_t* startCode, int32_t* result);
    void DMXSTANDARD(const int32_t* port);
    void DMXRELAX(const int32_t* port);

    // Unpatched send and capture.
    void DMXSEND(const int32_t* port, const int32_t* levels);
    void DMXSEND2(const int32_t* port, const int32_t* levels);
    void DMXCAPTURE(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);
    void DMXCAPTURE2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);

    // Patched sends.
    void DMXPTCHSD(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                   const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                   const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                   const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                   const int32_t* group, const int32_t* patch, const int32_t* proportional,
                   const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                   const uint8_t* overrideLevels, uint8_t* output);
    void DMXPTCHSD2(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                    const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                    const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                    const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                    const int32_t* group, const int32_t* patch, const int32_t* proportional,
                    const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                    const uint8_t* overrideLevels, uint8_t* output);
    void DMXPTCSND(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1,
                   const int32_t* layer2, const int32_t* layer3, const int32_t* layer4,
                   const int32_t* layer5, const int32_t* layer6, const int32_t* patch,
                   const int32_t* proportional, const int32_t* type);
    void DMXPTCSND2(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1,
                    const int32_t* layer2, const int32_t* layer3, const int32_t* layer4,
                    const int32_t* layer5, const int32_t* layer6, const int32_t* patch,
                    const int32_t* proportional, const int32_t* type);

    // Delta capture.
    void DMXDELTACAP(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);
    void DMXDELTACAP2(const int32_t* port, int32_t* startCode, int32_t* count, int32_t* levels);

    // Inspection for tests.
    const InterfaceSlot& parallelSlot(int index) const { return parallel_[index]; }
    const InterfaceSlot& cardSlot(int index) const { return cards_[index]; }
    const InterfaceSlot& computeOnlySlot() const { return computeOnly_; }
    BusyFlag& busyFlag(BusyExport which) { return busy_[static_cast<size_t>(which)]; }

private:
    enum class Kind { Parallel, Card, ComputeOnly };
    struct Selected {
        InterfaceSlot* slot;
        Kind kind;
        int index; // within its kind
        bool firstCard() const { return kind == Kind::Card && index == 0; }
    };
    Selected select(int32_t port);
    Selected selectCard(int32_t port);
    // The record of a patched send; slot is null when the call ends at once.
    Selected selectPatched(int32_t port, int link, bool computeOnlyAllowed);
    ParallelLink link(const Selected& s) { return ParallelLink(*io_, kParallelBases[s.index]); }
    uint8_t windowRead(int32_t port, uint32_t offset);
    void windowWrite(int32_t port, uint32_t offset, uint8_t value);
    void windowWriteWord(int32_t port, uint32_t offset, uint16_t value);
    bool windowHasIdentity(int32_t port, uint32_t offset);

    void sense(const int32_t* port, int32_t* status, int32_t* inputPresent);
    void identifyParallel(const int32_t* port, Selected s, int32_t* status, int32_t* type, int32_t* ident1,
                          int32_t* ident2, int32_t* serial);
    void identifyCard(int32_t port, Selected s, int32_t* type, int32_t* ident1, int32_t* ident2);
    void timing(int32_t port, uint8_t command, const std::array<uint8_t, 4>& bytes);
    void send(int32_t port, int link, const int32_t* levels);
    // Clears the outputs and captures a card's link 1; true when an adapter
    // is to be asked.
    bool startCapture(int32_t port, Selected s, int32_t* startCode, int32_t* count, int32_t* levels);
    void captureCard(int32_t port, Selected s, int link, int32_t* startCode, int32_t* count, int32_t* levels);
    void readLevelsReply(ParallelLink& line, bool frameHandshake, int32_t* startCode, int32_t* count,
                         int32_t* levels);
    // The merge is made only once the record is ready, so a call that ends
    // early touches no merge memory.
    template <class MakeMerge, class Finish>
    void deliverPatched(Selected s, int link, MakeMerge&& makeMerge, Finish&& finish);
    MergeMemory& mergeMemory(const Selected& s, int link, const void* output);
    void patchedSend(int link, const int32_t* port, const int32_t* grandMaster, const int32_t* const* layers,
                     const int32_t* patch, const int32_t* proportional, const int32_t* type,
                     const int32_t* curves, const uint8_t* overrideFlags, const uint8_t* overrideLevels,
                     uint8_t* output);
    void olderSend(int link, const int32_t* port, const int32_t* grandMaster, const int32_t* const* layers,
                   const int32_t* patch, const int32_t* proportional, const int32_t* type);

    std::unique_ptr<ioport::IoPort> owned_;
    ioport::IoPort* io_;
    std::array<InterfaceSlot, kParallelSlotCount> parallel_{};
    std::array<InterfaceSlot, kCardSlotCount> cards_{};
    InterfaceSlot computeOnly_{};
    std::array<BusyFlag, static_cast<size_t>(BusyExport::Count)> busy_{};
    // Memories of the stateful merges, for the life of the core: one per
    // parallel record, one per card record and link, and for port 256 one
    // per output array, since that array is all that names the universe.
    // Port 256 has a fixed number of them, so no call allocates: a new array
    // takes the memory of the array used longest ago, emptied.
    struct ComputeOnlyMemory {
        const void* output = nullptr;
        uint64_t lastUse = 0; // 0: never used
        MergeMemory memory;
    };
    // Default-initialised, so that plans never made write no pages.
    std::array<MergeMemory, kParallelSlotCount> parallelMemory_;
    std::array<std::array<MergeMemory, 2>, kCardSlotCount> cardMemory_;
    std::array<ComputeOnlyMemory, kComputeOnlyMemories> computeOnlyMemory_;
    uint64_t computeOnlyUses_ = 0;
};

} // namespace stagora::driver
