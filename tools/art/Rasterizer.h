// Turns a path into a coverage mask. Each pixel row is sampled on 16
// sub-scanlines; along each one the covered spans are exact, so a vertical
// edge is measured exactly and a horizontal one to 1/16 of a pixel.
#pragma once

#include "art/Mask.h"
#include "art/Path.h"

namespace art {

enum class FillRule {
    kNonZero, // inside where the contours wind round a point at all
    kEvenOdd, // inside where a ray from the point crosses an odd number of edges
};

// The coverage of the path over a width x height grid; every contour counts
// as closed. Parts outside the grid are clipped.
Mask Rasterize(const Path& path, int width, int height, FillRule rule = FillRule::kNonZero);

} // namespace art
