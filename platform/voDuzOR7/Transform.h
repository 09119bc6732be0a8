// Matrices in the device's convention (4 x 4, row-major, used with row
// vectors, left-handed: the view looks along +z, depth 0 at the near plane)
// and the one place where that convention is turned into OpenGL's.
//
// The conversion: a row-major row-vector array read by glLoadMatrixf is the
// column-major column-vector matrix of the same transform, so matrices pass
// as they are except for two fix-ups. Eye space is mirrored in z (S) so that
// the fixed-function pipeline sees the right-handed eye space it assumes for
// lighting, sphere maps and fog (viewer at the origin looking along -z); the
// projection undoes the mirror, so clip space and therefore the on-screen
// winding are unchanged. Depth 0..1 becomes OpenGL's -1..1 (Z).
#pragma once

namespace vodu {

struct Matrix {
    float m[16];
};

Matrix IdentityMatrix();
// a applied first, then b (row vectors: a * b).
Matrix Multiply(const Matrix& a, const Matrix& b);

// False (and out unchanged) for a degenerate volume.
bool OrthoOffCenter(float left, float right, float top, float bottom, float nearZ, float farZ, Matrix& out);
bool PerspectiveFov(float fovY, float aspect, float nearZ, float farZ, Matrix& out);

// world * view * S: the OpenGL modelview; view * S alone places lights.
Matrix GlEye(const Matrix& m);
// S * projection * Z: the OpenGL projection.
Matrix GlProjection(const Matrix& projection);

} // namespace vodu
