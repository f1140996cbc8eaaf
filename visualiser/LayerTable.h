#pragma once
// Names for the 32 layers a mesh's layer word selects from, and one or two
// masks over them: the scene's second table picks the meshes of the static
// background (mask 0) and the meshes that stop beams (mask 1).

#include "visualiser/ArchiveRecords.h"

#include <array>
#include <cstdint>
#include <string>

namespace stagora::vis {

class CLayerTable {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::size_t kNameLength = 24;

    // A count above 2 is 2, below 1 is 1.
    explicit CLayerTable(std::int32_t maskCount = 1);

    // Keeps the first 24 characters; an index outside 0-31 is ignored.
    void SetName(int index, const std::string& name);
    const std::string& Name(int index) const;
    std::int32_t Mask(int index) const { return index == 0 || index == 1 ? Masks[std::size_t(index)] : 0; }

    // 32 names, MaskCount, then that many masks. A mask count other than 1
    // or 2 is damage: false, and the reader failed.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    std::int32_t MaskCount = 1;
    std::array<std::string, kLayerCount> Names;
    std::array<std::int32_t, 2> Masks {-1, -1};
};

} // namespace stagora::vis
