// The picture shown centred on the black screen while the program starts: a
// bevelled night-blue plaque carrying the emblem, the name and a "loading"
// line, glowing softly out into the black around it.
#pragma once

#include "art/Canvas.h"
#include "base/Fonts.h"

namespace base {

constexpr int kLoadingWidth = 400;
constexpr int kLoadingHeight = 200;

// Opaque; its outermost pixels are pure black so it has no visible border.
// At a zoom above 1, the same picture at that many times the size, drawn in
// finer detail for denser screens.
art::Canvas DrawLoadingPicture(const Fonts& fonts, int zoom = 1);

} // namespace base
