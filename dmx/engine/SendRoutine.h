#pragma once
// The send routine: the one way from the level layers of the show memory to
// the DMX output. Eleven layers go through the patch, universe by universe, to
// the driver library's patched send (parallel adapter or card) or into the
// 513-byte frames of the USB units; the result is published in the shared
// external map.
//
// Construction, once per console:
//   LinkedDriverLibrary driver;                // links the `stagora` library
//   ExternalMapModule map(prompts, title);     // map.CreateSharedMemory(kExternalMapName, kExternalMapSize)
//   SendRoutine send(mem, driver, map);
//   send.setHooks({monitorRefresh, audioFromLastChannels});
// Every model class that changes levels takes it as its Output. Sends from
// the window thread and the step thread go one at a time, under the show
// memory's OutputLock.

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/SendDriverLibrary.h"
#include "dmx/engine/ShowMemory.h"

#include <functional>

namespace stagora {

// Calls out of the send routine to other windows' code; empty ones are skipped.
struct SendHooks {
    std::function<void()> refreshMonitor;           // the DMX output monitor's RefreshLabel
    std::function<void()> setAudioFromLastChannels; // audio levels from the last channels
};

class SendRoutine final : public Output {
public:
    SendRoutine(ShowMemory& mem, DriverLibrary& driver, ExternalMapModule& map, HostTraits traits = {});

    void setHooks(SendHooks hooks) { hooks_ = std::move(hooks); }

    // While the step timer owns the output this leaves the send to its next
    // tick. A missing shared map is reported after the send, once.
    void SendOutput() override;
    // The multimedia engine step's send: takes the shared map, merges its
    // block 3 when the merge belongs to the step, senses the interface (not
    // where the library cannot reach the hardware), sends every universe in
    // use and publishes the map; it never prompts.
    void SendAllUniverses() override;
    // The external-merge tick's send: every universe in use, without the
    // sense, without publishing the map, whatever the freeze switch says.
    void SendUniverses();

    // Fills the USB units' frames and the output block, then transmits.
    void PatchAndSend();
    // Transmits the frame of every present unit.
    void UsbSendAll();

private:
    bool usbUnitOnePresent() const { return mem_.UsbUnits[1].Present != 0; }
    bool stepOwnsOutput() const;
    void senseInterface();
    void patchedSend(int universe, long port, bool link2);
    void sendPatchedUniverses();
    void sendUniversesLocked(bool sense);
    void ownMerge(long firstSlot, long lastSlot);
    void storeSlot(long slot, Long level);
    void remapOutputByChannel();
    void patchAndSendLocked();
    void usbSendAllLocked();

    ShowMemory& mem_;
    DriverLibrary& driver_;
    ExternalMapModule& map_;
    HostTraits traits_;
    SendHooks hooks_;
    CheckedArray<Long, 0, kMaxChannels> RemapScratch;
};

} // namespace stagora
