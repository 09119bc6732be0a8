// Drawing a 2D picture unscaled at a pixel position of the 640 x 480 frame
// (top-left origin, y down), whatever 3D state callers left behind: it sets
// every switch it depends on through the state cache and uses identity
// matrices with the corners given directly in clip space. One texel lands on
// one pixel: the quad's edges sit on pixel edges and the texture is sampled
// without filtering. The caller tells the 3D state what was touched.
#pragma once

#include "GlApi.h"

namespace vodu {

class GlState;

class ImageDrawer {
public:
    // matricesReady: the identity matrices are still loaded from the last
    // picture (no 3D draw since).
    void Draw(GlState& gl, GLuint texture, bool keyed, int x, int y, int width, int height, bool matricesReady,
              int maxUnits);

private:
    // Position (x, y, z) and (u, v) per corner: the device's format 0x100.
    float corners_[4][5] = {};
};

} // namespace vodu
