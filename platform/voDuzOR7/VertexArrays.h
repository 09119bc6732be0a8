// Points OpenGL's vertex arrays at vertices of a device format: position,
// then normal, colour (bytes B, G, R, A: OpenGL's BGRA colour arrays) and one
// (u, v) pair, tightly packed. The same (u, v) feeds every unit in use.
#pragma once

#include <cstdint>

#include "GlApi.h"

namespace vodu {

class GlState;

// buffer 0: base is a client-memory address; otherwise an offset into the
// buffer object. Repeating the last call costs nothing.
void BindVertexArrays(GlState& gl, GLuint buffer, uintptr_t base, uint32_t format, uint32_t uvUnits, int maxUnits);

} // namespace vodu
