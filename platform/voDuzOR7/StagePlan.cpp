#include "StagePlan.h"

#include "Codes.h"
#include "Combiner.h"
#include "ShaderGl.h"

namespace vodu {

namespace {

TextureGl* Owned(Texture* texture, const ResourceRegistry* owner)
{
    TextureGl* gl = dynamic_cast<TextureGl*>(texture);
    return gl && gl->Owner() == owner ? gl : nullptr;
}

Sampler SamplerFor(const StageCodes& codes)
{
    Sampler s = kDefaultSampler;
    // The shader only stores valid codes, so these cannot fail.
    AddressMode(codes.addressU, s.wrapS);
    AddressMode(codes.addressV, s.wrapT);
    MinFilter(codes.minFilter, codes.mipFilter, s.minFilter);
    MagFilter(codes.magFilter, s.magFilter);
    return s;
}

} // namespace

StagePlan MakeStagePlan(const ShaderGl* shader, TextureGl* const textures[], const GLint texGen[],
                        const ResourceRegistry* owner, int maxUnits)
{
    StagePlan plan;
    for (int s = 0; s < maxUnits && s < kMaxUnits; ++s) {
        const StageCodes codes = shader ? shader->Stage(s) : DefaultStage(s);
        if (codes.colorOp == 0)
            break;
        UnitPlan& unit = plan.unit[s];
        // A shader's stage draws with its own texture or none; the device's
        // stage textures serve drawing without a shader. Falling back to them
        // would paint whatever was set last (a font's atlas) on an untextured
        // shader.
        unit.texture = shader ? Owned(codes.texture, owner) : textures[s];
        unit.sampler = shader ? SamplerFor(codes) : kDefaultSampler;
        unit.env = CombineFor(codes.colorOp, codes.colorArg1, codes.colorArg2, codes.alphaOp, codes.alphaArg1,
                              codes.alphaArg2, s == 0);
        unit.texGen = texGen[s];
        plan.units = s + 1;
    }
    if (shader && shader->HasBlendFactors()) {
        plan.ownBlend = BlendFactor(static_cast<uint32_t>(shader->BlendSource()), plan.blendSource) &&
                        BlendFactor(static_cast<uint32_t>(shader->BlendDest()), plan.blendDest);
    }
    return plan;
}

void ApplyStagePlan(GlState& gl, const StagePlan& plan, GLuint whiteTexture, int maxUnits)
{
    for (int u = 0; u < plan.units; ++u) {
        const UnitPlan& unit = plan.unit[u];
        if (unit.texture)
            unit.texture->Use(gl, u, unit.sampler);
        else
            gl.BindTexture(u, whiteTexture);
        gl.EnableTexture(u, true);
        gl.SetTexEnv(u, unit.env);
        gl.TexGen(u, unit.texGen);
    }
    for (int u = plan.units; u < maxUnits; ++u)
        gl.EnableTexture(u, false);
}

} // namespace vodu
