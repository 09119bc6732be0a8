// The font strips drawn finer, as the player reads them beside the 1 x ones:
// for every font and zoom, the same glyphs in the same order, each its zoom
// times as wide give or take a pixel, and showing what the 1 x glyph shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "skin/Skin.h"

namespace skin {
namespace {

// Every font at every zoom, drawn once for all the tests.
const std::map<int, std::vector<FontStrip>>& Strips()
{
    static const std::map<int, std::vector<FontStrip>> strips = [] {
        const FontSet fonts;
        std::map<int, std::vector<FontStrip>> s;
        for (const int k : kZooms)
            s[k] = DrawFontStrips(fonts.Get(), Zoom{k});
        return s;
    }();
    return strips;
}

struct Case {
    int font; // index into DrawFontStrips
    int k;
};

std::string Name(const testing::TestParamInfo<Case>& info)
{
    static const char* const kNames[] = {"Text", "Time", "Title"};
    return std::string(kNames[info.param.font]) + "At" + std::to_string(info.param.k) + "x";
}

class FinerFontTest : public testing::TestWithParam<Case> {
protected:
    const FontStrip& One() const { return Strips().at(1).at(GetParam().font); }
    const FontStrip& Finer() const { return Strips().at(GetParam().k).at(GetParam().font); }
    int K() const { return GetParam().k; }
};

TEST_P(FinerFontTest, IsNamedBesideTheStripAt1x)
{
    EXPECT_EQ(Finer().file, ZoomedFile(One().file, K()));
    EXPECT_EQ(Finer().charset, One().charset);
    // The settings give the 1 x strip's; the player multiplies them itself.
    EXPECT_EQ(Finer().spaceWidth, One().spaceWidth);
    EXPECT_EQ(Finer().spacing, One().spacing);
}

TEST_P(FinerFontTest, ScansToTheCharsetWithEachGlyphItsZoomTimesAsWide)
{
    const RgbaPicture& one = One().picture;
    const RgbaPicture& finer = Finer().picture;
    EXPECT_EQ(finer.height, one.height * K());
    const std::vector<GlyphSpan> coarse = ScanColumns(ColumnStrengths(one));
    const std::vector<GlyphSpan> fine = ScanColumns(ColumnStrengths(finer));
    ASSERT_EQ(fine.size(), One().charset.size());
    ASSERT_EQ(coarse.size(), fine.size());
    for (size_t i = 0; i < fine.size(); ++i)
        EXPECT_LE(std::abs(fine[i].width - coarse[i].width * K()), 1)
            << "'" << One().charset[i] << "': " << fine[i].width << " for " << coarse[i].width;
    EXPECT_TRUE(FinerStripFaults(one, finer, K(), One().charset).empty());
}

TEST_P(FinerFontTest, BoxFilteredTo1xEachGlyphAgreesWithItsGlyphAt1x)
{
    // Each glyph as the player places it: the finer one's first column over
    // the 1 x one's, k x k of its pixels to each pixel at 1 x. Premultiplied,
    // so faint edges count for what they show.
    const RgbaPicture& one = One().picture;
    const RgbaPicture& finer = Finer().picture;
    ASSERT_EQ(finer.height, one.height * K());
    const std::vector<GlyphSpan> coarse = ScanColumns(ColumnStrengths(one));
    const std::vector<GlyphSpan> fine = ScanColumns(ColumnStrengths(finer));
    ASSERT_EQ(coarse.size(), fine.size());
    const int k = K();
    double total = 0;
    int pixels = 0;
    for (size_t i = 0; i < coarse.size(); ++i) {
        double glyph = 0;
        for (int y = 0; y < one.height; ++y)
            for (int x = 0; x < coarse[i].width; ++x) {
                const uint8_t* p = one.At(coarse[i].x + x, y);
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < k; ++dy)
                        for (int dx = 0; dx < k; ++dx) {
                            const int fx = x * k + dx;
                            if (fx >= fine[i].width)
                                continue;
                            const uint8_t* q = finer.At(fine[i].x + fx, y * k + dy);
                            sum += c == 3 ? q[3] : q[c] * q[3] / 255;
                        }
                    const int down = sum / (k * k);
                    const int at1x = c == 3 ? p[3] : p[c] * p[3] / 255;
                    glyph += std::abs(down - at1x);
                }
            }
        const int area = one.height * coarse[i].width;
        // No glyph drawn as some other shape: on average within a quarter,
        // which a stroke a pixel thin half a pixel aside comes close to.
        EXPECT_LT(glyph / (area * 4), 64) << "'" << One().charset[i] << "'";
        total += glyph;
        pixels += area;
    }
    // Over the whole strip the same drawing, told apart only at the edges.
    EXPECT_LT(total / (pixels * 4), 16);
}

INSTANTIATE_TEST_SUITE_P(EveryFontAndZoom, FinerFontTest,
                         testing::Values(Case{0, 2}, Case{0, 3}, Case{1, 2}, Case{1, 3}, Case{2, 2}, Case{2, 3}), Name);

// A strip of three solid glyphs, 4, 2 and 3 columns wide, in `k` times
// finer pixels, with two empty columns before each and after the last.
RgbaPicture Blocks(int k, int height)
{
    const int widths[] = {4, 2, 3};
    RgbaPicture p;
    p.height = height;
    p.width = 2 * k;
    for (int w : widths)
        p.width += (w + 2) * k;
    p.pixels.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
    int x = 2 * k;
    for (int w : widths) {
        for (int y = 0; y < p.height; ++y)
            for (int i = x; i < x + w * k; ++i)
                p.pixels[(static_cast<size_t>(y) * p.width + i) * 4 + 3] = 255;
        x += (w + 2) * k;
    }
    return p;
}

void SetColumn(RgbaPicture& p, int x, uint8_t alpha)
{
    for (int y = 0; y < p.height; ++y)
        p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 3] = alpha;
}

struct Spoilt {
    const char* what;
    int k;
    void (*spoil)(RgbaPicture& finer);
    const char* reported; // empty: the strip still serves
};

const Spoilt kSpoilt[] = {
    {"as drawn", 2, [](RgbaPicture&) {}, ""},
    {"as drawn, 3 x", 3, [](RgbaPicture&) {}, ""},
    {"a glyph a column narrower", 2, [](RgbaPicture& p) { SetColumn(p, 4 + 7, 0); }, ""},
    {"a glyph a column wider", 3, [](RgbaPicture& p) { SetColumn(p, 6 + 12, 255); }, ""},
    {"a glyph two columns narrower", 2,
     [](RgbaPicture& p) {
         SetColumn(p, 4 + 7, 0);
         SetColumn(p, 4 + 6, 0);
     },
     "'a' is 6 pixels wide, not 8 give or take one"},
    {"a glyph two columns wider", 3,
     [](RgbaPicture& p) {
         SetColumn(p, 6 + 12, 255);
         SetColumn(p, 6 + 13, 255);
     },
     "'a' is 14 pixels wide, not 12 give or take one"},
    {"the first glyph run into the second", 2,
     [](RgbaPicture& p) {
         for (int x = 12; x < 16; ++x)
             SetColumn(p, x, 255);
     },
     "the scanner finds 2 glyphs, not 3"},
    {"a gap faint but over the threshold", 2,
     [](RgbaPicture& p) {
         for (int x = 12; x < 16; ++x)
             SetColumn(p, x, kGlyphThreshold + 1);
     },
     "the scanner finds 2 glyphs, not 3"},
    {"a glyph split in two", 3, [](RgbaPicture& p) { SetColumn(p, 24 + 3, 0); },
     "the scanner finds 4 glyphs, not 3"},
    {"a row short", 2, [](RgbaPicture& p) { p.pixels.resize(static_cast<size_t>(p.width) * --p.height * 4); },
     "19 pixels high, not 2 times 10"},
    {"a row over", 3,
     [](RgbaPicture& p) { p.pixels.resize(static_cast<size_t>(p.width) * ++p.height * 4, 0); },
     "31 pixels high, not 3 times 10"},
};

TEST(FinerStripFaultsTest, CatchesEachFaultAndPassesWhatThePlayerTakes)
{
    const RgbaPicture one = Blocks(1, 10);
    for (const Spoilt& s : kSpoilt) {
        RgbaPicture finer = Blocks(s.k, 10 * s.k);
        s.spoil(finer);
        const std::vector<std::string> faults = FinerStripFaults(one, finer, s.k, "abc");
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        if (std::string(s.reported).empty())
            EXPECT_TRUE(faults.empty()) << s.what << ":\n" << all;
        else
            EXPECT_NE(all.find(s.reported), std::string::npos) << s.what << ":\n" << all;
    }
}

} // namespace
} // namespace skin
