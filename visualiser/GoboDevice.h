#pragma once
// A gobo wheel: one breakpoint per slot, each slot holding a gobo of the
// scene's library or an open hole. The gobo shown may be turned by an index
// channel (indexed gobos) and by a rotation speed (rotating gobos), and a
// second wheel can draw its gobo into the same outline.

#include "visualiser/DeviceTable.h"
#include "visualiser/DmxChannel.h"
#include "visualiser/Outline.h"

#include <string>

namespace stagora::vis {

class CGobo;
class CMultiRampDevice;

constexpr std::uint32_t kGoboRotates = 0x1;
constexpr std::uint32_t kGoboIndexed = 0x2;

struct CGoboSlot {
    std::uint32_t Flags = 0; // kGoboRotates, kGoboIndexed
    char Name[40] = {};
    std::int32_t Present = 0; // 0: an open hole
    const CGobo* Gobo = nullptr; // an entry of the scene's library

    bool HasGobo() const { return Present != 0 && Gobo != nullptr; }
};

class CGoboDevice : public CTableDmxChannel, public CDevice {
public:
    CGoboDevice();
    // The channel and the shared slots only: no name, no links, nothing
    // drawn, no rotation yet.
    CGoboDevice(const CGoboDevice& other);
    CGoboDevice& operator=(const CGoboDevice&) = delete;

    // The name, the table record, then per slot: from layout 1 on the flags,
    // slot name, present word and the gobo's name; in layout 0 the slot name,
    // present word and the whole gobo, which joins the library when it has no
    // gobo of that name. Slots of layout 0 neither rotate nor index.
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;

    // Whether the outline must be drawn again: another slot, a moved index,
    // a turning gobo, or a change of the second wheel.
    bool IsGoboChanged();
    // Draws the second wheel, then this wheel's gobo, into outline; open is
    // cleared when either drew a gobo.
    void DrawGobo(COutline& outline, std::int32_t& open);
    // The outline of the gobos shown, none for an open beam. Sets the flag
    // when it was drawn again; an unchanged result is only for a caller that
    // ignores it.
    const COutline* GetGoboOutline(std::int32_t& changed);
    // The slot of a wheel position: breakpoint k starts slot k; -1 for a
    // wheel without slots.
    std::int32_t SlotAt(double position) const;

    void SetTable(std::vector<std::uint16_t> points, std::vector<CGoboSlot> table)
    {
        SetDeviceTable(*this, Slots, std::move(points), std::move(table));
    }

    SharedTable<CGoboSlot> Slots;
    COutline Outline;
    std::int32_t CurrentSlot = -1;
    double RotationAngle = 0.0; // accumulates for the whole run
    std::uint32_t LastTime = 0;
    // Set and owned by the spot.
    CScaledChannelDevice* IndexChannel = nullptr;
    CMultiRampDevice* RotationRamp = nullptr;
    CGoboDevice* NextWheel = nullptr;
    std::int32_t OpenShown = 0;

private:
    const CGoboSlot* SlotEntry(std::int32_t slot) const;
    double RotationStep() const;
};

} // namespace stagora::vis
