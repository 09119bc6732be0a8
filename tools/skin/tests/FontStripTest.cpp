// The skin's fonts as the player will read them.
#include <gtest/gtest.h>

#include "skin/Skin.h"

namespace skin {
namespace {

class FontStripTest : public testing::Test {
protected:
    // Runs once before the first test, so the strips are drawn a single time and the tests all
    // read the same ones.
    static void SetUpTestSuite()
    {
        static const FontSet fonts;
        strips_ = DrawFontStrips(fonts.Get());
    }
    static std::vector<FontStrip> strips_;
};

std::vector<FontStrip> FontStripTest::strips_;

TEST_F(FontStripTest, EveryStripScansToExactlyItsCharset)
{
    // The later tests pick strips by position: 1 is the time font, 0 and 2 are the text fonts.
    ASSERT_EQ(strips_.size(), 3u);
    for (const FontStrip& f : strips_) {
        const GlyphStrip strip(f.picture, f.charset, f.spaceWidth, f.spacing);
        EXPECT_TRUE(strip.Matches()) << f.file << ": " << strip.GlyphCount() << " glyphs for " << f.charset.size();
        // Glyphs in charset order: each one's width is the span the scanner found.
        const std::vector<GlyphSpan> spans = ScanColumns(ColumnStrengths(f.picture));
        // Bounded by both sizes because a failed count above does not stop the test, and either
        // list may then be the shorter.
        for (size_t i = 0; i < spans.size() && i < f.charset.size(); ++i)
            EXPECT_GT(spans[i].width, 0) << f.file << " '" << f.charset[i] << "'";
    }
}

TEST_F(FontStripTest, StripsAreTransparentBetweenAndAfterGlyphs)
{
    for (const FontStrip& f : strips_) {
        const std::vector<int> s = ColumnStrengths(f.picture);
        // The scanner records a glyph only when a later column closes it, so a solid last column
        // would lose the last glyph.
        EXPECT_EQ(s.back(), 0) << f.file;
        // Nothing the scanner drops is left showing: a column is solid or empty.
        for (size_t x = 0; x < s.size(); ++x)
            EXPECT_TRUE(s[x] == 0 || s[x] >= kGlyphThreshold) << f.file << " column " << x << ": " << s[x];
    }
}

TEST_F(FontStripTest, TheTimeKeepsItsPlaceAsItCounts)
{
    const FontStrip& time = strips_[1];
    EXPECT_LE(time.picture.height, 16);
    const GlyphStrip strip(time.picture, time.charset, time.spaceWidth, time.spacing);
    for (char c : std::string("123456789"))
        EXPECT_EQ(strip.GlyphWidth(c), strip.GlyphWidth('0')) << c;
    // Both texts hold four digits and one colon, so with equal digit widths their totals agree.
    EXPECT_EQ(strip.Measure("00:00"), strip.Measure("18:47"));
}

TEST_F(FontStripTest, TextFontsAreWhiteSoALineColourTintsThem)
{
    for (const FontStrip& f : {strips_[0], strips_[2]}) {
        for (size_t i = 0; i < f.picture.pixels.size(); i += 4) {
            // The colour of a fully transparent pixel does not show, so only pixels with some
            // alpha have to be white.
            if (f.picture.pixels[i + 3] == 0)
                continue;
            ASSERT_TRUE(f.picture.pixels[i] == 255 && f.picture.pixels[i + 1] == 255 && f.picture.pixels[i + 2] == 255)
                << f.file;
        }
    }
}

} // namespace
} // namespace skin
