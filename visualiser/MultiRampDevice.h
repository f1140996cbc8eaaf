#pragma once
// A value piecewise linear in a channel's position along its breakpoints:
// the speed limit of a beam and the rotation speed of a gobo (radians per
// second). Segment k runs from breakpoint k to breakpoint k + 1; below the
// first breakpoint the value is the first base, from the last one on the last.

#include "visualiser/DeviceTable.h"
#include "visualiser/DmxChannel.h"

namespace stagora::vis {

struct CRampSegment {
    double Base = 0.0;
    double Slope = 0.0;
};

class CMultiRampDevice : public CDevice, public CTableDmxChannel {
public:
    CMultiRampDevice();
    // The name, the channel and the shared segments; not the last value.
    CMultiRampDevice(const CMultiRampDevice& other);
    CMultiRampDevice& operator=(const CMultiRampDevice&) = delete;

    // The name, the table record, then 16 bytes (base, slope) per breakpoint.
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;

    // Recomputed only when the flag is set after the position read; a ramp
    // without segments gives 0.
    void GetValue(double& value, std::int32_t& changed);

    void SetTable(std::vector<std::uint16_t> points, std::vector<CRampSegment> segments)
    {
        SetDeviceTable(*this, Segments, std::move(points), std::move(segments));
    }

    SharedTable<CRampSegment> Segments;
    double LastValue = 0.0;
};

} // namespace stagora::vis
