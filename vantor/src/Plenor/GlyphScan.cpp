/*
 * Finds the glyphs of a strip by alpha alone. ColumnStrengths reduces the picture to one number
 * per column, ScanGlyphs cuts those into runs, and FindGlyphThreshold repeats the scan with rising
 * thresholds until enough runs come out.
 */
#include "GlyphScan.h"

#include <algorithm>

namespace plenor {

bool IsArgbStrip(const reride::Surface& strip)
{
    const reride::PixelFormat& f = strip.GetFormat();
    return f.bits == 32 && f.alphaMask == 0xFF000000u && f.redMask == 0x00FF0000u && f.greenMask == 0x0000FF00u &&
           f.blueMask == 0x000000FFu && !strip.IsEmpty();
}

std::vector<uint8_t> ColumnStrengths(const reride::Surface& strip)
{
    std::vector<uint8_t> strengths(static_cast<size_t>(std::max(strip.GetWidth(), 0)), 0);
    // Another pixel format gives all zeros, in which no threshold finds a glyph.
    if (!IsArgbStrip(strip))
        return strengths;
    const uint8_t* row = strip.GetImage();
    for (int y = 0; y < strip.GetHeight(); ++y, row += strip.GetPitch())
        for (size_t x = 0; x < strengths.size(); ++x)
            strengths[x] = std::max(strengths[x], row[x * 4 + 3]); // little-endian: alpha is the fourth byte
    return strengths;
}

std::vector<GlyphSpan> ScanGlyphs(const std::vector<uint8_t>& strengths, int t, size_t limit)
{
    std::vector<GlyphSpan> spans;
    bool inside = false;
    GlyphSpan span;
    for (size_t x = 0; x < strengths.size() && spans.size() < limit; ++x) {
        const int s = strengths[x];
        if (!inside) {
            if (s <= t)
                continue;
            inside = true;
            span.x = static_cast<int>(x);
            span.width = 0;
        }
        // Starting takes more than t, staying only t: at t 10 the strengths 0, 10, 11, 10, 9 give
        // one glyph at x 2, width 2.
        if (s >= t) {
            ++span.width;
        } else {
            inside = false;
            spans.push_back(span);
        }
    }
    return spans;
}

int FindGlyphThreshold(const std::vector<uint8_t>& strengths, size_t count)
{
    // The scan stops at count, so further runs to the right do not reject a threshold.
    for (int t = 1; t <= kMaxGlyphThreshold; ++t)
        if (ScanGlyphs(strengths, t, count).size() == count)
            return t;
    return 0;
}

} // namespace plenor
