// The panel's keys: a bevelled night-blue cap carrying a gold symbol, in the
// three looks the player shows - at rest, lit while the pointer is over it,
// and pushed in while held. Symbols are drawn as shapes so they stay crisp.
#pragma once

#include "art/Canvas.h"
#include "skin/Layout.h"
#include "skin/Zoom.h"

namespace skin {

enum class ButtonState { kIdle, kGlow, kPressed };

// The key with kButtonHalo pixels of margin all round: place it at
// (cap.x - kButtonHalo, cap.y - kButtonHalo), both at the zoom.
art::Canvas DrawButton(const ButtonPlace& place, ButtonState state, const Zoom& z);

// The symbol's outline centred on (cx, cy), `size` pixels across.
art::Path SymbolPath(Symbol symbol, float cx, float cy, float size);

} // namespace skin
