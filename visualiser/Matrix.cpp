/*
 * Builds, multiplies and inverts the 4 x 4 matrices, applies them to points, and stores points
 * with their tags. Results that depend on the old contents are worked out in temporaries and
 * assigned at the end, so a matrix may be both input and output and a failed inversion changes
 * nothing. The point list keeps two parallel arrays that grow together under one capacity.
 */
#include "visualiser/Matrix.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace stagora::vis {

namespace {
// The smallest pivot accepted. It is an absolute limit, so a matrix with very small elements
// counts as singular even if it has an inverse.
constexpr double kSingular = 1e-10;

void SwapRows(CMatrix4& a, int r1, int r2)
{
    for (int c = 0; c < 4; ++c)
        std::swap(a.At(r1, c), a.At(r2, c));
}

// row target -= factor x row source
void SubtractRow(CMatrix4& a, int target, int source, double factor)
{
    for (int c = 0; c < 4; ++c)
        a.At(target, c) -= factor * a.At(source, c);
}
} // namespace

void CMatrix4::SetIdentity()
{
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void CMatrix4::SetAxisRotation(int axis, double angle)
{
    // A quarter turn about x takes (0, 1, 0) to (0, 0, 1), while about z it takes (1, 0, 0) to (0,
    // -1, 0), because the sines there have the opposite signs.
    const double c = std::cos(angle), s = std::sin(angle);
    std::fill(std::begin(m), std::end(m), 0.0);
    At(3, 3) = 1;
    switch (axis) {
    case 0:
        At(0, 0) = 1;
        At(1, 1) = c;
        At(1, 2) = -s;
        At(2, 1) = s;
        At(2, 2) = c;
        break;
    case 1:
        At(1, 1) = 1;
        At(0, 0) = c;
        At(0, 2) = s;
        At(2, 0) = -s;
        At(2, 2) = c;
        break;
    case 2:
        At(2, 2) = 1;
        At(0, 0) = c;
        At(0, 1) = s;
        At(1, 0) = -s;
        At(1, 1) = c;
        break;
    default:
        break;
    }
}

void CMatrix4::Invert()
{
    // Gauss-Jordan with row pivoting on a working copy, the inverse built
    // alongside from the identity.
    CMatrix4 a = *this;
    CMatrix4 inv;
    inv.SetIdentity();
    // Three columns are enough: the last one has no rows below it to clear, and its pivot is
    // tested after the loop.
    for (int k = 0; k < 3; ++k) {
        // Taking the largest element of the column as pivot avoids dividing by a zero or tiny
        // diagonal element when another row can serve, and keeps rounding errors down.
        int pivot = k;
        for (int r = k + 1; r < 4; ++r)
            if (std::fabs(a.At(r, k)) > std::fabs(a.At(pivot, k)))
                pivot = r;
        SwapRows(a, k, pivot);
        SwapRows(inv, k, pivot);
        // The negated test also stops on NaN. Only the copies have been changed so far, so
        // returning leaves the matrix as it was.
        if (!(std::fabs(a.At(k, k)) >= kSingular))
            return;
        for (int r = k + 1; r < 4; ++r) {
            const double f = a.At(r, k) / a.At(k, k);
            SubtractRow(a, r, k, f);
            SubtractRow(inv, r, k, f);
        }
    }
    if (!(std::fabs(a.At(3, 3)) >= kSingular))
        return;
    // Works upwards from the last row, scaling each pivot to 1 and clearing the elements above it.
    // When a is the identity, inv holds the inverse.
    for (int k = 3; k >= 0; --k) {
        // Copied first, because the loop overwrites the pivot itself when c reaches k.
        const double p = a.At(k, k);
        for (int c = 0; c < 4; ++c) {
            a.At(k, c) /= p;
            inv.At(k, c) /= p;
        }
        for (int r = 0; r < k; ++r) {
            const double f = a.At(r, k);
            SubtractRow(a, r, k, f);
            SubtractRow(inv, r, k, f);
        }
    }
    *this = inv;
}

void CMatrix4::Multiply(const CMatrix4& other, CMatrix4& out) const
{
    // Into a temporary first: out may be one of the factors.
    CMatrix4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += At(r, k) * other.At(k, c);
            product.At(r, c) = sum;
        }
    out = product;
}

void CMatrix4::PreMultiply(const CMatrix4& other)
{
    // Passing this matrix as both factor and result relies on the temporary in Multiply.
    other.Multiply(*this, *this);
}

CPoint4 Transform(const CMatrix4& m, const CPoint4& p)
{
    // There is no division by w; a caller that needs the projected point has to do it.
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3) * p.w,
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3) * p.w,
            m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3) * p.w,
            m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3) * p.w};
}

void CPointList::Reserve(std::int32_t n)
{
    // The limit also cuts the last growth step: 1020 + 10 becomes 1024.
    n = std::clamp<std::int32_t>(n, 0, kMaxPoints);
    if (capacity_ >= n)
        return;
    std::unique_ptr<CPoint4[]> points(new (std::nothrow) CPoint4[n]);
    std::unique_ptr<std::int32_t[]> tags(new (std::nothrow) std::int32_t[n]);
    // Both allocations must succeed before either array is replaced, otherwise points and tags
    // would differ in length.
    if (!points || !tags)
        return;
    std::copy(points_.get(), points_.get() + capacity_, points.get());
    std::copy(tags_.get(), tags_.get() + capacity_, tags.get());
    points_ = std::move(points);
    tags_ = std::move(tags);
    capacity_ = n;
}

void CPointList::Add(const CPoint4& point, std::int32_t tag)
{
    if (count_ >= capacity_)
        Reserve(capacity_ + kGrowth);
    // Still full means the limit was reached or memory ran out.
    if (count_ >= capacity_)
        return;
    points_[count_] = point;
    tags_[count_] = tag;
    ++count_;
}

void CPointList::Clear()
{
    points_.reset();
    tags_.reset();
    capacity_ = 0;
    count_ = 0;
}

} // namespace stagora::vis
