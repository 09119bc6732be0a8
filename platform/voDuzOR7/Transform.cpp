/*
 * Builds and combines 4 x 4 matrices, then adapts them to OpenGL. The projection builders map
 * depth to 0..1, and GlProjection stretches that to -1..1. GlEye and GlProjection belong together,
 * because each negates z and the two negations cancel.
 */
#include "Transform.h"

#include <cmath>

namespace vodu {

Matrix IdentityMatrix()
{
    return Matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = sum;
        }
    return r;
}

bool OrthoOffCenter(float left, float right, float top, float bottom, float nearZ, float farZ, Matrix& out)
{
    // Written so that NaN fails too.
    if (!(std::fabs(right - left) > 0) || !(std::fabs(top - bottom) > 0) || !(std::fabs(farZ - nearZ) > 0))
        return false;
    // With left 0 and right 800, x = 400 gives 400 * 2 / 800 - 1 = 0, the middle; z = nearZ gives
    // 0 and z = farZ gives 1.
    out = Matrix{{2 / (right - left), 0, 0, 0,                                                     //
                  0, 2 / (top - bottom), 0, 0,                                                     //
                  0, 0, 1 / (farZ - nearZ), 0,                                                     //
                  (left + right) / (left - right), (top + bottom) / (bottom - top), nearZ / (nearZ - farZ), 1}};
    return true;
}

bool PerspectiveFov(float fovY, float aspect, float nearZ, float farZ, Matrix& out)
{
    const float kPi = 3.14159265f;
    if (!(fovY > 0 && fovY < kPi) || !(aspect > 0) || !(nearZ > 0) || !(farZ > nearZ) || !std::isfinite(farZ))
        return false;
    const float ys = 1 / std::tan(fovY / 2);
    const float xs = ys / aspect;
    // With nearZ 1 and farZ 101, q is 1.01: z = 1 gives 0, and z = 101 gives 102.01 - 1.01 = 101,
    // which divided by w = z = 101 is 1.
    const float q = farZ / (farZ - nearZ);
    out = Matrix{{xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -nearZ * q, 0}};
    return true;
}

Matrix GlEye(const Matrix& m)
{
    Matrix r = m;
    for (int i = 0; i < 4; ++i)
        r.m[i * 4 + 2] = -r.m[i * 4 + 2];
    return r;
}

Matrix GlProjection(const Matrix& projection)
{
    Matrix r = projection;
    // Row 2 multiplies the incoming z, so negating it takes back the mirror that GlEye put into
    // column 2.
    for (int j = 0; j < 4; ++j)
        r.m[2 * 4 + j] = -r.m[2 * 4 + j];
    // z' = 2z - w, row by row.
    for (int i = 0; i < 4; ++i)
        r.m[i * 4 + 2] = 2 * r.m[i * 4 + 2] - r.m[i * 4 + 3];
    return r;
}

} // namespace vodu
