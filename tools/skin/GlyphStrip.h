// A font as the player reads it: one row of glyphs in a picture with alpha,
// cut apart where the columns go transparent. The generator checks its own
// strips with this same reading, and previews and measures text through it,
// so what it promises about a font holds for the player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skin {

// Below this column strength a glyph ends, above it one starts; a column of
// exactly this strength leaves the scanner as it was.
constexpr int kGlyphThreshold = 96;

struct GlyphSpan {
    int x = 0;     // first column
    int width = 0; // columns up to the first one too faint to continue
    bool operator==(const GlyphSpan& o) const { return x == o.x && width == o.width; }
};

// Glyphs found in a row of column strengths (each column's largest alpha). A
// glyph still open at the last column is not a glyph.
std::vector<GlyphSpan> ScanColumns(const std::vector<int>& strengths);

// Straight R, G, B, A bytes, row after row.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::vector<int> ColumnStrengths(const RgbaPicture& picture);

// What keeps `finer` from serving as the strip `one` drawn k times finer, as
// the player takes it: k times as high, the same number of glyphs for the
// charset, each k times its 1 x width give or take a pixel. One line each,
// naming the characters by the charset; empty when it serves.
std::vector<std::string> FinerStripFaults(const RgbaPicture& one, const RgbaPicture& finer, int k,
                                          const std::string& charset);

class GlyphStrip {
public:
    // spaceWidth and spacing as the settings file gives them (spw, spc).
    GlyphStrip(RgbaPicture picture, std::string charset, int spaceWidth, int spacing);

    // True when the scanner finds exactly one glyph per character.
    bool Matches() const { return spans_.size() == charset_.size(); }
    int GlyphCount() const { return static_cast<int>(spans_.size()); }
    int GetHeight() const { return picture_.height; }
    const std::string& GetCharset() const { return charset_; }
    const RgbaPicture& GetPicture() const { return picture_; }
    int GetSpacing() const { return spacing_; }
    int GetSpaceWidth() const { return spaceWidth_; }
    // -1 for characters the strip lacks.
    int GlyphWidth(char c) const;

    // Characters of the text the strip cannot show (space always can).
    std::string Missing(const std::string& text) const;
    // The pixels a line takes as the player sets it: each glyph followed by
    // the spacing (the last one too), each space the space width, and
    // characters the strip lacks nothing.
    int Measure(const std::string& text) const;

    // Draws a line the way the player does: glyphs tinted by the colour and
    // laid over black, then copied wherever they are not black. `rgb` holds
    // width x height pixels of R, G, B bytes.
    void Draw(std::vector<uint8_t>& rgb, int width, int height, int x, int y, const std::string& text,
              uint32_t color) const;

private:
    const GlyphSpan* Find(char c) const;

    RgbaPicture picture_;
    std::string charset_;
    int spaceWidth_;
    int spacing_;
    std::vector<GlyphSpan> spans_;
};

} // namespace skin
