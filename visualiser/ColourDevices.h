#pragma once
// The colour of a beam: three-channel colour mixing and colour scrollers,
// chained so that their colours multiply (white leaves a colour as it is).
// Colours are 0x00BBGGRR. The spot owns every device of a chain; a device
// only links to the next one.

#include "visualiser/DeviceTable.h"
#include "visualiser/DmxChannel.h"

namespace stagora::vis {

class CColourDevice : public CDevice {
public:
    explicit CColourDevice(const char* name) : CDevice(name) {}
    // The name and the link: a copy links to the same next device.
    CColourDevice(const CColourDevice&) = default;
    CColourDevice& operator=(const CColourDevice&) = delete;

    // The colour of this device combined with the rest of the chain.
    virtual std::uint32_t GetColour(std::int32_t& changed) = 0;

    CColourDevice* NextColour = nullptr;

protected:
    std::uint32_t ChainedColour(std::uint32_t own, std::int32_t& changed);
};

class CTriChromaDevice : public CColourDevice {
public:
    CTriChromaDevice();
    CTriChromaDevice(const CTriChromaDevice&) = default;

    // Red, green and blue as fractions 0..1, each times 255 and truncated.
    std::uint32_t GetColour(std::int32_t& changed) override;
    // Moves the three channels by base.
    void SetAddress(std::uint16_t base);
    // The name, then the red, green and blue channel records: 124 bytes.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    CScaledDmxChannel Blue;
    CScaledDmxChannel Green;
    CScaledDmxChannel Red;
};

struct CColourFrame {
    char Name[40] = {};
    std::uint32_t Colour = 0;
};

// A colour scroller or wheel: one breakpoint per frame. Each frame shows whole
// within a fifth of the way to its neighbours and blends in between.
class CScrollerDevice : public CColourDevice, public CTableDmxChannel {
public:
    CScrollerDevice();
    // The name, the link, the channel and the shared frames; not the last colour.
    CScrollerDevice(const CScrollerDevice& other);

    // Without frames the scroller gives white, so it leaves the chain alone.
    std::uint32_t GetColour(std::int32_t& changed) override;
    // The name, the table record, then 44 bytes (name, colour) per breakpoint.
    bool Serialize(CArchiveReader& in) override;
    void Serialize(CArchiveWriter& out) const override;

    void SetTable(std::vector<std::uint16_t> points, std::vector<CColourFrame> frames)
    {
        SetDeviceTable(*this, Frames, std::move(points), std::move(frames));
    }

    SharedTable<CColourFrame> Frames;
    std::uint32_t LastColour = 0;
};

} // namespace stagora::vis
