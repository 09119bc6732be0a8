// Colour for the invisible pixels of a picture with alpha. Linear filtering
// mixes a visible edge texel with its transparent neighbour; if that
// neighbour's colour is black the edge darkens into a grey fringe. Giving
// transparent pixels the colour of the nearest visible ones prevents that.
#pragma once

#include <cstdint>
#include <vector>

namespace fxart {

// rgba: width x height straight R, G, B, A bytes. Pixels with alpha 0 take
// the alpha-weighted mean colour of their visible neighbours, growing outward
// ring by ring for `rings` rings; alpha is never changed. Filtering reaches
// one texel; farther pixels keep their colour, so a player that draws the
// picture without blending still shows a plain dark square around it.
void BleedIntoTransparent(std::vector<uint8_t>& rgba, int width, int height, int rings);

} // namespace fxart
