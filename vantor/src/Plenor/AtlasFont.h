// A bitmap font made from a strip picture: the strip is cut into glyphs by
// its alpha, the glyphs are packed on shelves into one square texture, and
// text is drawn as one textured quad per character. Reference counted: the
// text object holds one reference, and the texture goes with the last one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Device3D.h"
#include "GlyphScan.h"
#include "QuadVertex.h"
#include "reride/Bitmap.h"
#include "reride/Interface.h"

namespace plenor {

struct GlyphRecord {
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0; // the glyph's rectangle in the atlas
    int32_t width = 0;                            // in glyph pixels; 0: not in the font
};

class AtlasFont : public reride::Interface {
public:
    // Texts are drawn up to this many characters.
    static constexpr size_t kMaxDrawnChars = 255;
    // The largest atlas side; glyphs needing more make no texture (or, from
    // a finer strip, fall back to the strip's own).
    static constexpr int kMaxAtlasSide = 1024;
    static constexpr int kMaxFinerAtlasSide = 4096;

    // Loads the strip picture (a reride::Exception when it cannot be read).
    // A strip that is not 32-bit ARGB, whose glyphs match `chars` at no
    // threshold, or that does not fit the largest atlas leaves a font without
    // texture and with every glyph width 0; it still advances over spaces and
    // line feeds. Where the device shows the design larger and the strip has
    // a finer variant beside it (name@2x.png, name@3x.png), the glyphs are
    // taken from that one.
    AtlasFont(Device3D* device, const char* fontFile, const char* chars, int spaceWidth, int spacing);
    // The same from a picture already in memory, and perhaps a finer strip
    // of the same glyphs at factor times the size. The font measures in the
    // strip's pixels either way; a finer strip not factor times the strip's
    // size, or whose glyphs do not scan to factor times the strip's, is left
    // aside.
    AtlasFont(Device3D* device, const reride::Bitmap& strip, const char* chars, int spaceWidth, int spacing,
              const reride::Bitmap* finer = nullptr, int factor = 1);

    // Tints the quad every glyph is drawn with (ARGB).
    void SetColor(uint32_t argb) { SetQuadColor(quad_, argb); }
    // Draws the text with its first glyph's top-left corner at (x, y); sx, sy
    // are screen units per glyph pixel (a negative sy grows downwards in a
    // y-up space). A space advances by the space width, a line feed returns
    // to x one glyph height further on, characters the font lacks take no
    // room, and nothing else has a special meaning.
    void Draw(Device3D& device, float x, float y, float sx, float sy, const char* text);

    Texture* GetTexture() const { return texture_; }
    const GlyphRecord& GetGlyph(unsigned char c) const { return glyphs_[c]; }
    int GetSpaceWidth() const { return spaceWidth_; }
    int GetSpacing() const { return spacing_; }
    int GetGlyphHeight() const { return glyphHeight_; }

    // Whether a finer strip is in use: the factor of its pixels to the
    // font's own (1: none).
    int GetDetailFactor() const { return detailFactor_; }

    // The atlas side for a total glyph area: 16, 32, ... maxSide, or 0 when
    // the glyphs need more.
    static int AtlasSide(int64_t glyphArea, int maxSide = kMaxAtlasSide);

protected:
    ~AtlasFont() override;

private:
    void Build(Device3D* device, const reride::Bitmap& strip, const std::string& chars, const reride::Bitmap* finer,
               int factor);
    // The atlas from the finer strip, the glyphs' widths staying the strip's
    // (spans); false when its glyphs do not match them.
    bool BuildFiner(Device3D* device, const reride::Bitmap& finer, int factor, const std::string& chars,
                    const std::vector<GlyphSpan>& spans);
    // Copies the strip's glyphs into the atlas and sets their rectangles;
    // false when a pixel would land past the atlas. factor: of the strip's
    // pixels to the font's.
    bool Pack(const reride::Bitmap& strip, const std::string& chars, const std::vector<GlyphSpan>& spans, int threshold,
              int factor, reride::Bitmap& atlas);
    void ClearGlyphs();

    GlyphRecord glyphs_[256];
    int32_t spaceWidth_;
    int32_t spacing_;
    int32_t glyphHeight_ = 0;
    int detailFactor_ = 1;
    Texture* texture_ = nullptr; // one reference
    QuadVertex quad_[4] = {};
};

} // namespace plenor
