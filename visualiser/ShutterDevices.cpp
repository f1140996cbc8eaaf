/*
 * Turns channel values into the straight blade edges of a shutter block and hands the inserted
 * ones to an outline composer. UpdateShutters reads the block's rotation first, because the blades
 * then place their edges with its cosine and sine. The changed flag runs from the block through
 * the blade loop and decides whether edges are computed again. AddBlades uses the edges and
 * Inserted marks left by the last update, so it belongs after it.
 */
#include "visualiser/ShutterDevices.h"

#include "visualiser/OutlineComposer.h"

#include <cmath>
#include <numbers>

namespace stagora::vis {

namespace {

// Over the motors' default range one channel step is pi / 255, about 0.0123, so a value of 1 still
// counts as withdrawn and 2, about 0.0246, as inserted.
constexpr double kInsertedAngle = 0.02;
// 96 bytes of name and motors plus 8 for the orientation; it has to follow the blade's Serialize.
constexpr std::size_t kBladeRecordSize = 104;

// Moves a single-channel reference by offset; it reports a change next.
void MoveFirstChannel(CDmxChannel& channel, std::uint16_t offset)
{
    channel.SecondChannel = -1;
    channel.SetAddress(offset, 1);
}

} // namespace

CShutterDevice::CShutterDevice() : CDevice("Shutter device")
{
    for (CScaledDmxChannel* c : {&MotorA, &MotorB}) {
        c->Mode = 2;
        c->SetLinear(0.0, 0, std::numbers::pi, 255);
    }
}

bool CShutterDevice::Serialize(CArchiveReader& in)
{
    if (!ReadName(in) || !MotorA.Serialize(in) || !MotorB.Serialize(in))
        return false;
    AngleA = 0.0;
    AngleB = 0.0;
    return true;
}

void CShutterDevice::Serialize(CArchiveWriter& out) const
{
    WriteName(out);
    MotorA.Serialize(out);
    MotorB.Serialize(out);
}

void CShutterDevice::ReadMotors(std::int32_t& changed)
{
    AngleA = MotorA.ReadScaled(changed);
    AngleB = MotorB.ReadScaled(changed);
    Inserted = (AngleA > kInsertedAngle || AngleB > kInsertedAngle) ? 1 : 0;
}

CSingleShutterDevice::CSingleShutterDevice(double orientation)
{
    SetName("Halden Single Shutter device");
    SetOrientation(orientation);
}

void CSingleShutterDevice::SetOrientation(double orientation)
{
    Orientation = orientation;
    // Dividing by the radius here lets the turn in PlaceEdge also scale to the unit gate: a point
    // 27.45 from the axis lands at 1. GateRadius must be set before this runs.
    OrientationCos = std::cos(orientation) / GateRadius;
    OrientationSin = std::sin(orientation) / GateRadius;
}

bool CSingleShutterDevice::Serialize(CArchiveReader& in)
{
    if (!CShutterDevice::Serialize(in))
        return false;
    const double orientation = in.ReadF64();
    if (!in.Ok())
        return false;
    SetOrientation(orientation);
    return true;
}

void CSingleShutterDevice::Serialize(CArchiveWriter& out) const
{
    CShutterDevice::Serialize(out);
    out.WriteF64(Orientation);
}

void CSingleShutterDevice::UpdateBlade(std::int32_t& changed, double c0, double s0)
{
    ReadMotors(changed);
    // changed may already be set by the block's rotation, which moves the edge even when both
    // motors rest.
    if (changed)
        PlaceEdge(c0, s0);
}

void CSingleShutterDevice::PlaceEdge(double c0, double s0)
{
    // With both angles 0 the crank ends are at height -65.45 and the edge 38 above them, at
    // -27.45, which is -1 in the unit gate. With both at pi / 2 it rises to -14.55, about -0.53.
    const double K = EdgeDistanceA, G = GateRadius, L = CrankLength, W = PivotSpacing;
    const double H = EdgeDistanceB, O = CentreOffset;
    // The crank ends.
    double x1 = -W / 2 + L * std::sin(AngleA);
    double y1 = (L - K - H) - L * std::cos(AngleA);
    double x2 = W / 2 - L * std::sin(AngleB);
    double y2 = (L - K - H) - L * std::cos(AngleB);
    // The edge lies K + H from the crank ends along its normal, lowered by O.
    const double t = std::atan((y2 - y1) / (x2 - x1));
    const double dx = -(K + H) * std::sin(t), dy = (K + H) * std::cos(t) - O;
    x1 += dx;
    y1 += dy;
    x2 += dx;
    y2 += dy;
    // Its heights at the sides of the gate.
    const double m = (y2 - y1) / (x2 - x1);
    const double yl = y1 - m * (G + x1);
    const double yr = y1 - m * (x1 - G);
    // Turned by the blade's orientation into the unit gate, then by the block.
    const double c = OrientationCos, s = OrientationSin;
    const double p1x = -G * c - s * yl, p1y = -G * s + c * yl;
    const double p2x = G * c - s * yr, p2y = G * s + c * yr;
    EdgeStart = {p1x * c0 - p1y * s0, p1x * s0 + p1y * c0, 0.0};
    EdgeEnd = {p2x * c0 - p2y * s0, p2x * s0 + p2y * c0, 0.0};
}

CShutterBlockDevice::CShutterBlockDevice() : CDevice("Halden Shutter Block")
{
    RotationChannel.Mode = 2;
    RotationChannel.Scale = 1.0 / 255.0;
    RotationChannel.Offset = 0.0;
}

CShutterBlockDevice::CShutterBlockDevice(const CShutterBlockDevice& other)
    : CDevice(), BaseAddress(other.BaseAddress), RotationChannel(other.RotationChannel),
      RotationAngle(other.RotationAngle), RotationCos(other.RotationCos), RotationSin(other.RotationSin),
      Blades(other.Blades), AnyInserted(other.AnyInserted)
{
}

void CShutterBlockDevice::SetAddress(std::uint16_t offset)
{
    // by comes out equal to offset even when the sum wraps at 65536. BaseAddress keeps the running
    // total, so repeated calls add up.
    const auto next = std::uint16_t(BaseAddress + offset);
    const auto by = std::uint16_t(next - BaseAddress);
    MoveFirstChannel(RotationChannel, by);
    for (auto& blade : Blades) {
        MoveFirstChannel(blade.MotorA, by);
        MoveFirstChannel(blade.MotorB, by);
    }
    BaseAddress = next;
}

bool CShutterBlockDevice::Serialize(CArchiveReader& in)
{
    Blades.clear();
    RotationAngle = 0.0;
    RotationCos = 1.0;
    RotationSin = 0.0;
    AnyInserted = 0;
    if (!ReadName(in))
        return false;
    BaseAddress = in.ReadU16();
    if (!RotationChannel.Serialize(in))
        return false;
    const std::uint8_t count = in.ReadU8();
    // Checked before the blades are allocated: a count of 3 needs 312 more bytes.
    if (!in.Has(count * kBladeRecordSize)) {
        in.Fail();
        return false;
    }
    Blades.assign(count, CSingleShutterDevice(0.0));
    for (auto& blade : Blades)
        if (!blade.Serialize(in)) {
            Blades.clear();
            return false;
        }
    return true;
}

void CShutterBlockDevice::Serialize(CArchiveWriter& out) const
{
    WriteName(out);
    out.WriteU16(BaseAddress);
    RotationChannel.Serialize(out);
    out.WriteU8(BladeCount());
    for (const auto& blade : Blades)
        blade.Serialize(out);
}

void CShutterBlockDevice::UpdateShutters(std::int32_t& changed)
{
    // A flag of its own, since changed may arrive already set; the cosine and sine are worked out
    // again just for a turn of this channel.
    std::int32_t turned = 0;
    RotationAngle = RotationChannel.ReadScaled(turned);
    if (turned) {
        changed = 1;
        RotationCos = std::cos(RotationAngle);
        RotationSin = std::sin(RotationAngle);
    }
    AnyInserted = 0;
    for (auto& blade : Blades) {
        blade.UpdateBlade(changed, RotationCos, RotationSin);
        if (blade.Inserted)
            AnyInserted = 1;
    }
}

void CShutterBlockDevice::AddBlades(COutlineComposer& composer) const
{
    for (const auto& blade : Blades) {
        if (!blade.Inserted)
            continue;
        COutlinePoint a, b;
        a.X = blade.EdgeStart.x;
        a.Y = blade.EdgeStart.y;
        a.Z = blade.EdgeStart.z;
        b.X = blade.EdgeEnd.x;
        b.Y = blade.EdgeEnd.y;
        b.Z = blade.EdgeEnd.z;
        composer.AddClipLine(a, b);
    }
}

} // namespace stagora::vis
