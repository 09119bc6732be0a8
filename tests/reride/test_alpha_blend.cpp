// Alpha blending: every factor against exact expected pixels, the constant
// alphas, formats other than ARGB, and clipping.
//
// Expected values follow the documented rounding: each channel is the exact
// value of src * F(source) + dest * F(dest), rounded to nearest (halves up)
// and clamped to 255.
#include <gtest/gtest.h>

#include <vector>

#include "reride/AlphaBlend.h"
#include "reride/Bitmap.h"
#include "reride/Exception.h"

using namespace reride;

namespace {

// The settings are process-wide: every test leaves the ordinary "over" blend.
class AlphaBlendTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetAlphaFunc(4, 5);
        SetConstantAlpha(255, 255);
    }
};

struct BlendCase {
    const char* label;
    int sourceFactor;
    int destFactor;
    uint8_t sourceConstant;
    uint8_t destConstant;
    uint32_t src;
    uint32_t dest;
    uint32_t expected;
};

const BlendCase kCases[] = {
    // 0x80 of red over blue: 128 red, 255 * 127/255 = 127 blue, alpha saturates.
    {"over_half", 4, 5, 255, 255, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
    {"over_opaque", 4, 5, 255, 255, 0xFF123456, 0xFF0000FF, 0xFF123456},
    {"over_clear", 4, 5, 255, 255, 0x00123456, 0x80654321, 0x80654321},
    // Onto a clear picture the coverage survives in the alpha channel.
    {"over_onto_transparent", 4, 5, 255, 255, 0x80FF0000, 0x00000000, 0x80800000},
    // Opaque source scaled by 128: 200*128/255 = 100.4, 100*128/255 = 50.2, 50*128/255 = 25.1.
    {"scaled_copy", 4, 0, 128, 128, 0xFFC86432, 0xFF777777, 0x80643219},
    // Alpha 128 scaled by 128 is 64.25: 200 * 64.25/255 = 50.4.
    {"scaled_copy_translucent", 4, 0, 128, 128, 0x80C86432, 0xFF777777, 0x4032190D},
    {"faded_over", 4, 5, 128, 128, 0xFFFFFFFF, 0xFF000000, 0xFF808080},
    {"split_constants", 4, 5, 128, 255, 0xFFFFFFFF, 0xFF000000, 0x80808080},
    {"additive_clamps", 1, 1, 255, 255, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF},
    // The alpha channel adds the scaled source alpha: 0x40 + 0x80.
    {"keep_dest", 0, 1, 255, 255, 0x40FFFFFF, 0x80102030, 0xC0102030},
    {"modulate", 8, 0, 255, 255, 0xFF808080, 0xFF4080C0, 0xFF204060},
    {"dest_alpha", 6, 7, 255, 255, 0xFFFF0000, 0x400000FF, 0xFF4000BF},
    // Red: 128 * 128/255 + 255 * 127/255 = 191.25.
    {"source_colour", 2, 3, 255, 255, 0xFF80FF00, 0xFFFFFFFF, 0xFFBFFFFF},
    {"inverse_dest_colour", 9, 0, 255, 255, 0xFFFFFFFF, 0xFF00FF40, 0xFFFF00BF},
};

TEST_F(AlphaBlendTest, FactorsAndConstants)
{
    for (const BlendCase& c : kCases) {
        SetAlphaFunc(c.sourceFactor, c.destFactor);
        SetConstantAlpha(c.sourceConstant, c.destConstant);
        // A row of three exercises the per-row paths; the middle pixel is
        // the case, its neighbours must stay untouched.
        Bitmap dest(3, 1, PixelFormat::ARGB8888());
        dest.Clear(0x11223344);
        dest.SetPixel(1, 0, c.dest);
        Bitmap src(1, 1, PixelFormat::ARGB8888());
        src.SetPixel(0, 0, c.src);
        AlphaBlend(1, 0, dest, src);
        EXPECT_EQ(dest.GetPixel(1, 0), c.expected) << c.label;
        EXPECT_EQ(dest.GetPixel(0, 0), 0x11223344u) << c.label;
        EXPECT_EQ(dest.GetPixel(2, 0), 0x11223344u) << c.label;
    }
}

TEST_F(AlphaBlendTest, OtherFormatsBlendThroughARGB)
{
    for (const BlendCase& c : kCases) {
        SetAlphaFunc(c.sourceFactor, c.destFactor);
        SetConstantAlpha(c.sourceConstant, c.destConstant);
        // A destination without alpha reads as opaque and keeps only colour.
        const uint32_t opaqueDest = c.dest | 0xFF000000;
        Bitmap reference(1, 1, PixelFormat::ARGB8888());
        reference.SetPixel(0, 0, opaqueDest);
        Bitmap src(1, 1, PixelFormat::ARGB8888());
        src.SetPixel(0, 0, c.src);
        AlphaBlend(0, 0, reference, src);

        for (const PixelFormat& format : {PixelFormat::RGB888(), PixelFormat::XRGB8888()}) {
            Bitmap dest(1, 1, format);
            dest.SetPixel(0, 0, opaqueDest);
            AlphaBlend(0, 0, dest, src);
            EXPECT_EQ(dest.GetPixel(0, 0), reference.GetPixel(0, 0) | 0xFF000000) << c.label;
        }
    }

    // A source without alpha counts as opaque.
    SetAlphaFunc(4, 0);
    SetConstantAlpha(128, 128);
    Bitmap dest(1, 1, PixelFormat::ARGB8888());
    Bitmap src(1, 1, PixelFormat::RGB888());
    src.SetPixel(0, 0, 0xFFC86432);
    AlphaBlend(0, 0, dest, src);
    EXPECT_EQ(dest.GetPixel(0, 0), 0x80643219u);
}

TEST_F(AlphaBlendTest, ClipsToTheDestination)
{
    Bitmap src(3, 3, PixelFormat::ARGB8888());
    src.Clear(0xFFFFFFFF);
    src.SetPixel(2, 2, 0xFF00FF00);
    Bitmap dest(4, 4, PixelFormat::ARGB8888());
    AlphaBlend(-2, -2, dest, src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.GetPixel(x, y), x == 0 && y == 0 ? 0xFF00FF00u : 0u) << x << "," << y;

    AlphaBlend(3, 3, dest, src);
    EXPECT_EQ(dest.GetPixel(3, 3), 0xFFFFFFFFu);
    AlphaBlend(4, 0, dest, src); // wholly outside
    AlphaBlend(0, -3, dest, src);
    EXPECT_EQ(dest.GetPixel(3, 0), 0u);
}

TEST_F(AlphaBlendTest, OntoAnOverlappingViewOfItself)
{
    SetAlphaFunc(1, 1); // additive, so reading a changed pixel would show
    Bitmap b(4, 1, PixelFormat::ARGB8888());
    for (int x = 0; x < 4; ++x)
        b.SetPixel(x, 0, 0x01000000u * static_cast<uint32_t>(x + 1) + static_cast<uint32_t>(x + 1));
    const Surface view = b.GetSurface(Rect{0, 0, 3, 1});
    AlphaBlend(1, 0, b, view);
    EXPECT_EQ(b.GetPixel(0, 0), 0x01000001u);
    EXPECT_EQ(b.GetPixel(1, 0), 0x03000003u);
    EXPECT_EQ(b.GetPixel(2, 0), 0x05000005u);
    EXPECT_EQ(b.GetPixel(3, 0), 0x07000007u);
}

TEST_F(AlphaBlendTest, RefusesUnknownFactors)
{
    EXPECT_THROW(SetAlphaFunc(10, 0), Exception);
    EXPECT_THROW(SetAlphaFunc(0, -1), Exception);
    // The previous setting stays in force.
    Bitmap dest(1, 1, PixelFormat::ARGB8888());
    dest.Clear(0xFF0000FF);
    Bitmap src(1, 1, PixelFormat::ARGB8888());
    src.Clear(0x80FF0000);
    AlphaBlend(0, 0, dest, src);
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFF80007Fu);
}

} // namespace
