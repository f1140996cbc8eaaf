#pragma once
// The 3D code's shared math: 4 x 4 matrices acting on column vectors, a
// 3-vector, and a growable list of homogeneous points with a tag each.

#include <cmath>
#include <cstdint>
#include <memory>

namespace stagora::vis {

class CMatrix4 {
public:
    // Row by row: element (r, c) is m[4 * r + c]. A matrix maps p to M p,
    // so A x B applies B first.
    double m[16] = {};

    double& At(int r, int c) { return m[4 * r + c]; }
    double At(int r, int c) const { return m[4 * r + c]; }

    void SetIdentity();
    // Angle in radians about axis 0 (x), 1 (y) or 2 (z); the z rotation turns
    // the other way for the same angle. Any other axis leaves only (3, 3) = 1.
    void SetAxisRotation(int axis, double angle);
    // Replaces the matrix by its inverse; a singular matrix is left as it is.
    void Invert();
    // out = this x other; out may be this or other.
    void Multiply(const CMatrix4& other, CMatrix4& out) const;
    // this = other x this.
    void PreMultiply(const CMatrix4& other);
};

struct CVector3 {
    double x = 0, y = 0, z = 0;
};

inline bool IsFinite(const CVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct CPoint4 {
    double x = 0, y = 0, z = 0, w = 0;
};

inline bool IsFinite(const CPoint4& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// M p, all four coordinates.
CPoint4 Transform(const CMatrix4& m, const CPoint4& p);

class CPointList {
public:
    static constexpr std::int32_t kMaxPoints = 1024;
    static constexpr std::int32_t kGrowth = 10;

    CPointList() = default;
    ~CPointList() { Clear(); }
    CPointList(const CPointList&) = delete;
    CPointList& operator=(const CPointList&) = delete;

    // Grows the arrays to n points (limited to 0..1024); never shrinks them.
    void Reserve(std::int32_t n);
    // Appends a point and its tag; a full list drops the point.
    void Add(const CPoint4& point, std::int32_t tag);
    // No points, the storage kept.
    void Empty() { count_ = 0; }
    void Clear();

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Count() const { return count_; }
    const CPoint4& Point(std::int32_t i) const { return points_[i]; }
    CPoint4& Point(std::int32_t i) { return points_[i]; }
    std::int32_t Tag(std::int32_t i) const { return tags_[i]; }

private:
    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
    std::unique_ptr<CPoint4[]> points_;
    std::unique_ptr<std::int32_t[]> tags_;
};

} // namespace stagora::vis
