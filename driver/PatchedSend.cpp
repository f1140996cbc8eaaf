// Patched sends: merge the level layers per dimmer, patch, scale, shape and
// deliver one universe to an adapter, a card link or only the caller.
#include "driver/DriverCore.h"

#include "platform/ioport/CardWindowMap.h"
#include "platform/ioport/ParallelLines.h"

namespace stagora::driver {

using ioport::lines::kReady;

namespace {
// Positions in SendRefs.
constexpr int kRefPatch = 11;
constexpr int kRefProportional = 12;
constexpr int kRefType = 13;
constexpr int kRefCurves = 14;
constexpr int kRefOverrideFlags = 15;
constexpr int kRefOverrideLevels = 16;
constexpr int kRefOutput = 17;
// This is the index of the last of the eleven layers patchedSend copies, so olderSend can store
// its own last layer in the same position by name.
constexpr int kRefGroup = 10;
} // namespace

// Maps a port and link to the record a patched send works on. A null slot means the combination
// has no target, and both callers test for it before they touch SendRefs: a parallel adapter has
// one link, so link 2 on it ends there.
DriverCore::Selected DriverCore::selectPatched(int32_t port, int link, bool computeOnlyAllowed)
{
    if (parallelIndex(port) >= 0)
        return link == 2 ? Selected{nullptr, Kind::Parallel, 0} : select(port);
    const Selected s = selectCard(port);
    // All three conditions must hold before a send becomes merge-only. If selectCard answers port
    // 256 with any slot but the last, or the caller passes false as olderSend and link 2 do, the
    // port is handled as an ordinary card.
    if (s.index == kCardSlotCount - 1 && computeOnlyAllowed && port == kComputeOnlyPort)
        return {&computeOnly_, Kind::ComputeOnly, 0};
    return s;
}

// Finds the state that UniverseMerge carries from one send to the next. Adapters have one memory
// each, cards one per link (link 1 is index 0), and merge-only sends one per output array. The
// result refers to a member, so what the merge writes there is still present on the next call.
MergeMemory& DriverCore::mergeMemory(const Selected& s, int link, const void* output)
{
    switch (s.kind) {
    case Kind::Parallel:
        return parallelMemory_[s.index];
    case Kind::Card:
        return cardMemory_[s.index][link - 1];
    case Kind::ComputeOnly:
        break;
    }
    // Merge-only memories are reused by longest disuse. A lastUse of 0 marks an entry not yet
    // taken, and as the counter starts handing out values from its increment, such entries lose
    // every comparison and go first. With eight entries stamped 1 to 8, a ninth array takes the
    // one stamped 1 and restamps it 9.
    ComputeOnlyMemory* oldest = &computeOnlyMemory_[0];
    for (ComputeOnlyMemory& m : computeOnlyMemory_) {
        // The match is on the array's address, not its contents. An untaken entry is passed over
        // whatever its output field holds.
        if (m.lastUse != 0 && m.output == output) {
            m.lastUse = ++computeOnlyUses_;
            return m.memory;
        }
        // The strict comparison keeps the earliest entry among equals, so untaken entries are
        // filled in array order.
        if (m.lastUse < oldest->lastUse)
            oldest = &m;
    }
    oldest->output = output;
    oldest->lastUse = ++computeOnlyUses_;
    // Without this the new array would inherit the dimmer state of the universe that held the
    // entry before.
    oldest->memory.clear();
    return oldest->memory;
}

// makeMerge(count) gives the merge of count slots once the record is ready; merge.run(begin, end)
// merges a range of slots and merge.level(i) gives a slot's byte; finish(i, v)
// stores it where the caller wants it. A parallel adapter is asked whether it
// is ready between the two, slot by slot, so a time-out leaves that slot
// merged but neither stored nor sent, and later slots alone.
template <class MakeMerge, class Finish>
void DriverCore::deliverPatched(Selected s, int link, MakeMerge&& makeMerge, Finish&& finish)
{
    InterfaceSlot& slot = *s.slot;
    switch (s.kind) {
    case Kind::ComputeOnly: {
        // There is no interface to give a channel count here, so the full kMaxChannels slots are
        // merged and the output array must have room for them.
        auto merge = makeMerge(kMaxChannels);
        merge.run(0, kMaxChannels);
        // Copies, so that the byte stores cannot touch what the loop reads.
        const uint8_t* __restrict levels = merge.levels();
        auto put = finish;
        for (int i = 0; i < kMaxChannels; ++i)
            put(i, levels[i]);
        return;
    }
    case Kind::Card: {
        // Leaving before makeMerge keeps both the merge memory and the caller's output as they
        // were when no card is there.
        if (!slot.Present)
            return;
        const uint32_t buffer = link == 1 ? ioport::card::kBufferA : ioport::card::kBufferB;
        auto merge = makeMerge(slot.Channels);
        merge.run(0, slot.Channels);
        // finish runs once per slot and its return value is what goes into the card's window, so a
        // caller's stored copy and the byte written are the same.
        for (int i = 0; i < slot.Channels; ++i)
            windowWrite(slot.Port, buffer + i, finish(i, merge.level(i)));
        return;
    }
    case Kind::Parallel: {
        // An adapter takes levels only in transmit mode, which DMXDRIVE records as DriveMode 1 and
        // a capture resets to 0.
        if (!slot.Present || slot.DriveMode != 1)
            return;
        // The parameter named link hides the member function, so the call needs this->.
        ParallelLink line = this->link(s);
        const bool perByte = slot.FrameHandshake == 0;
        // Under the frame handshake the adapter is asked once, ahead of makeMerge. A time-out here
        // therefore leaves the merge memory and the output untouched, unlike a time-out between
        // bytes further down.
        if (!perByte && !line.waitStatusSet(kReady)) {
            slot.ErrorFlags |= kErrorNotReadyFrame;
            return;
        }
        auto merge = makeMerge(slot.Channels);
        for (int i = 0; i < slot.Channels; ++i) {
            // The slot has to be merged before level(i) is read. Merging one slot per turn, not
            // the whole range as for a card, is what keeps later slots unmerged when the loop
            // stops early.
            merge.run(i, i + 1);
            if (perByte && !line.waitStatusSet(kReady)) {
                slot.ErrorFlags |= kErrorNotReady;
                return;
            }
            line.strobeByte(finish(i, merge.level(i)));
        }
        return;
    }
    }
}

// Shared body of DMXPTCHSD and DMXPTCHSD2, which have already ruled out null pointers. It takes
// the busy flag, picks the record, notes the arguments in it, and then lets deliverPatched decide
// when to merge and where the bytes go.
void DriverCore::patchedSend(int link, const int32_t* port, const int32_t* grandMaster,
                             const int32_t* const* layers, const int32_t* patch, const int32_t* proportional,
                             const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                             const uint8_t* overrideLevels, uint8_t* output)
{
    // Each link has its own flag, so a link 1 send does not turn away a link 2 send. The flag is
    // not per port: two overlapping link 1 sends exclude each other even on different ports.
    BusyGuard guard(busyFlag(link == 1 ? BusyExport::PatchedSend : BusyExport::PatchedSend2));
    if (!guard)
        return;
    const Selected s = selectPatched(*port, link, link == 1);
    if (!s.slot)
        return;
    // SendRefs keeps the caller's addresses, not copies of the arrays. They are noted before
    // deliverPatched looks at Present or DriveMode, so the record changes even when nothing is
    // sent. The layers fill positions 0 to 10, just below kRefPatch at 11.
    auto& refs = s.slot->SendRefs;
    std::copy_n(layers, kLayerCount, refs.begin());
    refs[kRefPatch] = patch;
    refs[kRefProportional] = proportional;
    refs[kRefType] = type;
    refs[kRefCurves] = curves;
    refs[kRefOverrideFlags] = overrideFlags;
    refs[kRefOverrideLevels] = overrideLevels;
    refs[kRefOutput] = output;
    s.slot->SendMaster = *grandMaster;

    // One copy serves the whole universe, so a caller changing *grandMaster during the send cannot
    // scale later slots differently from earlier ones.
    const int32_t master = *grandMaster;
    // deliverPatched calls this at most once per send. That matters for merge-only sends, because
    // each call of mergeMemory advances the use counter and may empty an entry.
    auto makeMerge = [&](int count) {
        return UniverseMerge(layers, patch, proportional, type, curves, master, overrideFlags, overrideLevels,
                             mergeMemory(s, link, output), count);
    };
    deliverPatched(s, link, makeMerge, [output](int i, uint8_t v) {
        output[i] = v;
        return v;
    });
}

void DriverCore::DMXPTCHSD(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                           const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                           const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                           const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                           const int32_t* group, const int32_t* patch, const int32_t* proportional,
                           const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                           const uint8_t* overrideLevels, uint8_t* output)
{
    if (!allGiven(port, grandMaster, crossfade, chaser1, chaser2, chaser3, chaser4, chaser5, chaser6, chaser7,
                  chaser8, external, group, patch, proportional, type, curves, overrideFlags, overrideLevels, output))
        return;
    // The order is part of the contract: positions in this array become positions in SendRefs and
    // the layer order UniverseMerge receives. Group has to stay last to land at kRefGroup.
    const int32_t* layers[kLayerCount] = {crossfade, chaser1, chaser2, chaser3, chaser4, chaser5,
                                          chaser6,   chaser7, chaser8, external, group};
    patchedSend(1, port, grandMaster, layers, patch, proportional, type, curves, overrideFlags, overrideLevels,
                output);
}

void DriverCore::DMXPTCHSD2(const int32_t* port, const int32_t* grandMaster, const int32_t* crossfade,
                            const int32_t* chaser1, const int32_t* chaser2, const int32_t* chaser3,
                            const int32_t* chaser4, const int32_t* chaser5, const int32_t* chaser6,
                            const int32_t* chaser7, const int32_t* chaser8, const int32_t* external,
                            const int32_t* group, const int32_t* patch, const int32_t* proportional,
                            const int32_t* type, const int32_t* curves, const uint8_t* overrideFlags,
                            const uint8_t* overrideLevels, uint8_t* output)
{
    if (!allGiven(port, grandMaster, crossfade, chaser1, chaser2, chaser3, chaser4, chaser5, chaser6, chaser7,
                  chaser8, external, group, patch, proportional, type, curves, overrideFlags, overrideLevels, output))
        return;
    const int32_t* layers[kLayerCount] = {crossfade, chaser1, chaser2, chaser3, chaser4, chaser5,
                                          chaser6,   chaser7, chaser8, external, group};
    patchedSend(2, port, grandMaster, layers, patch, proportional, type, curves, overrideFlags, overrideLevels,
                output);
}

// Shared body of the six-layer sends. It follows patchedSend but uses no merge memory, curves,
// overrides or output array, so each result depends on this call's arguments alone.
void DriverCore::olderSend(int link, const int32_t* port, const int32_t* grandMaster,
                           const int32_t* const* layers, const int32_t* patch, const int32_t* proportional,
                           const int32_t* type)
{
    BusyGuard guard(busyFlag(link == 1 ? BusyExport::OlderSend : BusyExport::OlderSend2));
    if (!guard)
        return;
    // Merge-only is refused because there is no output array to receive the result.
    const Selected s = selectPatched(*port, link, false);
    if (!s.slot)
        return;
    auto& refs = s.slot->SendRefs;
    // The first five layers go to positions 0 to 4 and the sixth to kRefGroup, at 10. Positions 5
    // to 9 and 14 to 17 are not written, so they still hold whatever an earlier patchedSend on
    // this record left there.
    std::copy_n(layers, OlderMerge::kLayers - 1, refs.begin());
    refs[kRefGroup] = layers[OlderMerge::kLayers - 1];
    refs[kRefPatch] = patch;
    refs[kRefProportional] = proportional;
    refs[kRefType] = type;
    s.slot->SendMaster = *grandMaster;

    const int32_t master = *grandMaster;
    // The slot count is ignored, since OlderMerge is built without one; deliverPatched bounds the
    // slots through run.
    auto makeMerge = [&](int) { return OlderMerge(layers, patch, proportional, type, master); };
    // Nothing is kept for the caller, so the byte passes straight through to the interface.
    deliverPatched(s, link, makeMerge, [](int, uint8_t v) { return v; });
}

void DriverCore::DMXPTCSND(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1,
                           const int32_t* layer2, const int32_t* layer3, const int32_t* layer4,
                           const int32_t* layer5, const int32_t* layer6, const int32_t* patch,
                           const int32_t* proportional, const int32_t* type)
{
    if (!allGiven(port, grandMaster, layer1, layer2, layer3, layer4, layer5, layer6, patch, proportional, type))
        return;
    const int32_t* layers[OlderMerge::kLayers] = {layer1, layer2, layer3, layer4, layer5, layer6};
    olderSend(1, port, grandMaster, layers, patch, proportional, type);
}

void DriverCore::DMXPTCSND2(const int32_t* port, const int32_t* grandMaster, const int32_t* layer1,
                            const int32_t* layer2, const int32_t* layer3, const int32_t* layer4,
                            const int32_t* layer5, const int32_t* layer6, const int32_t* patch,
                            const int32_t* proportional, const int32_t* type)
{
    if (!allGiven(port, grandMaster, layer1, layer2, layer3, layer4, layer5, layer6, patch, proportional, type))
        return;
    const int32_t* layers[OlderMerge::kLayers] = {layer1, layer2, layer3, layer4, layer5, layer6};
    olderSend(2, port, grandMaster, layers, patch, proportional, type);
}

} // namespace stagora::driver
