// An atlas font for the text object, drawn by us: the characters a demo's
// texts use, set left to right in one strip with transparent columns between
// them, filled with a paint (the house gold, or plain white to be tinted).
// The strip keeps each character's width as the text object will cut it, so
// the script generator can measure and centre lines.
#pragma once

#include <functional>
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
    // The fill of a strip drawn k times the size (1: the strip itself); a
    // gradient's ends grow with the strip.
    std::function<art::Paint(int k)> paint = [](int) { return art::Paint(art::Hex(0xffffff)); };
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

    // The same strip drawn k times finer, for denser screens: every length
    // (em, height, baseline, gaps) k times as long and each glyph at k times
    // its column here, so the picture is exactly k times the size and each
    // glyph is its glyph here in finer detail. Not checked: see
    // CheckFinerStrip.
    void DrawFiner(const art::Font& font, int k, reride::Bitmap& picture) const;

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
    std::vector<float> origins_; // each character's pen position
    int width_ = 0;
    reride::Bitmap picture_;
};

// Checks a finer strip as the text object does before it draws from one
// instead of the strip: 32-bit ARGB, exactly k times the strip's width and
// height, cut at its own threshold into as many glyphs as the charset has
// characters, each within k columns of k times its glyph in the strip.
// Throws a reride::Exception naming `file` and, where one is to blame, the
// first glyph that breaks the rule.
void CheckFinerStrip(const reride::Bitmap& strip, const reride::Bitmap& finer, int k, const std::string& charset,
                     const std::string& file);

} // namespace introart
