#include "FontStrip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "GlyphScan.h"
#include "art/BitmapExport.h"
#include "art/Canvas.h"
#include "reride/Exception.h"

namespace introart {

namespace {

constexpr int kGap = 3; // transparent columns between glyphs and after the last

} // namespace

std::string FontStrip::CharsetOf(const std::vector<std::string>& texts)
{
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
    std::vector<float> lefts;
    float width = kGap;
    for (char c : charset) {
        const art::TextMetrics m = font.Measure(std::string(1, c), style.size);
        if (m.ink.Width() <= 0)
            throw reride::Exception("FontStrip::FontStrip",
                                    (std::string("The font draws nothing for '") + c + "'").c_str(), "FontStrip");
        lefts.push_back(width - m.ink.x0);
        width += std::ceil(m.ink.Width()) + 1 + kGap;
    }
    art::Canvas canvas(static_cast<int>(width), style.height);
    for (size_t i = 0; i < charset.size(); ++i)
        canvas.Fill(font.Outline(std::string(1, charset[i]), style.size, lefts[i] + 0.5f, style.baseline),
                    style.paint);
    art::ExportBitmap(canvas, picture_, reride::PixelFormat::ARGB8888(), false);

    // Cut it exactly as the text object will; a glyph that falls apart or
    // joins its neighbour would shift every later character.
    const std::vector<uint8_t> strengths = plenor::ColumnStrengths(picture_);
    const int t = plenor::FindGlyphThreshold(strengths, charset.size());
    const std::vector<plenor::GlyphSpan> spans =
        t == 0 ? std::vector<plenor::GlyphSpan>{}
               : plenor::ScanGlyphs(strengths, t, std::numeric_limits<size_t>::max());
    if (spans.size() != charset.size())
        throw reride::Exception("FontStrip::FontStrip",
                                ("The strip \"" + charset + "\" does not scan as one glyph per character").c_str(),
                                "FontStrip");
    for (size_t i = 0; i < charset.size(); ++i)
        widths_[charset[i]] = spans[i].width;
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
        widest = std::max(widest, line);
    }
    return widest;
}

} // namespace introart
