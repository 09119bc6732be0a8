/*
 * Translates material, light and fog records into fixed-function OpenGL state, clamping most
 * values to the ranges OpenGL accepts. A light is given in two parts: its parameters do not depend
 * on any matrix, while its placement is transformed by the modelview matrix current at the call.
 * The fog mode is decoded in one place, so asking whether a formula exists and applying it cannot
 * disagree.
 */
#include "Lighting.h"

#include <algorithm>
#include <cmath>

#include "GlApi.h"

namespace vodu {

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;

// The lowest set bit wins, so mode 3 gives GL_LINEAR; 0 stands for no formula.
GLenum FogFormula(uint32_t mode)
{
    if (mode & 1)
        return GL_LINEAR;
    if (mode & 2)
        return GL_EXP;
    if (mode & 4)
        return GL_EXP2;
    return 0;
}

// OpenGL has a hard cone edge and a cos^e falloff where the record has an
// inner and an outer cone: the exponent puts half the intensity midway
// between the two edges.
float SpotExponent(float inner, float outer)
{
    // Written as a negation so that a NaN angle also ends here, with no falloff.
    if (!(inner < outer))
        return 0;
    // Both are whole cone angles, so the half angle midway between the edges is (inner / 2 + outer
    // / 2) / 2.
    const float middle = std::cos((inner + outer) / 4);
    if (!(middle > 0 && middle < 1))
        return 0;
    // Solves cos(middle)^e = 0.5 for e: inner 0.5 and outer 1.0 give cos(0.375), about 0.93, and
    // an exponent of about 9.6. OpenGL accepts at most 128, which very narrow cones would exceed.
    return std::min(128.0f, std::log(0.5f) / std::log(middle));
}

} // namespace

void ColorToFloats(uint32_t argb, float out[4])
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

void ApplyMaterial(const Material& material, bool specular)
{
    float c[4];
    ColorToFloats(material.ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    ColorToFloats(material.diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    ColorToFloats(specular ? material.specular : 0u, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    ColorToFloats(material.emission, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    // OpenGL refuses a shininess outside 0 to 128 and would keep the previous one.
    const float shininess = std::isfinite(material.shininess) ? material.shininess : 0.0f;
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::max(0.0f, std::min(128.0f, shininess)));
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
}

void ApplyLightParameters(int index, const Light& light)
{
    const GLenum id = GL_LIGHT0 + index;
    float c[4];
    ColorToFloats(light.ambient, c);
    glLightfv(id, GL_AMBIENT, c);
    ColorToFloats(light.diffuse, c);
    glLightfv(id, GL_DIFFUSE, c);
    ColorToFloats(light.specular, c);
    glLightfv(id, GL_SPECULAR, c);

    float a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = std::isfinite(light.attenuation[i]) ? std::max(0.0f, light.attenuation[i]) : 0.0f;
    if (a[0] == 0 && a[1] == 0 && a[2] == 0)
        a[0] = 1; // no attenuation at all would divide by zero
    glLightf(id, GL_CONSTANT_ATTENUATION, a[0]);
    glLightf(id, GL_LINEAR_ATTENUATION, a[1]);
    glLightf(id, GL_QUADRATIC_ATTENUATION, a[2]);

    if (light.type == 1) {
        const float outer = std::isfinite(light.outerAngle) ? light.outerAngle : 0.0f;
        // An outer angle of 1 radian becomes a cutoff of about 28.6 degrees; apart from the
        // special 180, OpenGL takes only 0 to 90.
        glLightf(id, GL_SPOT_CUTOFF, std::max(0.0f, std::min(90.0f, outer / 2 * kDegreesPerRadian)));
        glLightf(id, GL_SPOT_EXPONENT, SpotExponent(light.innerAngle, outer));
    } else {
        // 180 means no cone; it has to be set because the slot may have held a spot before.
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
    }
}

void ApplyLightPlacement(int index, const Light& light)
{
    const GLenum id = GL_LIGHT0 + index;
    if (light.type == 2) {
        // OpenGL wants the direction towards the light.
        const float towards[4] = {-light.direction[0], -light.direction[1], -light.direction[2], 0};
        // The fourth component 0 makes the light directional; the 1 used below makes it
        // positional.
        glLightfv(id, GL_POSITION, towards);
        return;
    }
    const float position[4] = {light.position[0], light.position[1], light.position[2], 1};
    glLightfv(id, GL_POSITION, position);
    if (light.type == 1)
        glLightfv(id, GL_SPOT_DIRECTION, light.direction);
}

bool FogHasFormula(uint32_t mode)
{
    return FogFormula(mode) != 0;
}

bool ApplyFog(const Fog& fog)
{
    const GLenum formula = FogFormula(fog.mode);
    // Leaves before any OpenGL call, so the fog parameters already set stay as they were.
    if (formula == 0)
        return false;
    glFogi(GL_FOG_MODE, static_cast<GLint>(formula));
    glFogf(GL_FOG_START, fog.params[0]);
    glFogf(GL_FOG_END, fog.params[1]);
    glFogf(GL_FOG_DENSITY, std::max(0.0f, fog.params[2]));
    float c[4];
    ColorToFloats(fog.color, c);
    glFogfv(GL_FOG_COLOR, c);
    glHint(GL_FOG_HINT, (fog.mode & 8) ? GL_NICEST : GL_FASTEST);
    return true;
}

} // namespace vodu
