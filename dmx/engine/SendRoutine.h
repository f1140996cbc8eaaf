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
//
// Who sends, and through which door (one door per carrier of the output):
//
//   entry point        caller, thread                  port it is reached by     gates, extras
//   SendOutput         every model that changes        Output                    gives way to the merge tick and
//                      levels; window thread                                     the step, and stops while frozen;
//                                                                                map exchange, monitor, audio
//   SendAllUniverses   the multimedia engine step      StepOutput                stops while frozen; map taken
//                      (PlaybackStep); timer thread    (PlaybackStepEngine)      and published, merge block when
//                                                                                the step merges
//   SendUniverses      the external merge tick         UniverseSender            stops while frozen; no sense,
//                      (main window Timer3); window    (ExternalMerge)           no map publish
//
// Each takes the show memory's OutputLock itself, so a caller must not hold
// it (the lock is not recursive): change the layers under the lock, let go,
// then send. Everything below the entry points (the USB units' PatchAndSend
// and UsbSendAll, the patched sends, the sense) runs with the lock held and
// takes a SendLock to say so: only a SendLock on the show memory makes one.

#include "dmx/engine/ExternalMap.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/PrimedLevels.h"
#include "dmx/engine/SendDriverLibrary.h"
#include "dmx/engine/ShowMemory.h"

#include <functional>
#include <mutex>

namespace stagora {

// Calls out of the send routine to other windows' code; empty ones are skipped.
struct SendHooks {
    std::function<void()> refreshMonitor;           // the DMX output monitor's RefreshLabel
    std::function<void()> setAudioFromLastChannels; // audio levels from the last channels
};

// The show memory's OutputLock, held for one send. Routines that must run
// under it take one by reference, so they cannot be reached without it.
class SendLock {
public:
    explicit SendLock(ShowMemory& mem) : guard_(mem.OutputLock) {}
    SendLock(const SendLock&) = delete;
    SendLock& operator=(const SendLock&) = delete;

private:
    std::lock_guard<std::mutex> guard_;
};

class SendRoutine final : public StepOutput {
public:
    SendRoutine(ShowMemory& mem, DriverLibrary& driver, ExternalMapModule& map, HostTraits traits = {});

    void setHooks(SendHooks hooks) { hooks_ = std::move(hooks); }
    // The layers' primed levels, let go at each send once their channel's type no longer holds them.
    void setPrimedLevels(PrimedLevels* primed) { primed_ = primed; }
    const SendHooks& hooks() const { return hooks_; }

    // While the step timer owns the output this leaves the send to its next
    // tick. A missing shared map is reported after the send, once.
    void SendOutput() override;
    // Takes the shared map, merges its block 3 when the merge belongs to the
    // step, senses the interface (not where the library cannot reach the
    // hardware), sends every universe in use and publishes the map; it never
    // prompts.
    void SendAllUniverses() override;
    // A send; while frozen, the frame on stage goes into the shared map's
    // output block, whatever other programs wrote in its override blocks kept.
    void PublishStage() override;
    // Every universe in use, without the sense, without publishing the map;
    // nothing while frozen.
    void SendUniverses();

private:
    bool usbUnitOnePresent() const { return mem_.UsbUnits[1].Present != 0; }
    bool stepOwnsOutput() const;
    // While the external merge runs, on either engine, the shared map's output
    // block is the other program's input, and nothing publishes into it: the
    // output would come back as input, the master and trims applied again at
    // every tick.
    bool mergeTakesOutputBlock() const;
    void sendUniversesInUse(const SendLock& held, bool sense);
    // Fills the USB units' frames and the output block, then transmits.
    void PatchAndSend(const SendLock& held);
    // Transmits the frame of every present unit.
    void UsbSendAll(const SendLock& held);
    void senseInterface(const SendLock& held);
    void patchedSend(const SendLock& held, int universe, long port, bool link2);
    void sendPatchedUniverses(const SendLock& held);
    void ownMerge(const SendLock& held, long firstSlot, long lastSlot);
    void storeSlot(long slot, Long level);
    void remapOutputByChannel(const SendLock& held);
    void dropStalePrimedLevels(const SendLock& held);

    ShowMemory& mem_;
    DriverLibrary& driver_;
    ExternalMapModule& map_;
    HostTraits traits_;
    SendHooks hooks_;
    PrimedLevels* primed_ = nullptr;
    CheckedArray<Long, 0, kMaxChannels> RemapScratch;
    // The local output block holds console-channel order (the last send
    // rewrote it for the shared map), not the frame as sent.
    bool outputByChannel_ = false;
};

} // namespace stagora
