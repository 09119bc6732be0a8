// Private helpers of the picture units: raw pixel loads and stores, clipping
// of a blit-like operation and the overlap test that decides whether a source
// must be copied aside before it is written over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Surface.h"

namespace reride {
namespace pixel {

// A pixel is a little-endian integer of 1..4 bytes; other sizes never reach
// here because every format is checked before pixels are allocated, but a
// hand-made Surface may carry anything, so they read as 0 and write nothing.
inline uint32_t Load(const uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1:
        return p[0];
    case 2:
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
    case 3:
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4); // the project only targets little-endian machines
        return v;
    }
    default:
        return 0;
    }
}

inline void Store(uint8_t* p, int bytes, uint32_t v)
{
    switch (bytes) {
    case 1:
        p[0] = static_cast<uint8_t>(v);
        break;
    case 2:
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        break;
    case 3:
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        break;
    case 4:
        std::memcpy(p, &v, 4);
        break;
    default:
        break;
    }
}

// The part of a src-sized rectangle placed at (x, y) that lands inside a
// destination of dw x dh: where it starts in both and how large it is.
struct Clip {
    int dx = 0, dy = 0; // first destination pixel
    int sx = 0, sy = 0; // first source pixel
    int width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

inline Clip ClipPlacement(int x, int y, int sw, int sh, int dw, int dh)
{
    Clip c;
    // 64-bit so that placements near INT_MAX cannot overflow.
    const int64_t x0 = x < 0 ? 0 : x;
    const int64_t y0 = y < 0 ? 0 : y;
    int64_t x1 = static_cast<int64_t>(x) + sw;
    int64_t y1 = static_cast<int64_t>(y) + sh;
    if (x1 > dw)
        x1 = dw;
    if (y1 > dh)
        y1 = dh;
    if (x1 <= x0 || y1 <= y0)
        return c;
    c.dx = static_cast<int>(x0);
    c.dy = static_cast<int>(y0);
    c.sx = static_cast<int>(x0 - x);
    c.sy = static_cast<int>(y0 - y);
    c.width = static_cast<int>(x1 - x0);
    c.height = static_cast<int>(y1 - y0);
    return c;
}

// Whether two blocks of rows (each from its first byte to the end of its last
// row) share memory: a surface blitted onto a view of itself must not read
// pixels it has already written.
inline bool BlocksOverlap(const uint8_t* a, int aPitch, int aRowBytes, const uint8_t* b, int bPitch, int bRowBytes,
                          int rows)
{
    if (rows <= 0)
        return false;
    const uintptr_t a0 = reinterpret_cast<uintptr_t>(a);
    const uintptr_t b0 = reinterpret_cast<uintptr_t>(b);
    const uintptr_t a1 = a0 + static_cast<uintptr_t>(static_cast<ptrdiff_t>(aPitch) * (rows - 1) + aRowBytes);
    const uintptr_t b1 = b0 + static_cast<uintptr_t>(static_cast<ptrdiff_t>(bPitch) * (rows - 1) + bRowBytes);
    return a0 < b1 && b0 < a1;
}

// Row conversions through 0xAARRGGBB, with direct paths for the layouts the
// codecs and the device use (defined in Surface.cpp).
void ToARGBRow(const uint8_t* src, const PixelFormat& format, int count, uint32_t* out);
void FromARGBRow(const uint32_t* in, int count, const PixelFormat& format, uint8_t* dst);

} // namespace pixel
} // namespace reride
