// The player's reading of glyph strips, which every font check and text
// measurement rests on.
#include <gtest/gtest.h>

#include "skin/GlyphStrip.h"

namespace skin {
namespace {

struct ScanCase {
    const char* what;
    std::vector<int> strengths;
    std::vector<GlyphSpan> glyphs;
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScanColumnsTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanColumnsTest, FindsTheGlyphsThePlayerFinds)
{
    EXPECT_EQ(ScanColumns(GetParam().strengths), GetParam().glyphs) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanColumnsTest,
    testing::Values(ScanCase{"two glyphs apart", {0, 200, 255, 0, 0, 120, 0}, {{1, 2}, {5, 1}}},
                    ScanCase{"a glyph from the first column", {255, 0}, {{0, 1}}},
                    ScanCase{"97 starts a glyph", {0, 97, 0}, {{1, 1}}},
                    ScanCase{"96 does not start one", {0, 96, 0}, {}},
                    ScanCase{"96 inside does not end one", {0, 200, 96, 200, 0}, {{1, 3}}},
                    ScanCase{"95 inside splits it", {0, 200, 95, 200, 0}, {{1, 1}, {3, 1}}},
                    ScanCase{"faint edges are not part of it", {40, 90, 255, 255, 90, 0}, {{2, 2}}},
                    ScanCase{"open at the right edge: not recorded", {0, 255, 0, 255, 255}, {{1, 1}}}));

// A strip of two glyphs: 'a' two columns of white, 'b' three columns of
// white over transparent rows, with a faint column between them.
GlyphStrip TwoGlyphs()
{
    RgbaPicture p{8, 2, std::vector<uint8_t>(8 * 2 * 4, 0)};
    auto set = [&](int x, int y, uint8_t alpha) {
        uint8_t* px = &p.pixels[(y * 8 + x) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = alpha;
    };
    set(0, 0, 255);
    set(1, 1, 255);
    set(2, 0, 40);
    set(3, 0, 255);
    set(4, 1, 255);
    set(5, 0, 255);
    return GlyphStrip(p, "ab", 4, 1);
}

TEST(GlyphStripTest, MeasuresGlyphsAndSpacesWithTheirSpacing)
{
    const GlyphStrip strip = TwoGlyphs();
    ASSERT_TRUE(strip.Matches());
    EXPECT_EQ(strip.GlyphWidth('a'), 2);
    EXPECT_EQ(strip.GlyphWidth('b'), 3);
    EXPECT_EQ(strip.Measure("ab a"), (2 + 1) + (3 + 1) + 4 + (2 + 1));
    EXPECT_EQ(strip.Measure("a~a"), strip.Measure("aa")); // the player skips what it lacks
    EXPECT_EQ(strip.Missing("a cab\""), "c\"");
}

TEST(GlyphStripTest, CountsACharsetItCannotMatch)
{
    const GlyphStrip strip(TwoGlyphs().GetPicture(), "abc", 4, 1);
    EXPECT_FALSE(strip.Matches());
    EXPECT_EQ(strip.GlyphCount(), 2);
}

TEST(GlyphStripTest, DrawsTintedGlyphsAndLeavesTheirBlackOut)
{
    const GlyphStrip strip = TwoGlyphs();
    std::vector<uint8_t> screen(10 * 2 * 3, 7);
    strip.Draw(screen, 10, 2, 1, 0, "b", 0x804020);
    // 'b' starts at column 1: its lit pixels tinted, its transparent ones untouched.
    EXPECT_EQ(screen[(0 * 10 + 1) * 3 + 0], 0x80);
    EXPECT_EQ(screen[(0 * 10 + 1) * 3 + 1], 0x40);
    EXPECT_EQ(screen[(0 * 10 + 1) * 3 + 2], 0x20);
    EXPECT_EQ(screen[(1 * 10 + 1) * 3 + 0], 7);
    EXPECT_EQ(screen[(1 * 10 + 2) * 3 + 0], 0x80);
    EXPECT_EQ(screen[(0 * 10 + 4) * 3 + 0], 7);
}

} // namespace
} // namespace skin
