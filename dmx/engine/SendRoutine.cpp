#include "dmx/engine/SendRoutine.h"

#include "dmx/engine/ExternalMerge.h"
#include "dmx/engine/TextUtil.h"
#include "platform/usbdmx/UsbDmx.h"

#include <algorithm>
#include <array>

namespace stagora {

namespace {

// The USB library's frame timing for unit 1 and for the other units.
struct UsbTiming {
    float time, timeBreak, timeMab;
};
constexpr UsbTiming kFirstUnitTiming{0.1f, 0.00012f, 0.0018f};
constexpr UsbTiming kOtherUnitTiming{0.1f, 0.0002f, 0.002f};
constexpr std::uint8_t kUsbFrameConfig = 2;

constexpr long firstSlotOf(int universe) { return 1 + kUniverseSlots * long(universe - 1); }

} // namespace

SendRoutine::SendRoutine(ShowMemory& mem, DriverLibrary& driver, ExternalMapModule& map, HostTraits traits)
    : mem_(mem), driver_(driver), map_(map), traits_(traits)
{
}

bool SendRoutine::stepOwnsOutput() const
{
    return mem_.StepSendCount > 0 || mem_.MergeInStepTimer == -1 || mem_.ChasersActive == -1;
}

bool SendRoutine::mergeTakesOutputBlock() const
{
    return mem_.MergeTimerEnabled != 0 || mem_.MergeInStepTimer == -1;
}

void SendRoutine::SendOutput()
{
    // The merge tick sends by itself.
    if (mem_.MergeTimerEnabled != 0)
        return;
    MapExchange exchange;
    {
        const SendLock held(mem_);
        // A frozen output sends nothing; tested under the lock the freeze is
        // set under, so no send that began before it ends after it.
        if (mem_.FreezeOutput > 0)
            return;
        if (stepOwnsOutput()) {
            // Not lost until the chaser's next step: the next tick sends it.
            mem_.StepSendPending = 1;
            return;
        }
        const bool mapped = mem_.MapExternalMemory > 0;
        if (mapped) {
            exchange.read = true;
            exchange.missing = !map_.GetExternalMap(mem_.ExternalMap.data(), kExternalMapSize, MapReport::Silent);
        }
        if (usbUnitOnePresent()) {
            PatchAndSend(held);
        } else {
            // With the PCI driver the status left by the bring-up is tested.
            if (mem_.PciCardDriver == 0)
                senseInterface(held);
            if (mem_.InterfaceStatus != 0)
                mem_.InterfaceErrorSeen = 1;
            sendPatchedUniverses(held);
        }
        if (mapped) {
            if (mem_.NoPatchToExternalMemory > 0)
                remapOutputByChannel(held);
            map_.SetExternalMap(mem_.ExternalMap.data(), kExternalMapSize, MapReport::Silent);
            exchange.written = true;
        }
    }
    // Outside the lock: a message box's event loop runs the timers, which send
    // again, and the step thread must not wait for the box either.
    map_.ReportExchange(exchange);
    if (mem_.MonitorOpen == -1 && hooks_.refreshMonitor)
        hooks_.refreshMonitor();
    if (mem_.AudioMixerOnLastChannels == 1 && hooks_.setAudioFromLastChannels)
        hooks_.setAudioFromLastChannels();
}

void SendRoutine::PublishStage()
{
    if (mem_.FreezeOutput <= 0) {
        SendOutput();
        return;
    }
    MapExchange exchange;
    {
        const SendLock held(mem_);
        if (mem_.MapExternalMemory <= 0 || mergeTakesOutputBlock())
            return;
        std::array<Byte, kExternalMapSize> shared{};
        exchange.read = true;
        exchange.missing = !map_.GetExternalMap(shared.data(), kExternalMapSize, MapReport::Silent);
        if (mem_.NoPatchToExternalMemory > 0 && !outputByChannel_)
            remapOutputByChannel(held);
        std::copy_n(mem_.ExternalMap.data() + kOutputBlock, kExternalBlockSize, shared.data() + kOutputBlock);
        map_.SetExternalMap(shared.data(), kExternalMapSize, MapReport::Silent);
        exchange.written = true;
    }
    map_.ReportExchange(exchange);
}

void SendRoutine::SendAllUniverses()
{
    const SendLock held(mem_);
    // The tables change under a hold: this send waits for the tick after it.
    if (mem_.StepHolds > 0) {
        mem_.StepSendPending = 1;
        return;
    }
    // Silent on the timer thread; without a block the buffer taken is zeros,
    // so no override of an earlier block lingers.
    const bool mapped = mem_.MapExternalMemory > 0;
    if (mapped)
        map_.GetExternalMap(mem_.ExternalMap.data(), kExternalMapSize, MapReport::Silent);
    if (mem_.MergeInStepTimer == -1)
        TakeExternalBlock(mem_);
    // Frozen, the stage keeps its frame under this engine too; the layers
    // stay live, so the release sends what is current.
    if (mem_.FreezeOutput > 0)
        return;
    sendUniversesInUse(held, !traits_.ntFamily);
    if (mapped && !mergeTakesOutputBlock())
        map_.SetExternalMap(mem_.ExternalMap.data(), kExternalMapSize, MapReport::Silent);
}

void SendRoutine::SendUniverses()
{
    const SendLock held(mem_);
    if (mem_.FreezeOutput > 0)
        return;
    sendUniversesInUse(held, false);
}

void SendRoutine::sendUniversesInUse(const SendLock& held, bool sense)
{
    if (usbUnitOnePresent()) {
        PatchAndSend(held);
        return;
    }
    if (sense) {
        senseInterface(held);
        if (mem_.InterfaceStatus != 0)
            mem_.InterfaceErrorSeen = 1;
    }
    sendPatchedUniverses(held);
}

void SendRoutine::senseInterface(const SendLock&)
{
    Long status = Long(mem_.InterfaceStatus);
    Long inputPresent = Long(mem_.DmxInputPresent);
    driver_.DMXSENSE(Long(mem_.CardPort1), status, inputPresent);
    mem_.InterfaceStatus = status;
    mem_.DmxInputPresent = inputPresent;
}

void SendRoutine::patchedSend(const SendLock&, int universe, long port, bool link2)
{
    const long slot = firstSlotOf(universe);
    const long byte = slot - 1;
    PatchedSendArgs a;
    a.port = Long(port);
    a.grandMaster = Long(mem_.GrandMaster);
    a.layers[0] = mem_.OutputLayer.at(1);
    for (long n = 1; n <= kMaxChasers; ++n)
        a.layers[std::size_t(n)] = mem_.ChaserLayers[std::size_t(n)].at(1);
    a.layers[9] = mem_.ExternalLayer.at(1);
    a.layers[10] = mem_.GroupLayer.at(1);
    a.patch = mem_.PatchChannel.at(slot);
    a.proportional = mem_.PatchLevel.at(slot);
    a.type = mem_.DimmerType.at(slot);
    a.curves = mem_.CurveTable.at(0);
    a.overrideFlags = mem_.ExternalMap.at(kOverrideFlagsBlock + byte);
    a.overrideLevels = mem_.ExternalMap.at(kOverrideLevelsBlock + byte);
    a.output = mem_.ExternalMap.at(kOutputBlock + byte);
    if (link2)
        driver_.DMXPTCHSD2(a);
    else
        driver_.DMXPTCHSD(a);
}

void SendRoutine::dropStalePrimedLevels(const SendLock&)
{
    if (primed_)
        primed_->DropStale(mem_);
}

void SendRoutine::sendPatchedUniverses(const SendLock& held)
{
    dropStalePrimedLevels(held);
    outputByChannel_ = false;
    const bool dualInputOutput = mem_.DualInputOutput != 0;
    patchedSend(held, 1, mem_.CardPort1, false);
    if (mem_.ChannelCount > 512) {
        if (dualInputOutput)
            patchedSend(held, 2, mem_.CardPort1, true);
        else
            patchedSend(held, 2, mem_.CardPort2, false);
    }
    if (mem_.ChannelCount > 1024) {
        patchedSend(held, 3, mem_.CardPort2, false);
        patchedSend(held, 4, mem_.CardPort2, true);
    }
}

void SendRoutine::remapOutputByChannel(const SendLock&)
{
    const long count = std::min(mem_.ChannelCount, kMaxChannels);
    // Every read before the first write, so no slot is read after it changed.
    for (long i = 1; i <= count; ++i) {
        if (mem_.UnpatchMap[i] == 0)
            mem_.UnpatchMap[i] = 1;
        const long dimmer = mem_.UnpatchMap[i];
        RemapScratch[i] = (dimmer >= 1 && dimmer <= kMaxChannels) ? mem_.ExternalMap[kOutputBlock + dimmer - 1] : 0;
    }
    for (long i = 1; i <= count; ++i)
        mem_.ExternalMap[kOutputBlock + i - 1] = Byte(RemapScratch[i]);
    outputByChannel_ = true;
}

void SendRoutine::storeSlot(long slot, Long level)
{
    const Byte b = Byte(std::clamp<Long>(level, 0, 255));
    mem_.UsbUnits[1].OutFrame[slot] = b;
    mem_.ExternalMap[kOutputBlock + slot - 1] = b;
    for (long u = 2; u <= kMaxUsbUnits; ++u)
        if (slot > kUniverseSlots * (u - 1))
            mem_.UsbUnits[u].OutFrame[slot - kUniverseSlots * (u - 1)] = b;
}

// The console's own merge: highest level over all eleven layers, then master,
// constant, proportional level, on/off and curve, in that order.
void SendRoutine::ownMerge(const SendLock&, long firstSlot, long lastSlot)
{
    for (long d = firstSlot; d <= lastSlot; ++d) {
        const long c = mem_.PatchChannel[d];
        Long v = std::max(mem_.OutputLayer[c], mem_.GroupLayer[c]);
        for (long n = 1; n <= kMaxChasers; ++n)
            v = std::max(v, mem_.ChaserLayers[std::size_t(n)][c]);
        v = std::max(v, mem_.ExternalLayer[c]);
        const Long type = mem_.DimmerType[d];
        if (type < 10)
            v = Long(RoundHalfEven(double(v) * double(mem_.GrandMaster) / 100.0));
        if (type == 3)
            v = 255;
        v = Long(std::min<long long>(RoundHalfEven(double(v) * double(mem_.PatchLevel[d]) / 100.0), 255));
        if (type == 1 && v > 10)
            v = 255;
        if (type == 5)
            v = mem_.CurveTable[v];
        else if (type == 6)
            v = mem_.CurveTable[256 + long(v)];
        storeSlot(d, v);
    }
}

void SendRoutine::PatchAndSend(const SendLock& held)
{
    dropStalePrimedLevels(held);
    outputByChannel_ = false;
    const long count = std::min(mem_.ChannelCount, kMaxChannels);
    if (mem_.NewerDriverLibrary == 0) {
        // Universes 1 and 2 through the library's compute-only port.
        patchedSend(held, 1, kComputeOnlyPort, false);
        if (mem_.UsbUnits[2].Present != 0)
            patchedSend(held, 2, kComputeOnlyPort, false);
        // The library computes its other port for universes 3 and 4 only when a
        // fourth card is registered; without one, units 3 and 4 would repeat
        // stale bytes, so those universes are merged here.
        ownMerge(held, firstSlotOf(3), count);
        for (long i = 1; i <= std::min(count, 2L * kUniverseSlots); ++i)
            storeSlot(i, mem_.ExternalMap[kOutputBlock + i - 1]);
    } else {
        ownMerge(held, 1, count);
    }
    for (long u = 1; u <= kMaxUsbUnits; ++u)
        mem_.UsbUnits[u].OutFrame[0] = 0;
    UsbSendAll(held);
}

void SendRoutine::UsbSendAll(const SendLock&)
{
    if (mem_.SlaveMode == 1)
        return;
    const auto transmit = [this](long u, const UsbTiming& t) {
        std::int32_t sent = 0;
        std::uint8_t status = 0;
        susbdmx_tx(mem_.UsbUnits[u].Handle, 0, kUsbDmxFrameSize, mem_.UsbUnits[u].OutFrame.at(0), kUsbFrameConfig,
                   t.time, t.timeBreak, t.timeMab, sent, status);
    };
    if (mem_.UsbUnits[1].Present != 0)
        transmit(1, kFirstUnitTiming);
    // In full duplex unit 2 serves the DMX input.
    if (mem_.UsbUnits[2].Present != 0 && mem_.FullDuplexActive == 0)
        transmit(2, kOtherUnitTiming);
    for (long u = 3; u <= kMaxUsbUnits; ++u)
        if (mem_.UsbUnits[u].Present != 0)
            transmit(u, kOtherUnitTiming);
}

} // namespace stagora
