#pragma once
// Named viewpoints of the scene: position, focus, opening angle, roll and the
// near and far limits, and the list of stored cameras with the current one.
// The renderer is itself a camera; its setters are these, overridden, so it
// recomputes its matrices whenever a value changes.

#include "visualiser/ArchiveRecords.h"
#include "visualiser/Matrix.h"

#include <cstdint>
#include <memory>
#include <string>

namespace stagora::vis {

class CCamera {
public:
    CCamera();
    virtual ~CCamera() = default;
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // Degrees, held to 0.01 .. 179.9.
    virtual void SetAngle(double angle);
    // Degrees, brought into (-180, 180].
    virtual void SetRotation(double rotation);
    // A position or focus on top of the other keeps the viewing direction:
    // the focus moves one unit along it.
    virtual void SetPosition(const CVector3& position);
    virtual void SetFocus(const CVector3& focus);
    // Near is the smaller, at least 0.25; far the larger, at least near + 0.01.
    virtual void SetRange(double a, double b);

    // The other's name, then its values through this camera's own setters.
    void CopyFrom(const CCamera& other);
    // Name, angle, rotation, location, focus, near, far. Read values go
    // through the setters; false on a short or non-finite record.
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    void SetName(const std::string& name) { Name = name; }
    const std::string& GetName() const { return Name; }

    std::string Name = "CameraContructor";
    double Angle = 30.0;
    double Rotation = 0.0;
    CVector3 Location {6.5, 6.5, 6.5};
    CVector3 Focus {0.0, 0.0, 0.0};
    CVector3 Direction;
    double Near = 5.0;
    double Far = 25.0;

private:
    // Keeps Direction towards Focus, or moves Focus along it when the two
    // points meet.
    void AimAtFocus();
};

class CCameraList {
public:
    static constexpr std::uint32_t kMaxCameras = 64;

    void Clear();
    // n above 64 is 64. False only when growing fails (the list is unchanged).
    bool Resize(std::uint32_t n);
    // Count, Current, the cameras; cameras past 64 are read and dropped.
    // False on a damaged record (the list is then empty).
    bool Serialize(CArchiveReader& in);
    void Serialize(CArchiveWriter& out) const;

    // The camera at Current, or the last one when Current is past the end;
    // none for an empty list.
    CCamera* CurrentCamera() const;
    CCamera* At(std::uint32_t index) const { return index < Capacity ? &cameras_[index] : nullptr; }

    std::uint32_t Capacity = 0;
    std::uint32_t Count = 0;
    std::uint32_t Current = 0;

private:
    std::unique_ptr<CCamera[]> cameras_;
};

} // namespace stagora::vis
