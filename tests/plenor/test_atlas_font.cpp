// The atlas font: glyphs cut from small strips by the threshold search,
// atlas sizes, shelf packing and the pixels copied, strips that make no
// font, and drawing: spaces, line feeds, missing characters, bytes above
// 127, the length limit.
#include <gtest/gtest.h>

#include "AtlasFont.h"
#include "PlenorSupport.h"

using namespace plenortest;

namespace {

// A font made from the strip; the test keeps its one reference.
struct Font {
    Font(CapturingDevice* device, const Strip& strip, const char* chars, int spaceWidth = 16, int spacing = 0)
    {
        reride::Bitmap* picture = strip.Make();
        font = new plenor::AtlasFont(device, *picture, chars, spaceWidth, spacing);
        picture->Release();
    }
    ~Font() { font->Release(); }
    plenor::AtlasFont* operator->() const { return font; }
    plenor::AtlasFont* font;
};

// A, B and C as opaque blocks 3, 5 and 2 wide between transparent columns.
Strip Abc(bool lastGap)
{
    Strip strip(4);
    strip.Gap().Columns(3, 255).Gap().Columns(5, 255).Gap(2).Columns(2, 255);
    if (lastGap)
        strip.Gap();
    return strip;
}

TEST(AtlasFont, BlocksBetweenTransparentColumnsAreTheGlyphs)
{
    DeviceHolder d;
    Font font(d.device, Abc(true), "ABC");
    EXPECT_EQ(3, font->GetGlyph('A').width);
    EXPECT_EQ(5, font->GetGlyph('B').width);
    EXPECT_EQ(2, font->GetGlyph('C').width);
    EXPECT_EQ(0, font->GetGlyph('D').width);
    EXPECT_EQ(16, font->GetGlyph(' ').width) << "the space takes the space width";
    EXPECT_EQ(4, font->GetGlyphHeight());
    ASSERT_NE(nullptr, font->GetTexture());
    EXPECT_EQ(1u, d->Count("CreateTexture(16x16, 0)"));
    // Packed side by side on the first shelf.
    EXPECT_FLOAT_EQ(0, font->GetGlyph('A').uMin);
    EXPECT_FLOAT_EQ(3 / 16.0f, font->GetGlyph('A').uMax);
    EXPECT_FLOAT_EQ(3 / 16.0f, font->GetGlyph('B').uMin);
    EXPECT_FLOAT_EQ(8 / 16.0f, font->GetGlyph('B').uMax);
    EXPECT_FLOAT_EQ(10 / 16.0f, font->GetGlyph('C').uMax);
    EXPECT_FLOAT_EQ(0, font->GetGlyph('C').vMin);
    EXPECT_FLOAT_EQ(4 / 16.0f, font->GetGlyph('C').vMax);
}

TEST(AtlasFont, FinerStripGivesTheGlyphsPixelsAndTheStripTheirMeasure)
{
    // Abc(true) at twice the size, and ways of not being that.
    auto fine = [](int height, int widthOfB, bool splitB) {
        Strip strip(height);
        strip.Gap(2).Columns(6, 255).Gap(2);
        if (splitB)
            strip.Columns(4, 255).Gap(2).Columns(4, 255);
        else
            strip.Columns(widthOfB, 255).Gap(10 - widthOfB);
        strip.Gap(4).Columns(4, 255).Gap(2);
        return strip;
    };
    const struct {
        const char* what;
        Strip finer;
        int factor; // in use
    } cases[] = {
        {"twice as fine", fine(8, 10, false), 2},
        {"a glyph of another width", fine(8, 7, false), 1},
        {"a glyph split in two", fine(8, 10, true), 1},
        {"another height", fine(7, 10, false), 1},
    };
    for (const auto& c : cases) {
        DeviceHolder d;
        reride::Bitmap* strip = Abc(true).Make();
        reride::Bitmap* finer = c.finer.Make();
        plenor::AtlasFont* font = new plenor::AtlasFont(d.device, *strip, "ABC", 16, 0, finer, 2);
        strip->Release();
        finer->Release();
        EXPECT_EQ(c.factor, font->GetDetailFactor()) << c.what;
        // Measured in the strip's pixels whichever glyphs are drawn ...
        EXPECT_EQ(3, font->GetGlyph('A').width) << c.what;
        EXPECT_EQ(5, font->GetGlyph('B').width) << c.what;
        EXPECT_EQ(4, font->GetGlyphHeight()) << c.what;
        // ... and the atlas holds the glyphs at the size they were taken.
        ASSERT_EQ(1u, d->Textures().size()) << c.what;
        const float side = static_cast<float>(d->Textures()[0]->GetWidth());
        const plenor::GlyphRecord& a = font->GetGlyph('A');
        EXPECT_FLOAT_EQ(3.0f * c.factor, (a.uMax - a.uMin) * side) << c.what;
        EXPECT_FLOAT_EQ(4.0f * c.factor, (a.vMax - a.vMin) * side) << c.what;
        font->Release();
    }
}

TEST(AtlasFont, StripsThatMakeNoFont)
{
    DeviceHolder d;
    struct Case {
        const char* what;
        Strip strip;
        const char* chars;
        bool rgb = false;
    };
    Strip tooWide(1000);
    tooWide.Gap().Columns(900, 255).Gap();
    // Glyphs just over half the atlas wide take a shelf each: eleven of them
    // need 22 rows of a 16 x 16 atlas.
    Strip overflowing(2);
    for (int i = 0; i < 11; ++i)
        overflowing.Gap().Columns(9, 255);
    overflowing.Gap();
    const Case cases[] = {
        {"no transparent last column", Abc(false), "ABC"},
        {"more characters than glyphs", Abc(true), "ABCD"},
        {"not 32-bit ARGB", Abc(true), "ABC", true},
        {"too large for a 1024 x 1024 atlas", tooWide, "W"},
        {"shelves run past the atlas", overflowing, "abcdefghijk"},
    };
    for (const Case& c : cases) {
        reride::Bitmap* picture = c.strip.Make();
        if (c.rgb)
            picture->ReformatImage(reride::PixelFormat::RGB888());
        const int height = picture->GetHeight();
        auto* font = new plenor::AtlasFont(d.device, *picture, c.chars, 16, 0);
        picture->Release();
        EXPECT_EQ(nullptr, font->GetTexture()) << c.what;
        for (int ch = 0; ch < 256; ++ch)
            EXPECT_EQ(0, font->GetGlyph(static_cast<unsigned char>(ch)).width) << c.what << " char " << ch;
        EXPECT_EQ(height, font->GetGlyphHeight()) << c.what;
        // It still draws nothing but advances over spaces and line feeds.
        d->ClearCalls();
        font->Draw(*d.device, 0, 0, 1, 1, "A B\nC");
        EXPECT_EQ(0u, d->Count("DrawPrimitive")) << c.what;
        font->Release();
    }
    EXPECT_EQ(0u, d->Count("CreateTexture"));
}

TEST(AtlasFont, FaintFringesNeitherSplitNorExtendGlyphsNorReachTheAtlas)
{
    DeviceHolder d;
    // A and B joined by a fringe column of alpha 40, a faint 30 fringe after
    // B: the lowest threshold that parts them is 41.
    Strip strip(3);
    strip.Gap().Columns(2, 255).Columns(1, 40).Columns(3, 200).Columns(1, 30).Gap();
    strip.Pixel(1, 0, 20).Pixel(1, 1, 21); // in A's first column: at most 41 / 2 = 20 is not copied
    Font font(d.device, strip, "AB");
    EXPECT_EQ(2, font->GetGlyph('A').width);
    EXPECT_EQ(3, font->GetGlyph('B').width);
    ASSERT_EQ(1u, d->Textures().size());
    const reride::Bitmap& atlas = *d->Textures()[0];
    EXPECT_EQ(0u, atlas.GetPixel(0, 0)) << "alpha 20 stays out";
    EXPECT_EQ(0x15FFFFFFu, atlas.GetPixel(0, 1)) << "alpha 21 is copied";
    EXPECT_EQ(0xFFFFFFFFu, atlas.GetPixel(0, 2));
    EXPECT_EQ(0xC8FFFFFFu, atlas.GetPixel(2, 0)) << "B follows A directly";
    EXPECT_EQ(0u, atlas.GetPixel(5, 0)) << "the fringe is not part of B";
}

TEST(AtlasFont, AtlasSideFollowsTheGlyphArea)
{
    EXPECT_EQ(16, plenor::AtlasFont::AtlasSide(0));
    EXPECT_EQ(16, plenor::AtlasFont::AtlasSide(150)); // sqrt(181.5) = 13.5
    EXPECT_EQ(32, plenor::AtlasFont::AtlasSide(212)); // sqrt(256.5) = 16.02
    EXPECT_EQ(64, plenor::AtlasFont::AtlasSide(1000)); // sqrt(1210) = 34.8
    EXPECT_EQ(1024, plenor::AtlasFont::AtlasSide(866000));
    EXPECT_EQ(0, plenor::AtlasFont::AtlasSide(867000)); // sqrt(1049070) = 1024.2

    const struct {
        int height, width;
        const char* made;
    } strips[] = {{10, 15, "CreateTexture(16x16, 0)"}, {10, 100, "CreateTexture(64x64, 0)"}};
    for (const auto& s : strips) {
        DeviceHolder d;
        Strip strip(s.height);
        strip.Gap().Columns(s.width, 255).Gap();
        Font font(d.device, strip, "X");
        EXPECT_EQ(1u, d->Count(s.made)) << s.width;
    }
}

TEST(AtlasFont, GlyphsThatDoNotFitTheShelfStartANewOneBelow)
{
    DeviceHolder d;
    Strip strip(4);
    strip.Gap().Columns(6, 255).Gap().Columns(6, 255).Gap().Columns(6, 128).Gap(); // 72 pixels: 16 x 16
    Font font(d.device, strip, "ABC");
    EXPECT_FLOAT_EQ(6 / 16.0f, font->GetGlyph('B').uMin);
    EXPECT_FLOAT_EQ(0, font->GetGlyph('B').vMin);
    EXPECT_FLOAT_EQ(0, font->GetGlyph('C').uMin) << "12 + 6 reaches 16";
    EXPECT_FLOAT_EQ(4 / 16.0f, font->GetGlyph('C').vMin);
    EXPECT_FLOAT_EQ(6 / 16.0f, font->GetGlyph('C').uMax);
    EXPECT_FLOAT_EQ(8 / 16.0f, font->GetGlyph('C').vMax);
    const reride::Bitmap& atlas = *d->Textures()[0];
    EXPECT_EQ(0x80FFFFFFu, atlas.GetPixel(5, 7));
    EXPECT_EQ(0u, atlas.GetPixel(12, 0));
}

TEST(AtlasFont, BytesAbove127AreCharactersOfTheirOwn)
{
    DeviceHolder d;
    Strip strip(2);
    strip.Gap().Columns(3, 255).Gap().Columns(4, 255).Gap();
    Font font(d.device, strip, "A\xC4");
    EXPECT_EQ(4, font->GetGlyph(0xC4).width);
    font->Draw(*d.device, 0, 0, 1, 1, "\xC4\xE9" "A");
    ASSERT_EQ(2u, d->Draws().size()) << "0xE9 is not in the font";
    EXPECT_FLOAT_EQ(4, d->Draws()[0].vertices[1].x);
    EXPECT_FLOAT_EQ(4, d->Draws()[1].vertices[0].x);
}

// Drawing: glyphs 'A' (3 wide) and 'B' (5 wide), '%' and 'd', 4 high.
class AtlasDraw : public ::testing::Test {
protected:
    AtlasDraw()
    {
        Strip strip(4);
        strip.Gap().Columns(3, 255).Gap().Columns(5, 255).Gap().Columns(2, 255).Gap().Columns(1, 255).Gap();
        font_ = std::make_unique<Font>(d_.device, strip, "AB%d", 7, 1);
        font_->font->SetColor(0x80102030);
    }
    // Left x of every glyph drawn, with its top y.
    std::vector<std::pair<float, float>> Origins(const char* text, float sx = 2, float sy = -0.5f)
    {
        d_->ClearCalls();
        const size_t before = d_->Draws().size();
        font_->font->Draw(*d_.device, 10, 20, sx, sy, text);
        std::vector<std::pair<float, float>> origins;
        for (size_t i = before; i < d_->Draws().size(); ++i)
            origins.push_back({d_->Draws()[i].vertices[0].x, d_->Draws()[i].vertices[0].y});
        return origins;
    }

    DeviceHolder d_;
    std::unique_ptr<Font> font_;
};

TEST_F(AtlasDraw, GlyphQuadCornersColourAndTexture)
{
    Origins("B");
    ASSERT_EQ(1u, d_->Draws().size());
    EXPECT_EQ((std::vector<std::string>{"SetTexture(0, tex#1)", "DrawPrimitive(6, 257, 4, data)"}), d_->Calls());
    const std::vector<plenor::QuadVertex>& q = d_->Draws()[0].vertices;
    const plenor::GlyphRecord& b = font_->font->GetGlyph('B');
    const float expected[4][4] = {{10, 20, b.uMin, b.vMin},
                                  {20, 20, b.uMax, b.vMin},
                                  {20, 18, b.uMax, b.vMax},
                                  {10, 18, b.uMin, b.vMax}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(expected[i][0], q[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i][1], q[i].y) << i;
        EXPECT_FLOAT_EQ(expected[i][2], q[i].u) << i;
        EXPECT_FLOAT_EQ(expected[i][3], q[i].v) << i;
        EXPECT_EQ(0.0f, q[i].z);
        EXPECT_EQ(0x80102030u, q[i].color);
    }
}

TEST_F(AtlasDraw, AdvancesOverSpacesLineFeedsAndMissingCharacters)
{
    using Origins_ = std::vector<std::pair<float, float>>;
    // A advances (1 + 3) x 2 = 8; a space 7 x 2 = 14; a line feed returns to
    // x 10 and moves 4 x -0.5 = -2; Z is not in the font.
    EXPECT_EQ((Origins_{{10, 20}, {18, 20}}), Origins("AB"));
    EXPECT_EQ((Origins_{{10, 20}, {32, 20}}), Origins("A B"));
    EXPECT_EQ((Origins_{{24, 20}}), Origins(" A"));
    EXPECT_EQ((Origins_{{10, 20}, {10, 18}}), Origins("A\nB"));
    EXPECT_EQ((Origins_{{10, 20}, {10, 16}}), Origins("A\n\nB"));
    EXPECT_EQ((Origins_{{10, 20}, {18, 20}}), Origins("AZB"));
    EXPECT_EQ((Origins_{{10, 20}, {16, 20}}), Origins("%d")) << "'%d' is two glyphs, not a format";
    EXPECT_EQ((Origins_{}), Origins(""));
    EXPECT_EQ((Origins_{}), Origins("   \n"));
}

TEST_F(AtlasDraw, DrawsAtMost255Characters)
{
    const std::string text(300, 'A');
    EXPECT_EQ(255u, Origins(text.c_str()).size());
    const std::string spaced = std::string(254, ' ') + "AA";
    EXPECT_EQ(1u, Origins(spaced.c_str()).size());
}

} // namespace
