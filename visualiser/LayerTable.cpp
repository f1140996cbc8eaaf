/*
 * Stores the layer names and masks and moves them to and from an archive, where reading and
 * writing must keep the same order: names, mask count, masks. MaskCount stays at 1 or 2 here,
 * which keeps the loops inside the two-element mask array.
 */
#include "visualiser/LayerTable.h"

#include <algorithm>

namespace stagora::vis {

CLayerTable::CLayerTable(std::int32_t maskCount) : MaskCount(std::clamp(maskCount, 1, 2))
{
    Names[0] = "<Default>";
}

void CLayerTable::SetName(int index, const std::string& name)
{
    if (index >= 0 && index < kLayerCount)
        Names[std::size_t(index)] = name.substr(0, kNameLength);
}

const std::string& CLayerTable::Name(int index) const
{
    static const std::string none;
    return index >= 0 && index < kLayerCount ? Names[std::size_t(index)] : none;
}

bool CLayerTable::Serialize(CArchiveReader& in)
{
    // Names go through SetName, so longer ones in the archive are cut to the limit as well.
    for (int k = 0; k < kLayerCount; ++k)
        SetName(k, in.ReadString());
    const std::int32_t count = in.ReadI32();
    // Checked before it is stored, because the count bounds the writes into Masks. On failure the
    // masks are unchanged, but the names have already been replaced.
    if (!in.Ok() || count < 1 || count > 2) {
        in.Fail();
        return false;
    }
    MaskCount = count;
    for (std::int32_t k = 0; k < count; ++k)
        Masks[std::size_t(k)] = in.ReadI32();
    return in.Ok();
}

void CLayerTable::Serialize(CArchiveWriter& out) const
{
    for (const auto& name : Names)
        out.WriteString(name);
    out.WriteI32(MaskCount);
    for (std::int32_t k = 0; k < MaskCount; ++k)
        out.WriteI32(Masks[std::size_t(k)]);
}

} // namespace stagora::vis
