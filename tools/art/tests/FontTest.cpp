// Text: measured extents agree with what is drawn, sizes scale, UTF-8 is read
// as characters, kerning pulls pairs together, and bad files are reported.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "art/Font.h"
#include "art/Rasterizer.h"
#include "reride/Exception.h"

namespace art {
namespace {

const std::string kSerif = std::string(QM_FONT_DIR) + "/DejaVuSerif.ttf";

// The box of pixels with any visible ink.
Box DrawnInk(const Mask& mask)
{
    Box box;
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x)
            if (mask.At(x, y) > 0.002f) {
                box.Include({static_cast<float>(x), static_cast<float>(y)});
                box.Include({x + 1.0f, y + 1.0f});
            }
    return box;
}

TEST(Font, MeasuredInkMatchesTheDrawnText)
{
    const Font font(kSerif.c_str());
    struct Case {
        const char* text;
        float size, x, baseline, tracking;
    };
    const Case cases[] = {
        {"Quillomere", 40, 7.3f, 50.6f, 0},
        {"MUSIC DISK", 10, 20.5f, 30.25f, 3.2f},
        {"jy.", 24, 3.8f, 40, 0},
    };
    for (const Case& c : cases) {
        const TextMetrics m = font.Measure(c.text, c.size, c.tracking);
        const Box drawn = DrawnInk(Rasterize(font.Outline(c.text, c.size, c.x, c.baseline, c.tracking), 400, 100));
        ASSERT_FALSE(drawn.IsEmpty()) << c.text;
        // Ink never strays outside the measured box rounded out to whole
        // pixels, and fills it to within a pixel (extreme points of curves
        // may leave too faint a trace in the last one).
        const Box measured = {c.x + m.ink.x0, c.baseline + m.ink.y0, c.x + m.ink.x1, c.baseline + m.ink.y1};
        EXPECT_GE(drawn.x0, std::floor(measured.x0)) << c.text;
        EXPECT_GE(drawn.y0, std::floor(measured.y0)) << c.text;
        EXPECT_LE(drawn.x1, std::ceil(measured.x1)) << c.text;
        EXPECT_LE(drawn.y1, std::ceil(measured.y1)) << c.text;
        EXPECT_LT(drawn.x0, measured.x0 + 1) << c.text;
        EXPECT_LT(drawn.y0, measured.y0 + 1) << c.text;
        EXPECT_GT(drawn.x1, measured.x1 - 1) << c.text;
        EXPECT_GT(drawn.y1, measured.y1 - 1) << c.text;
        EXPECT_GT(m.advance, m.ink.x1 - 2) << c.text;
    }
}

TEST(Font, ScalesWithSizeAndReadsUtf8)
{
    const Font font(kSerif.c_str());
    const TextMetrics small = font.Measure("Quill", 12), large = font.Measure("Quill", 36);
    EXPECT_NEAR(large.advance, 3 * small.advance, 1e-3f);
    EXPECT_NEAR(large.ink.Height(), 3 * small.ink.Height(), 0.05f);
    EXPECT_NEAR(font.GetAscender(36), 3 * font.GetAscender(12), 1e-3f);

    // "é" is one character of two bytes; DejaVu gives it the advance of "e".
    EXPECT_FLOAT_EQ(font.Measure("\xc3\xa9", 20).advance, font.Measure("e", 20).advance);
    // A stray byte still takes a place rather than vanishing or running on.
    EXPECT_GT(font.Measure("a\xff" "b", 20).advance, font.Measure("ab", 20).advance);

    // Tracking goes between letters, not after the last.
    EXPECT_NEAR(font.Measure("MUSIC", 10, 2).advance, font.Measure("MUSIC", 10).advance + 4 * 2, 1e-4f);
}

TEST(Font, KernedPairsSitCloser)
{
    const Font font(kSerif.c_str());
    if (!font.HasKerning())
        GTEST_SKIP() << "this DejaVu Serif has no kerning table";
    const float apart = font.Measure("A", 30).advance + font.Measure("V", 30).advance;
    EXPECT_LT(font.Measure("AV", 30).advance, apart - 0.5f);
}

TEST(Font, ReportsFilesItCannotRead)
{
    EXPECT_THROW(Font("/nonexistent/font.ttf"), reride::Exception);
    EXPECT_THROW(Font(__FILE__), reride::Exception);
}

} // namespace
} // namespace art
