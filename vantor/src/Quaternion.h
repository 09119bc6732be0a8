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
float QuatDot(const Quat& a, const Quat& b);
// Rotation matrix of a unit quaternion (row vectors, left-handed).
Matrix4 QuatToMatrix(const Quat& q);

} // namespace vantor
