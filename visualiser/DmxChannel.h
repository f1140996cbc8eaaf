#pragma once
// DMX channel references: how every device of a fixture reads the console's
// output. A reference names one or two channels, decodes their bytes into a
// 16-bit value by one of ten modes and remembers the bytes it saw last, so an
// unchanged channel costs one comparison and recomputes nothing downstream.
//
// The changed flag of every per-frame read is the caller's: a read sets it to
// 1 when something changed and never clears it, so one flag cleared by the
// caller gathers several reads.

#include "visualiser/ArchiveRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace stagora::vis {

// A breakpoint table (and the tables devices pair with it), shared by copies.
using BreakpointTable = std::shared_ptr<const std::vector<std::uint16_t>>;

class CDmxChannel {
public:
    CDmxChannel() = default;
    CDmxChannel(const CDmxChannel& other);
    CDmxChannel& operator=(const CDmxChannel& other);
    virtual ~CDmxChannel() = default;

    // relative != 0 moves both channels by base; relative 0 places them at
    // base and base + 1. A channel of -1 stays unused. Forces a change.
    virtual void SetAddress(std::uint16_t base, std::int32_t relative);
    // 12 bytes: High, Low, Mode, SecondChannel, FirstChannel. A read forces a
    // change; it fails (false) on a short record.
    virtual bool Serialize(CArchiveReader& in);
    virtual void Serialize(CArchiveWriter& out) const;
    // The values the mode can give; an unknown mode leaves both untouched.
    virtual void GetRange(std::uint16_t& min, std::uint16_t& max) const;

    std::uint16_t DecodeDmxChannel(std::int32_t& changed);
    // Makes the next decode see a difference, whatever the bytes.
    void ForceChange();

    std::uint16_t High = 0;
    std::uint16_t Low = 0;
    std::int32_t Mode = 2;
    std::int16_t SecondChannel = 0;
    std::int16_t FirstChannel = 0;
    std::uint8_t CachedFirst = 0;
    std::uint8_t CachedSecond = 0;
    std::uint16_t Value = 0;

private:
    bool UsesSecond() const { return SecondChannel != -1; }
    std::uint16_t Decode(std::uint8_t b1, std::uint8_t b2) const;
};

class CScaledDmxChannel : public CDmxChannel {
public:
    CScaledDmxChannel() = default;
    CScaledDmxChannel(const CScaledDmxChannel& other);
    CScaledDmxChannel& operator=(const CScaledDmxChannel& other);

    // 28 bytes: the channel record, Scale, Offset.
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;

    // The decoded value x Scale + Offset, recomputed only when the flag is
    // set after the decode (by it or by an earlier read of the same pass).
    virtual double ReadScaled(std::int32_t& changed);
    virtual void GetScaledRange(double& low, double& high) const;
    // Maps DMX x0 to y0 and x1 to y1 (x0 and x1 differ).
    void SetLinear(double y0, std::uint16_t x0, double y1, std::uint16_t x1);

    double Scale = 1.0 / 255.0;
    double Offset = 0.0;
    double ScaledValue = 0.0;
};

class CTableDmxChannel : public CDmxChannel {
public:
    CTableDmxChannel() = default;
    CTableDmxChannel(const CTableDmxChannel& other);
    CTableDmxChannel& operator=(const CTableDmxChannel& other);

    // 16 + 2n bytes: the channel record, the count, the breakpoints. A
    // negative count, or one the record cannot hold, is refused.
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;

    // Breakpoint k lies at position k + 1; DMX 0 at 0; above the last
    // breakpoint the position runs on to DMX 255.
    double ReadPosition(std::int32_t& changed);

    std::int32_t BreakpointCount() const { return Breakpoints ? std::int32_t(Breakpoints->size()) : 0; }
    void SetBreakpoints(std::vector<std::uint16_t> points);

    BreakpointTable Breakpoints;
    double TablePosition = 0.0;
};

class CDevice {
public:
    static constexpr int kNameSize = 40;

    CDevice() = default;
    explicit CDevice(const char* name) { SetName(name); }
    virtual ~CDevice() = default;

    // At most 39 characters are kept.
    void SetName(const char* name);
    const char* Name() const { return DeviceName; }
    // The 40-byte name field of every device record; a read keeps at most 39
    // characters. False on a short record.
    bool ReadName(CArchiveReader& in);
    void WriteName(CArchiveWriter& out) const;

    std::uint32_t DeviceWord = 0;
    char DeviceName[kNameSize] = {};
};

// A scaled channel with a name: zoom, iris, intensity and gobo index.
class CScaledChannelDevice : public CScaledDmxChannel, public CDevice {
public:
    CScaledChannelDevice() = default;
    CScaledChannelDevice(const CScaledChannelDevice& other) = default;
    CScaledChannelDevice& operator=(const CScaledChannelDevice& other) = default;

    // 68 bytes: the 40-byte name, then the scaled record.
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;
};

} // namespace stagora::vis
