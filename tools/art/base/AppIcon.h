// The desktop icons: the Quillomere mark (the disc and the quill) square, for
// the launcher, and the same disc with a panel of sliders for its settings
// program. Drawn at each size the desktop asks for rather than scaled, so
// the small ones stay sharp.
#pragma once

#include "art/Canvas.h"

namespace base {

art::Canvas DrawAppIcon(int size);
art::Canvas DrawSetupIcon(int size);

} // namespace base
