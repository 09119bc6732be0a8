// Blending one surface onto another by alpha, with process-wide settings.
//
// SetAlphaFunc(source, dest) picks the factors, numbered like the device's
// blend factors: 0 zero, 1 one, 2 source colour, 3 one minus source colour,
// 4 source alpha, 5 one minus source alpha, 6 destination alpha, 7 one minus
// destination alpha, 8 destination colour, 9 one minus destination colour.
// "Source alpha" is the source pixel's alpha scaled by the constant alpha
// (SetConstantAlpha: the first value for source factors, the second for
// destination factors). Colour channels become src * F(source) + dest * F(dest);
// the alpha channel becomes a + dest alpha * F(dest) with a the scaled source
// alpha, so that blending onto a transparent picture keeps the glyph's coverage.
//   (4, 5) with constants (255, 255): a glyph laid over the picture by its own alpha.
//   (4, 0) with constants (a, a): the source written, scaled by a.
#pragma once

#include <cstdint>

#include "Surface.h"

namespace reride {

void SetConstantAlpha(uint8_t source, uint8_t dest);
void SetAlphaFunc(int source, int dest);
// Blends src onto dest with src's top-left corner at (x, y), clipped.
void AlphaBlend(int x, int y, Surface& dest, const Surface& src);

} // namespace reride
