// One corner of the textured, tinted quads the image and text objects draw:
// the device's vertex format 0x101, 24 bytes.
#pragma once

#include <cstdint>

#include "Device3D.h"

namespace plenor {

struct QuadVertex {
    float x, y, z;
    uint32_t color; // ARGB
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24, "the device reads 24-byte vertices of format 0x101");

inline void SetQuadColor(QuadVertex (&quad)[4], uint32_t argb)
{
    for (QuadVertex& vertex : quad)
        vertex.color = argb;
}

constexpr uint32_t kColorTexturedFormat = kVertexColor | kVertexUv;

} // namespace plenor
