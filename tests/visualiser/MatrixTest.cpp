// Matrices act on column vectors; expected values are worked by hand.

#include "visualiser/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace stagora::vis;

namespace {
constexpr double kTight = 1e-12;

CVector3 Apply(const CMatrix4& m, const CVector3& p)
{
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
            m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3)};
}

CMatrix4 FromRows(std::initializer_list<double> values)
{
    CMatrix4 m;
    int i = 0;
    for (double v : values)
        m.m[i++] = v;
    return m;
}

void ExpectMatrix(const CMatrix4& actual, const CMatrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], kTight) << "element (" << i / 4 << ", " << i % 4 << ")";
}

const CMatrix4 kTranslate123 = FromRows({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1});
const CMatrix4 kScale234 = FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
// Translate x Scale: scale first, then move.
const CMatrix4 kTranslateAfterScale = FromRows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1});
// Scale x Translate: the move is scaled too.
const CMatrix4 kScaleAfterTranslate = FromRows({2, 0, 0, 2, 0, 3, 0, 6, 0, 0, 4, 12, 0, 0, 0, 1});
} // namespace

TEST(Matrix, AxisRotationsQuarterTurn)
{
    const double quarter = std::numbers::pi / 2;
    struct Case {
        int axis;
        CVector3 in, out;
    } cases[] = {
        {0, {0, 1, 0}, {0, 0, 1}},
        {0, {0, 0, 1}, {0, -1, 0}},
        {1, {1, 0, 0}, {0, 0, -1}},
        {1, {0, 0, 1}, {1, 0, 0}},
        // z turns the other way: x goes to -y.
        {2, {1, 0, 0}, {0, -1, 0}},
        {2, {0, 1, 0}, {1, 0, 0}},
        // Each axis keeps its own axis.
        {0, {3, 0, 0}, {3, 0, 0}},
        {1, {0, 3, 0}, {0, 3, 0}},
        {2, {0, 0, 3}, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        CMatrix4 m;
        m.SetAxisRotation(c.axis, quarter);
        const CVector3 p = Apply(m, c.in);
        EXPECT_NEAR(p.x, c.out.x, kTight) << "axis " << c.axis;
        EXPECT_NEAR(p.y, c.out.y, kTight) << "axis " << c.axis;
        EXPECT_NEAR(p.z, c.out.z, kTight) << "axis " << c.axis;
    }
    CMatrix4 other = kScale234;
    other.SetAxisRotation(7, quarter);
    ExpectMatrix(other, FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(Matrix, InvertTranslationRotationAndSingular)
{
    CMatrix4 t = FromRows({1, 0, 0, 2, 0, 1, 0, -3, 0, 0, 1, 5, 0, 0, 0, 1});
    t.Invert();
    ExpectMatrix(t, FromRows({1, 0, 0, -2, 0, 1, 0, 3, 0, 0, 1, -5, 0, 0, 0, 1}));

    // Scale then move: the inverse moves back then scales by the reciprocals.
    CMatrix4 ts = kTranslateAfterScale;
    ts.Invert();
    ExpectMatrix(ts, FromRows({0.5, 0, 0, -0.5, 0, 1.0 / 3, 0, -2.0 / 3, 0, 0, 0.25, -0.75, 0, 0, 0, 1}));

    // Needs a row swap: the first column's only entry is in row 1.
    // (x, y) -> (2y, x) inverts to (u, v) -> (v, u / 2).
    CMatrix4 swap = FromRows({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    swap.Invert();
    ExpectMatrix(swap, FromRows({0, 1, 0, 0, 0.5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // A rotation's inverse is its transpose.
    CMatrix4 r;
    r.SetAxisRotation(1, 0.7);
    CMatrix4 inv = r;
    inv.Invert();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(inv.At(row, col), r.At(col, row), kTight);

    const CMatrix4 singulars[] = {
        CMatrix4{},
        // Two equal rows.
        FromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1}),
        // Only (3, 3) fails the test.
        FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
    };
    for (const CMatrix4& s : singulars) {
        CMatrix4 m = s;
        m.Invert();
        ExpectMatrix(m, s);
    }
}

TEST(Matrix, ProductsInEveryOrderAndIntoAFactor)
{
    CMatrix4 identity;
    identity.SetIdentity();
    CMatrix4 out;
    identity.Multiply(kScaleAfterTranslate, out);
    ExpectMatrix(out, kScaleAfterTranslate);

    kTranslate123.Multiply(kScale234, out);
    ExpectMatrix(out, kTranslateAfterScale);

    // The product written over its left and over its right factor.
    CMatrix4 left = kTranslate123;
    left.Multiply(kScale234, left);
    ExpectMatrix(left, kTranslateAfterScale);
    CMatrix4 right = kScale234;
    kTranslate123.Multiply(right, right);
    ExpectMatrix(right, kTranslateAfterScale);

    CMatrix4 pre = kTranslate123;
    pre.PreMultiply(kScale234);
    ExpectMatrix(pre, kScaleAfterTranslate);
    pre.PreMultiply(identity);
    ExpectMatrix(pre, kScaleAfterTranslate);
}

TEST(PointList, GrowsByTenAndStopsAt1024)
{
    CPointList list;
    list.Add({1, 2, 3, 1}, 7);
    EXPECT_EQ(list.Capacity(), 10);
    for (int i = 1; i < 1030; ++i)
        list.Add({double(i), 0, 0, 1}, i);
    EXPECT_EQ(list.Count(), 1024);
    EXPECT_EQ(list.Capacity(), 1024);
    // Copies survived every growth.
    EXPECT_EQ(list.Point(0).z, 3);
    EXPECT_EQ(list.Tag(0), 7);
    EXPECT_EQ(list.Point(1023).x, 1023);
    EXPECT_EQ(list.Tag(1023), 1023);

    list.Reserve(5); // never shrinks
    EXPECT_EQ(list.Capacity(), 1024);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    list.Reserve(-3);
    EXPECT_EQ(list.Capacity(), 0);
    list.Reserve(5000);
    EXPECT_EQ(list.Capacity(), 1024);
}
