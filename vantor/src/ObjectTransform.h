// The placement of a scene object: T(-pivot) R(rotation) T(pivot) S(scale)
// T(position). A point is turned about the pivot, then scaled about the
// origin, then moved by the position. Each argument may be null (identity).
#pragma once

#include "VectorMath.h"

namespace vantor {

Matrix4 MakeObjectTransform(const Vec3* position, const Vec3* pivot, const Quat* rotation, const Vec3* scale);
// a * b: applies a first, then b (row vectors).
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);

} // namespace vantor
