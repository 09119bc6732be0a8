// Drawing at a zoom: the names of the finer pictures, outlines measured at
// the finer scale, and why the still background has no finer pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "skin/Backdrop.h"
#include "skin/DistanceField.h"
#include "skin/Zoom.h"

namespace skin {
namespace {

TEST(ZoomTest, FinerPicturesAreNamedAsThePlayerLooksForThem)
{
    const struct {
        const char* name;
        int k;
        const char* finer;
    } cases[] = {
        {"main_panel.png", 1, "main_panel.png"},
        {"main_panel.png", 2, "main_panel@2x.png"},
        {"knob_07.png", 3, "knob_07@3x.png"},
        {"backgrnd_nofx.jpg", 2, "backgrnd_nofx@2x.jpg"},
        {"res.pak/cursor.png", 3, "res.pak/cursor@3x.png"},
        {"some.dir/noextension", 2, "some.dir/noextension@2x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomedFile(c.name, c.k), c.finer) << c.name << " at " << c.k;
}

// A disc's distance field at each zoom measures the same distances in
// screen pixels, as far out as the bands drawn round it reach, and as
// closely at every zoom in its own pixels.
TEST(ZoomTest, DistancesScaleWithTheZoomAsFarAsTheBandsReach)
{
    constexpr float cx = 20.3f, cy = 19.6f, radius = 9.0f;
    constexpr float kBandReach = 4.7f; // the outermost band the skin draws round a shape
    for (const int k : {1, 2, 3}) {
        const Zoom z{k};
        art::Path disc;
        disc.AddCircle(z(cx), z(cy), z(radius));
        const DistanceField field(disc, z.Px(40), z.Px(40), 0, z(DistanceField::kReach));
        int measured = 0;
        for (int y = 0; y < z.Px(40); ++y)
            for (int x = 0; x < z.Px(40); ++x) {
                const float truth = radius - std::hypot((x + 0.5f) / k - cx, (y + 0.5f) / k - cy);
                if (truth < -kBandReach || truth > 6)
                    continue;
                ASSERT_NEAR(field.At(x, y), k * truth, 0.2f) << "at " << k << " x, pixel " << x << "," << y;
                ++measured;
            }
        EXPECT_GT(measured, 400 * k * k);
    }
}

// The still background is drawn at 1 x only. It is soft throughout, so
// drawn twice as fine it differs from its own enlargement (bilinear, as the
// player enlarges it) by less than its JPEG coding does. Should it gain
// crisp detail, this fails: then it is worth drawing finer pictures of it.
TEST(ZoomTest, TheStillBackgroundDrawnFinerShowsNothingItsEnlargementLacks)
{
    const RgbaPicture one = DrawBackdrop(Zoom{1});
    const RgbaPicture two = DrawBackdrop(Zoom{2});
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    std::vector<int> differences;
    double sum = 0;
    for (int y = 0; y < two.height; ++y)
        for (int x = 0; x < two.width; ++x) {
            const float u = (x + 0.5f) / 2 - 0.5f, v = (y + 0.5f) / 2 - 0.5f;
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const float fu = u - u0, fv = v - v0;
            for (int c = 0; c < 3; ++c) {
                float enlarged = 0;
                for (int q = 0; q < 4; ++q) {
                    const int su = std::clamp(u0 + (q & 1), 0, one.width - 1);
                    const int sv = std::clamp(v0 + (q >> 1), 0, one.height - 1);
                    enlarged += one.At(su, sv)[c] * ((q & 1) ? fu : 1 - fu) * ((q >> 1) ? fv : 1 - fv);
                }
                const int d = static_cast<int>(std::lround(std::fabs(enlarged - two.At(x, y)[c])));
                differences.push_back(d);
                sum += d;
            }
        }
    std::sort(differences.begin(), differences.end());
    EXPECT_LT(sum / differences.size(), 0.5);
    EXPECT_LE(differences[differences.size() * 99 / 100], 3);
}

} // namespace
} // namespace skin
