/*
 * Describes one interleaved vertex layout to OpenGL's fixed-function arrays, and returns early
 * when GlState answers that the same source is already set.
 */
#include "VertexArrays.h"

#include "Codes.h"
#include "Device3D.h"
#include "GlState.h"

namespace vodu {

namespace {

const void* At(uintptr_t base, uint32_t offset)
{
    return reinterpret_cast<const void*>(base + offset);
}

} // namespace

void BindVertexArrays(GlState& gl, GLuint buffer, uintptr_t base, uint32_t format, uint32_t uvUnits, int maxUnits)
{
    // Cleared before the comparison, so that a format without (u, v) matches the recorded source
    // whatever units the caller asked for.
    if (!(format & kVertexUv))
        uvUnits = 0;
    if (gl.SameArraySource(buffer, base, format, uvUnits))
        return;
    // The pointer calls take their addresses relative to the buffer bound at that moment, so it is
    // bound first.
    gl.BindArrayBuffer(buffer);
    const GLsizei stride = static_cast<GLsizei>(VertexSize(format));
    uint32_t offset = 0;
    gl.ClientArray(GlState::kVertexArray, true);
    glVertexPointer(3, GL_FLOAT, stride, At(base, offset));
    offset += 12;
    gl.ClientArray(GlState::kNormalArray, (format & kVertexNormal) != 0);
    if (format & kVertexNormal) {
        glNormalPointer(GL_FLOAT, stride, At(base, offset));
        offset += 12;
    }
    gl.ClientArray(GlState::kColorArray, (format & kVertexColor) != 0);
    if (format & kVertexColor) {
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, At(base, offset));
        offset += 4;
    }
    // With normal and colour present, offset is now 12 + 12 + 4 = 28; it is not advanced, since
    // the units share one pair.
    for (int u = 0; u < maxUnits; ++u) {
        const bool on = (uvUnits >> u) & 1;
        gl.TexCoordArray(u, on);
        if (on) {
            gl.ClientUnit(u);
            glTexCoordPointer(2, GL_FLOAT, stride, At(base, offset));
        }
    }
    gl.SetArraySource(buffer, base, format, uvUnits);
}

} // namespace vodu
