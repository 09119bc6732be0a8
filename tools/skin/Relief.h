// Light and shade on raised and sunken parts, worked out from the distance to
// their edge: the slope along the edge faces the light (from the upper left)
// or turns away from it, and is tinted in proportion. This is what turns flat
// shapes into bevelled metal and recessed glass.
#pragma once

#include "art/Canvas.h"
#include "skin/DistanceField.h"

namespace skin {

// The slope is `width` pixels wide, steepest at the edge. Raised parts
// (height > 0) catch the light on their upper left edges; sunken ones
// (height < 0) on their lower right. `height` scales the strength.
void Emboss(art::Canvas& canvas, const DistanceField& shape, float width, float height, const art::Rgba& light,
            const art::Rgba& shadow);

} // namespace skin
