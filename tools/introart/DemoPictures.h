// The pictures of the intro and outro, drawn in the house palette with the
// disk's own emblem: the tile the "hum" object repeats over the screen, the
// emblem card the image object shows, and the label texture of the scene's
// disc.
//
// Each is drawn to the side it is given, its lines, blurs and shadows grown
// with it, so a picture at twice the side is the same one in finer detail:
// the variant the player shows on a screen of twice the density.
#pragma once

#include "art/Canvas.h"

namespace introart {

// A seamless square tile: a faint teal lattice with gold points where its
// lines cross, on black. The "hum" object adds it over the frame by its own
// colour, so black leaves the frame as it is and only the lines show.
art::Canvas DrawHumTile(int side);

// The emblem (the disc and the quill laid across it) with a soft teal glow,
// on transparent ground: square, a texture's power-of-two size.
art::Canvas DrawEmblemCard(int side);

// The scene disc's top face: the emblem's grooved disc filling the square,
// opaque, to be mapped onto the disc from above.
art::Canvas DrawDiscLabel(int side);

// Plain white, opaque: the picture of the quads tinted to one colour (the
// veils and flashes), so they never depend on an empty picture.
art::Canvas DrawWhite(int side);

// A band of dark glass: white whose opacity swells from nothing at the top
// and bottom edges to full in the middle, tinted by the image object. Laid
// behind texts over the busy scene, like the glass of the jukebox's displays.
art::Canvas DrawGlassBand(int side);

} // namespace introart
