// The bitmap font: glyphs found by the alpha scan, and printing.
#include <gtest/gtest.h>

#include "Font.h"
#include "reride/Exception.h"
#include "support/TempDir.h"

namespace {

// A strip whose columns carry the given largest alphas (each column one
// pixel of that alpha in a 2-row picture, the rest transparent).
std::string Strip(const qmtest::TempDir& dir, const std::vector<int>& columns, const char* name = "strip.png")
{
    reride::Bitmap strip(static_cast<int>(columns.size()), 2, reride::PixelFormat::ARGB8888());
    strip.Clear(0);
    // Row 0 stays transparent, so a scan that read only the first row would find no glyph. The
    // alpha sits in the top byte over white, so 200 gives 0xC8FFFFFF; the cast comes before the
    // shift because 255 << 24 does not fit a signed int.
    for (size_t x = 0; x < columns.size(); ++x)
        strip.SetPixel(static_cast<int>(x), 1, static_cast<uint32_t>(columns[x]) << 24 | 0xFFFFFF);
    // With the default name each call overwrites the last strip, so a font must be built before
    // the next strip is written.
    const std::string path = dir.Path() + "/" + name;
    strip.SaveImage(path.c_str());
    return path;
}

TEST(BitmapFont, GlyphScanFollowsTheAlphaThreshold)
{
    qmtest::TempDir dir;
    struct Case {
        const char* what;
        std::vector<int> columns;
        const char* charset;
        std::vector<std::pair<int, int>> glyphs; // start, width of each charset character
    };
    // A glyph starts above 96 and ends below it. In {96, 97, 96, 95, 0} column 1 starts it, the 96
    // after it keeps it open and 95 closes it at column 3: start 1, width 2.
    const std::vector<Case> cases = {
        {"two glyphs", {0, 255, 255, 0, 200, 0}, "ab", {{1, 2}, {4, 1}}},
        {"exactly 96 neither starts nor ends", {96, 97, 96, 95, 0}, "a", {{1, 2}}},
        {"an open glyph at the edge is not recorded", {0, 255, 0, 255, 255}, "ab", {{1, 1}, {0, 0}}},
        {"the scan stops at the charset's end", {255, 0, 255, 0, 255, 0}, "ab", {{0, 1}, {2, 1}}},
        {"a repeated character takes the later glyph", {255, 0, 0, 255, 255, 0}, "aa", {{3, 2}}},
    };
    for (const Case& c : cases) {
        BitmapFont* font = new BitmapFont(Strip(dir, c.columns).c_str(), c.charset, 5, 1);
        // Counts the expected glyphs, not the charset, because "aa" has two characters but one
        // final entry.
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(c.charset[i]);
            EXPECT_EQ(c.glyphs[i].first, font->GetGlyphStart(ch)) << c.what << " '" << ch << "'";
            EXPECT_EQ(c.glyphs[i].second, font->GetGlyphWidth(ch)) << c.what << " '" << ch << "'";
        }
        // The space has no glyph in the strip; its width is the constructor's third argument.
        EXPECT_EQ(5, font->GetGlyphWidth(' ')) << c.what;
        EXPECT_EQ(2, font->GetHeight());
        font->Release();
    }
}

TEST(BitmapFont, RefusesPicturesItCannotUse)
{
    qmtest::TempDir dir;
    reride::Bitmap rgb(4, 4, reride::PixelFormat::RGB888());
    const std::string rgbPath = dir.Path() + "/rgb.png";
    rgb.SaveImage(rgbPath.c_str());
    // Each pair has a single fault: a picture without alpha, then a good strip without a charset.
    // Only the first spells out its type, since none can be deduced from the nested braces of the
    // second.
    for (const auto& [file, charset] : {std::pair<std::string, const char*>{rgbPath, "a"},
                                        {Strip(dir, {0, 255, 0}), nullptr}}) {
        try {
            BitmapFont font(file.c_str(), charset, 1, 1);
            FAIL() << file;
        } catch (const reride::Exception& error) {
            EXPECT_STREQ("BitmapFont", error.GetWhere());
            EXPECT_STREQ("initialization failed.", error.GetMessage());
            EXPECT_STREQ("font", error.GetFile());
        }
    }
    EXPECT_THROW(BitmapFont((dir.Path() + "/none.png").c_str(), "a", 1, 1), reride::Exception);
}

TEST(BitmapFont, PrintsFormattedTextGlyphByGlyph)
{
    qmtest::TempDir dir;
    // Glyph "1": one opaque red column; glyph "2": two opaque green columns.
    reride::Bitmap strip(6, 3, reride::PixelFormat::ARGB8888());
    strip.Clear(0);
    // Column 5 stays transparent to close glyph "2"; a glyph still open at the edge would not be
    // recorded.
    for (int y = 0; y < 3; ++y) {
        strip.SetPixel(1, y, 0xFFFF0000);
        strip.SetPixel(3, y, 0xFF00FF00);
        strip.SetPixel(4, y, 0xFF00FF00);
    }
    const std::string path = dir.Path() + "/digits.png";
    strip.SaveImage(path.c_str());
    BitmapFont* font = new BitmapFont(path.c_str(), "12", 3, 1);

    reride::Bitmap target(20, 8, reride::PixelFormat::ARGB8888());
    target.Clear(0);
    EXPECT_TRUE(font->Print(target, 1, 0, "%d %d\n%s", 1, 2, "21x"));
    // "1" at x 1, space 3, "2" at x 1 + 1 + 1 + 3 = 6; next line at y 3: "2" at 1, "1" at 4; x has no glyph.
    const std::vector<std::tuple<int, int, uint32_t>> pixels = {
        {1, 0, 0xFFFF0000}, {2, 0, 0}, {6, 0, 0xFF00FF00}, {7, 2, 0xFF00FF00}, {8, 0, 0},
        {1, 3, 0xFF00FF00}, {2, 5, 0xFF00FF00}, {4, 3, 0xFFFF0000}, {5, 3, 0}};
    for (const auto& [x, y, argb] : pixels)
        EXPECT_EQ(argb, target.GetPixel(x, y)) << x << "," << y;

    // Plain text is printed as it stands, and stops after 255 characters.
    target.Clear(0);
    font->PrintText(target, 0, 0, "%d");
    EXPECT_EQ(0u, target.GetPixel(0, 0));
    // Each "1" advances 1 + 1 = 2 pixels, so all 300 would need 600. The picture is wider than
    // that, so clipping at its edge cannot pass for the character limit.
    reride::Bitmap wide(2000, 3, reride::PixelFormat::ARGB8888());
    wide.Clear(0);
    font->PrintText(wide, 0, 0, std::string(300, '1').c_str());
    // Index 254 is the 255th and last character printed, at x 508; the next would start at 510.
    EXPECT_EQ(0xFFFF0000u, wide.GetPixel(254 * 2, 0));
    EXPECT_EQ(0u, wide.GetPixel(255 * 2, 0));
    font->Release();
}

} // namespace
