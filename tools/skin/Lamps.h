// The indicator lamps over the transport keys, lit: a bright jewel with its
// glow spilling onto the deck. Unlit, they are sockets on the panel itself.
#pragma once

#include "art/Canvas.h"
#include "skin/Layout.h"
#include "skin/Zoom.h"

namespace skin {

// kLampPicture pixels square at the zoom, centred on the lamp.
art::Canvas DrawLitLamp(const LampPlace& lamp, const Zoom& z);

// Where the lamp's picture goes on the screen.
Rect LampRect(const LampPlace& lamp);

} // namespace skin
