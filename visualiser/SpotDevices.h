#pragma once
// The DMX-driven device slots of a fixture: those a fixture type (spot patch)
// holds as prototypes and those a spot works with. The slots own their
// devices; the links between them (the colour chain, the second gobo wheel,
// a wheel's rotation and index channel) never own and are made again after
// every change of a slot, so none is left on a destroyed device.

#include "visualiser/ArchiveRecords.h"
#include "visualiser/BeamDevice.h"
#include "visualiser/ColourDevices.h"
#include "visualiser/DmxChannel.h"
#include "visualiser/GoboDevice.h"
#include "visualiser/MultiRampDevice.h"
#include "visualiser/ShutterDevices.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace stagora::vis {

// Device mask bits.
enum : std::uint32_t {
    kZoomDevice = 0x0001,
    kBeamDevice = 0x0002,
    kScrollerDevice = 0x0004, // first colour device
    kMixerDevice = 0x0008,    // first colour device
    kScroller2Device = 0x0010,
    kScroller3Device = 0x0020,
    kIntensityDevice = 0x0040,
    kGoboWheelDevice = 0x0080,
    kIrisDevice = 0x0100,
    kRotationDevice = 0x0200, // turns wheel 1
    kIndexingDevice = 0x0400, // indexes wheel 1
    kShutterDevice = 0x0800,
    kGoboWheel2Device = 0x1000,
    kRotation2Device = 0x2000, // turns wheel 2 (spots only)
    kIndexing2Device = 0x4000, // indexes wheel 2 (spots only)
};

// Record orders of the device records behind a mask.
extern const std::uint32_t kPatchRecordOrder[13];
extern const std::uint32_t kSpotRecordOrder[15];

// One row of a fixture's parameter list: the parameter's number (1 "Zoom" ..
// 18 "Gobowheel 2"), the device that reads it (a CScaledChannelDevice for 1-3
// and 16, CBeamDevice 4-7, CTriChromaDevice 8-10, CScrollerDevice 11-13,
// CGoboDevice 14 and 18, CMultiRampDevice 15, CShutterBlockDevice 17), its
// channel relative to the fixture's start and the channel it reads.
class CParameterRows {
public:
    virtual ~CParameterRows() = default;
    virtual void AddParameterRow(std::int32_t number, const void* source, std::int32_t relative,
                                 std::int32_t channel) = 0;
};

class CSpotDevices {
public:
    CSpotDevices() = default;
    CSpotDevices(const CSpotDevices&) = delete;
    CSpotDevices& operator=(const CSpotDevices&) = delete;

    // A default device in the slot of bit; a first colour device replaces
    // the whole colour chain. Links are made again.
    void MakeDefault(std::uint32_t bit);
    // A default device for every bit of mask, then the records of those bits
    // in order. False when a record was damaged (the reader is failed).
    bool ReadRecords(std::uint32_t mask, const std::uint32_t* order, std::size_t count, CArchiveReader& in);
    void WriteRecords(std::uint32_t mask, const std::uint32_t* order, std::size_t count, CArchiveWriter& out) const;

    // Copies of source's devices into the same slots, moved to start, in the
    // order zoom, iris, beam, colour chain, intensity, wheel 1, rotation,
    // indexing, wheel 2, shutter; rotation and indexing then belong to wheel 1.
    void CopyFrom(const CSpotDevices& source, std::uint16_t start);

    // One row per parameter, channels as stored (relative to the fixture's
    // start) with the channel read at start + that.
    void ListParameters(CParameterRows& rows, std::int32_t start) const;
    // The rows of the devices mask names, on the channels they read, with
    // no relative channel (-1).
    void ListOwnParameters(CParameterRows& rows, std::uint32_t mask) const;

    // The device of this set in the slot where type holds device, as the
    // parameter rows name devices; device itself when this set has none of
    // that kind there.
    const void* SameSlotDevice(const CSpotDevices& type, const void* device) const;

    // The first device of the colour chain, or none.
    CColourDevice* ColourChain() const;
    void Relink();

    std::unique_ptr<CScaledChannelDevice> ZoomChannel;
    std::unique_ptr<CScaledChannelDevice> IrisChannel;
    std::unique_ptr<CScaledChannelDevice> IntensityChannel;
    std::unique_ptr<CBeamDevice> Beam;
    // The first colour device (mixer or scroller), the second and the third scroller.
    std::unique_ptr<CColourDevice> Colours[3];
    std::unique_ptr<CGoboDevice> GoboWheel;
    std::unique_ptr<CGoboDevice> SecondWheel;
    std::unique_ptr<CMultiRampDevice> GoboRotation;
    std::unique_ptr<CScaledChannelDevice> GoboIndexing;
    std::unique_ptr<CShutterBlockDevice> Shutter;
    // The wheel (1 or 2) the rotation and the index channel belong to.
    std::int32_t RotationWheel = 1;
    std::int32_t IndexingWheel = 1;

private:
    void ListRows(std::uint32_t mask,
                  const std::function<void(std::int32_t, const void*, std::int32_t)>& row) const;
    bool ReadDevice(std::uint32_t bit, CArchiveReader& in);
    void WriteDevice(std::uint32_t bit, CArchiveWriter& out) const;
};

} // namespace stagora::vis
