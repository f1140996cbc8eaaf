/*
 * Turns a channel position into a value by looking up a base and slope pair, and reads and writes
 * those pairs with the device. The result stays in LastValue, which is handed out again while the
 * position is unchanged.
 */
#include "visualiser/MultiRampDevice.h"

namespace stagora::vis {

CMultiRampDevice::CMultiRampDevice() : CDevice("Default Multi Ramp Device") {}

CMultiRampDevice::CMultiRampDevice(const CMultiRampDevice& other)
    : CDevice(other), CTableDmxChannel(other), Segments(other.Segments)
{
}

bool CMultiRampDevice::Serialize(CArchiveReader& in)
{
    if (!ReadName(in))
        return false;
    return ReadDeviceTable(*this, Segments, in, [](CArchiveReader& r, CRampSegment& s) {
        s.Base = r.ReadF64();
        s.Slope = r.ReadF64();
        return r.Ok();
    });
}

void CMultiRampDevice::Serialize(CArchiveWriter& out) const
{
    WriteName(out);
    CTableDmxChannel::Serialize(out);
    if (BreakpointCount() > 0 && Segments)
        for (const auto& s : *Segments) {
            out.WriteF64(s.Base);
            out.WriteF64(s.Slope);
        }
}

void CMultiRampDevice::GetValue(double& value, std::int32_t& changed)
{
    const double pos = ReadPosition(changed);
    if (changed) {
        const std::int32_t n = DeviceTableCount(*this, Segments);
        if (n < 1) {
            LastValue = 0.0;
        } else {
            const auto& seg = *Segments;
            // The negated comparison also catches a NaN position, so the cast to an index below
            // never sees one.
            if (!(pos > 1.0)) {
                LastValue = seg[0].Base;
            } else if (!(pos < n)) {
                LastValue = seg[std::size_t(n) - 1].Base;
            } else {
                // Positions count from 1: with n = 3 and pos = 2.25, k is 1 and the value is
                // seg[1].Base + 0.25 * seg[1].Slope.
                const double p = pos - 1.0;
                const auto k = std::size_t(p);
                LastValue = seg[k].Base + seg[k].Slope * (p - double(k));
            }
        }
    }
    value = LastValue;
}

} // namespace stagora::vis
