// The jukebox panel as it stands still: the round head with its glass and
// time display, the arms it rests on, the deck with the title display, the
// information screen, the volume dial, the wells of the keys and the sockets
// of the lamps. The keys, the knob and the lit lamps are drawn over it
// separately, since each also has pictures of its own.
#pragma once

#include "art/Canvas.h"
#include "skin/SkinFonts.h"
#include "skin/Zoom.h"

namespace skin {

struct PanelBase {
    art::Canvas picture{1, 1}; // transparent where the background shows
    art::Mask shape;           // how much of each pixel belongs to the panel
    Zoom zoom;                 // both are the whole screen at this zoom
};

PanelBase DrawPanelBase(const SkinFonts& fonts, const Zoom& z);

} // namespace skin
