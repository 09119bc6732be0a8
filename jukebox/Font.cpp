/*
 * Prints text with glyphs cut from a single picture strip. The constructor finds each glyph by
 * scanning the strip's alpha column by column and files it under its character; Print and
 * PrintText then go through Lay, which moves the pen and blends glyph after glyph. LoadDetail may
 * attach a larger font with the same characters, whose glyphs PrintDetail draws in its place.
 */
#include "Font.h"

#include <cstdio>
#include <cstring>

#include "reride/AlphaBlend.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/PictureVariants.h"

namespace {

constexpr int kGlyphThreshold = 96;
constexpr size_t kMaxText = 255;

bool IsArgb8888(const reride::PixelFormat& format)
{
    return format.bits == 32 && format.alphaMask == 0xFF000000u && format.redMask == 0x00FF0000u &&
           format.greenMask == 0x0000FF00u && format.blueMask == 0x000000FFu;
}

} // namespace

BitmapFont::BitmapFont(const char* file, const char* charset, int spaceWidth, int spacing)
    : spaceWidth_(spaceWidth)
    , spacing_(spacing)
{
    picture_.LoadImage(file);
    // ScanGlyphs reads the fourth byte of each four-byte pixel as alpha, so no other format will
    // do.
    if (!charset || !IsArgb8888(picture_.GetFormat()))
        throw reride::Exception("BitmapFont", "initialization failed.", "font");
    file_ = file;
    charset_ = charset;
    height_ = picture_.GetHeight();
    ScanGlyphs(charset);
    // A space has no visible columns to scan, so its width comes from the caller.
    glyphs_[static_cast<unsigned char>(' ')].width = spaceWidth;
}

void BitmapFont::ScanGlyphs(const char* charset)
{
    const size_t count = std::strlen(charset);
    if (count == 0)
        return;
    const int width = picture_.GetWidth();
    const int height = picture_.GetHeight();
    const int pitch = picture_.GetPitch();
    const uint8_t* pixels = static_cast<const reride::Bitmap&>(picture_).GetImage();
    bool inside = false;
    int start = 0;
    size_t next = 0;
    for (int x = 0; x < width; ++x) {
        int strength = 0;
        for (int y = 0; y < height; ++y) {
            const int alpha = pixels[static_cast<size_t>(y) * pitch + x * 4 + 3];
            if (alpha > strength)
                strength = alpha;
        }
        // A glyph runs from the first column above 96 to the next one below it; exactly 96 changes
        // nothing. Column strengths 0, 200, 180, 10 give start 1 and width 2. The strip must hold
        // its glyphs in charset order, with a faint column after each.
        if (!inside) {
            if (strength > kGlyphThreshold) {
                inside = true;
                start = x;
            }
        } else if (strength < kGlyphThreshold) {
            glyphs_[static_cast<unsigned char>(charset[next])] = Glyph{start, x - start};
            inside = false;
            if (++next == count)
                return;
        }
    }
}

bool BitmapFont::LoadDetail(int factor)
{
    detail_.reset();
    // The first variant that exists decides: if it can't be used, the search ends and the font
    // stays without detail.
    for (const reride::PictureVariant& variant : reride::PictureVariants(file_, factor)) {
        if (!reride::PictureExists(variant.name))
            continue;
        try {
            BitmapFont* finer = new BitmapFont(variant.name.c_str(), charset_.c_str(), spaceWidth_ * variant.factor,
                                               spacing_ * variant.factor);
            detail_.reset(finer);
        } catch (const reride::Exception& error) {
            reride::dprintf("BitmapFont: %s is left aside: %s", variant.name.c_str(), error.GetMessage());
            return false;
        }
        // The same glyphs at the factor's height, or it is no variant of this font.
        if (detail_->height_ != height_ * variant.factor) {
            reride::dprintf("BitmapFont: %s is left aside: %d pixels high, not %d times %d", variant.name.c_str(),
                            detail_->height_, variant.factor, height_);
            detail_.reset();
            return false;
        }
        detailFactor_ = variant.factor;
        return true;
    }
    return false;
}

void BitmapFont::PrintDetail(reride::Surface& surface, int x, int y, const char* text)
{
    // Laid out with this font's own widths, scaled: the finer text covers
    // exactly what the text covers, whatever a finer glyph's own width.
    if (detail_)
        Lay(surface, x, y, text, *detail_, detailFactor_);
    else
        Lay(surface, x, y, text, *this, 1);
}

void BitmapFont::Lay(reride::Surface& surface, int x, int y, const char* text, const BitmapFont& glyphs,
                     int factor) const
{
    if (!text)
        return;
    int penX = x;
    int penY = y;
    // Text beyond 255 characters is not drawn.
    for (size_t i = 0; i < kMaxText && text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            penX += spaceWidth_;
        } else if (c == '\n') {
            penX = x;
            penY += height_;
        } else if (glyphs_[c].width != 0) {
            if (glyphs.glyphs_[c].width != 0)
                glyphs.DrawGlyph(surface, penX * factor, penY * factor, c);
            // The pen counts in this font's pixels and is scaled only when drawing: after a glyph
            // 10 wide with spacing 1, the next starts at 11, or at 22 for factor 2.
            penX += glyphs_[c].width + spacing_;
        }
    }
}

void BitmapFont::DrawGlyph(reride::Surface& surface, int x, int y, unsigned char c) const
{
    // AlphaBlend doesn't take these settings as arguments, so they are set anew for each glyph.
    reride::SetConstantAlpha(255, 255);
    reride::SetAlphaFunc(4, 5);
    const reride::Surface glyph =
        picture_.GetSurface(reride::Rect{glyphs_[c].start, 0, glyphs_[c].width, height_});
    reride::AlphaBlend(x, y, surface, glyph);
}

bool BitmapFont::Print(reride::Surface& surface, int x, int y, const char* format, ...)
{
    char text[kMaxText + 1];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 255 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PrintText(surface, x, y, text);
    return true;
}

void BitmapFont::PrintText(reride::Surface& surface, int x, int y, const char* text)
{
    Lay(surface, x, y, text, *this, 1);
}
