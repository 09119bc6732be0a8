/*
 * Both effects shift and blur a copy of the shape's mask, then paint through it.
 */
#include "art/Effects.h"

namespace art {

void DropShadow(Canvas& canvas, const Mask& shape, const Rgba& color, float sigma, int dx, int dy)
{
    Mask shadow = shape.Shifted(dx, dy);
    shadow.Blur(sigma);
    canvas.Fill(shadow, color);
}

void InnerShadow(Canvas& canvas, const Mask& shape, const Rgba& color, float sigma, int dx, int dy)
{
    Mask inside = shape.Shifted(dx, dy);
    inside.Blur(sigma);
    Mask spill = shape;
    // Multiplying the shape by one minus the blurred copy leaves nothing outside it.
    spill.Subtract(inside);
    canvas.Fill(spill, color);
}

} // namespace art
