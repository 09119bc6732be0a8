// An air bubble seen in water, as a small picture with real alpha: a clear,
// faintly tinted body, a bright Fresnel rim with thin-film colours, a crisp
// highlight upper left and a softer warm reflection lower right. The player
// stretches it over a quad with linear filtering and alpha blending.
#pragma once

#include "art/Canvas.h"

namespace fxart {

// A size x size picture. The disc is centred with radius BubbleRadius(size);
// everything outside it, and so the whole outermost pixel ring, is fully
// transparent, because filtering must never pull in a neighbouring texel.
// At a zoom above 1, the same bubble at that many times the size, drawn in
// finer detail for denser screens (its clear ring as many pixels wide).
art::Canvas DrawBubble(int size, int zoom = 1);

float BubbleRadius(int size);

} // namespace fxart
