// The typefaces the base pictures are set in, opened once by the program.
#pragma once

#include "art/Font.h"

namespace base {

struct Fonts {
    const art::Font& serif;
    const art::Font& serifItalic;
    const art::Font& sansBold;
};

} // namespace base
