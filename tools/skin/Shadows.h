// Shadows and glows as art::DropShadow and art::InnerShadow paint them, pixel
// for pixel, worked out only round the shape rather than over the whole
// canvas: the skin casts many small shadows on a screen-sized panel, and at
// the finer zooms blurring all of it for each one would take most of the time.
#pragma once

#include "art/Canvas.h"

namespace skin {

void DropShadowAround(art::Canvas& canvas, const art::Mask& shape, const art::Rgba& color, float sigma, int dx = 0,
                      int dy = 0);
void InnerShadowAround(art::Canvas& canvas, const art::Mask& shape, const art::Rgba& color, float sigma, int dx,
                       int dy);

} // namespace skin
