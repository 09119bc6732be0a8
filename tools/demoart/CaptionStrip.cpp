#include "CaptionStrip.h"

#include <cmath>
#include <limits>

#include "GlyphScan.h"
#include "art/BitmapExport.h"
#include "art/Canvas.h"
#include "reride/Exception.h"

namespace demoart {

const char kCaptionCharset[] = "!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                               "abcdefghijklmnopqrstuvwxyz{|}~";

namespace {

constexpr int kGap = 2; // transparent columns between glyphs

} // namespace

void DrawCaptionStrip(const art::Font& font, float size, int height, float baseline, const std::string& charset,
                      reride::Bitmap& strip, int zoom)
{
    // Glyph cells laid left to right, each as wide as the glyph's ink at
    // 1 x; a finer strip scales the whole layout about its top-left corner.
    std::vector<float> lefts;
    float width = kGap;
    for (char c : charset) {
        const art::TextMetrics m = font.Measure(std::string(1, c), size);
        lefts.push_back(width - m.ink.x0);
        width += std::ceil(m.ink.Width()) + 1 + kGap;
    }
    const float k = static_cast<float>(zoom);
    art::Canvas canvas(static_cast<int>(width) * zoom, height * zoom);
    for (size_t i = 0; i < charset.size(); ++i)
        canvas.Fill(font.Outline(std::string(1, charset[i]), size * k, (lefts[i] + 0.5f) * k, baseline * k),
                    art::Hex(0xffffff));
    art::ExportBitmap(canvas, strip, reride::PixelFormat::ARGB8888(), false);

    // The text object takes the lowest threshold that ends as many glyphs as
    // characters; a glyph that falls apart there would shift every later one.
    const std::vector<uint8_t> strengths = plenor::ColumnStrengths(strip);
    const int t = plenor::FindGlyphThreshold(strengths, charset.size());
    if (t == 0 || plenor::ScanGlyphs(strengths, t, std::numeric_limits<size_t>::max()).size() != charset.size())
        throw reride::Exception("DrawCaptionStrip", "The strip does not scan as one glyph per character",
                                "CaptionStrip");
}

} // namespace demoart
