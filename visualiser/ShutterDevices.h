#pragma once
// Framing shutters. A blade is a straight edge pushed into the beam by two
// motors, each turning a crank; the two crank ends set the edge's height and
// slant in the circular gate. A block holds the blades of a fixture and turns
// them all with a rotation channel. Edges are in the unit gate: the circle of
// radius 1 around the beam axis, x to the right, y up, z 0.

#include "visualiser/DmxChannel.h"
#include "visualiser/Matrix.h"

#include <vector>

namespace stagora::vis {

class COutlineComposer;

class CShutterDevice : public CDevice {
public:
    CShutterDevice();
    CShutterDevice(const CShutterDevice&) = default;
    CShutterDevice& operator=(const CShutterDevice&) = default;

    // The name and the two motor records: 96 bytes. The crank angles start at 0.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // The crank angles; the blade is in the beam when either exceeds 0.02.
    void ReadMotors(std::int32_t& changed);

    std::int32_t Inserted = 0;
    CVector3 EdgeStart {-1.0, -1.0, 0.0}; // the bottom of the gate
    CVector3 EdgeEnd {1.0, -1.0, 0.0};
    CScaledDmxChannel MotorA; // crank angle 0 .. pi
    CScaledDmxChannel MotorB;
    double AngleA = 0.0;
    double AngleB = 0.0;
};

// A blade with the fixture's mechanics (one length unit throughout) and its
// orientation in the gate.
class CSingleShutterDevice : public CShutterDevice {
public:
    explicit CSingleShutterDevice(double orientation = 0.0);
    CSingleShutterDevice(const CSingleShutterDevice&) = default;
    CSingleShutterDevice& operator=(const CSingleShutterDevice&) = default;

    // The blade record, then the orientation: 104 bytes.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // Reads the motors and, when anything changed, places the edge turned by
    // the block's rotation (cosine c0, sine s0).
    void UpdateBlade(std::int32_t& changed, double c0, double s0);

    double EdgeDistanceA = 23.05;
    double GateRadius = 27.45;
    double CrankLength = 12.9;
    double PivotSpacing = 82.4;
    double EdgeDistanceB = 42.4;
    double CentreOffset = 27.45;
    double Orientation = 0.0;
    double OrientationCos = 0.0;
    double OrientationSin = 0.0;

private:
    void SetOrientation(double orientation);
    void PlaceEdge(double c0, double s0);
};

class CShutterBlockDevice : public CDevice {
public:
    CShutterBlockDevice();
    // Everything but the name, which the copy leaves empty.
    CShutterBlockDevice(const CShutterBlockDevice& other);
    CShutterBlockDevice& operator=(const CShutterBlockDevice&) = delete;
    virtual ~CShutterBlockDevice() = default;

    // Moves the rotation channel and every motor to the block's new start
    // channel (single channels: their second channels are dropped) and makes
    // each report a change.
    virtual void SetAddress(std::uint16_t offset);
    // The name, base address, rotation channel, blade count (one byte) and
    // the blades; the old blades and the rotation go first.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // Reads the rotation and every blade; a new rotation places every edge again.
    void UpdateShutters(std::int32_t& changed);
    // Hands the composer the edge of every blade in the beam.
    void AddBlades(COutlineComposer& composer) const;

    std::uint8_t BladeCount() const { return std::uint8_t(Blades.size()); }

    std::uint16_t BaseAddress = 0;
    CScaledDmxChannel RotationChannel;
    double RotationAngle = 0.0;
    double RotationCos = 1.0;
    double RotationSin = 0.0;
    std::vector<CSingleShutterDevice> Blades;
    std::int32_t AnyInserted = 0;
};

} // namespace stagora::vis
