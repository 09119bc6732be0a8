// The example's title card: a square picture (a texture's power-of-two size)
// with a framed, shaded panel and the title set on it.
#pragma once

#include "art/Canvas.h"
#include "art/Font.h"

namespace demoart {

constexpr int kTitleCardSide = 256;

// At a zoom above 1, the same card at that many times the side, drawn in
// finer detail for denser screens.
art::Canvas DrawTitleCard(const art::Font& titleFont, const art::Font& subtitleFont, int zoom = 1);

} // namespace demoart
