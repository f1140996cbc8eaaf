/*
 * Reads and writes a fixture type in one fixed field order, and turns a spot into an instance of
 * it by copying the devices across.
 */
#include "visualiser/SpotPatch.h"

#include "visualiser/Spot.h"

namespace stagora::vis {

namespace {
constexpr std::uint32_t kPatchBits = 0x1FFF;
}

bool CSpotPatch::Serialize(CArchiveReader& in)
{
    Name = in.ReadString();
    Type = in.ReadU8();
    // The bits of wheel 2's rotation and index belong to spots alone.
    DeviceMask = in.ReadU32() & kPatchBits;
    // Checked before ReadRecords, which would otherwise create devices from a mask that was not
    // properly read.
    if (!in.Ok())
        return false;
    return ReadRecords(DeviceMask, kPatchRecordOrder, std::size(kPatchRecordOrder), in);
}

void CSpotPatch::Serialize(CArchiveWriter& out) const
{
    out.WriteString(Name);
    out.WriteU8(Type);
    out.WriteU32(DeviceMask);
    WriteRecords(DeviceMask, kPatchRecordOrder, std::size(kPatchRecordOrder), out);
}

void CSpotPatch::ApplyToSpot(CSpot& spot, std::uint16_t start) const
{
    spot.ModelName = Name;
    spot.Type = Type;
    // The spot's mask then names only devices beyond its type, so ListParameters does not list a
    // device twice.
    spot.DeviceMask &= ~DeviceMask;
    spot.CopyFrom(*this, start);
    spot.RestartOutlines();
}

} // namespace stagora::vis
