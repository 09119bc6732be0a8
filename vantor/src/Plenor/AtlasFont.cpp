/*
 * Turns a strip picture into a one-texture font and draws text from it. Both constructors end in
 * Build, which finds an alpha threshold that splits the strip into as many glyphs as there are
 * characters, records their widths, then packs the pixels into a square atlas, from the finer
 * strip if its glyphs agree and otherwise from the strip itself. Widths stay in the strip's pixels
 * while rectangles are fractions of the atlas, so Draw lays text out alike from either source.
 */
#include "AtlasFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "reride/PictureVariants.h"

namespace plenor {

AtlasFont::AtlasFont(Device3D* device, const char* fontFile, const char* chars, int spaceWidth, int spacing)
    : spaceWidth_(spaceWidth), spacing_(spacing)
{
    reride::Bitmap strip;
    strip.LoadImage(fontFile ? fontFile : "");
    reride::Bitmap finer;
    const int factor = reride::ReadBestPictureVariant(fontFile ? fontFile : "", device ? device->GetDetailFactor() : 1,
                                                      strip.GetWidth(), strip.GetHeight(), finer);
    Build(device, strip, chars ? chars : "", factor > 1 ? &finer : nullptr, factor);
}

AtlasFont::AtlasFont(Device3D* device, const reride::Bitmap& strip, const char* chars, int spaceWidth, int spacing,
                     const reride::Bitmap* finer, int factor)
    : spaceWidth_(spaceWidth), spacing_(spacing)
{
    Build(device, strip, chars ? chars : "", finer, factor);
}

AtlasFont::~AtlasFont()
{
    reride::SafeRelease(texture_);
}

int AtlasFont::AtlasSide(int64_t glyphArea, int maxSide)
{
    // Room for the glyphs plus a fifth or so lost at the shelves' ends.
    const int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(glyphArea) * 1.21));
    // The 1.21 under the root lengthens the side by a tenth: an area of 10000 gives about 110, and
    // the first power of two above that is 128. The comparison is strict, so an s of exactly 16
    // already moves on to 32.
    for (int side = 16; side <= maxSide; side *= 2)
        if (s < side)
            return side;
    return 0;
}

void AtlasFont::ClearGlyphs()
{
    std::fill(std::begin(glyphs_), std::end(glyphs_), GlyphRecord());
}

void AtlasFont::Build(Device3D* device, const reride::Bitmap& strip, const std::string& chars,
                      const reride::Bitmap* finer, int factor)
{
    // Set before any early return, so line feeds still move down in a font left without glyphs.
    glyphHeight_ = strip.GetHeight();
    SetColor(0xFFFFFFFFu);
    if (!IsArgbStrip(strip))
        return;

    const std::vector<uint8_t> strengths = ColumnStrengths(strip);
    const int threshold = FindGlyphThreshold(strengths, chars.size());
    if (threshold == 0)
        return;
    // The threshold was accepted because this same scan yields chars.size() spans, so span g
    // belongs to chars[g].
    const std::vector<GlyphSpan> spans = ScanGlyphs(strengths, threshold, chars.size());
    int64_t area = 0;
    for (size_t g = 0; g < spans.size(); ++g) {
        glyphs_[static_cast<unsigned char>(chars[g])].width += spans[g].width;
        area += static_cast<int64_t>(glyphHeight_) * spans[g].width;
    }
    // Tried first, with the strip's widths already in the table for Pack to read; a refusal falls
    // through to the strip's own atlas.
    if (finer && factor > 1 && finer->GetWidth() == strip.GetWidth() * factor &&
        BuildFiner(device, *finer, factor, chars, spans)) {
        glyphs_[static_cast<unsigned char>(' ')].width = spaceWidth_;
        return;
    }

    const int side = AtlasSide(area);
    if (side == 0) {
        // The widths were recorded before the fit was known. Draw skips only glyphs of width 0, so
        // leaving them would draw quads without a texture.
        ClearGlyphs();
        return;
    }
    reride::Bitmap atlas(side, side, strip.GetFormat());
    if (!Pack(strip, chars, spans, threshold, 1, atlas)) {
        ClearGlyphs();
        return;
    }
    if (device)
        texture_ = device->CreateTexture(&atlas, 0);
    glyphs_[static_cast<unsigned char>(' ')].width = spaceWidth_;
}

bool AtlasFont::BuildFiner(Device3D* device, const reride::Bitmap& finer, int factor, const std::string& chars,
                           const std::vector<GlyphSpan>& spans)
{
    if (!IsArgbStrip(finer) || finer.GetHeight() != glyphHeight_ * factor)
        return false;
    const std::vector<uint8_t> strengths = ColumnStrengths(finer);
    const int threshold = FindGlyphThreshold(strengths, chars.size());
    if (threshold == 0)
        return false;
    const std::vector<GlyphSpan> fine = ScanGlyphs(strengths, threshold, chars.size());
    if (fine.size() != spans.size())
        return false;
    int64_t area = 0;
    // The tolerance is one strip pixel: at factor 2, a glyph 5 wide may scan to 8 through 12
    // columns in the finer strip.
    for (size_t g = 0; g < fine.size(); ++g) {
        // The same glyph, up to the rounding of its edges at either size.
        if (std::abs(fine[g].width - spans[g].width * factor) > factor)
            return false;
        area += static_cast<int64_t>(finer.GetHeight()) * fine[g].width;
    }
    const int side = AtlasSide(area, kMaxFinerAtlasSide);
    if (side == 0)
        return false;
    // A failed packing leaves rectangles that the strip's own packing then
    // sets anew.
    reride::Bitmap atlas(side, side, finer.GetFormat());
    if (!Pack(finer, chars, fine, threshold, factor, atlas))
        return false;
    if (device)
        texture_ = device->CreateTexture(&atlas, 0);
    // Set only once the finer atlas is packed, so a refused strip leaves the factor at 1.
    detailFactor_ = factor;
    return true;
}

bool AtlasFont::Pack(const reride::Bitmap& strip, const std::string& chars, const std::vector<GlyphSpan>& spans,
                     int threshold, int factor, reride::Bitmap& atlas)
{
    const int64_t side = atlas.GetWidth();
    const int64_t pixels = side * side;
    const int height = strip.GetHeight();
    // Half the threshold keeps the soft pixels of a glyph's columns that are weaker than the
    // threshold itself: at 9, alpha 5 and up is copied; at 1, everything not fully transparent.
    const uint32_t copyAbove = static_cast<uint32_t>(threshold / 2);
    const uint8_t* source = strip.GetImage();
    uint8_t* target = atlas.GetImage();
    int64_t x = 0, y = 0;
    for (size_t g = 0; g < spans.size(); ++g) {
        GlyphRecord& glyph = glyphs_[static_cast<unsigned char>(chars[g])];
        // The larger width is taken because a finer span may differ from the scaled width by
        // rounding. A glyph that would end exactly at the edge also starts a new shelf: with side
        // 128, x 100 and width 28 it wraps.
        if (x + std::max(glyph.width * factor, spans[g].width) >= side) {
            x = 0;
            y += height;
        }
        const int64_t x0 = x, y0 = y;
        for (int column = spans[g].x; column < spans[g].x + spans[g].width; ++column, ++x) {
            for (int row = 0; row < height; ++row) {
                uint32_t pixel;
                std::memcpy(&pixel, source + static_cast<size_t>(row) * strip.GetPitch() + column * 4, 4);
                if ((pixel >> 24) <= copyAbove)
                    continue;
                // A glyph wider than the atlas runs on into the next rows; one
                // that would run past the last pixel ends the packing.
                const int64_t at = x + (y + row) * side;
                if (at + 1 >= pixels)
                    return false;
                // With side 128, an x of 130 on row 0 gives 130, which is written to row 1, column
                // 2.
                std::memcpy(target + (at / side) * atlas.GetPitch() + (at % side) * 4, &pixel, 4);
            }
        }
        const float s = static_cast<float>(side);
        glyph.uMin = static_cast<float>(x0) / s;
        glyph.vMin = static_cast<float>(y0) / s;
        glyph.uMax = static_cast<float>(x) / s;
        glyph.vMax = static_cast<float>(y0 + height) / s;
    }
    return true;
}

void AtlasFont::Draw(Device3D& device, float x, float y, float sx, float sy, const char* text)
{
    device.SetTexture(0, texture_);
    if (!text)
        return;
    const size_t length = std::min(std::strlen(text), kMaxDrawnChars);
    const float startX = x;
    const float height = static_cast<float>(glyphHeight_) * sy;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            x += static_cast<float>(spaceWidth_) * sx;
            continue;
        }
        if (c == '\n') {
            x = startX;
            y += height;
            continue;
        }
        const GlyphRecord& glyph = glyphs_[c];
        if (glyph.width == 0)
            continue;
        const float right = x + static_cast<float>(glyph.width) * sx;
        quad_[0].x = x;
        quad_[0].y = y;
        quad_[0].u = glyph.uMin;
        quad_[0].v = glyph.vMin;
        quad_[1].x = right;
        quad_[1].y = y;
        quad_[1].u = glyph.uMax;
        quad_[1].v = glyph.vMin;
        quad_[2].x = right;
        quad_[2].y = y + height;
        quad_[2].u = glyph.uMax;
        quad_[2].v = glyph.vMax;
        quad_[3].x = x;
        quad_[3].y = y + height;
        quad_[3].u = glyph.uMin;
        quad_[3].v = glyph.vMax;
        device.DrawPrimitive(kTriangleFan, kColorTexturedFormat, 4, quad_);
        // Spacing follows a glyph but not a space. Width 5, spacing 1 and sx 0.5 draw a quad 2.5
        // wide and move on by 3.
        x += (static_cast<float>(spacing_) + static_cast<float>(glyph.width)) * sx;
    }
}

} // namespace plenor
