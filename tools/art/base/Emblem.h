// The Quillomere mark: a dark disc with fine grooves and a gold label, and a
// quill pen laid across it - the writing of music onto a disc. The loading
// picture shows it whole; the error logo breaks the disc.
#pragma once

#include "art/Canvas.h"

namespace base {

// Both grow their hairlines, shadow offsets and smallest details with `px`,
// the canvas pixels to one pixel of the picture they are drawn for: 1 for a
// picture at its own size, its zoom for the finer variants of it, which are
// then the same drawing in more detail rather than one with thinner lines.

// The disc with its rim, grooves, sheen and label, without any shadow.
void DrawDisc(art::Canvas& canvas, art::Point centre, float radius, float px = 1);

// A quill from its nib to the tip of its feather, with its own soft shadow
// thrown down and to the right onto whatever lies beneath.
void DrawQuill(art::Canvas& canvas, art::Point nib, art::Point tip, float px = 1);

} // namespace base
