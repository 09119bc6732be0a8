// The drawing space the image and text objects share: an orthographic view
// in which x runs from -1 at the left edge to 1 at the right edge and y keeps
// the screen's aspect (k = height / width at the top, -k at the bottom),
// drawn over everything without lighting or depth test, and the state the
// rest of the frame expects back afterwards.
#pragma once

#include "Device3D.h"

namespace plenor {

// Projection, view, switches and render states for an overlay draw.
void BeginOverlay(Device3D& device);
// Depth writing on, depth comparison less-or-equal, blending off.
void EndOverlay(Device3D& device);

} // namespace plenor
