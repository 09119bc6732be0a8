// What the texture units do for the next draws, worked out from the texture
// shader (or the plain default) only when something it depends on changed,
// and then pushed through the state cache.
//
// A stage's texture is the shader's for that stage, else the one given to
// the device with SetTexture, else none; a stage without a texture reads its
// texture argument as opaque white, so "texture times diffuse" is just the
// diffuse colour. Stages run from 0 up to the first whose colour operation
// is 0 (disable).
#pragma once

#include <cstdint>

#include "GlState.h"
#include "TextureGl.h"

namespace vodu {

class ShaderGl;

struct UnitPlan {
    TextureGl* texture; // null: the white texture
    Sampler sampler;
    TexEnv env;
    GLint texGen; // 0: the vertex's (u, v)
};

struct StagePlan {
    int units = 0;
    UnitPlan unit[kMaxUnits];
    bool ownBlend = false; // the shader's blend factors replace the device's
    GLenum blendSource = GL_ONE;
    GLenum blendDest = GL_ZERO;

    // Units reading the vertex's (u, v), one bit each.
    uint32_t UvUnits() const { return (1u << units) - 1; }
};

// textures[] are the device's own (already checked to belong to owner);
// the shader's textures are used only when they belong to owner too.
StagePlan MakeStagePlan(const ShaderGl* shader, TextureGl* const textures[], const GLint texGen[],
                        const ResourceRegistry* owner, int maxUnits);
void ApplyStagePlan(GlState& gl, const StagePlan& plan, GLuint whiteTexture, int maxUnits);

} // namespace vodu
