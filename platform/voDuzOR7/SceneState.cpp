/*
 * Collects the scene's render state on the CPU and sends it to OpenGL when Apply is called before
 * drawing. Setters check their input, store it and raise bits in dirty_; Apply sends the groups
 * whose bits are set and then clears them. The order inside Apply matters: lights are placed under
 * the view matrix before the world matrix is multiplied in, and colour tracking is settled before
 * the material is sent. Lights also have masks of their own, so a slot changed while off is sent
 * once it is on.
 */
#include "SceneState.h"

#include <cstring>

#include "Codes.h"
#include "Lighting.h"
#include "StagePlan.h"

namespace vodu {

namespace {

constexpr uint32_t kKnownCaps = (1u << kCapCulling) | (1u << kCapBlending) | (1u << kCapDepthTest) |
                                (1u << kCapSpecular) | (1u << kCapNormalize) | (1u << kCapLighting) |
                                (1u << kCapSmoothShading) | (1u << kCapFog);

// A white directional light shining along +z, with constant attenuation 1.
Light DefaultLight()
{
    Light light{};
    light.type = kLightDirectional;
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

bool SceneState::Enable(int capability, bool on)
{
    // The range is checked first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined.
    if (capability < 0 || capability > 31 || !((kKnownCaps >> capability) & 1))
        return false;
    const uint32_t bit = 1u << capability;
    const uint32_t caps = on ? caps_ | bit : caps_ & ~bit;
    if (caps == caps_)
        return true;
    caps_ = caps;
    dirty_ |= kSwitches;
    // The specular switch also decides which highlight colour ApplyMaterial sends, so the material
    // has to go again.
    if (capability == kCapSpecular)
        dirty_ |= kMaterial;
    return true;
}

bool SceneState::KnownState(int state)
{
    switch (state) {
    case kStateCullMode:
    case kStateBlendSource:
    case kStateBlendDest:
    case kStateDepthCompare:
    case kStateDepthWrite:
    case kStateAmbient:
    case kStateFillMode:
        return true;
    default:
        return false;
    }
}

bool SceneState::SetRenderState(int state, uint32_t value)
{
    GLenum e;
    switch (state) {
    case kStateCullMode:
        if (value > kCullClockwise)
            return false;
        cullMode_ = value;
        break;
    case kStateBlendSource:
        // A value without an OpenGL factor is refused before anything is stored, so the old factor
        // stays in force.
        if (!BlendFactor(value, e))
            return false;
        blendSource_ = e;
        break;
    case kStateBlendDest:
        if (!BlendFactor(value, e))
            return false;
        blendDest_ = e;
        break;
    case kStateDepthCompare:
        if (!DepthFunction(value, e))
            return false;
        depthFunc_ = e;
        break;
    case kStateDepthWrite:
        if (value > kDepthWriteOn)
            return false;
        depthWrite_ = value == kDepthWriteOn;
        break;
    case kStateAmbient:
        ambient_ = value;
        // Ambient light is sent by ApplyLights, not ApplySwitches, hence its own dirty bit and the
        // early return.
        dirty_ |= kLightParameters;
        return true;
    case kStateFillMode:
        if (value > kFillPoints)
            return false;
        {
            // Indexed by the value just checked, so 0 draws lines, 1 filled and 2 points.
            static const GLenum kModes[] = {GL_LINE, GL_FILL, GL_POINT};
            fillMode_ = kModes[value];
        }
        break;
    default:
        return false;
    }
    dirty_ |= kSwitches;
    return true;
}

bool SceneState::SetTransform(int which, const float* matrix)
{
    if (which != kWorldTransform && which != kViewTransform)
        return false;
    // A null matrix for a known transform counts as success and changes nothing.
    if (!matrix)
        return true;
    Matrix& target = which == kWorldTransform ? world_ : view_;
    std::memcpy(target.m, matrix, sizeof target.m);
    // Lights are placed through the view matrix alone, so a new view moves them in eye space while
    // a new world matrix does not.
    dirty_ |= which == kWorldTransform ? kModelview : kModelview | kLightPlacement;
    return true;
}

bool SceneState::ResetTransform(int which)
{
    const Matrix identity = IdentityMatrix();
    return SetTransform(which, identity.m);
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
    // Remembered per slot, because ApplyLights skips lights that are off and dirty_ is cleared
    // regardless.
    lightsChanged_ |= 1u << index;
    dirty_ |= kLightParameters | kLightPlacement;
}

void SceneState::EnableLight(int index, bool on)
{
    if (index < 0 || index >= 8)
        return;
    lightsOn_ = on ? lightsOn_ | (1u << index) : lightsOn_ & ~(1u << index);
    // Placement is sent only for lights that are on, so one switched on now may still have an
    // outdated position in OpenGL.
    dirty_ |= kLightParameters | kLightPlacement;
}

void SceneState::SetFog(const Fog& fog)
{
    fog_ = fog;
    // The switches go again too, since fog is enabled only when its mode has a formula.
    dirty_ |= kFog | kSwitches;
}

void SceneState::ApplySwitches(GlState& gl)
{
    gl.SetCap(GlState::kCull, On(kCapCulling) && cullMode_ != 0);
    // Front faces are clockwise on screen (set once at creation), so the
    // usual back faces are OpenGL's back faces.
    gl.CullFace(cullMode_ == kCullClockwise ? GL_FRONT : GL_BACK);
    gl.SetCap(GlState::kBlend, On(kCapBlending));
    gl.SetCap(GlState::kDepthTest, On(kCapDepthTest));
    gl.DepthFunc(depthFunc_);
    gl.DepthMask(depthWrite_);
    gl.SetCap(GlState::kNormalize, On(kCapNormalize));
    gl.SetCap(GlState::kLighting, On(kCapLighting));
    gl.ShadeModel(On(kCapSmoothShading) ? GL_SMOOTH : GL_FLAT);
    gl.SetCap(GlState::kFog, On(kCapFog) && FogHasFormula(fog_.mode));
    gl.PolygonMode(fillMode_);
    gl.SetCap(GlState::kAlphaTest, false);
    gl.SetCap(GlState::kScissor, false);
}

void SceneState::ApplyModelview(GlState& gl)
{
    gl.MatrixMode(GL_MODELVIEW);
    // OpenGL transforms a light's position by the modelview matrix at the moment of the call. Only
    // the view may be loaded at that point; with the world matrix already in, the lights would
    // move with the object.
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
        // Only differences reach OpenGL: with lights 0 and 2 wanted and 0 and 1 applied, light 2
        // is enabled, light 1 disabled and light 0 left alone.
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
    // Not tied to a dirty bit, because the stages passed in can bring their own blend factors from
    // one call to the next.
    if (On(kCapBlending)) {
        if (stages.ownBlend)
            gl.BlendFunc(stages.blendSource, stages.blendDest);
        else
            gl.BlendFunc(blendSource_, blendDest_);
    }
    if (dirty_ & kProjection) {
        gl.MatrixMode(GL_PROJECTION);
        glLoadMatrixf(GlProjection(projection_).m);
    }
    // A change of light placement alone also rebuilds the modelview, as the lights need the bare
    // view matrix loaded.
    if (dirty_ & (kModelview | kLightPlacement))
        ApplyModelview(gl);
    if (dirty_ & kLightParameters)
        ApplyLights();

    // A vertex colour, when there is one, is the diffuse material of lit
    // vertices. OpenGL overwrites the material while tracking, so the
    // material is given again when tracking stops.
    const bool track = On(kCapLighting) && (format & kVertexColor);
    // Has to stay ahead of the kMaterial test, so that the material marked here is sent in this
    // same call.
    if (track != colorMaterial_) {
        gl.SetCap(GlState::kColorMaterial, track);
        colorMaterial_ = track;
        if (!track)
            dirty_ |= kMaterial;
    }
    if (dirty_ & kMaterial)
        ApplyMaterial(material_, On(kCapSpecular));
    if (dirty_ & kFog)
        ApplyFog(fog_);
    dirty_ = 0;
}

} // namespace vodu
