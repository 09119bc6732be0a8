// Outlines of paths drawn with a round pen: the area a line of some width
// sweeps along each contour, as a path to fill with the nonzero rule.
#pragma once

#include "art/Path.h"

namespace art {

enum class Cap {
    kButt,  // open contours stop square at their end points
    kRound, // open contours end in half discs
};

// Joins are always round. Closed contours have no ends and ignore the cap.
Path Stroke(const Path& path, float width, Cap cap = Cap::kRound);

} // namespace art
