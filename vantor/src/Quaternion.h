// Quaternion operations of the rotation tracks (also used by the scene
// format's rotation keys). Quaternions are (x, y, z, w).
#pragma once

#include "VectorMath.h"

namespace vantor {

// Rotation by angle (radians) about axis, which need not be unit length.
// A zero axis gives the identity.
Quat QuatFromAxisAngle(float angle, const Vec3& axis);
// Hamilton product: a * b.
Quat QuatMultiply(const Quat& a, const Quat& b);
// Exponential of a pure quaternion (w ignored).
Quat QuatExp(const Quat& v);
// Logarithm of a^-1 * b as a pure quaternion. Its angle is atan2(|v|, |a|^2)
// with v the vector part of a^-1 * b (close to, not exactly, the half angle
// for unit quaternions), which the rotation keys' tangents are built on.
Quat QuatLnDiff(const Quat& a, const Quat& b);
// Spherical interpolation from a to b; b is never flipped to the shorter arc.
Quat QuatSlerp(const Quat& a, const Quat& b, float t);

// The angle part of a slerp, which depends only on the two ends' dot product.
// A track playing forwards interpolates between the same two keys for many
// frames, so it keeps one of these per key pair and skips the acos and sin.
struct SlerpAngle {
    float cosine = 2.0f; // the dot product these weights belong to; 2 matches none
    float omega = 0.0f;
    float sinOmega = 1.0f;
    int method = 0; // 0 spherical, 1 linear (tiny angle), 2 opposite ends
};

// QuatSlerp with the angle taken from, or computed into, the memo: the same
// result as QuatSlerp for the same inputs.
Quat QuatSlerp(const Quat& a, const Quat& b, float t, SlerpAngle& memo);
float QuatDot(const Quat& a, const Quat& b);
// Rotation matrix of a unit quaternion (row vectors, left-handed).
Matrix4 QuatToMatrix(const Quat& q);

} // namespace vantor
