// Gradients at and beyond their ends, mixing through transparency, painting
// "over", and the conversion of premultiplied floats to 8-bit bytes.
#include <gtest/gtest.h>

#include "art/Canvas.h"

namespace art {
namespace {

// Checks colours as premultiplied floats, first as gradients return them and then as a canvas
// blends them, before the last test turns them into straight-alpha bytes. Gradients are sampled
// directly with At, without a canvas. The expected values are worked out by hand, and a small
// tolerance absorbs float rounding.
void ExpectColor(const Rgba& actual, const Rgba& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST(Paint, GradientsHitTheirStopsAndClampBeyondThem)
{
    const Rgba red = Hex(0xff0000), green = Hex(0x00ff00), blue = Hex(0x0000ff);
    // The axis is horizontal, so y has no effect. At x = 16.25 the position is 0.625, halfway
    // between the stops at 0.25 and 1.
    const Paint linear = Paint::Linear({10, 0}, {20, 0}, {{0, red}, {0.25f, green}, {1, blue}});
    // The radii differ, 10 across and 5 down, so both (60, 50) and (50, 45) lie exactly on the
    // last stop.
    const Paint radial = Paint::Radial({50, 50}, 10, 5, {{0, red}, {1, blue}});
    struct Case {
        const char* what;
        const Paint& paint;
        float x, y;
        Rgba expected;
    };
    const Case cases[] = {
        {"linear start", linear, 10, 3, red},
        {"linear end", linear, 20, -7, blue},
        {"linear middle stop", linear, 12.5f, 0, green},
        {"linear between stops", linear, 16.25f, 0, Lerp(green, blue, 0.5f)},
        {"linear before the start", linear, -100, 0, red},
        {"linear past the end", linear, 100, 0, blue},
        {"radial centre", radial, 50, 50, red},
        {"radial on the long axis", radial, 60, 50, blue},
        {"radial on the short axis", radial, 50, 45, blue},
        {"radial halfway", radial, 55, 50, Lerp(red, blue, 0.5f)},
        {"radial outside", radial, 90, 90, blue},
    };
    for (const Case& c : cases)
        ExpectColor(c.paint.At(c.x, c.y), c.expected, c.what);
}

TEST(Paint, FadingToTransparentKeepsTheColour)
{
    const Paint fade = Paint::Linear({0, 0}, {10, 0}, {{0, Hex(0xff8000)}, {1, Hex(0x000000, 0)}});
    const Rgba half = fade.At(5, 0);
    EXPECT_NEAR(half.a, 0.5f, 1e-6f);
    // Dividing by alpha undoes the premultiplication: red is 0.5 / 0.5 = 1, so the transparent
    // black stop fades the orange without darkening it.
    EXPECT_NEAR(half.r / half.a, 1.0f, 1e-5f);
    EXPECT_NEAR(half.g / half.a, 128 / 255.0f, 1e-5f);
}

TEST(Canvas, PaintsOverWhatIsThere)
{
    Canvas canvas(2, 1);
    canvas.Clear(Hex(0x000000));
    Mask half(2, 1, 0.5f);
    canvas.Fill(half, Hex(0xffffff));
    ExpectColor(canvas.At(0, 0), {0.5f, 0.5f, 0.5f, 1}, "half-covered white on black");

    Canvas layer(1, 1);
    layer.Set(0, 0, Hex(0x0000ff, 0.5f));
    Canvas glass(1, 1);
    glass.Draw(layer, 0, 0);
    glass.Draw(layer, 0, 0);
    // The second layer adds 0.5 to the half of the first that shows through: 0.5 + 0.5 * 0.5 =
    // 0.75, for blue and alpha alike.
    ExpectColor(glass.At(0, 0), {0, 0, 0.75f, 0.75f}, "half-transparent blue twice on nothing");
}

TEST(Canvas, BytesAreStraightAlphaAndDitherKeepsTheEnds)
{
    Canvas canvas(64, 64);
    // Premultiplied red 0.25 at alpha 0.5 is straight red 0.5, which is 127.5 of 255 and rounds to
    // 128.
    canvas.Set(0, 0, {0.25f, 0, 0, 0.5f});
    std::vector<uint8_t> bytes = canvas.ToRgba8(false);
    EXPECT_EQ(bytes[0], 128);
    EXPECT_EQ(bytes[3], 128);
    EXPECT_EQ(bytes[4 * 1 + 3], 0) << "untouched pixels stay transparent";

    // Dithering averages to the true value, a step at most away, and keeps
    // black and white exact.
    for (float value : {0.0f, 1.0f, 100.3f / 255, 0.5f / 255}) {
        canvas.Clear({value, value, value, 1});
        bytes = canvas.ToRgba8(true);
        double sum = 0;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            EXPECT_LE(std::abs(bytes[i] - value * 255), 1.0f) << value;
            sum += bytes[i];
        }
        // For 100.3 the mean holds only if roughly 30% of the 4096 pixels come out as 101 and the
        // rest as 100.
        EXPECT_NEAR(sum / (64 * 64), value * 255, 0.05) << value;
    }
}

} // namespace
} // namespace art
