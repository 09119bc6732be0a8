/*
 * Draws a set of characters into one strip, then scans that strip with the text object's own
 * functions to learn how wide each glyph will be cut. The constructor lays the characters out, and
 * the pen positions and total width it stores are reused by DrawFiner for every zoom, so all sizes
 * share one layout. MeasureWidth adds up the scanned widths rather than the font's metrics.
 * CheckFinerStrip compares two finished pictures and needs no FontStrip.
 */
#include "FontStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "GlyphScan.h"
#include "art/BitmapExport.h"
#include "art/Canvas.h"
#include "reride/Exception.h"

namespace introart {

namespace {

constexpr int kGap = 3; // transparent columns between glyphs and after the last

// The glyphs as the text object cuts them: at the lowest threshold that
// ends one glyph per character; none when there is no such threshold.
std::vector<plenor::GlyphSpan> Cut(const reride::Bitmap& strip, size_t count)
{
    if (!plenor::IsArgbStrip(strip))
        return {};
    const std::vector<uint8_t> strengths = plenor::ColumnStrengths(strip);
    const int t = plenor::FindGlyphThreshold(strengths, count);
    return t == 0 ? std::vector<plenor::GlyphSpan>{} : plenor::ScanGlyphs(strengths, t, count);
}

[[noreturn]] void Refuse(const std::string& file, const std::string& problem)
{
    throw reride::Exception("CheckFinerStrip", (file + ": " + problem).c_str(), "FontStrip");
}

} // namespace

std::string FontStrip::CharsetOf(const std::vector<std::string>& texts)
{
    // The set both drops repeats and sorts: "To be" and "bot" give "Tbeot". Texts with nothing but
    // spaces and line feeds give an empty charset, which the constructor refuses.
    std::set<char> used;
    for (const std::string& text : texts)
        for (char c : text)
            if (c != ' ' && c != '\n')
                used.insert(c);
    return std::string(used.begin(), used.end());
}

FontStrip::FontStrip(const art::Font& font, const StripStyle& style, const std::string& charset)
    : style_(style), charset_(charset)
{
    if (charset.empty())
        throw reride::Exception("FontStrip::FontStrip", "A font strip needs at least one character", "FontStrip");
    float width = kGap;
    for (char c : charset) {
        const art::TextMetrics m = font.Measure(std::string(1, c), style.size);
        if (m.ink.Width() <= 0)
            throw reride::Exception("FontStrip::FontStrip",
                                    (std::string("The font draws nothing for '") + c + "'").c_str(), "FontStrip");
        // Puts the ink's left edge half a pixel into the glyph's cell, whatever its side bearing.
        // With ink from 1.2 to 11.5, the first pen position is 3 - 1.2 + 0.5 = 2.3 and the ink
        // covers 3.5 to 13.8. The width then grows by 11 + 1 + 3 to 18, so the gap stays empty. It
        // remains a whole number, and the cast below loses nothing.
        origins_.push_back(width - m.ink.x0 + 0.5f);
        width += std::ceil(m.ink.Width()) + 1 + kGap;
    }
    width_ = static_cast<int>(width);
    // Needs origins_ and width_ complete, as it reads both.
    DrawFiner(font, 1, picture_);

    // Cut it exactly as the text object will; a glyph that falls apart or
    // joins its neighbour would shift every later character.
    const std::vector<uint8_t> strengths = plenor::ColumnStrengths(picture_);
    const int t = plenor::FindGlyphThreshold(strengths, charset.size());
    // Scanned without a limit on the count, so surplus glyphs would show in the comparison below
    // instead of being cut off.
    const std::vector<plenor::GlyphSpan> spans =
        t == 0 ? std::vector<plenor::GlyphSpan>{}
               : plenor::ScanGlyphs(strengths, t, std::numeric_limits<size_t>::max());
    if (spans.size() != charset.size())
        throw reride::Exception("FontStrip::FontStrip",
                                ("The strip \"" + charset + "\" does not scan as one glyph per character").c_str(),
                                "FontStrip");
    // Spans come left to right, in the order the charset was drawn, so the same index serves both.
    for (size_t i = 0; i < charset.size(); ++i)
        widths_[charset[i]] = spans[i].width;
}

void FontStrip::DrawFiner(const art::Font& font, int k, reride::Bitmap& picture) const
{
    // Everything scaled about the top-left corner: what covers a pixel here
    // covers its k x k block there.
    const float zoom = static_cast<float>(k);
    art::Canvas canvas(width_ * k, style_.height * k);
    const art::Paint paint = style_.paint(k);
    for (size_t i = 0; i < charset_.size(); ++i)
        canvas.Fill(font.Outline(std::string(1, charset_[i]), style_.size * zoom, origins_[i] * zoom,
                                 style_.baseline * zoom),
                    paint);
    art::ExportBitmap(canvas, picture, reride::PixelFormat::ARGB8888(), false);
}

int FontStrip::MeasureWidth(const std::string& text) const
{
    int widest = 0, line = 0;
    for (char c : text) {
        if (c == '\n') {
            line = 0;
            continue;
        }
        if (c == ' ') {
            line += style_.spaceWidth;
        } else {
            const auto found = widths_.find(c);
            if (found != widths_.end())
                line += found->second + style_.spacing;
        }
        // Spacing after the last glyph and trailing spaces count too. With the default style,
        // glyphs 10, 11 and 9 wide and a space after the second give 11 + 12 + 8 + 10 = 41. Empty
        // text gives 0.
        widest = std::max(widest, line);
    }
    return widest;
}

void CheckFinerStrip(const reride::Bitmap& strip, const reride::Bitmap& finer, int k, const std::string& charset,
                     const std::string& file)
{
    if (!plenor::IsArgbStrip(finer))
        Refuse(file, "not 32-bit ARGB");
    if (finer.GetWidth() != strip.GetWidth() * k || finer.GetHeight() != strip.GetHeight() * k)
        Refuse(file, std::to_string(finer.GetWidth()) + " x " + std::to_string(finer.GetHeight()) + " pixels, not " +
                         std::to_string(k) + " times the strip's " + std::to_string(strip.GetWidth()) + " x " +
                         std::to_string(strip.GetHeight()));
    const std::vector<plenor::GlyphSpan> spans = Cut(strip, charset.size());
    if (spans.size() != charset.size())
        Refuse(file, "its strip at 1 x does not cut into one glyph per character");
    const std::vector<plenor::GlyphSpan> fine = Cut(finer, charset.size());
    if (fine.size() != charset.size())
        Refuse(file, "does not cut into one glyph per character of \"" + charset + "\" at any threshold");
    // The allowance is one column of the plain strip, k columns here, because finer drawing
    // settles the soft edges differently. At k = 3, a glyph 12 wide may come out 33 to 39 wide.
    for (size_t g = 0; g < fine.size(); ++g)
        if (std::abs(fine[g].width - spans[g].width * k) > k)
            Refuse(file, "glyph '" + std::string(1, charset[g]) + "' (character " + std::to_string(g + 1) + " of " +
                             std::to_string(charset.size()) + ") is " + std::to_string(fine[g].width) +
                             " columns wide, not " + std::to_string(k) + " x " + std::to_string(spans[g].width) +
                             " within " + std::to_string(k));
}

} // namespace introart
