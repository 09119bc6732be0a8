// The device state every flat, screen-facing drawing starts from: the glass,
// the fade, the liquid and the bubbles of the jukebox, the hum, and the demo
// plug-in's images and texts all draw over whatever 3D came before, so none
// of them may test against, write to or be lit by the scene's depth and
// lights.
#pragma once

#include "Device3D.h"

inline void SetOverlay2DState(Device3D& device)
{
    device.Disable(kCapDepthTest);
    device.Disable(kCapLighting);
    device.SetRenderState(kStateDepthWrite, kDepthWriteOff);
}
