// Turning drawn pictures into colour-keyed ones: opaque pixels where the
// panel is, exactly the key colour elsewhere. Blending a soft edge towards
// the key would leave pink fringes on screen, so edges are blended towards a
// dark outline colour instead and the cut to the key is hard.
#pragma once

#include <cstdint>
#include <vector>

#include "art/Canvas.h"
#include "skin/GlyphStrip.h"

namespace skin {

// A pixel counts as the panel's from this much coverage on.
constexpr float kSolidCoverage = 0.3f;

// The picture, whose top-left corner sits at (x0, y0) on the screen, keyed
// by the screen-sized coverage mask. Alpha is 255 everywhere, the key's
// pixels included; only their colour marks them. Dithering follows screen
// positions, so pieces cut out of the screen match each other exactly.
RgbaPicture KeyOut(const art::Canvas& picture, int x0, int y0, const art::Mask& shape);

// Pixels drawn as if pink: close to the key without being it.
bool IsNearKey(const uint8_t* rgb);

} // namespace skin
