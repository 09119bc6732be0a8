// An atlas font for the text object, drawn by us: the characters a demo's
// texts use, set left to right in one strip with transparent columns between
// them, filled with a paint (the house gold, or plain white to be tinted).
// The strip keeps each character's width as the text object will cut it, so
// the script generator can measure and centre lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "art/Font.h"
#include "art/Paint.h"
#include "reride/Bitmap.h"

namespace introart {

struct StripStyle {
    float size = 24;     // pixels to the em
    int height = 32;     // strip height = glyph height
    float baseline = 24; // from the top
    art::Paint paint = art::Hex(0xffffff);
    int spaceWidth = 8; // glyph pixels a space advances
    int spacing = 1;    // extra glyph pixels after every drawn character
};

class FontStrip {
public:
    // The characters every text needs, in code order, without spaces and
    // line feeds (the text object advances over those by itself).
    static std::string CharsetOf(const std::vector<std::string>& texts);

    // Draws the strip. Throws a reride::Exception when a character is
    // missing from the font or the strip would not scan as one glyph per
    // character (a double quote, whose two strokes are two glyphs).
    FontStrip(const art::Font& font, const StripStyle& style, const std::string& charset);

    const reride::Bitmap& GetPicture() const { return picture_; }
    const std::string& GetCharset() const { return charset_; }
    const StripStyle& GetStyle() const { return style_; }
    // Width in glyph pixels of the widest line of text as the text object
    // lays it out; characters not in the strip take no room.
    int MeasureWidth(const std::string& text) const;
    int GetHeight() const { return style_.height; }

private:
    StripStyle style_;
    std::string charset_;
    std::map<char, int> widths_;
    reride::Bitmap picture_;
};

} // namespace introart
