// The surfaces the skin is built from, shared by the panel and its controls:
// gold trim, brushed night-blue metal, and the dark recessed glass of its
// displays. Keeping them in one place keeps every part of one make.
#pragma once

#include "art/Canvas.h"
#include "skin/Layout.h"
#include "skin/Zoom.h"

namespace skin {

// Gold lit from above: light at `top`, dark towards `bottom`.
art::Paint Gold(float top, float bottom);

art::Path RoundedRect(const Rect& r, float radius, float grow = 0);

// Fine horizontal grain, lighter and darker in streaks, inside the mask. The
// grain keeps its size in screen pixels at every zoom.
void BrushMetal(art::Canvas& canvas, const art::Mask& where, float strength, unsigned seed, const Zoom& z);

// A display window sunk into the panel: a gold frame, a dark groove and
// nearly black glass, lit faintly from its upper edge. The rectangle and
// radius in screen pixels, drawn at the zoom.
void DrawScreen(art::Canvas& canvas, const Rect& r, float radius, const Zoom& z);

// The recess a key sits in, a little larger than the key.
void DrawWell(art::Canvas& canvas, const Rect& key, float radius, const Zoom& z);

} // namespace skin
