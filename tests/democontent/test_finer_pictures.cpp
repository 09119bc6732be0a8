// The finer variants of the generated pictures (name@2x.png, name@3x.png):
// the player keeps a variant only when it is exactly its zoom times the size
// of the picture at 1 x, and shows it in that picture's place, filtered down
// to the screen, so each must be the same drawing with more detail - lines,
// blurs and shadows grown with it - not a different or enlarged one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Bubble.h"
#include "DemoPictures.h"
#include "TitleCard.h"
#include "art/Font.h"
#include "base/LoadingPicture.h"

namespace {

std::string FontPath(const char* name)
{
    return std::string(QM_FONT_DIR) + "/" + name;
}

struct Fonts {
    art::Font serif{FontPath("DejaVuSerif.ttf").c_str()};
    art::Font serifItalic{FontPath("DejaVuSerif-Italic.ttf").c_str()};
    art::Font sansBold{FontPath("DejaVuSans-Bold.ttf").c_str()};

    static const Fonts& Get()
    {
        static const Fonts fonts;
        return fonts;
    }
};

// FNV-1a over the 8-bit pixels, as the files are written from them.
uint64_t Checksum(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (const uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

struct Drawer {
    const char* what;
    std::function<art::Canvas(int k)> draw; // the picture at zoom k
    double mean;                            // the largest average difference allowed
    uint64_t checksum;                      // of the picture at 1 x as the package holds it
};

// How far a finer picture, box filtered down to 1 x, may stray from the one
// at 1 x, in 8-bit levels of the worst channel (premultiplied). Drawn from
// the same outlines, a k x k block covers what its pixel at 1 x covers, so
// most of the difference is rounding to 8 bits and dithering (half a level
// either way in each picture) and blurs sampled on a finer grid. The rest
// sits where two edges cross one pixel at 1 x: there coverage multiplied is
// not the coverage of their overlap, worth some levels along fine detail.
// Hence the mean allowed: half a level for the plain tile and glass, a
// level for pictures full of fine rings, text and shading, a quarter more
// for the loading picture, which has the most. A line drawn at a fixed
// width instead of one grown with the picture, or a shadow offset by a
// fixed pixel, costs a level and a half to three (measured, on the tile and
// the emblem), so the limits sit well below that. No pixel of a faithful
// drawing is more than kFarOff apart; a thousandth of them may be.
constexpr double kFarOff = 48;
constexpr double kMostFarOff = 0.001;

std::vector<Drawer> Drawers()
{
    const auto titleCard = [](int k) {
        return demoart::DrawTitleCard(Fonts::Get().sansBold, Fonts::Get().serifItalic, k);
    };
    const auto loading = [](int k) {
        const Fonts& f = Fonts::Get();
        return base::DrawLoadingPicture({f.serif, f.serifItalic, f.sansBold}, k);
    };
    return {
        {"floor tile", [](int k) { return introart::DrawHumTile(64 * k); }, 0.5, 5080169185807653999ull},
        {"emblem card", [](int k) { return introart::DrawEmblemCard(256 * k); }, 1.0, 17287010030581858064ull},
        {"disc label", [](int k) { return introart::DrawDiscLabel(256 * k); }, 1.0, 5702917350990156285ull},
        {"glass band", [](int k) { return introart::DrawGlassBand(64 * k); }, 0.5, 13425566857553408805ull},
        {"title card", titleCard, 1.0, 752009158267874650ull},
        {"loading picture", loading, 1.25, 4782500115099424689ull},
        {"bubble 16", [](int k) { return fxart::DrawBubble(16, k); }, 1.0, 13144634583502115220ull},
        {"bubble 32", [](int k) { return fxart::DrawBubble(32, k); }, 1.0, 1506396417957085691ull},
        {"bubble 48", [](int k) { return fxart::DrawBubble(48, k); }, 1.0, 16347609932790008696ull},
    };
}

// Premultiplied 8-bit R, G, B, A of a drawing: what filtering mixes.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // straight, as written

    explicit Pixels(const art::Canvas& c) : width(c.GetWidth()), height(c.GetHeight()), rgba(c.ToRgba8()) {}
    double At(int x, int y, int c) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return c == 3 ? p[3] : p[c] * (p[3] / 255.0);
    }
};

struct Agreement {
    double mean = 0;   // average worst-channel difference
    double farOff = 0; // share of the pixels more than kFarOff apart
};

Agreement Compare(const Pixels& one, const Pixels& finer, int k)
{
    double sum = 0;
    int far = 0;
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width; ++x) {
            double worst = 0;
            for (int c = 0; c < 4; ++c) {
                double box = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i)
                        box += finer.At(x * k + i, y * k + j, c);
                worst = std::max(worst, std::abs(box / (k * k) - one.At(x, y, c)));
            }
            sum += worst;
            far += worst > kFarOff;
        }
    const double n = static_cast<double>(one.width) * one.height;
    return {sum / n, far / n};
}

class FinerPictures : public testing::Test {
protected:
    // Each drawing at 1 x, 2 x and 3 x, drawn once for all the tests.
    static const std::vector<std::vector<Pixels>>& Drawn()
    {
        static const std::vector<std::vector<Pixels>> drawn = [] {
            std::vector<std::vector<Pixels>> all;
            for (const Drawer& d : Drawers())
                all.push_back({Pixels(d.draw(1)), Pixels(d.draw(2)), Pixels(d.draw(3))});
            return all;
        }();
        return drawn;
    }
};

// The pictures at 1 x are what the package and the tests of the programs
// that show them have always had.
TEST_F(FinerPictures, AtOneXTheDrawingIsAsBefore)
{
    const std::vector<Drawer> drawers = Drawers();
    for (size_t i = 0; i < drawers.size(); ++i)
        EXPECT_EQ(Checksum(Drawn()[i][0].rgba), drawers[i].checksum) << drawers[i].what;
}

// The player sets aside a variant of any other size. Where the picture at
// 1 x is clear, or solid, all around a pixel, the finer block of that pixel
// is too: a bubble's clear border stays clear, so filtering never reaches
// past it, and an opaque picture stays opaque.
TEST_F(FinerPictures, EachIsItsZoomTimesTheSizeAndKeepsItsClearAndSolidParts)
{
    const std::vector<Drawer> drawers = Drawers();
    for (size_t d = 0; d < drawers.size(); ++d) {
        const Pixels& one = Drawn()[d][0];
        for (const int k : {2, 3}) {
            const Pixels& finer = Drawn()[d][k - 1];
            ASSERT_EQ(finer.width, k * one.width) << drawers[d].what << " at " << k;
            ASSERT_EQ(finer.height, k * one.height) << drawers[d].what << " at " << k;
            int broken = 0;
            for (int y = 0; y < one.height; ++y)
                for (int x = 0; x < one.width; ++x) {
                    bool clear = true, solid = true;
                    for (int j = std::max(0, y - 1); j <= std::min(one.height - 1, y + 1); ++j)
                        for (int i = std::max(0, x - 1); i <= std::min(one.width - 1, x + 1); ++i) {
                            clear = clear && one.At(i, j, 3) == 0;
                            solid = solid && one.At(i, j, 3) == 255;
                        }
                    if (!clear && !solid)
                        continue;
                    for (int j = 0; j < k; ++j)
                        for (int i = 0; i < k; ++i)
                            broken += finer.At(x * k + i, y * k + j, 3) != (clear ? 0 : 255);
                }
            EXPECT_EQ(broken, 0) << drawers[d].what << " at " << k;
        }
    }
}

TEST_F(FinerPictures, BoxFilteredTo1xEachAgreesWithThePictureAt1x)
{
    const std::vector<Drawer> drawers = Drawers();
    for (size_t d = 0; d < drawers.size(); ++d)
        for (const int k : {2, 3}) {
            const Agreement a = Compare(Drawn()[d][0], Drawn()[d][k - 1], k);
            EXPECT_LE(a.mean, drawers[d].mean) << drawers[d].what << " at " << k;
            EXPECT_LE(a.farOff, kMostFarOff) << drawers[d].what << " at " << k;
        }
}

} // namespace
