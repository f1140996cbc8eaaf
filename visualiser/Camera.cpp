/*
 * Keeps a camera's values within their limits and stores cameras singly or as a list. Changes of
 * position or focus end in AimAtFocus, which keeps Direction at unit length and the two points
 * apart. Copying and loading go through the virtual setters, so a derived camera sees each value
 * as it arrives. The list owns its cameras in one array, of which the first Count are in use and
 * Capacity are allocated.
 */
#include "visualiser/Camera.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace stagora::vis {

namespace {

// Name length byte and seven doubles.
constexpr std::size_t kCameraRecordMin = 1 + 7 * 8;

} // namespace

CCamera::CCamera()
{
    AimAtFocus();
}

void CCamera::SetAngle(double angle)
{
    Angle = std::clamp(angle, 0.01, 179.9);
}

void CCamera::SetRotation(double rotation)
{
    // Whole turns first, so a huge value cannot keep the loops below going.
    double r = std::fmod(rotation, 360.0);
    // After fmod each loop runs at most once: 270 becomes -90, and 180 becomes -180 here and 180
    // again below, which keeps the upper end of the range.
    while (r >= 180.0)
        r -= 360.0;
    while (r <= -180.0)
        r += 360.0;
    Rotation = r;
}

void CCamera::SetPosition(const CVector3& position)
{
    Location = position;
    AimAtFocus();
}

void CCamera::SetFocus(const CVector3& focus)
{
    Focus = focus;
    AimAtFocus();
}

void CCamera::SetRange(double a, double b)
{
    const double n = std::min(a, b);
    const double m = std::max(a, b);
    // Far is held against the corrected Near, so the range is never empty: 0 and 0.1 give 0.25 and
    // 0.26.
    Near = std::max(n, 0.25);
    Far = std::max(m, Near + 0.01);
}

void CCamera::AimAtFocus()
{
    const CVector3 d {Focus.x - Location.x, Focus.y - Location.y, Focus.z - Location.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Too short to divide by; the Direction from before the move decides where the focus goes.
    if (length <= 1e-10) {
        Focus = {Location.x + Direction.x, Location.y + Direction.y, Location.z + Direction.z};
        return;
    }
    Direction = {d.x / length, d.y / length, d.z / length};
}

void CCamera::CopyFrom(const CCamera& other)
{
    Name = other.Name;
    SetAngle(other.Angle);
    SetPosition(other.Location);
    // Comes after the position, so it replaces any focus that SetPosition had to shift against the
    // old one.
    SetFocus(other.Focus);
    SetRotation(other.Rotation);
    SetRange(other.Near, other.Far);
}

bool CCamera::Serialize(CArchiveReader& in)
{
    // Everything is read and checked before the first member is set, so a refused record leaves
    // the camera as it was.
    const std::string name = in.ReadString();
    const double angle = in.ReadF64();
    const double rotation = in.ReadF64();
    const CVector3 location = ReadVector(in);
    const CVector3 focus = ReadVector(in);
    const double nearLimit = in.ReadF64();
    const double farLimit = in.ReadF64();
    if (!in.Ok() || !std::isfinite(angle) || !std::isfinite(rotation) || !IsFinite(location) || !IsFinite(focus) ||
        !std::isfinite(nearLimit) || !std::isfinite(farLimit)) {
        in.Fail();
        return false;
    }
    Name = name;
    Direction = {0.0, 0.0, -1.0};
    SetAngle(angle);
    SetPosition(location);
    SetFocus(focus);
    SetRotation(rotation);
    SetRange(nearLimit, farLimit);
    return true;
}

void CCamera::Serialize(CArchiveWriter& out) const
{
    out.WriteString(Name);
    out.WriteF64(Angle);
    out.WriteF64(Rotation);
    WriteVector(out, Location);
    WriteVector(out, Focus);
    out.WriteF64(Near);
    out.WriteF64(Far);
}

void CCameraList::Clear()
{
    cameras_.reset();
    Capacity = Count = Current = 0;
}

// A change of capacity replaces the array, so pointers from At or CurrentCamera do not outlive it.
// Growing leaves Count alone; the added slots hold default cameras.
bool CCameraList::Resize(std::uint32_t n)
{
    n = std::min(n, kMaxCameras);
    if (n == Capacity)
        return true;
    if (n == 0) {
        Clear();
        return true;
    }
    std::unique_ptr<CCamera[]> cameras(new (std::nothrow) CCamera[n]);
    if (!cameras)
        return false;
    const std::uint32_t kept = std::min(n, Capacity);
    // Cameras cannot be copied or assigned, so their values are carried over one by one.
    for (std::uint32_t k = 0; k < kept; ++k)
        cameras[k].CopyFrom(cameras_[k]);
    cameras_ = std::move(cameras);
    if (n < Capacity) {
        Count = std::min(Count, n);
        if (Current >= Count)
            Current = 0;
    }
    Capacity = n;
    return true;
}

bool CCameraList::Serialize(CArchiveReader& in)
{
    const std::uint32_t n = in.ReadU32();
    const std::uint32_t current = in.ReadU32();
    // Bounds the count by the smallest record, 57 bytes: with 114 bytes left, at most 2 cameras
    // are accepted. Dividing avoids an overflow that multiplying n could cause.
    if (!in.Ok() || std::size_t(n) > in.Remaining() / kCameraRecordMin) {
        in.Fail();
        Clear();
        return false;
    }
    if (Resize(n)) {
        Count = Capacity;
    } else {
        Clear();
    }
    // Set after Resize and Clear, which may reset it, and not checked against Count; CurrentCamera
    // does that on use.
    Current = current;
    CCamera scratch;
    for (std::uint32_t k = 0; k < n; ++k) {
        // Surplus cameras are still read so that the reader ends up behind the list: of 70, the
        // last 6 go to scratch. If the array could not be allocated, all of them do.
        CCamera& camera = k < Count ? cameras_[k] : scratch;
        if (!camera.Serialize(in)) {
            Clear();
            return false;
        }
    }
    return true;
}

void CCameraList::Serialize(CArchiveWriter& out) const
{
    out.WriteU32(Count);
    out.WriteU32(Current);
    for (std::uint32_t k = 0; k < Count; ++k)
        cameras_[k].Serialize(out);
}

CCamera* CCameraList::CurrentCamera() const
{
    // Must come first, since Count - 1 would wrap round for an empty list.
    if (Count == 0)
        return nullptr;
    return &cameras_[std::min(Current, Count - 1)];
}

} // namespace stagora::vis
