// The skin's fonts as glyph strips: a small sans for the texts, the display's
// seven-segment digits for the playing time, and a serif for song titles.
// Each glyph is placed so its edge columns are solid enough for the player's
// scanner and trimmed to exactly what the scanner will take, so the strip
// shows the letters the way the player will set them.
//
// Each strip is also drawn finer, at 2 x and 3 x, from the same outlines:
// k times as high, the same glyphs in the same order, each one k times its
// 1 x width give or take a pixel and starting at the same place in its cell,
// since the player lays finer text out with the 1 x widths times k.
#pragma once

#include <string>
#include <vector>

#include "art/Font.h"
#include "skin/GlyphStrip.h"
#include "skin/Zoom.h"

namespace skin {

struct FontStrip {
    std::string file; // package member name, without the "res.pak/" prefix
    // The 1 x strip's, as the settings file gives them, at every zoom.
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
// `height` pixels high with the baseline at `baseline`, measured at 1 x;
// at a finer zoom every length is that many times longer and the file is
// named as ZoomedFile names it. Throws a reride::Exception when a character
// does not come out as one glyph, or a finer glyph not as k times its 1 x
// width give or take a pixel.
FontStrip DrawOutlineStrip(const art::Font& font, float size, int height, float baseline, const std::string& charset,
                           const std::string& file, int spaceWidth, int spacing, const Zoom& z = Zoom{});

// "0123456789:" as lit segments over their dim unlit ones, in the display's
// colour. Every digit lights within the same cell, so the time keeps its place
// as it counts.
FontStrip DrawTimeStrip(const Zoom& z = Zoom{});

} // namespace skin
