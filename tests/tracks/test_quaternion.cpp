// Quaternion operations of the rotation tracks and the placement matrix of
// scene objects, checked on rotations whose results are known by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "ObjectTransform.h"
#include "Quaternion.h"

namespace {

using vantor::Matrix4;
using vantor::Quat;
using vantor::Vec3;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTolerance = 1e-5f;

void ExpectQuatNear(const Quat& expected, const Quat& actual, float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// The point p as a row vector times m.
Vec3 Transform(const Vec3& p, const Matrix4& m)
{
    const float* a = m.m;
    return Vec3{p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12], p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13],
                p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14]};
}

void ExpectPointNear(const Vec3& expected, const Vec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

Quat AboutZ(float angle)
{
    return Quat{0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)};
}

TEST(Quaternion, FromAxisAngleNormalisesTheAxis)
{
    struct Case {
        float angle;
        Vec3 axis;
        Quat expected;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {kPi / 2, {0, 0, 1}, {0, 0, h, h}},
        {kPi / 2, {0, 0, 5}, {0, 0, h, h}},
        {kPi, {3, 0, 0}, {1, 0, 0, 0}},
        {0.0f, {0, 2, 0}, {0, 0, 0, 1}},
        {-kPi / 2, {0, 1, 1}, {0, -0.5f, -0.5f, h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ExpectQuatNear(c.expected, vantor::QuatFromAxisAngle(c.angle, c.axis));
    }
}

TEST(Quaternion, ZeroAxisGivesTheIdentityNotNaN)
{
    for (float angle : {0.0f, 1.0f, kPi, -2.5f}) {
        const Quat q = vantor::QuatFromAxisAngle(angle, Vec3{0, 0, 0});
        EXPECT_EQ(0.0f, q.x);
        EXPECT_EQ(0.0f, q.y);
        EXPECT_EQ(0.0f, q.z);
        EXPECT_EQ(1.0f, q.w);
    }
}

TEST(Quaternion, MultiplyIsTheHamiltonProduct)
{
    const Quat i{1, 0, 0, 0};
    const Quat j{0, 1, 0, 0};
    const Quat k{0, 0, 1, 0};
    ExpectQuatNear(k, vantor::QuatMultiply(i, j));
    ExpectQuatNear(Quat{0, 0, -1, 0}, vantor::QuatMultiply(j, i));
    ExpectQuatNear(i, vantor::QuatMultiply(j, k));
    ExpectQuatNear(Quat{0, 0, 0, -1}, vantor::QuatMultiply(i, i));
    // Rotations about one axis add their angles.
    ExpectQuatNear(AboutZ(0.9f), vantor::QuatMultiply(AboutZ(0.4f), AboutZ(0.5f)));
    ExpectQuatNear(Quat{8, 16, 24, 2},
                   vantor::QuatMultiply(Quat{1, 2, 3, 4}, Quat{1, 2, 3, 4}));
}

TEST(Quaternion, LnDiffTakesTheAngleFromTheSquaredNorm)
{
    // The angle is atan2(|r|, |a|^2) with r the vector part of a^-1 b: for
    // unit quaternions atan(sin(half angle)), close to the half angle for
    // the small steps between keys but not equal to it.
    ExpectQuatNear(Quat{0, 0, std::atan(std::sin(0.6f)), 0}, vantor::QuatLnDiff(Quat{0, 0, 0, 1}, AboutZ(1.2f)));
    ExpectQuatNear(Quat{0, 0, 0, 0}, vantor::QuatLnDiff(AboutZ(1.2f), AboutZ(1.2f)));
    // b = a * exp(v): the direction of v, the length atan(sin |v|).
    const Quat a = vantor::QuatFromAxisAngle(0.7f, Vec3{1, 2, -1});
    const Quat v{0.1f, -0.2f, 0.3f, 0};
    const float length = std::sqrt(0.14f);
    const float k = std::atan(std::sin(length)) / length;
    ExpectQuatNear(Quat{v.x * k, v.y * k, v.z * k, 0}, vantor::QuatLnDiff(a, vantor::QuatMultiply(a, vantor::QuatExp(v))));
    // A quaternion of length 2: its inverse halves, and atan2 takes 4.
    const float s = 0.5f * std::sin(0.6f);
    ExpectQuatNear(Quat{0, 0, std::atan2(s, 4.0f), 0}, vantor::QuatLnDiff(Quat{0, 0, 0, 2}, AboutZ(1.2f)));
}

TEST(Quaternion, ExpOfATinyVectorKeepsTheVector)
{
    const Quat e = vantor::QuatExp(Quat{1e-6f, -2e-6f, 0, 7});
    EXPECT_EQ(1e-6f, e.x);
    EXPECT_EQ(-2e-6f, e.y);
    EXPECT_NEAR(1.0f, e.w, 1e-6f);
    const Quat big = vantor::QuatExp(Quat{0, 0, kPi / 2, 0});
    ExpectQuatNear(Quat{0, 0, 1, 0}, big);
}

TEST(Quaternion, LnDiffOfAZeroQuaternionIsFinite)
{
    const Quat r = vantor::QuatLnDiff(Quat{0, 0, 0, 0}, AboutZ(1.0f));
    for (float c : {r.x, r.y, r.z, r.w})
        EXPECT_TRUE(std::isfinite(c));
}

TEST(Quaternion, SlerpFollowsTheArcWithoutFlipping)
{
    struct Case {
        Quat a;
        Quat b;
        float t;
        Quat expected;
    };
    const Case cases[] = {
        {AboutZ(0), AboutZ(kPi / 2), 0.5f, AboutZ(kPi / 4)},
        {AboutZ(0), AboutZ(kPi / 2), 0.0f, AboutZ(0)},
        {AboutZ(0), AboutZ(kPi / 2), 1.0f, AboutZ(kPi / 2)},
        {AboutZ(0.2f), AboutZ(1.0f), 0.25f, AboutZ(0.4f)},
        // 350 degrees has a negative dot with the identity; the long way
        // round passes 175 degrees, the short way would pass -5.
        {AboutZ(0), AboutZ(kPi * 350 / 180), 0.5f, AboutZ(kPi * 175 / 180)},
        // Equal quaternions (sin omega = 0) blend linearly.
        {AboutZ(0.3f), AboutZ(0.3f), 0.7f, AboutZ(0.3f)},
        // Opposite quaternions take the quarter-turn weights.
        {Quat{0, 0, 0, 1}, Quat{0, 0, 0, -1}, 0.5f, Quat{0, 0, 0, 0}},
        {Quat{0, 0, 0, 1}, Quat{0, 0, 0, -1}, 0.0f, Quat{0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectQuatNear(c.expected, vantor::QuatSlerp(c.a, c.b, c.t));
    }
}

TEST(Quaternion, MatrixTurnsPointsAsTheQuaternion)
{
    // Row vectors: a quarter turn about z takes x to y and y to -x.
    const Matrix4 m = vantor::QuatToMatrix(AboutZ(kPi / 2));
    ExpectPointNear(Vec3{0, 1, 0}, Transform(Vec3{1, 0, 0}, m));
    ExpectPointNear(Vec3{-1, 0, 0}, Transform(Vec3{0, 1, 0}, m));
    ExpectPointNear(Vec3{0, 0, 1}, Transform(Vec3{0, 0, 1}, m));
    // About x: y to z.
    const Matrix4 mx = vantor::QuatToMatrix(vantor::QuatFromAxisAngle(kPi / 2, Vec3{1, 0, 0}));
    ExpectPointNear(Vec3{0, 0, 1}, Transform(Vec3{0, 1, 0}, mx));
    // Composing quaternions composes matrices: QuatMultiply(b, a) turns by a first.
    const Quat a = vantor::QuatFromAxisAngle(0.7f, Vec3{1, 2, 3});
    const Quat b = vantor::QuatFromAxisAngle(-1.1f, Vec3{0, 1, -1});
    const Vec3 p{0.3f, -2.0f, 1.5f};
    ExpectPointNear(Transform(Transform(p, vantor::QuatToMatrix(a)), vantor::QuatToMatrix(b)),
                    Transform(p, vantor::QuatToMatrix(vantor::QuatMultiply(b, a))));
    EXPECT_EQ(0.0f, m.m[3]);
    EXPECT_EQ(0.0f, m.m[12]);
    EXPECT_EQ(1.0f, m.m[15]);
}

Matrix4 Translation(const Vec3& v)
{
    Matrix4 m;
    m.m[12] = v.x;
    m.m[13] = v.y;
    m.m[14] = v.z;
    return m;
}

Matrix4 Scaling(const Vec3& v)
{
    Matrix4 m;
    m.m[0] = v.x;
    m.m[5] = v.y;
    m.m[10] = v.z;
    return m;
}

TEST(ObjectTransform, MultiplyAppliesTheLeftMatrixFirst)
{
    const Matrix4 moveThenScale = vantor::MatrixMultiply(Translation(Vec3{1, 2, 3}), Scaling(Vec3{2, 2, 2}));
    ExpectPointNear(Vec3{2, 4, 6}, Transform(Vec3{0, 0, 0}, moveThenScale));
    const Matrix4 scaleThenMove = vantor::MatrixMultiply(Scaling(Vec3{2, 2, 2}), Translation(Vec3{1, 2, 3}));
    ExpectPointNear(Vec3{1, 2, 3}, Transform(Vec3{0, 0, 0}, scaleThenMove));
}

TEST(ObjectTransform, TurnsAboutThePivotThenScalesThenMoves)
{
    const Vec3 position{10, 20, 30};
    const Vec3 pivot{1, 0, 0};
    const Quat rotation = AboutZ(kPi / 2);
    const Vec3 scale{2, 3, 4};
    const Matrix4 m = vantor::MakeObjectTransform(&position, &pivot, &rotation, &scale);
    // (2, 0, 0) is one unit from the pivot along x; the quarter turn puts it
    // at (1, 1, 0); scaling about the origin gives (2, 3, 0); then the move.
    ExpectPointNear(Vec3{12, 23, 30}, Transform(Vec3{2, 0, 0}, m));
    // The pivot itself only scales and moves.
    ExpectPointNear(Vec3{12, 20, 30}, Transform(pivot, m));
    // (0, 1, 5) from the pivot turns to (-1, 0, 5), back at (0, 0, 5), scaled (0, 0, 20).
    ExpectPointNear(Vec3{10, 20, 50}, Transform(Vec3{1, 1, 5}, m));

    // The same as the product of the separate steps.
    const Matrix4 steps = vantor::MatrixMultiply(
        vantor::MatrixMultiply(vantor::MatrixMultiply(vantor::MatrixMultiply(Translation(Vec3{-1, 0, 0}),
                                                                             vantor::QuatToMatrix(rotation)),
                                                      Translation(pivot)),
                               Scaling(scale)),
        Translation(position));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(steps.m[i], m.m[i], kTolerance) << i;
}

TEST(ObjectTransform, MissingPartsAreTheIdentity)
{
    const Vec3 position{1, 2, 3};
    const Vec3 pivot{5, 5, 5};
    const Vec3 scale{2, 2, 2};
    const Quat rotation = AboutZ(kPi / 2);
    const Vec3 p{1, 1, 1};
    ExpectPointNear(p, Transform(p, vantor::MakeObjectTransform(nullptr, nullptr, nullptr, nullptr)));
    ExpectPointNear(Vec3{2, 3, 4}, Transform(p, vantor::MakeObjectTransform(&position, nullptr, nullptr, nullptr)));
    // A pivot without a rotation moves nothing.
    ExpectPointNear(p, Transform(p, vantor::MakeObjectTransform(nullptr, &pivot, nullptr, nullptr)));
    ExpectPointNear(Vec3{-1, 1, 1}, Transform(p, vantor::MakeObjectTransform(nullptr, nullptr, &rotation, nullptr)));
    ExpectPointNear(Vec3{2, 2, 2}, Transform(p, vantor::MakeObjectTransform(nullptr, nullptr, nullptr, &scale)));
    // Scale without a pivot: about the origin, before the move.
    ExpectPointNear(Vec3{3, 4, 5}, Transform(p, vantor::MakeObjectTransform(&position, nullptr, nullptr, &scale)));
}

} // namespace
