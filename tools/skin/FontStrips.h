// The skin's fonts as glyph strips: a small sans for the texts, the display's
// seven-segment digits for the playing time, and a serif for song titles.
// Each glyph is placed so its edge columns are solid enough for the player's
// scanner and trimmed to exactly what the scanner will take, so the strip
// shows the letters the way the player will set them.
#pragma once

#include <string>
#include <vector>

#include "art/Font.h"
#include "skin/GlyphStrip.h"

namespace skin {

struct FontStrip {
    std::string file; // package member name, without the "res.pak/" prefix
    std::string charset;
    int spaceWidth = 0;
    int spacing = 0;
    RgbaPicture picture;
};

// The characters the text fonts carry: letters, digits and the punctuation a
// paragraph needs. The double quote is left out: its two strokes would read
// as two glyphs.
extern const char kTextCharset[];
extern const char kTimeCharset[];

// Sets each character of the charset from the outline font, white, in a strip
// `height` pixels high with the baseline at `baseline`. Throws a
// reride::Exception when a character does not come out as one glyph.
FontStrip DrawOutlineStrip(const art::Font& font, float size, int height, float baseline, const std::string& charset,
                           const std::string& file, int spaceWidth, int spacing);

// "0123456789:" as lit segments over their dim unlit ones, in the display's
// colour. Every digit lights within the same cell, so the time keeps its place
// as it counts.
FontStrip DrawTimeStrip();

} // namespace skin
