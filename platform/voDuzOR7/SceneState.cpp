#include "SceneState.h"

#include <cstring>

#include "Codes.h"
#include "Lighting.h"
#include "StagePlan.h"

namespace vodu {

namespace {

constexpr uint32_t kKnownCaps = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) |
                                (1u << 11);

Light DefaultLight()
{
    Light light{};
    light.type = 2;
    light.diffuse = 0xFFFFFFFF;
    light.attenuation[0] = 1;
    light.direction[2] = 1;
    return light;
}

} // namespace

SceneState::SceneState()
    : world_(IdentityMatrix()), view_(IdentityMatrix()), projection_(IdentityMatrix()),
      material_{0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0}, fog_{0, 0, {0, 1, 1}}
{
    for (Light& light : lights_)
        light = DefaultLight();
}

void SceneState::Enable(int capability, bool on)
{
    if (capability < 0 || capability > 31 || !((kKnownCaps >> capability) & 1))
        return;
    const uint32_t bit = 1u << capability;
    const uint32_t caps = on ? caps_ | bit : caps_ & ~bit;
    if (caps == caps_)
        return;
    caps_ = caps;
    dirty_ |= kSwitches;
    if (capability == 7)
        dirty_ |= kMaterial;
}

void SceneState::SetRenderState(int state, uint32_t value)
{
    GLenum e;
    switch (state) {
    case 0:
        if (value <= 2)
            cullMode_ = value;
        break;
    case 1:
        if (BlendFactor(value, e))
            blendSource_ = e;
        break;
    case 2:
        if (BlendFactor(value, e))
            blendDest_ = e;
        break;
    case 3:
        if (DepthFunction(value, e))
            depthFunc_ = e;
        break;
    case 17:
        if (value <= 1)
            depthWrite_ = value == 1;
        break;
    case 19:
        ambient_ = value;
        dirty_ |= kLightParameters;
        return;
    case 20:
        if (value <= 2) {
            static const GLenum kModes[] = {GL_LINE, GL_FILL, GL_POINT};
            fillMode_ = kModes[value];
        }
        break;
    default:
        return;
    }
    dirty_ |= kSwitches;
}

void SceneState::SetTransform(int which, const float* matrix)
{
    if (!matrix || (which != 1 && which != 2))
        return;
    Matrix& target = which == 1 ? world_ : view_;
    std::memcpy(target.m, matrix, sizeof target.m);
    dirty_ |= which == 1 ? kModelview : kModelview | kLightPlacement;
}

void SceneState::ResetTransform(int which)
{
    const Matrix identity = IdentityMatrix();
    SetTransform(which, identity.m);
}

void SceneState::SetProjection(const Matrix& projection)
{
    projection_ = projection;
    dirty_ |= kProjection;
}

void SceneState::SetMaterial(const Material& material)
{
    if (std::memcmp(&material, &material_, sizeof material) == 0)
        return;
    material_ = material;
    dirty_ |= kMaterial;
}

void SceneState::SetLight(int index, const Light& light)
{
    if (index < 0 || index >= 8 || light.type < 0 || light.type > 2)
        return;
    lights_[index] = light;
    lightsChanged_ |= 1u << index;
    dirty_ |= kLightParameters | kLightPlacement;
}

void SceneState::EnableLight(int index, bool on)
{
    if (index < 0 || index >= 8)
        return;
    lightsOn_ = on ? lightsOn_ | (1u << index) : lightsOn_ & ~(1u << index);
    dirty_ |= kLightParameters | kLightPlacement;
}

void SceneState::SetFog(const Fog& fog)
{
    fog_ = fog;
    dirty_ |= kFog | kSwitches;
}

void SceneState::ApplySwitches(GlState& gl)
{
    gl.SetCap(GlState::kCull, On(0) && cullMode_ != 0);
    // Front faces are clockwise on screen (set once at creation), so the
    // usual back faces are OpenGL's back faces.
    gl.CullFace(cullMode_ == 2 ? GL_FRONT : GL_BACK);
    gl.SetCap(GlState::kBlend, On(2));
    gl.SetCap(GlState::kDepthTest, On(4));
    gl.DepthFunc(depthFunc_);
    gl.DepthMask(depthWrite_);
    gl.SetCap(GlState::kNormalize, On(8));
    gl.SetCap(GlState::kLighting, On(9));
    gl.ShadeModel(On(10) ? GL_SMOOTH : GL_FLAT);
    gl.SetCap(GlState::kFog, On(11) && FogHasFormula(fog_.mode));
    gl.PolygonMode(fillMode_);
    gl.SetCap(GlState::kAlphaTest, false);
    gl.SetCap(GlState::kScissor, false);
}

void SceneState::ApplyModelview(GlState& gl)
{
    gl.MatrixMode(GL_MODELVIEW);
    glLoadMatrixf(GlEye(view_).m);
    if (dirty_ & kLightPlacement) {
        for (int i = 0; i < 8; ++i)
            if ((lightsOn_ >> i) & 1)
                ApplyLightPlacement(i, lights_[i]);
    }
    glMultMatrixf(world_.m);
}

void SceneState::ApplyLights()
{
    float ambient[4];
    ColorToFloats(ambient_, ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    for (int i = 0; i < 8; ++i) {
        const uint32_t bit = 1u << i;
        if ((lightsOn_ & bit) && (lightsChanged_ & bit)) {
            ApplyLightParameters(i, lights_[i]);
            lightsChanged_ &= ~bit;
        }
        if ((lightsOn_ & bit) != (lightsOnApplied_ & bit)) {
            if (lightsOn_ & bit)
                glEnable(GL_LIGHT0 + i);
            else
                glDisable(GL_LIGHT0 + i);
        }
    }
    lightsOnApplied_ = lightsOn_;
}

void SceneState::Apply(GlState& gl, uint32_t format, const StagePlan& stages)
{
    if (dirty_ & kSwitches)
        ApplySwitches(gl);
    if (On(2)) {
        if (stages.ownBlend)
            gl.BlendFunc(stages.blendSource, stages.blendDest);
        else
            gl.BlendFunc(blendSource_, blendDest_);
    }
    if (dirty_ & kProjection) {
        gl.MatrixMode(GL_PROJECTION);
        glLoadMatrixf(GlProjection(projection_).m);
    }
    if (dirty_ & (kModelview | kLightPlacement))
        ApplyModelview(gl);
    if (dirty_ & kLightParameters)
        ApplyLights();

    // A vertex colour, when there is one, is the diffuse material of lit
    // vertices. OpenGL overwrites the material while tracking, so the
    // material is given again when tracking stops.
    const bool track = On(9) && (format & kFormatColor);
    if (track != colorMaterial_) {
        gl.SetCap(GlState::kColorMaterial, track);
        colorMaterial_ = track;
        if (!track)
            dirty_ |= kMaterial;
    }
    if (dirty_ & kMaterial)
        ApplyMaterial(material_, On(7));
    if (dirty_ & kFog)
        ApplyFog(fog_);
    dirty_ = 0;
}

} // namespace vodu
