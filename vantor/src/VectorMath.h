// Small value types of the demo library: 3- and 4-float vectors, quaternions
// (x, y, z, w; w the scalar part) and 4 x 4 row-major matrices used with row
// vectors, as the device takes them.
#pragma once

namespace vantor {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

using Quat = Vec4;

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace vantor
