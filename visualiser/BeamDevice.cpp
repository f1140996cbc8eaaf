/*
 * Turns pan and tilt channel readings into beam and yoke matrices, with the angles following the
 * channels at a limited speed. UpdateBeam asks StepLimit for the largest step, moves PanAngle and
 * TiltAngle by no more than that, and sets the matrices only when something changed. The angles
 * carry over between calls, and the fixed-speed step covers one frame interval per call, so a
 * second call in a frame would move the beam twice.
 */
#include "visualiser/BeamDevice.h"

#include "visualiser/FrameClock.h"
#include "visualiser/SceneContext.h"

#include <numbers>

namespace stagora::vis {

namespace {

// d held to -limit .. +limit.
double Limited(double d, double limit)
{
    if (d > limit)
        return limit;
    if (d < -limit)
        return -limit;
    return d;
}

CMatrix4 Rotation(int axis, double angle)
{
    CMatrix4 r;
    r.SetAxisRotation(axis, angle);
    return r;
}

CMatrix4 operator*(const CMatrix4& a, const CMatrix4& b)
{
    CMatrix4 out;
    a.Multiply(b, out);
    return out;
}

} // namespace

CBeamDevice::CBeamDevice() : CDevice("Default Beam device (mirror)")
{
    for (CScaledDmxChannel* c : {&Tilt, &Pan}) {
        c->Mode = 7;
        c->SetLinear(-std::numbers::pi, 0, std::numbers::pi, 65535);
    }
}

// HasSpeedChannel must already have its final value, or the speed ramp keeps its old address.
void CBeamDevice::SetAddress(std::uint16_t base)
{
    Pan.SetAddress(base, 1);
    Tilt.SetAddress(base, 1);
    if (HasSpeedChannel)
        SpeedRamp.SetAddress(base, 1);
}

bool CBeamDevice::Serialize(CArchiveReader& in)
{
    const bool current = ArchiveFormatVersion(in) >= 2;
    if (!ReadName(in) || !Pan.Serialize(in) || !Tilt.Serialize(in))
        return false;
    if (current && !SpeedRamp.Serialize(in))
        return false;
    Kind = in.ReadI32();
    if (current) {
        Speed = in.ReadF64();
        HasSpeedChannel = in.ReadI32();
    } else {
        // Needs Kind, which is why Kind is read first: a moving head gets about 0.00131 radians
        // per millisecond.
        Speed = Kind == 1 ? kOldRecordSpeed / 4.0 : kOldRecordSpeed;
        HasSpeedChannel = 0;
    }
    return in.Ok();
}

void CBeamDevice::Serialize(CArchiveWriter& out) const
{
    const bool current = ArchiveFormatVersion(out) >= 2;
    WriteName(out);
    Pan.Serialize(out);
    Tilt.Serialize(out);
    if (current)
        SpeedRamp.Serialize(out);
    out.WriteI32(Kind);
    if (current) {
        out.WriteF64(Speed);
        out.WriteI32(HasSpeedChannel);
    }
}

double CBeamDevice::StepLimit()
{
    CFrameClock& clock = FrameClock();
    if (!HasSpeedChannel)
        return clock.FrameInterval * Speed;
    // A separate flag, so a change of speed alone does not make the caller rebuild its matrices.
    std::int32_t own = 0;
    double perSecond = 0.0;
    SpeedRamp.GetValue(perSecond, own);
    // The factor turns milliseconds into seconds: 20 ms at 2 radians per second allow a step of
    // 0.04.
    const double limit = clock.Since(LastTime) * 0.001 * perSecond;
    LastTime = clock.FrameTime;
    return limit;
}

void CBeamDevice::UpdateBeam(std::int32_t& changed, CMatrix4& beam, CMatrix4& yoke)
{
    const double limit = StepLimit();
    // From 0 towards 1.0 with a limit of 0.1, pan becomes 0.1 and the next call goes on from
    // there.
    const double pan = PanAngle + Limited(Pan.ReadScaled(changed) - PanAngle, limit);
    const double tilt = TiltAngle + Limited(Tilt.ReadScaled(changed) - TiltAngle, limit);
    if (pan != PanAngle || tilt != TiltAngle)
        changed = 1;
    PanAngle = pan;
    TiltAngle = tilt;
    // The matrices are left untouched here, so the caller must keep those of the last change.
    if (!changed)
        return;
    if (Kind == 0) {
        beam = Rotation(0, -1.5707963267946) * Rotation(1, pan) * Rotation(0, tilt) * Rotation(2, pan);
    } else {
        yoke = Rotation(1, pan);
        beam = Rotation(1, pan) * Rotation(0, tilt);
    }
}

} // namespace stagora::vis
