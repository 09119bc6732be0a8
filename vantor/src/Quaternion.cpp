/*
 * Builds, combines and interpolates rotations held as quaternions and turns them into matrices.
 * Degenerate input, such as a zero axis or nearly equal ends, takes its own branch instead of a
 * division by zero. Results are not renormalised, so unit length has to come from the input.
 */
#include "Quaternion.h"

#include <cmath>

namespace vantor {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Below this angle sin(t)/t is 1 to float precision.
constexpr float kExpEpsilon = 1.1920929e-5f;
constexpr float kSlerpEpsilon = 1.1920929e-7f;

} // namespace

Quat QuatFromAxisAngle(float angle, const Vec3& axis)
{
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A zero axis names no rotation; dividing by its length would fill the
    // track with NaN.
    if (length == 0.0f)
        return Quat{0.0f, 0.0f, 0.0f, 1.0f};
    // Dividing by the length normalises the axis: angle pi about (0, 0, 2) gives s = 0.5 and the
    // result (0, 0, 1, 0), up to rounding.
    const float s = std::sin(angle * 0.5f) / length;
    return Quat{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

Quat QuatMultiply(const Quat& a, const Quat& b)
{
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat QuatExp(const Quat& v)
{
    const float theta = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    Quat result{v.x, v.y, v.z, std::cos(theta)};
    // At or below the limit the vector part stays as it is; for a zero vector the quotient would
    // be 0 / 0.
    if (theta > kExpEpsilon) {
        const float k = std::sin(theta) / theta;
        result.x *= k;
        result.y *= k;
        result.z *= k;
    }
    return result;
}

Quat QuatLnDiff(const Quat& a, const Quat& b)
{
    const float nrm = QuatDot(a, a);
    // A zero quaternion has no inverse; its difference is taken as a full
    // turn about no axis rather than NaN.
    const Quat inv = nrm != 0.0f ? Quat{-a.x / nrm, -a.y / nrm, -a.z / nrm, a.w / nrm} : Quat{};
    const Quat r = QuatMultiply(inv, b);
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // From the identity to a quarter turn about z, s is 0.7071 and nrm 1, so theta is 0.6155, not
    // the half angle 0.7854. Equal ends give s = 0 and a zero result.
    float theta = nrm != 0.0f ? std::atan2(s, nrm) : 2.0f * kPi;
    if (s != 0.0f)
        theta /= s;
    return Quat{r.x * theta, r.y * theta, r.z * theta, 0.0f};
}

Quat QuatSlerp(const Quat& a, const Quat& b, float t)
{
    SlerpAngle memo;
    return QuatSlerp(a, b, t, memo);
}

Quat QuatSlerp(const Quat& a, const Quat& b, float t, SlerpAngle& memo)
{
    const float dot = QuatDot(a, b);
    if (dot != memo.cosine) {
        memo.cosine = dot;
        float c = dot;
        if (c + 1.0f > kSlerpEpsilon) {
            // Rounding can lift the dot of two unit quaternions just above 1, where acos returns
            // NaN; this brings it back to 1.
            if (std::fabs(c) > 1.0f)
                c /= std::fabs(c);
            memo.omega = std::acos(c);
            const float sinOmega = std::sin(memo.omega);
            memo.method = std::fabs(sinOmega) > kSlerpEpsilon ? 0 : 1;
            memo.sinOmega = sinOmega;
        } else {
            memo.method = 2;
        }
    }
    float k0;
    float k1;
    if (memo.method == 0) {
        // For a dot of 0 omega is pi / 2, so t = 0.5 weights both ends by 0.7071.
        k0 = std::sin((1.0f - t) * memo.omega) / memo.sinOmega;
        k1 = std::sin(t * memo.omega) / memo.sinOmega;
    } else if (memo.method == 1) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        k0 = std::sin((1.0f - t) * kPi * 0.5f);
        k1 = std::sin(t * kPi * 0.5f);
    }
    return Quat{k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

float QuatDot(const Quat& a, const Quat& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Matrix4 QuatToMatrix(const Quat& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    // The fourth row and column keep the identity values from Matrix4; the formulas below hold for
    // unit length only.
    Matrix4 result;
    float* m = result.m;
    m[0] = 1.0f - 2.0f * (yy + zz);
    m[1] = 2.0f * (xy + zw);
    m[2] = 2.0f * (xz - yw);
    m[4] = 2.0f * (xy - zw);
    m[5] = 1.0f - 2.0f * (xx + zz);
    m[6] = 2.0f * (yz + xw);
    m[8] = 2.0f * (xz + yw);
    m[9] = 2.0f * (yz - xw);
    m[10] = 1.0f - 2.0f * (xx + yy);
    return result;
}

} // namespace vantor
