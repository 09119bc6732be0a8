// The skin's colours: the house palette of every Quillomere picture, plus the
// few the jukebox adds - the glow of its displays and lamps and the near-black
// of the glass its texts are shown on - all drawn from the same blues, teals
// and golds.
#pragma once

#include <cstdint>

#include "base/Palette.h"

namespace skin {

using base::kBlue;
using base::kDeep;
using base::kGold;
using base::kGoldDark;
using base::kGoldLight;
using base::kIvory;
using base::kMist;
using base::kNight;
using base::kParchment;
using base::kTeal;
using base::kTealLight;

// Display glass: texts are laid over black, so their ground is nearly black.
constexpr uint32_t kGlassDark = 0x050c14;
constexpr uint32_t kGlassLift = 0x0a1a26;
// Segments of the time display, lit and dark.
constexpr uint32_t kLcdLit = 0x7fe6d6;
constexpr uint32_t kLcdLitCore = 0xc8fff4;
constexpr uint32_t kLcdGhost = 0x11343c;
// The line the panel's edge is smoothed into instead of the see-through key.
constexpr uint32_t kOutline = 0x02060b;

// Colours of the lines of text, as the settings file gives them.
constexpr uint32_t kTextTitle = 0xf7de98;
constexpr uint32_t kTextBody = 0xb4dcd8;
constexpr uint32_t kTextAccent = 0x62b7bd;
constexpr uint32_t kTextDim = 0x7aa6aa;

} // namespace skin
