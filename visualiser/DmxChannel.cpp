/*
 * Decodes console bytes into values, scaled values and table positions, and moves the settings
 * behind them to and from archive records. A per-frame read goes through DecodeDmxChannel, which
 * compares the raw bytes with the cached ones and calls Decode on a difference. ReadScaled and
 * ReadPosition build on it and keep their last result while the caller's flag stays 0. Changing an
 * address or reading a record ends in ForceChange, so the next decode does not trust the old
 * cache. Derived records start with the base record, in the same order for reading and writing.
 */
#include "visualiser/DmxChannel.h"

#include "visualiser/DmxInput.h"

#include <algorithm>
#include <cstring>

namespace stagora::vis {

namespace {

// High - Low + 1 bits; a field of 16 bits or more takes every bit of the
// 16-bit value. Low above 15 or High below Low name no field: none.
bool BitMask(std::uint16_t high, std::uint16_t low, std::uint32_t& mask)
{
    if (low > 15 || high < low)
        return false;
    const int width = high - low;
    // High 7 and Low 4 give width 3 and mask (2 << 3) - 1 = 15, four bits.
    mask = width >= 15 ? 0xFFFFu : (2u << width) - 1;
    return true;
}

} // namespace

// Only the settings are copied. The cached bytes and Value belong to the reading object and start
// at 0 in the copy.
CDmxChannel::CDmxChannel(const CDmxChannel& other)
    : High(other.High), Low(other.Low), Mode(other.Mode), SecondChannel(other.SecondChannel),
      FirstChannel(other.FirstChannel)
{
}

CDmxChannel& CDmxChannel::operator=(const CDmxChannel& other)
{
    High = other.High;
    Low = other.Low;
    Mode = other.Mode;
    SecondChannel = other.SecondChannel;
    FirstChannel = other.FirstChannel;
    return *this;
}

void CDmxChannel::SetAddress(std::uint16_t base, std::int32_t relative)
{
    // With base 100, relative 0 gives channels 100 and 101, while any other relative moves channel
    // 3 to 103. The size of relative plays no part.
    if (relative != 0) {
        if (FirstChannel != -1)
            FirstChannel = std::int16_t(FirstChannel + base);
        if (SecondChannel != -1)
            SecondChannel = std::int16_t(SecondChannel + base);
    } else {
        if (FirstChannel != -1)
            FirstChannel = std::int16_t(base);
        if (SecondChannel != -1)
            SecondChannel = std::int16_t(base + 1);
    }
    ForceChange();
}

void CDmxChannel::ForceChange()
{
    // Flipping the lowest bit gives a byte that is sure to differ from the one just read. Value
    // itself keeps its old content until the next decode.
    CachedFirst = std::uint8_t(ReadDmxByte(FirstChannel) ^ 1);
    if (UsesSecond())
        CachedSecond = std::uint8_t(ReadDmxByte(SecondChannel) ^ 1);
}

bool CDmxChannel::Serialize(CArchiveReader& in)
{
    // The length is checked before the first field is touched, so a short record leaves the
    // reference as it was.
    if (!in.Has(12)) {
        in.Fail();
        return false;
    }
    High = in.ReadU16();
    Low = in.ReadU16();
    Mode = in.ReadI32();
    SecondChannel = in.ReadI16();
    FirstChannel = in.ReadI16();
    // Must follow the channel numbers, because it reads the bytes at the new addresses.
    ForceChange();
    return true;
}

void CDmxChannel::Serialize(CArchiveWriter& out) const
{
    out.WriteU16(High);
    out.WriteU16(Low);
    out.WriteI32(Mode);
    out.WriteI16(SecondChannel);
    out.WriteI16(FirstChannel);
}

void CDmxChannel::GetRange(std::uint16_t& min, std::uint16_t& max) const
{
    std::uint32_t mask = 0;
    // The cases must match those in Decode: 4-bit halves, a byte, a bit field, a clamp between Low
    // and High, 12 bits and 16 bits.
    switch (Mode) {
    case 0:
    case 1:
        min = 0;
        max = 15;
        break;
    case 2:
        min = 0;
        max = 255;
        break;
    case 3:
    case 8:
        min = 0;
        max = BitMask(High, Low, mask) ? std::uint16_t(mask) : 0;
        break;
    case 4:
    case 9:
        min = Low;
        max = High;
        break;
    case 5:
    case 6:
        min = 0;
        max = 4095;
        break;
    case 7:
        min = 0;
        max = 65535;
        break;
    default:
        break;
    }
}

std::uint16_t CDmxChannel::Decode(std::uint8_t b1, std::uint8_t b2) const
{
    // The first channel is the low byte: b1 = 2 and b2 = 1 give 258.
    const std::uint32_t w = std::uint32_t(b2) * 256 + b1;
    std::uint32_t mask = 0;
    switch (Mode) {
    case 0:
        return b1 & 15;
    case 1:
        return (b1 >> 4) & 15;
    case 2:
        return b1;
    case 3:
        return BitMask(High, Low, mask) ? std::uint16_t((b1 >> Low) & mask) : 0;
    case 4:
        // High is applied last, so it wins if Low is the larger.
        return std::min<std::uint32_t>(std::max<std::uint32_t>(b1, Low), High);
    case 5:
        // The second channel holds the upper eight of 12 bits. With b2 = 0x12 and b1 = 0x34 this
        // mode gives 0x123, and the next one, which takes the lower half of b1, gives 0x124.
        return std::uint16_t(b2 * 16 + (b1 >> 4));
    case 6:
        return std::uint16_t(b2 * 16 + (b1 & 15));
    case 7:
        return std::uint16_t(w);
    case 8:
        return BitMask(High, Low, mask) ? std::uint16_t((w >> Low) & mask) : 0;
    case 9:
        return std::uint16_t(std::min<std::uint32_t>(std::max<std::uint32_t>(w, Low), High));
    default:
        return 0;
    }
}

std::uint16_t CDmxChannel::DecodeDmxChannel(std::int32_t& changed)
{
    // Each byte is loaded once and that same byte is both compared and
    // decoded, however the console writes meanwhile.
    const std::uint8_t b1 = ReadDmxByte(FirstChannel);
    const bool second = UsesSecond();
    const std::uint8_t b2 = second ? ReadDmxByte(SecondChannel) : 0;
    if (b1 == CachedFirst && (!second || b2 == CachedSecond))
        return Value;
    changed = 1;
    CachedFirst = b1;
    if (second)
        CachedSecond = b2;
    Value = Decode(b1, b2);
    return Value;
}

CScaledDmxChannel::CScaledDmxChannel(const CScaledDmxChannel& other)
    : CDmxChannel(other), Scale(other.Scale), Offset(other.Offset)
{
}

CScaledDmxChannel& CScaledDmxChannel::operator=(const CScaledDmxChannel& other)
{
    CDmxChannel::operator=(other);
    Scale = other.Scale;
    Offset = other.Offset;
    return *this;
}

bool CScaledDmxChannel::Serialize(CArchiveReader& in)
{
    if (!in.Has(28)) {
        in.Fail();
        return false;
    }
    CDmxChannel::Serialize(in);
    Scale = in.ReadF64();
    Offset = in.ReadF64();
    return true;
}

void CScaledDmxChannel::Serialize(CArchiveWriter& out) const
{
    CDmxChannel::Serialize(out);
    out.WriteF64(Scale);
    out.WriteF64(Offset);
}

double CScaledDmxChannel::ReadScaled(std::int32_t& changed)
{
    const std::uint16_t v = DecodeDmxChannel(changed);
    // A new Scale or Offset shows in ScaledValue only after a read that runs with the flag set.
    if (changed)
        ScaledValue = v * Scale + Offset;
    return ScaledValue;
}

void CScaledDmxChannel::GetScaledRange(double& low, double& high) const
{
    // Preset because GetRange writes nothing for an unknown mode. With a negative Scale, low comes
    // out above high.
    std::uint16_t min = 0, max = 0;
    GetRange(min, max);
    low = min * Scale + Offset;
    high = max * Scale + Offset;
}

void CScaledDmxChannel::SetLinear(double y0, std::uint16_t x0, double y1, std::uint16_t x1)
{
    // Mapping 55 to 10 and 255 to 50 gives Scale 40 / 200 = 0.2 and Offset 10 - 11 = -1.
    Scale = (y1 - y0) / (double(x1) - double(x0));
    Offset = y0 - x0 * Scale;
}

CTableDmxChannel::CTableDmxChannel(const CTableDmxChannel& other)
    : CDmxChannel(other), Breakpoints(other.Breakpoints)
{
}

CTableDmxChannel& CTableDmxChannel::operator=(const CTableDmxChannel& other)
{
    CDmxChannel::operator=(other);
    Breakpoints = other.Breakpoints;
    return *this;
}

void CTableDmxChannel::SetBreakpoints(std::vector<std::uint16_t> points)
{
    // An empty table is stored as null. A new table replaces the pointer and leaves the old vector
    // alone, so copies that share it keep their breakpoints.
    if (points.empty())
        Breakpoints.reset();
    else
        Breakpoints = std::make_shared<const std::vector<std::uint16_t>>(std::move(points));
}

bool CTableDmxChannel::Serialize(CArchiveReader& in)
{
    if (!in.Has(16)) {
        in.Fail();
        return false;
    }
    CDmxChannel::Serialize(in);
    const std::int32_t count = in.ReadI32();
    // Checked before the vector is sized, so a damaged count cannot ask for more memory than the
    // record could fill. By then the base fields are already replaced, but the breakpoints are
    // not.
    if (count < 0 || !in.Has(std::size_t(count) * 2)) {
        in.Fail();
        return false;
    }
    std::vector<std::uint16_t> points(static_cast<std::size_t>(count));
    for (auto& p : points)
        p = in.ReadU16();
    SetBreakpoints(std::move(points));
    return true;
}

void CTableDmxChannel::Serialize(CArchiveWriter& out) const
{
    CDmxChannel::Serialize(out);
    out.WriteI32(BreakpointCount());
    if (Breakpoints)
        for (std::uint16_t p : *Breakpoints)
            out.WriteU16(p);
}

double CTableDmxChannel::ReadPosition(std::int32_t& changed)
{
    const double v = DecodeDmxChannel(changed);
    if (!changed)
        return TablePosition;
    const std::int32_t n = BreakpointCount();
    if (n < 1) {
        TablePosition = 0.0;
        return TablePosition;
    }
    const auto& t = *Breakpoints;
    // With breakpoints 50, 100 and 200, DMX 25 gives 0.5, 75 gives 1.5, 150 gives 2.5 and 255
    // gives 4. A first breakpoint of 0 never gets here, so there is no division by zero.
    if (v < t[0]) {
        TablePosition = v / t[0];
        return TablePosition;
    }
    std::int32_t i = 1;
    // Passing equal breakpoints too leaves t[i - 1] <= v < t[i], which keeps the divisor below
    // above zero.
    while (i < n && t[std::size_t(i)] <= v)
        ++i;
    if (i < n) {
        TablePosition = i + (v - t[std::size_t(i) - 1]) / (double(t[std::size_t(i)]) - t[std::size_t(i) - 1]);
    } else {
        // Above a last breakpoint of 255 or more there is no stretch left.
        const double last = t[std::size_t(n) - 1];
        TablePosition = (v == last || last >= 255.0) ? n : n + (v - last) / (255.0 - last);
    }
    return TablePosition;
}

void CDevice::SetName(const char* name)
{
    // WriteName stores the whole field, so the bytes behind a shorter name must be zero. The last
    // byte is never overwritten and ends the text.
    std::memset(DeviceName, 0, sizeof DeviceName);
    if (name)
        std::strncpy(DeviceName, name, kNameSize - 1);
}

bool CDevice::ReadName(CArchiveReader& in)
{
    if (!in.Has(kNameSize)) {
        in.Fail();
        return false;
    }
    in.ReadBytes(DeviceName, kNameSize);
    // A stored name may fill the field without a terminator.
    DeviceName[kNameSize - 1] = 0;
    return true;
}

void CDevice::WriteName(CArchiveWriter& out) const { out.WriteBytes(DeviceName, kNameSize); }

bool CScaledChannelDevice::Serialize(CArchiveReader& in)
{
    // 40 + 28 bytes are checked together, so a short record cannot replace the name and then fail
    // on the channel.
    if (!in.Has(68)) {
        in.Fail();
        return false;
    }
    ReadName(in);
    return CScaledDmxChannel::Serialize(in);
}

void CScaledChannelDevice::Serialize(CArchiveWriter& out) const
{
    WriteName(out);
    CScaledDmxChannel::Serialize(out);
}

} // namespace stagora::vis
