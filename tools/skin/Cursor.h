// The mouse pointer: a faceted gold arrow with a dark edge, its tip on the
// picture's top-left pixel (the hot spot), keyed out in magenta.
#pragma once

#include "skin/GlyphStrip.h"
#include "skin/Zoom.h"

namespace skin {

constexpr int kCursorSize = 24;

// kCursorSize pixels square at the zoom.
RgbaPicture DrawCursor(const Zoom& z);

} // namespace skin
