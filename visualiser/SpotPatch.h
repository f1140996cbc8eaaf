#pragma once
// A fixture type as the scene knows it: its name, whether it is a moving
// head, and its DMX-driven devices with channels relative to the fixture's
// start address. Spots get working copies of its devices.

#include "visualiser/SpotDevices.h"

#include <string>

namespace stagora::vis {

class CSpot;

class CSpotPatch : public CSpotDevices {
public:
    // Name, Type (1 byte), DeviceMask, then the device records of the mask.
    // False on a damaged record.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // Makes the spot an instance of this type at start: its name and type,
    // copies of the devices moved to start, the patch's bits cleared from
    // the spot's own mask.
    void ApplyToSpot(CSpot& spot, std::uint16_t start) const;
    // One row per DMX parameter, numbers 1-18.
    void ListPatchParameters(CParameterRows& rows, std::int32_t start) const { ListParameters(rows, start); }

    std::uint8_t Type = 0; // 1 moving head, else moving mirror
    std::string Name;
    std::uint32_t DeviceMask = 0; // never 0x2000 or 0x4000
};

} // namespace stagora::vis
