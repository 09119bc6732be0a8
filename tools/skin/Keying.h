// Turning drawn pictures into colour-keyed ones: opaque pixels where the
// panel is, exactly the key colour elsewhere. Blending a soft edge towards
// the key would leave pink fringes on screen, so edges are blended towards a
// dark outline colour instead and the cut to the key is hard.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "art/Canvas.h"
#include "skin/GlyphStrip.h"

namespace skin {

// A pixel counts as the panel's from this much coverage on.
constexpr float kSolidCoverage = 0.3f;

// The picture, whose top-left corner sits at (x0, y0) on the screen, keyed
// by the screen-sized coverage mask; a picture drawn finer takes the screen
// and mask at its own zoom. Alpha is 255 everywhere, the key's pixels
// included; only their colour marks them. Dithering follows screen
// positions, so pieces cut out of the screen match each other exactly.
RgbaPicture KeyOut(const art::Canvas& picture, int x0, int y0, const art::Mask& shape);

// Pixels drawn as if pink: close to the key without being it.
bool IsNearKey(const uint8_t* rgb);
// Exactly the key colour: a pixel the player does not draw.
bool IsKey(const uint8_t* rgb);

// A picture drawn k times finer than `one` keeps its key where it is beyond
// doubt: where a pixel of `one` and its eight neighbours are all the key,
// the pixel's k x k block is all the key, and where they are all drawn, the
// block holds no key. Along the edge the finer picture follows the outline
// at its own resolution, so a block there may go either way; and pixels on
// the picture's border, whose neighbours are partly unknown, are not judged.
struct KeyBreak {
    int x = 0, y = 0;   // the pixel of `one` whose block breaks the key
    bool drawn = false; // true: drawn there at 1 x, yet its block has the key
};
// The first break in reading order; nothing when there is none. The pictures
// must be of sizes in proportion k.
std::optional<KeyBreak> FindKeyBreak(const RgbaPicture& one, const RgbaPicture& finer, int k);

} // namespace skin
