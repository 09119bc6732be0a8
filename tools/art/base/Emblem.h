// The Quillomere mark: a dark disc with fine grooves and a gold label, and a
// quill pen laid across it - the writing of music onto a disc. The loading
// picture shows it whole; the error logo breaks the disc.
#pragma once

#include "art/Canvas.h"

namespace base {

// The disc with its rim, grooves, sheen and label, without any shadow.
void DrawDisc(art::Canvas& canvas, art::Point centre, float radius);

// A quill from its nib to the tip of its feather, with its own soft shadow
// thrown down and to the right onto whatever lies beneath.
void DrawQuill(art::Canvas& canvas, art::Point nib, art::Point tip);

} // namespace base
