// The picture that ripples behind the jukebox panel: sunlit water seen from
// below - teal near the surface deepening to night blue, light shafts, a net
// of caustics and a few drifting motes. The player sways its texture
// coordinates on a coarse grid, so the picture carries soft structure at
// about the grid's scale and nothing crisp or straight that would visibly
// break; detail fades out near the borders, which are sampled clamped.
#pragma once

#include "art/Canvas.h"

namespace fxart {

// Opaque, width x height; the drawing scales with the smaller side.
art::Canvas DrawLiquidBackground(int width, int height);

} // namespace fxart
