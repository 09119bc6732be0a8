// The colours every Quillomere picture is drawn from: deep night blues and
// teals for ground and glass, warm golds for metal and lettering, ivory for
// the quill. Pictures reuse these so they read as one family.
#pragma once

#include "art/Color.h"

namespace base {

constexpr uint32_t kNight = 0x040a12;
constexpr uint32_t kDeep = 0x0c2438;
constexpr uint32_t kBlue = 0x153a55;
constexpr uint32_t kTeal = 0x1e6a78;
constexpr uint32_t kTealLight = 0x62b7bd;
constexpr uint32_t kMist = 0xb4dcd8;
constexpr uint32_t kGoldDark = 0x7a5316;
constexpr uint32_t kGold = 0xd6a040;
constexpr uint32_t kGoldLight = 0xf7de98;
constexpr uint32_t kIvory = 0xf6eed6;
constexpr uint32_t kParchment = 0xd9c79a;

} // namespace base
