// The glass highlights the player lays over the panel with alpha blending:
// reflections of a light from the upper left on the head's crystal and on the
// information screen. Each is painted in the shape of the glass it lies on,
// through the same screen rectangle the player stretches it onto, and is
// clear everywhere else.
#pragma once

#include "skin/GlyphStrip.h"
#include "skin/Zoom.h"

namespace skin {

constexpr int kGlass1W = 256, kGlass1H = 256;
constexpr int kGlass2W = 256, kGlass2H = 128;

// Straight RGBA; one pale colour throughout, only the alpha varies, so
// filtering as it is stretched cannot darken its edges. The sizes above
// times the zoom.
RgbaPicture DrawHeadGlass(const Zoom& z);
RgbaPicture DrawScreenGlass(const Zoom& z);

} // namespace skin
