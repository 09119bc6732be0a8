/*
 * Cuts a one-row picture of glyphs into column spans and uses those spans to measure and draw
 * text. The largest alpha in each column decides where a glyph starts and ends, and the
 * constructor does that scan once. From then on span i stands for character i of the charset, so
 * every text operation goes through the same lookup and agrees on widths. The comparison of a 1 x
 * strip with a finer one runs the same scan on both pictures.
 */
#include "skin/GlyphStrip.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace skin {

// Two thresholds' worth of behaviour from one number: strengths 0, 200, 96, 50 open a glyph at
// column 1, stay inside at 96 and close at column 3, giving the span {1, 2}. A strip therefore
// needs a faint column after its last glyph.
std::vector<GlyphSpan> ScanColumns(const std::vector<int>& strengths)
{
    std::vector<GlyphSpan> spans;
    bool inside = false;
    int start = 0;
    for (int x = 0; x < static_cast<int>(strengths.size()); ++x) {
        const int s = strengths[x];
        if (!inside && s > kGlyphThreshold) {
            inside = true;
            start = x;
        } else if (inside && s < kGlyphThreshold) {
            inside = false;
            spans.push_back({start, x - start});
        }
    }
    return spans;
}

std::vector<int> ColumnStrengths(const RgbaPicture& picture)
{
    std::vector<int> strengths(picture.width, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            strengths[x] = std::max<int>(strengths[x], picture.At(x, y)[3]);
    return strengths;
}

std::vector<std::string> FinerStripFaults(const RgbaPicture& one, const RgbaPicture& finer, int k,
                                          const std::string& charset)
{
    std::vector<std::string> faults;
    // Height and glyph count are checked first and end the check, because widths can only be
    // paired off when both strips hold the same number of glyphs.
    if (finer.height != one.height * k) {
        faults.push_back(std::to_string(finer.height) + " pixels high, not " + std::to_string(k) + " times " +
                         std::to_string(one.height));
        return faults;
    }
    const std::vector<GlyphSpan> coarse = ScanColumns(ColumnStrengths(one));
    const std::vector<GlyphSpan> fine = ScanColumns(ColumnStrengths(finer));
    if (fine.size() != coarse.size()) {
        faults.push_back("the scanner finds " + std::to_string(fine.size()) + " glyphs, not " +
                         std::to_string(coarse.size()));
        return faults;
    }
    for (size_t i = 0; i < fine.size(); ++i) {
        // With k = 3 a glyph 7 columns wide should come out 21 wide, and 20 to 22 pass.
        const int expected = coarse[i].width * k;
        if (std::abs(fine[i].width - expected) > 1)
            faults.push_back((i < charset.size() ? std::string("'") + charset[i] + "'"
                                                 : "glyph " + std::to_string(i + 1)) +
                             " is " + std::to_string(fine[i].width) +
                             " pixels wide, not " + std::to_string(expected) + " give or take one");
    }
    return faults;
}

// Members are initialised in the order the class declares them, so picture_ must stay declared
// before spans_, which is scanned from it rather than from the moved-out parameter.
GlyphStrip::GlyphStrip(RgbaPicture picture, std::string charset, int spaceWidth, int spacing)
    : picture_(std::move(picture)), charset_(std::move(charset)), spaceWidth_(spaceWidth), spacing_(spacing),
      spans_(ScanColumns(ColumnStrengths(picture_)))
{
}

const GlyphSpan* GlyphStrip::Find(char c) const
{
    // A character repeated in the charset resolves to its first place.
    const size_t i = charset_.find(c);
    return i == std::string::npos || i >= spans_.size() ? nullptr : &spans_[i];
}

int GlyphStrip::GlyphWidth(char c) const
{
    const GlyphSpan* span = Find(c);
    return span ? span->width : -1;
}

std::string GlyphStrip::Missing(const std::string& text) const
{
    std::string missing;
    for (char c : text)
        if (c != ' ' && !Find(c) && missing.find(c) == std::string::npos)
            missing += c;
    return missing;
}

int GlyphStrip::Measure(const std::string& text) const
{
    int width = 0;
    for (char c : text) {
        const GlyphSpan* span = Find(c);
        // With glyphs 5 wide, spacing 1 and space width 3, "A A" measures 6 + 3 + 6 = 15. A space
        // that is in the charset counts as a glyph.
        width += span ? span->width + spacing_ : c == ' ' ? spaceWidth_ : 0;
    }
    return width;
}

void GlyphStrip::Draw(std::vector<uint8_t>& rgb, int width, int height, int x, int y, const std::string& text,
                      uint32_t color) const
{
    const int tint[3] = {static_cast<int>(color >> 16 & 255), static_cast<int>(color >> 8 & 255),
                         static_cast<int>(color & 255)};
    int pen = x;
    for (char c : text) {
        const GlyphSpan* span = Find(c);
        if (!span) {
            pen += c == ' ' ? spaceWidth_ : 0;
            continue;
        }
        for (int gy = 0; gy < picture_.height; ++gy)
            for (int gx = 0; gx < span->width; ++gx) {
                const int px = pen + gx, py = y + gy;
                // Clipping is done pixel by pixel, so a line may start left of or above the
                // picture and the pen still advances in full.
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                const uint8_t* g = picture_.At(span->x + gx, gy);
                uint8_t out[3];
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uint8_t>((g[k] * tint[k] / 255) * g[3] / 255);
                // The pixel is replaced, not mixed with what was there. Integer division can also
                // bring a faint pixel to black: 255 tinted by 200 at alpha 1 gives 200 / 255 = 0,
                // and the background stays.
                if (out[0] | out[1] | out[2])
                    std::copy(out, out + 3, &rgb[(static_cast<size_t>(py) * width + px) * 3]);
            }
        pen += span->width + spacing_;
    }
}

} // namespace skin
