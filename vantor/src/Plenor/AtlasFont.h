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
    // The largest atlas side; glyphs needing more make no texture.
    static constexpr int kMaxAtlasSide = 1024;

    // Loads the strip picture (a reride::Exception when it cannot be read).
    // A strip that is not 32-bit ARGB, whose glyphs match `chars` at no
    // threshold, or that does not fit the largest atlas leaves a font without
    // texture and with every glyph width 0; it still advances over spaces and
    // line feeds.
    AtlasFont(Device3D* device, const char* fontFile, const char* chars, int spaceWidth, int spacing);
    // The same from a picture already in memory.
    AtlasFont(Device3D* device, const reride::Bitmap& strip, const char* chars, int spaceWidth, int spacing);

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

    // The atlas side for a total glyph area: 16, 32, ... 1024, or 0 when the
    // glyphs need more.
    static int AtlasSide(int64_t glyphArea);

protected:
    ~AtlasFont() override;

private:
    void Build(Device3D* device, const reride::Bitmap& strip, const std::string& chars);
    // Copies the glyphs into the atlas and sets their rectangles; false when
    // a pixel would land past the atlas.
    bool Pack(const reride::Bitmap& strip, const std::string& chars, const std::vector<GlyphSpan>& spans, int threshold,
              reride::Bitmap& atlas);
    void ClearGlyphs();

    GlyphRecord glyphs_[256];
    int32_t spaceWidth_;
    int32_t spacing_;
    int32_t glyphHeight_ = 0;
    Texture* texture_ = nullptr; // one reference
    QuadVertex quad_[4] = {};
};

} // namespace plenor
