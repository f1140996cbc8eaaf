/*
 * Computes the light colour of a chain of devices from their channels. Each GetColour reads its
 * own channels, works out its own colour and hands it to ChainedColour, which multiplies in the
 * rest of the chain through NextColour. The changed flag is passed along the whole way, so a
 * change in an earlier device also makes a later scroller recompute.
 */
#include "visualiser/ColourDevices.h"

#include "visualiser/ColourArithmetic.h"

#include <cmath>

namespace stagora::vis {

namespace {

// A fraction 0..1 as a colour byte: times 255.0, truncated, low 8 bits (so a
// byte of 33 read at 1/255 gives 32). A value no integer can hold gives 0.
std::uint32_t FractionToByte(double fraction)
{
    const double v = fraction * 255.0;
    // Written as a negation so that NaN is caught too; converting such values to an integer would
    // be undefined.
    if (!(std::fabs(v) < 2147483648.0))
        return 0;
    // Goes through a signed integer because a negative double has no defined unsigned conversion;
    // 2.0 gives 510 and so 254.
    return std::uint32_t(std::int32_t(v)) & 0xFF;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

// Recursion ends at the device without a NextColour, so the links must not form a loop.
std::uint32_t CColourDevice::ChainedColour(std::uint32_t own, std::int32_t& changed)
{
    return NextColour ? MultiplyColours(NextColour->GetColour(changed), own) : own;
}

CTriChromaDevice::CTriChromaDevice() : CColourDevice("Default TriChroma Device")
{
    for (CScaledDmxChannel* c : {&Blue, &Green, &Red}) {
        c->Mode = 2;
        c->SetLinear(0.0, 0, 1.0, 255);
    }
}

std::uint32_t CTriChromaDevice::GetColour(std::int32_t& changed)
{
    // All three channels are read on each call, even when the first has already reported a change.
    const std::uint32_t r = FractionToByte(Red.ReadScaled(changed));
    const std::uint32_t g = FractionToByte(Green.ReadScaled(changed));
    const std::uint32_t b = FractionToByte(Blue.ReadScaled(changed));
    return ChainedColour(r + 256 * g + 65536 * b, changed);
}

void CTriChromaDevice::SetAddress(std::uint16_t base)
{
    Red.SetAddress(base, 1);
    Green.SetAddress(base, 1);
    Blue.SetAddress(base, 1);
}

bool CTriChromaDevice::Serialize(CArchiveReader& in)
{
    // Red, green, blue is the stored order, the reverse of the members' declaration; a failed
    // channel stops the reading.
    return ReadName(in) && Red.Serialize(in) && Green.Serialize(in) && Blue.Serialize(in);
}

void CTriChromaDevice::Serialize(CArchiveWriter& out) const
{
    WriteName(out);
    Red.Serialize(out);
    Green.Serialize(out);
    Blue.Serialize(out);
}

CScrollerDevice::CScrollerDevice() : CColourDevice("Default Scroller Device") {}

CScrollerDevice::CScrollerDevice(const CScrollerDevice& other)
    : CColourDevice(other), CTableDmxChannel(other), Frames(other.Frames)
{
}

// Positions count from 1 and frames from 0. LastColour is recomputed only when changed is set, by
// this channel or earlier by the caller; otherwise the previous colour is used again.
std::uint32_t CScrollerDevice::GetColour(std::int32_t& changed)
{
    const double pos = ReadPosition(changed);
    const std::int32_t n = DeviceTableCount(*this, Frames);
    if (n < 1) {
        LastColour = kWhite;
    } else if (changed) {
        const auto& frames = *Frames;
        auto colour = [&](std::int32_t k) { return frames[std::size_t(k)].Colour; };
        // The negated tests send NaN to the first frame. Together they leave positions between 1.2
        // and n - 0.2, so k + 1 below is at most n - 1.
        if (!(pos > 1.2)) {
            LastColour = colour(0);
        } else if (!(pos < n - 0.2)) {
            LastColour = colour(n - 1);
        } else {
            // Position 2.5 gives p 1.5, k 1 and q 0.5, an even mix of the second and third frames.
            // The blend uses q as it is, so it starts at a fifth and not at zero.
            const double p = pos - 1.0;
            const auto k = std::int32_t(p);
            const double q = p - k;
            if (q < 0.2)
                LastColour = colour(k);
            else if (q > 0.8)
                LastColour = colour(k + 1);
            else
                LastColour = MixColours(colour(k), colour(k + 1), q);
        }
    }
    return ChainedColour(LastColour, changed);
}

bool CScrollerDevice::Serialize(CArchiveReader& in)
{
    if (!ReadName(in))
        return false;
    return ReadDeviceTable(*this, Frames, in, [](CArchiveReader& r, CColourFrame& f) {
        r.ReadBytes(f.Name, sizeof f.Name);
        // The stored name may fill all 40 bytes, so the last one is forced to end the string.
        f.Name[sizeof f.Name - 1] = 0;
        f.Colour = r.ReadU32();
        return r.Ok();
    });
}

void CScrollerDevice::Serialize(CArchiveWriter& out) const
{
    WriteName(out);
    CTableDmxChannel::Serialize(out);
    // Frames may be null, and is tested before it is followed.
    if (BreakpointCount() > 0 && Frames)
        for (const auto& f : *Frames) {
            out.WriteBytes(f.Name, sizeof f.Name);
            out.WriteU32(f.Colour);
        }
}

} // namespace stagora::vis
