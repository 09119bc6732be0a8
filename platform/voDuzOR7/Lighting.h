// Material, light and fog records as fixed-function OpenGL calls. Colours
// arrive as 0xAARRGGBB and angles in radians (a spot's angles are whole cone
// angles, OpenGL wants the half angle in degrees).
#pragma once

#include <cstdint>

#include "Device3D.h"

namespace vodu {

void ColorToFloats(uint32_t argb, float out[4]);

// specular false leaves highlights out (capability 7 off).
void ApplyMaterial(const Material& material, bool specular);
// Colours, attenuation and cone of light slot index.
void ApplyLightParameters(int index, const Light& light);
// Position and direction, taken through the modelview matrix current now.
void ApplyLightPlacement(int index, const Light& light);
// False when the mode names no fog formula (fog then stays off).
bool ApplyFog(const Fog& fog);
// Which formula a fog mode asks for, if any.
bool FogHasFormula(uint32_t mode);

} // namespace vodu
