// The still background shown behind the panel when the animated effects are
// off: deep water lit from above, with the net of light a wavy surface
// throws, fading into night below.
#pragma once

#include "skin/GlyphStrip.h"
#include "skin/Zoom.h"

namespace skin {

// kScreenW x kScreenH at the zoom, opaque.
RgbaPicture DrawBackdrop(const Zoom& z);

} // namespace skin
