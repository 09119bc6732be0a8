#include "ObjectTransform.h"

#include "Quaternion.h"

namespace vantor {

Matrix4 MakeObjectTransform(const Vec3* position, const Vec3* pivot, const Quat* rotation, const Vec3* scale)
{
    // T(-pivot) R T(pivot) S T(position) multiplied out: the upper 3 x 3 is R
    // with its columns scaled, and a point p lands at
    // ((p - pivot) R + pivot) * scale + position, so the fourth row is that
    // expression for p = 0. Building it directly keeps the per-frame cost of
    // every placed object at a few dozen multiplications.
    Matrix4 result = rotation ? QuatToMatrix(*rotation) : Matrix4{};
    float* m = result.m;
    if (pivot) {
        const float c[3] = {pivot->x, pivot->y, pivot->z};
        for (int j = 0; j < 3; ++j)
            m[12 + j] = c[j] - (c[0] * m[j] + c[1] * m[4 + j] + c[2] * m[8 + j]);
    }
    if (scale) {
        const float s[3] = {scale->x, scale->y, scale->z};
        for (int row = 0; row < 4; ++row)
            for (int j = 0; j < 3; ++j)
                m[row * 4 + j] *= s[j];
    }
    if (position) {
        m[12] += position->x;
        m[13] += position->y;
        m[14] += position->z;
    }
    return result;
}

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            result.m[i * 4 + j] = sum;
        }
    return result;
}

} // namespace vantor
