// Soft light effects built from a shape's coverage: shadows and glows under
// it, shading inside its edges. They give flat shapes depth, which is most of
// what makes a generated picture look modelled rather than cut out.
#pragma once

#include "art/Canvas.h"

namespace art {

// Paints the shape blurred by sigma and moved by (dx, dy) in the colour: a
// drop shadow, or with no offset a glow. Draw the shape itself afterwards.
void DropShadow(Canvas& canvas, const Mask& shape, const Rgba& color, float sigma, int dx = 0, int dy = 0);

// Paints inside the shape where its outside, blurred and moved by (dx, dy),
// spills in: shading along the edges the offset points away from, as if the
// shape were sunken (dark colour) or lit from that side (light colour).
// Beyond the canvas counts as outside, so keep shapes off its edges.
void InnerShadow(Canvas& canvas, const Mask& shape, const Rgba& color, float sigma, int dx, int dy);

} // namespace art
