// A bitmap font: glyphs cut from one picture in which the characters stand
// side by side on a transparent row, found by scanning the picture's alpha
// column by column. Prints text into 32-bit surfaces.
//
// A font may also have a finer strip (name@2x.png or @3x beside name.png)
// for texts composed at that many times the size, for screens that show the
// panel larger: PrintDetail prints with it, at the same places scaled.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>

#include "reride/Bitmap.h"
#include "reride/Interface.h"

class BitmapFont : public reride::Interface {
public:
    // Throws a reride::Exception when the picture cannot be read, or ("BitmapFont",
    // "initialization failed.") when it is not 32-bit ARGB or there is no character set.
    BitmapFont(const char* file, const char* charset, int spaceWidth, int spacing);

    // Formats printf-style (at most 255 characters) and draws the text with
    // its top-left corner at (x, y). Always true.
    bool Print(reride::Surface& surface, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // Draws a text as it stands: no character has a formatting meaning.
    void PrintText(reride::Surface& surface, int x, int y, const char* text);

    // Looks for the finer strip nearest the factor (2 or 3) the screen
    // wants; false when the package has none that reads as this font.
    bool LoadDetail(int factor);
    // 1 without a finer strip.
    int GetDetailFactor() const { return detail_ ? detailFactor_ : 1; }
    // PrintText at the detail factor: x and y are this font's pixels, scaled
    // on the way. Without a finer strip it prints as PrintText does.
    void PrintDetail(reride::Surface& surface, int x, int y, const char* text);

    int GetHeight() const { return height_; }
    int GetGlyphWidth(unsigned char c) const { return glyphs_[c].width; }
    int GetGlyphStart(unsigned char c) const { return glyphs_[c].start; }

private:
    struct Glyph {
        int start;
        int width;
    };
    void ScanGlyphs(const char* charset);
    void DrawGlyph(reride::Surface& surface, int x, int y, unsigned char c) const;
    // Lays text out with this font's glyph widths and draws each glyph of
    // glyphs (this font, or its finer strip) at factor times the place.
    void Lay(reride::Surface& surface, int x, int y, const char* text, const BitmapFont& glyphs, int factor) const;

    std::string file_;
    std::string charset_;
    std::unique_ptr<BitmapFont, void (*)(BitmapFont*)> detail_{nullptr, [](BitmapFont* f) { f->Release(); }};
    int detailFactor_ = 1;
    reride::Bitmap picture_;
    Glyph glyphs_[256] = {};
    int height_ = 0;
    int spaceWidth_ = 0;
    int spacing_ = 0;
};
