/*
 * Keeps the devices of a fixture type or a spot in slots and makes, reads, writes, copies and
 * lists them by device bit. ReadRecords makes a default device for each bit of the mask, then
 * fills them from the stream; WriteRecords walks an order table the same way, so both sides need
 * the same table. The slots own the devices, while the links between colours, wheels, ramp and
 * index channel are bare pointers. Relink sets those links, and has to run after a slot is
 * replaced and before the chain is used.
 */
#include "visualiser/SpotDevices.h"

#include <functional>

namespace stagora::vis {

// This is the order of the records in the stream, so moving an entry makes stored data unreadable.
// The mixer and first scroller must also stay ahead of the other scrollers, because making either
// one empties all the colour slots.
const std::uint32_t kPatchRecordOrder[13] = {
    kZoomDevice,      kIrisDevice,     kBeamDevice,     kMixerDevice,    kScrollerDevice,
    kScroller2Device, kScroller3Device, kIntensityDevice, kGoboWheelDevice, kRotationDevice,
    kIndexingDevice,  kGoboWheel2Device, kShutterDevice};

// The patch order with the second wheel's rotation and indexing put in before the shutter; the two
// tables are not interchangeable for a mask that has those bits.
const std::uint32_t kSpotRecordOrder[15] = {
    kZoomDevice,      kIrisDevice,      kBeamDevice,      kMixerDevice,      kScrollerDevice,
    kScroller2Device, kScroller3Device, kIntensityDevice, kGoboWheelDevice,  kRotationDevice,
    kIndexingDevice,  kGoboWheel2Device, kRotation2Device, kIndexing2Device, kShutterDevice};

namespace {

// Copies the device itself, so the two sets never share one; an empty slot gives an empty result.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

// The slot holds a base pointer, so the real class is found first and copied as such. An empty
// source, or a colour device of another class, gives null.
std::unique_ptr<CColourDevice> CopyColour(const CColourDevice* source, std::uint16_t start)
{
    if (auto* mixer = dynamic_cast<const CTriChromaDevice*>(source)) {
        auto copy = std::make_unique<CTriChromaDevice>(*mixer);
        copy->SetAddress(start);
        return copy;
    }
    if (auto* scroller = dynamic_cast<const CScrollerDevice*>(source)) {
        auto copy = std::make_unique<CScrollerDevice>(*scroller);
        copy->SetAddress(start, 1);
        return copy;
    }
    return nullptr;
}

std::unique_ptr<CGoboDevice> CopyWheel(const std::unique_ptr<CGoboDevice>& source, std::uint16_t start)
{
    if (!source)
        return nullptr;
    auto copy = std::make_unique<CGoboDevice>(*source);
    // The name is set on the copy explicitly and does not depend on what the copy constructor does
    // with it.
    copy->SetName(source->Name());
    copy->SetAddress(start, 1);
    return copy;
}

} // namespace

void CSpotDevices::MakeDefault(std::uint32_t bit)
{
    switch (bit) {
    case kZoomDevice: ZoomChannel = std::make_unique<CScaledChannelDevice>(); break;
    case kIrisDevice: IrisChannel = std::make_unique<CScaledChannelDevice>(); break;
    case kIntensityDevice: IntensityChannel = std::make_unique<CScaledChannelDevice>(); break;
    case kBeamDevice: Beam = std::make_unique<CBeamDevice>(); break;
    case kMixerDevice:
    case kScrollerDevice:
        // The mixer and the first scroller share slot 0, and making either one starts a new chain.
        // With the bits for scrollers 1 and 2, scroller 1 clears the slots and scroller 2 then
        // takes slot 1; the other way round, scroller 2 would be lost.
        for (auto& colour : Colours)
            colour.reset();
        if (bit == kMixerDevice)
            Colours[0] = std::make_unique<CTriChromaDevice>();
        else
            Colours[0] = std::make_unique<CScrollerDevice>();
        break;
    case kScroller2Device: Colours[1] = std::make_unique<CScrollerDevice>(); break;
    case kScroller3Device: Colours[2] = std::make_unique<CScrollerDevice>(); break;
    case kGoboWheelDevice: GoboWheel = std::make_unique<CGoboDevice>(); break;
    case kGoboWheel2Device: SecondWheel = std::make_unique<CGoboDevice>(); break;
    case kRotationDevice:
    case kRotation2Device:
        // Both bits use this one slot and differ just in the wheel noted beside it, so the bit
        // made last decides which wheel gets the ramp.
        GoboRotation = std::make_unique<CMultiRampDevice>();
        RotationWheel = bit == kRotationDevice ? 1 : 2;
        break;
    case kIndexingDevice:
    case kIndexing2Device:
        // Shared between the two wheels in the same way as the rotation above.
        GoboIndexing = std::make_unique<CScaledChannelDevice>();
        IndexingWheel = bit == kIndexingDevice ? 1 : 2;
        break;
    case kShutterDevice: Shutter = std::make_unique<CShutterBlockDevice>(); break;
    default: break;
    }
    // The device just replaced may still be linked from a neighbour, so the links are set again at
    // once. An unknown bit changes no slot.
    Relink();
}

// Fills a device that MakeDefault has already put in its slot. An empty slot, a colour device of
// the wrong class or an unknown bit gives false, as a failed read does.
bool CSpotDevices::ReadDevice(std::uint32_t bit, CArchiveReader& in)
{
    switch (bit) {
    case kZoomDevice: return ZoomChannel && ZoomChannel->Serialize(in);
    case kIrisDevice: return IrisChannel && IrisChannel->Serialize(in);
    case kIntensityDevice: return IntensityChannel && IntensityChannel->Serialize(in);
    case kBeamDevice: return Beam && Beam->Serialize(in);
    case kMixerDevice:
        if (auto* mixer = dynamic_cast<CTriChromaDevice*>(Colours[0].get()))
            return mixer->Serialize(in);
        return false;
    case kScrollerDevice:
    case kScroller2Device:
    case kScroller3Device: {
        const int k = bit == kScrollerDevice ? 0 : bit == kScroller2Device ? 1 : 2;
        // Slot 0 may hold a mixer instead, which must not be read as a scroller.
        if (auto* scroller = dynamic_cast<CScrollerDevice*>(Colours[k].get()))
            return scroller->Serialize(in);
        return false;
    }
    case kGoboWheelDevice: return GoboWheel && GoboWheel->Serialize(in);
    case kGoboWheel2Device: return SecondWheel && SecondWheel->Serialize(in);
    case kRotationDevice:
    case kRotation2Device: return GoboRotation && GoboRotation->Serialize(in);
    case kIndexingDevice:
    case kIndexing2Device: return GoboIndexing && GoboIndexing->Serialize(in);
    case kShutterDevice: return Shutter && Shutter->Serialize(in);
    default: return false;
    }
}

// The slot must be filled, and a colour slot must hold the class its bit names: nothing is tested
// here, and the casts are unchecked. WriteRecords settles this before it calls.
void CSpotDevices::WriteDevice(std::uint32_t bit, CArchiveWriter& out) const
{
    switch (bit) {
    case kZoomDevice: ZoomChannel->Serialize(out); break;
    case kIrisDevice: IrisChannel->Serialize(out); break;
    case kIntensityDevice: IntensityChannel->Serialize(out); break;
    case kBeamDevice: Beam->Serialize(out); break;
    case kMixerDevice: static_cast<const CTriChromaDevice&>(*Colours[0]).Serialize(out); break;
    case kScrollerDevice: static_cast<const CScrollerDevice&>(*Colours[0]).Serialize(out); break;
    case kScroller2Device: static_cast<const CScrollerDevice&>(*Colours[1]).Serialize(out); break;
    case kScroller3Device: static_cast<const CScrollerDevice&>(*Colours[2]).Serialize(out); break;
    case kGoboWheelDevice: GoboWheel->Serialize(out); break;
    case kGoboWheel2Device: SecondWheel->Serialize(out); break;
    case kRotationDevice:
    case kRotation2Device: GoboRotation->Serialize(out); break;
    case kIndexingDevice:
    case kIndexing2Device: GoboIndexing->Serialize(out); break;
    case kShutterDevice: Shutter->Serialize(out); break;
    default: break;
    }
}

bool CSpotDevices::ReadRecords(std::uint32_t mask, const std::uint32_t* order, std::size_t count,
                               CArchiveReader& in)
{
    // All devices are made before the first is read. Making them one by one between reads could
    // clear a colour device that had already been filled.
    for (std::size_t k = 0; k < count; ++k)
        if (mask & order[k])
            MakeDefault(order[k]);
    // A mixer and a first scroller together cannot both be read: the one
    // made last holds the chain, so the record counts as damaged.
    for (std::size_t k = 0; k < count; ++k)
        if ((mask & order[k]) && !ReadDevice(order[k], in)) {
            // Marks the reader as failed too, so later tests of Ok() see it. The devices made so
            // far stay in their slots, which is why a caller must still renew pointers into the
            // old ones.
            in.Fail();
            return false;
        }
    return in.Ok();
}

void CSpotDevices::WriteRecords(std::uint32_t mask, const std::uint32_t* order, std::size_t count,
                                CArchiveWriter& out) const
{
    // Slot 0 serves two bits, so its class decides which of them may be written.
    const bool mixer = dynamic_cast<const CTriChromaDevice*>(Colours[0].get()) != nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t bit = order[k];
        if (!(mask & bit))
            continue;
        // A bit may be set for a device that is not there, and WriteDevice would then follow a
        // null pointer.
        const bool present = [&] {
            switch (bit) {
            case kZoomDevice: return bool(ZoomChannel);
            case kIrisDevice: return bool(IrisChannel);
            case kIntensityDevice: return bool(IntensityChannel);
            case kBeamDevice: return bool(Beam);
            case kMixerDevice: return Colours[0] && mixer;
            case kScrollerDevice: return Colours[0] && !mixer;
            case kScroller2Device: return bool(Colours[1]);
            case kScroller3Device: return bool(Colours[2]);
            case kGoboWheelDevice: return bool(GoboWheel);
            case kGoboWheel2Device: return bool(SecondWheel);
            case kRotationDevice:
            case kRotation2Device: return bool(GoboRotation);
            case kIndexingDevice:
            case kIndexing2Device: return bool(GoboIndexing);
            case kShutterDevice: return bool(Shutter);
            default: return false;
            }
        }();
        if (present)
            WriteDevice(bit, out);
    }
}

// Lays the source's devices over this set: a slot filled in the source replaces the one here, and
// an empty one leaves it alone. The copies are moved by start, while the source keeps its own
// channels.
void CSpotDevices::CopyFrom(const CSpotDevices& source, std::uint16_t start)
{
    if (source.ZoomChannel) {
        ZoomChannel = CopyOf(source.ZoomChannel);
        ZoomChannel->SetAddress(start, 1);
    }
    if (source.IrisChannel) {
        IrisChannel = CopyOf(source.IrisChannel);
        IrisChannel->SetAddress(start, 1);
    }
    if (source.Beam) {
        Beam = CopyOf(source.Beam);
        Beam->SetAddress(start);
    }
    // A source with a device in slot 0 brings a whole new chain, so old scrollers in slots 1 and 2
    // must not stay behind it. A source with just the later slots filled adds to the chain already
    // here.
    if (source.Colours[0])
        for (auto& colour : Colours)
            colour.reset();
    for (int k = 0; k < 3; ++k)
        if (source.Colours[k])
            Colours[k] = CopyColour(source.Colours[k].get(), start);
    if (source.IntensityChannel) {
        IntensityChannel = CopyOf(source.IntensityChannel);
        IntensityChannel->SetAddress(start, 1);
    }
    if (source.GoboWheel)
        GoboWheel = CopyWheel(source.GoboWheel, start);
    if (source.GoboRotation) {
        GoboRotation = CopyOf(source.GoboRotation);
        GoboRotation->SetAddress(start, 1);
        // The copied ramp is tied to the first wheel, whatever RotationWheel says in the source;
        // the index channel below is treated alike.
        RotationWheel = 1;
    }
    if (source.GoboIndexing) {
        GoboIndexing = CopyOf(source.GoboIndexing);
        GoboIndexing->SetAddress(start, 1);
        IndexingWheel = 1;
    }
    if (source.SecondWheel)
        SecondWheel = CopyWheel(source.SecondWheel, start);
    if (source.Shutter) {
        // The block's copy constructor leaves out the name, so the copied block has an empty one.
        Shutter = CopyOf(source.Shutter);
        Shutter->SetAddress(start);
    }
    // Once, after all slots are settled, so that the links lead to the copies held here and not to
    // devices replaced above.
    Relink();
}

// The first filled slot is the head, and the later ones are reached through NextColour. With slot
// 0 empty and slot 1 filled, the chain starts at slot 1; null means there are no colour devices.
CColourDevice* CSpotDevices::ColourChain() const
{
    for (const auto& colour : Colours)
        if (colour)
            return colour.get();
    return nullptr;
}

// Builds the links anew from the slots alone, so calling it again does no harm. With colour slots
// 0 and 2 filled, 0 leads to 2 and 2 to null.
void CSpotDevices::Relink()
{
    CColourDevice* previous = nullptr;
    for (auto& colour : Colours) {
        if (!colour)
            continue;
        if (previous)
            previous->NextColour = colour.get();
        previous = colour.get();
    }
    // The last device may have had a follower that is gone by now, so its link is cleared
    // explicitly.
    if (previous)
        previous->NextColour = nullptr;
    CGoboDevice* wheels[2] = {GoboWheel.get(), SecondWheel.get()};
    for (int w = 0; w < 2; ++w) {
        if (!wheels[w])
            continue;
        // The first wheel leads to the second, or to null without one, and the second ends the
        // chain.
        wheels[w]->NextWheel = w == 0 ? SecondWheel.get() : nullptr;
        // Wheels are counted from 1 in RotationWheel and IndexingWheel: a value of 2 gives the
        // device to the second wheel and clears the link in the first.
        wheels[w]->RotationRamp = RotationWheel == w + 1 ? GoboRotation.get() : nullptr;
        wheels[w]->IndexChannel = IndexingWheel == w + 1 ? GoboIndexing.get() : nullptr;
    }
}

// Translates a device of the fixture type into the one this set holds in the same slot. If this
// set has none there, or the device is not in the type at all, the same pointer comes back.
const void* CSpotDevices::SameSlotDevice(const CSpotDevices& type, const void* device) const
{
    // A colour slot as ListRows names it; a mixer never stands for a scroller.
    auto colours = [&](int k) -> std::pair<const void*, const void*> {
        const CColourDevice *theirs = type.Colours[k].get(), *ours = Colours[k].get();
        // The address is taken from the concrete class, as in ListRows. A void pointer made from
        // the base class could differ from it, and the comparison below would then miss.
        if (auto* mixer = dynamic_cast<const CTriChromaDevice*>(theirs))
            return {mixer, dynamic_cast<const CTriChromaDevice*>(ours)};
        if (auto* scroller = dynamic_cast<const CScrollerDevice*>(theirs))
            return {scroller, dynamic_cast<const CScrollerDevice*>(ours)};
        return {nullptr, nullptr};
    };
    const std::pair<const void*, const void*> slots[] = {
        {type.ZoomChannel.get(), ZoomChannel.get()},
        {type.IrisChannel.get(), IrisChannel.get()},
        {type.IntensityChannel.get(), IntensityChannel.get()},
        {type.Beam.get(), Beam.get()},
        colours(0),
        colours(1),
        colours(2),
        {type.GoboWheel.get(), GoboWheel.get()},
        {type.SecondWheel.get(), SecondWheel.get()},
        {type.GoboRotation.get(), GoboRotation.get()},
        {type.GoboIndexing.get(), GoboIndexing.get()},
        {type.Shutter.get(), Shutter.get()},
    };
    // The test for null keeps a null device from matching a slot that is empty in the type.
    for (const auto& [theirs, ours] : slots)
        if (theirs && theirs == device)
            return ours ? ours : device;
    return device;
}

void CSpotDevices::ListParameters(CParameterRows& rows, std::int32_t start) const
{
    // The channel is passed twice, as the device holds it and moved by start. The sum is kept to
    // 16 bits: channel 5 with start 100 gives 105, and 65530 with start 10 gives 4.
    ListRows(0xFFFFFFFFu, [&](std::int32_t number, const void* source, std::int32_t channel) {
        rows.AddParameterRow(number, source, channel, std::int32_t(std::uint16_t(channel + start)));
    });
}

void CSpotDevices::ListOwnParameters(CParameterRows& rows, std::uint32_t mask) const
{
    // These channels are passed on without a start added; -1 takes the place of the type's
    // channel.
    ListRows(mask, [&](std::int32_t number, const void* source, std::int32_t channel) {
        rows.AddParameterRow(number, source, -1, channel);
    });
}

// Calls row for the devices that are both present and in the mask. The numbers name the parameters
// and are not a running count, so a missing device leaves a gap and the other rows keep their
// numbers.
void CSpotDevices::ListRows(std::uint32_t mask,
                            const std::function<void(std::int32_t, const void*, std::int32_t)>& row) const
{
    if (ZoomChannel && (mask & kZoomDevice))
        row(1, ZoomChannel.get(), ZoomChannel->FirstChannel);
    if (IrisChannel && (mask & kIrisDevice))
        row(2, IrisChannel.get(), IrisChannel->FirstChannel);
    if (IntensityChannel && (mask & kIntensityDevice))
        row(3, IntensityChannel.get(), IntensityChannel->FirstChannel);
    if (Beam && (mask & kBeamDevice)) {
        // Modes above 5 join two channels into one value.
        row(4, Beam.get(), Beam->Pan.FirstChannel);
        if (Beam->Pan.Mode > 5)
            row(5, Beam.get(), Beam->Pan.SecondChannel);
        row(6, Beam.get(), Beam->Tilt.FirstChannel);
        if (Beam->Tilt.Mode > 5)
            row(7, Beam.get(), Beam->Tilt.SecondChannel);
    }
    if (auto* mixer = dynamic_cast<const CTriChromaDevice*>(Colours[0].get()); mixer && (mask & kMixerDevice)) {
        row(8, mixer, mixer->Red.FirstChannel);
        row(9, mixer, mixer->Green.FirstChannel);
        row(10, mixer, mixer->Blue.FirstChannel);
    }
    // Colour wheels are numbered in the order they are listed.
    constexpr std::uint32_t wheelBits[3] = {kScrollerDevice, kScroller2Device, kScroller3Device};
    // Numbers go to the scrollers actually listed, not to slots: with slots 0 and 2 filled they
    // get 11 and 12, and behind a mixer in slot 0 the scroller in slot 1 gets 11.
    std::int32_t next = 11;
    for (int k = 0; k < 3; ++k)
        if (auto* scroller = dynamic_cast<const CScrollerDevice*>(Colours[k].get()); scroller && (mask & wheelBits[k]))
            row(next++, scroller, scroller->FirstChannel);
    if (GoboWheel && (mask & kGoboWheelDevice)) {
        row(14, GoboWheel.get(), GoboWheel->FirstChannel);
        // The second wheel is listed just together with the first, and its number 18 comes before
        // rows 15 to 17.
        if (SecondWheel && (mask & kGoboWheel2Device))
            row(18, SecondWheel.get(), SecondWheel->FirstChannel);
    }
    if (GoboRotation && (mask & kRotationDevice))
        row(15, GoboRotation.get(), GoboRotation->FirstChannel);
    if (GoboIndexing && (mask & kIndexingDevice))
        row(16, GoboIndexing.get(), GoboIndexing->FirstChannel);
    // The whole block gets a single row with its start channel; its rotation and motors are not
    // listed one by one.
    if (Shutter && (mask & kShutterDevice))
        row(17, Shutter.get(), Shutter->BaseAddress);
}

} // namespace stagora::vis
