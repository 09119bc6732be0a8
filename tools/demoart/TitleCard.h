// The example's title card: a square picture (a texture's power-of-two size)
// with a framed, shaded panel and the title set on it.
#pragma once

#include "art/Canvas.h"
#include "art/Font.h"

namespace demoart {

constexpr int kTitleCardSide = 256;

art::Canvas DrawTitleCard(const art::Font& titleFont, const art::Font& subtitleFont);

} // namespace demoart
