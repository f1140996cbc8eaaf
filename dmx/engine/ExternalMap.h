#pragma once
// The shared external map: a named block of shared memory through which the
// console publishes its DMX output and takes override levels and external
// input from other programs on the same computer (the visualiser follows the
// output through it).
//
// Layout, 6144 bytes, no header: block 1 (bytes 0..2047) override flags per
// output slot, block 2 (2048..4095) override levels, block 3 (4096..6143)
// output levels; byte k of a block belongs to output slot k + 1.
//
// The block is per user (mode 0600); an object under the name that belongs to
// another user, or that is smaller than asked, is refused.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "platform/sharedmem/SharedMemory.h"

#include <atomic>
#include <string>

namespace stagora {

inline constexpr const char* kExternalMapName = "DISCOLUX_EXTERNALMAP";
constexpr int kOverrideFlagsBlock = 0;
constexpr int kOverrideLevelsBlock = kExternalBlockSize;
constexpr int kOutputBlock = 2 * kExternalBlockSize;

using ExternalMapBytes = CheckedArray<Byte, 0, kExternalMapSize - 1>;

// Whether a failing exchange says so in a message box. The engine step on the
// timer thread passes Silent: a modal box there would stall the engine.
enum class MapReport { MessageBox, Silent };

// What one send's exchange with the shared block found, to be reported
// once the send has let go of its lock.
struct MapExchange {
    bool read = false, written = false; // the exchanges made
    bool missing = false;               // there was no shared block
};

class ExternalMapModule {
public:
    // Message boxes go out under `applicationTitle`.
    ExternalMapModule(Prompts& prompts, std::string applicationTitle);
    ~ExternalMapModule();
    ExternalMapModule(const ExternalMapModule&) = delete;
    ExternalMapModule& operator=(const ExternalMapModule&) = delete;

    // Creates the named block, or opens it when another program has it open.
    // When this call created it, the output block starts zeroed.
    void CreateSharedMemory(const std::string& name, long size);
    // Copies the 6144 bytes of `map` into the shared block.
    void SetExternalMap(const ExternalMapBytes& map, MapReport report = MapReport::MessageBox);
    // Fills `map` with a copy of the shared block; 6144 zeros without one.
    void GetExternalMap(ExternalMapBytes& map, MapReport report = MapReport::MessageBox);
    // The same on a caller's buffer of `size` bytes (the first 6144 count).
    // Get gives false, and a zeroed buffer, when there is no shared block.
    void SetExternalMap(const Byte* map, std::size_t size, MapReport report = MapReport::MessageBox);
    bool GetExternalMap(Byte* map, std::size_t size, MapReport report = MapReport::MessageBox);
    // Unmaps and lets go of the name.
    void DestroySharedMemory();
    // Says that the shared block is missing once each time it goes missing,
    // not at every exchange: a send 40 times a second must not pile up
    // message boxes. Call it with no lock held: the box runs an event loop.
    void ReportExchange(const MapExchange& exchange);

    bool isMapped() const { return shared_.isOpen(); }
    bool created() const { return shared_.created(); }

private:
    void message(const char* text);

    Prompts& prompts_;
    std::string title_;
    SharedMemory shared_;
    std::atomic<bool> missingReported_{false};
};

} // namespace stagora
