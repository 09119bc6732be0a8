// The device's numeric codes (the table at the top of Device3D.h) turned into
// OpenGL enumerants. Every function answers false for a code the table does
// not define, so that callers refuse it instead of passing it on.
#pragma once

#include <cstdint>

#include "Device3D.h"
#include "GlApi.h"

namespace vodu {

// The vertex format bits the device understands (Device3D.h).
bool ValidVertexFormat(uint32_t format);

bool PrimitiveMode(int type, GLenum& mode);
bool BlendFactor(uint32_t code, GLenum& factor);
bool DepthFunction(uint32_t code, GLenum& function);
bool AddressMode(int code, GLint& mode);
// Minification combines the texel filter with the mip filter (0: no mipmaps).
bool MinFilter(int filter, int mipFilter, GLint& mode);
bool MagFilter(int filter, GLint& mode);
// 0 in mode means "the vertex's (u, v)": every mode outside the four
// generated ones selects that, as the table says.
GLint TexGenMode(uint32_t code);

} // namespace vodu
