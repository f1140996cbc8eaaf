#pragma once
// Where a beam points: the pan and tilt of a mirror scanner or a moving head,
// moved towards the channels' angles no faster than a speed limit, either a
// fixed speed or one read from a speed channel. A moving beam reports a
// change every frame until it arrives.

#include "visualiser/Matrix.h"
#include "visualiser/MultiRampDevice.h"

namespace stagora::vis {

class CBeamDevice : public CDevice {
public:
    // Radians per millisecond of old records (just below pi/600); a quarter
    // of it for a moving head.
    static constexpr double kOldRecordSpeed = 0.005235987755982;

    CBeamDevice();
    // Everything but the channels' caches: the copy's angles, speed and last
    // time are the source's, its speed ramp shares the source's tables.
    CBeamDevice(const CBeamDevice&) = default;
    CBeamDevice& operator=(const CBeamDevice&) = delete;

    // Moves pan and tilt (and the speed channel, when used) by base.
    void SetAddress(std::uint16_t base);
    // The name, pan, tilt, [speed ramp], kind, [speed, speed-channel flag];
    // the bracketed fields from layout 2 on.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // Steps the angles towards the channels; when anything changed (here or
    // before, in the caller's flag) sets the beam matrix, and for a moving
    // head also the yoke matrix.
    void UpdateBeam(std::int32_t& changed, CMatrix4& beam, CMatrix4& yoke);

    std::int32_t Kind = 0; // 0 mirror scanner, 1 moving head
    CScaledDmxChannel Tilt;
    CScaledDmxChannel Pan;
    CMultiRampDevice SpeedRamp; // radians per second
    std::int32_t HasSpeedChannel = 0;
    double Speed = 0.0; // radians per millisecond
    double PanAngle = 0.0;
    double TiltAngle = 0.0;
    std::uint32_t LastTime = 0; // frame time of the last step by the speed channel

private:
    double StepLimit();
};

} // namespace stagora::vis
