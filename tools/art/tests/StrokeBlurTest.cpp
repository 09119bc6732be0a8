// Strokes (overlapping pieces must add up, caps must end where they say) and
// the Gaussian blur behind shadows and glows (mass kept, width as asked).
#include <gtest/gtest.h>

#include <cmath>

#include "art/Blur.h"
#include "art/Rasterizer.h"
#include "art/Stroke.h"

namespace art {
namespace {

TEST(Stroke, OverlappingPiecesUniteInsteadOfCancelling)
{
    Path square;
    square.AddRect(10, 10, 20, 20);
    const Mask ring = Rasterize(Stroke(square, 2), 40, 40);
    // A 22 x 22 square with corners rounded to radius 1, less the 18 x 18 inside.
    EXPECT_NEAR(ring.Sum(), 22 * 22 - (4 - 3.14159) - 18 * 18, 0.5);
    EXPECT_FLOAT_EQ(ring.At(10, 10), 1.0f) << "where two sides overlap";
    EXPECT_FLOAT_EQ(ring.At(20, 20), 0.0f) << "inside the ring";

    // A hairpin runs back over itself; its pieces wind in opposite directions
    // unless the stroker turns them all the same way.
    Path hairpin;
    hairpin.MoveTo(5, 20);
    hairpin.LineTo(35, 20);
    hairpin.LineTo(5, 21);
    const Mask pin = Rasterize(Stroke(hairpin, 4), 40, 40);
    for (int x = 6; x < 34; ++x)
        EXPECT_FLOAT_EQ(pin.At(x, 20), 1.0f) << x;
}

TEST(Stroke, CapsEndWhereTheySay)
{
    Path line;
    line.MoveTo(10, 10);
    line.LineTo(20, 10);
    const Mask butt = Rasterize(Stroke(line, 4, Cap::kButt), 30, 20);
    const Mask round = Rasterize(Stroke(line, 4, Cap::kRound), 30, 20);
    EXPECT_FLOAT_EQ(butt.At(10, 10), 1.0f);
    EXPECT_FLOAT_EQ(butt.At(9, 10), 0.0f);
    EXPECT_NEAR(butt.Sum(), 40, 0.1);
    EXPECT_FLOAT_EQ(round.At(9, 10), 1.0f);
    EXPECT_NEAR(round.Sum(), 40 + 3.14159 * 4, 0.5);
}

TEST(Blur, KeepsMassAndSpreadsBySigma)
{
    for (float sigma : {0.7f, 2.0f, 4.5f}) {
        const int size = 61, centre = 30;
        std::vector<float> plane(size * size, 0.0f);
        plane[centre * size + centre] = 1;
        GaussianBlur(plane.data(), size, size, 1, sigma);
        double mass = 0, variance = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float v = plane[y * size + x];
                mass += v;
                variance += v * (x - centre) * (x - centre);
            }
        EXPECT_NEAR(mass, 1.0, 1e-4) << sigma;
        EXPECT_NEAR(std::sqrt(variance / mass), sigma, 0.03 * sigma) << sigma;
        EXPECT_FLOAT_EQ(plane[centre * size + centre - 3], plane[(centre + 3) * size + centre]) << sigma;
    }
}

TEST(Blur, BlursEachChannelOnItsOwn)
{
    // Two channels interleaved: only the second holds anything.
    std::vector<float> pixels(2 * 9 * 9, 0.0f);
    pixels[2 * (4 * 9 + 4) + 1] = 1;
    GaussianBlur(pixels.data(), 9, 9, 2, 1.0f);
    float first = 0, second = 0;
    for (size_t i = 0; i < pixels.size(); i += 2) {
        first += pixels[i];
        second += pixels[i + 1];
    }
    EXPECT_FLOAT_EQ(first, 0.0f);
    EXPECT_NEAR(second, 1.0f, 1e-4f);
}

} // namespace
} // namespace art
