// The typefaces the skin's pictures are set in, opened once by the program.
#pragma once

#include "art/Font.h"

namespace skin {

struct SkinFonts {
    const art::Font& sans;
    const art::Font& sansBold;
    const art::Font& serif;
};

} // namespace skin
