// The 3D drawing state callers set (switches, render states, transforms,
// material, lights, fog), kept as the device's codes and pushed to OpenGL
// right before a draw, only where something changed since the last push.
//
// Lights live in world space: their positions and directions are given to
// OpenGL under the view matrix (which OpenGL bakes into them), so they are
// placed again whenever the view or a light changes, never per draw.
//
// Defaults: every switch off except smooth shading; culling mode 1 (counter-
// clockwise faces) once culling is on, blend factors one/zero, depth
// comparison less-or-equal with depth writes on, no ambient light, solid
// fill, identity transforms, a white material, no fog formula.
#pragma once

#include <cstdint>

#include "Device3D.h"
#include "GlState.h"
#include "Transform.h"

namespace vodu {

struct StagePlan;

class SceneState {
public:
    enum Part : uint32_t {
        kSwitches = 1,
        kProjection = 2,
        kModelview = 4,
        kLightPlacement = 8,
        kLightParameters = 16,
        kMaterial = 32,
        kFog = 64,
        kEverything = 127,
    };

    SceneState();

    // Unknown codes and values are ignored: these answer false for them.
    bool Enable(int capability, bool on);
    static bool KnownState(int state);
    bool SetRenderState(int state, uint32_t value);
    bool SetTransform(int which, const float* matrix);
    bool ResetTransform(int which);
    void SetProjection(const Matrix& projection);
    void SetMaterial(const Material& material);
    void SetLight(int index, const Light& light);
    void EnableLight(int index, bool on);
    void SetFog(const Fog& fog);

    // Pushes what a draw of this vertex format depends on; the stage plan
    // may bring its own blend factors.
    void Apply(GlState& gl, uint32_t format, const StagePlan& stages);
    // Someone else changed these parts of OpenGL's state (pictures, clears).
    void Invalidate(uint32_t parts) { dirty_ |= parts; }

private:
    bool On(int capability) const { return (caps_ >> capability) & 1; }
    void ApplySwitches(GlState& gl);
    void ApplyModelview(GlState& gl);
    void ApplyLights();

    uint32_t caps_ = 1u << kCapSmoothShading;
    uint32_t cullMode_ = kCullCounterClockwise;
    GLenum blendSource_ = GL_ONE;
    GLenum blendDest_ = GL_ZERO;
    GLenum depthFunc_ = GL_LEQUAL;
    bool depthWrite_ = true;
    uint32_t ambient_ = 0;
    GLenum fillMode_ = GL_FILL;

    Matrix world_;
    Matrix view_;
    Matrix projection_;
    Material material_;
    Light lights_[8];
    uint32_t lightsOn_ = 0;
    uint32_t lightsChanged_ = 0xFF;
    uint32_t lightsOnApplied_ = 0;
    Fog fog_;
    bool colorMaterial_ = false;

    uint32_t dirty_ = kEverything;
};

} // namespace vodu
