// Drawing a 2D picture unscaled at a pixel position of the 640 x 480 frame
// (top-left origin, y down), whatever 3D state callers left behind: it sets
// every switch it depends on through the state cache and uses identity
// matrices with the corners given directly in clip space. One texel lands on
// one pixel: the quad's edges sit on pixel edges and the texture is sampled
// without filtering. Only the picture's solid and cut-out parts are drawn
// (KeyCoverage), the solid ones without the alpha test, each kind in one
// draw. The caller tells the 3D state what was touched.
#pragma once

#include <vector>

#include "GlApi.h"
#include "Letterbox.h"

namespace vodu {

class GlState;
class KeyCoverage;

class ImageDrawer {
public:
    // matricesReady: the identity matrices are still loaded from the last
    // picture (no 3D draw since).
    // frame: the bound target's whole size, which the 640 x 480 design fills.
    void Draw(GlState& gl, GLuint texture, const KeyCoverage& coverage, int x, int y, int width, int height,
              bool matricesReady, int maxUnits, const PixelRect& frame);

private:
    void SetUp(GlState& gl, GLuint texture, bool matricesReady, int maxUnits);
    void DrawRects(GlState& gl, const std::vector<PixelRect>& rects, int x, int y, int width, int height,
                   int maxUnits);

    // Position (x, y, z) and (u, v) per corner, the device's format 0x100,
    // six corners (two triangles) a rectangle. Kept in a member so that the
    // array pointers stay set from one picture to the next.
    std::vector<float> corners_;
};

} // namespace vodu
