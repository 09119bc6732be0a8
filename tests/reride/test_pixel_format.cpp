// Pixel formats: single-pixel conversions, channel scaling, palettes and the
// validity rules the picture routines rely on.
#include <gtest/gtest.h>

#include <ostream>

#include "reride/PixelFormat.h"

using reride::PixelFormat;

namespace {

// Two bits of alpha above three ten-bit colours. The colours are wider than the eight bits of an
// ARGB channel, so converting must scale values up as well as down.
PixelFormat A2R10G10B10()
{
    PixelFormat f;
    f.bits = 32;
    f.alphaMask = 0xC0000000;
    f.redMask = 0x3FF00000;
    f.greenMask = 0x000FFC00;
    f.blueMask = 0x000003FF;
    return f;
}

// Entries are ARGB: opaque black, opaque red, half-transparent green, opaque white. The expected
// indexes 1, 2 and 3 in the table below depend on this order.
const std::vector<uint32_t> kPalette = {0xFF000000, 0xFFFF0000, 0x8000FF00, 0xFFFFFFFF};

// One row of the conversion table. back differs from argb wherever the format cannot hold the
// whole colour.
struct ConversionCase {
    const char* label;
    PixelFormat format;
    uint32_t argb;
    uint32_t pixel; // FromARGB(argb)
    uint32_t back;  // ToARGB(pixel)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConversionCase. Failures then show the label instead of raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.label;
}

class PixelConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PixelConversion, ToAndFromARGB)
{
    const ConversionCase& c = GetParam();
    ASSERT_TRUE(c.format.IsValid());
    EXPECT_EQ(c.format.FromARGB(c.argb), c.pixel);
    // Starts from the expected pixel, not from the result of FromARGB, so an error in one
    // direction cannot hide one in the other.
    EXPECT_EQ(c.format.ToARGB(c.pixel), c.back);
}

// Formats without alpha read back as opaque. In ten_bit, alpha 3 gives 0xC0000000, red 514 gives
// 0x20200000 and green 1023 gives 0x000FFC00, together 0xE02FFC00. The labels become test names,
// so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelConversion,
    ::testing::Values(
        ConversionCase{"argb", PixelFormat::ARGB8888(), 0x80112233, 0x80112233, 0x80112233},
        ConversionCase{"xrgb_drops_alpha", PixelFormat::XRGB8888(), 0x80112233, 0x00112233, 0xFF112233},
        ConversionCase{"rgb888", PixelFormat::RGB888(), 0x80112233, 0x112233, 0xFF112233},
        // 0x80 -> 5 bits: 128*31/255 = 15.6 -> 16; 6 bits: 31.6 -> 32; back 16*255/31 = 131.6 -> 132
        ConversionCase{"rgb565_mid", PixelFormat::RGB565(), 0xFF808080, 0x8410, 0xFF848284},
        ConversionCase{"rgb565_white", PixelFormat::RGB565(), 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF},
        ConversionCase{"rgb565_black", PixelFormat::RGB565(), 0x00000000, 0x0000, 0xFF000000},
        // Ten-bit channels: 0x80 -> 514 of 1023; two-bit alpha: 255 -> 3.
        ConversionCase{"ten_bit", A2R10G10B10(), 0xFF80FF00, 0xE02FFC00, 0xFF80FF00},
        ConversionCase{"indexed_nearest", PixelFormat::Indexed8(kPalette), 0xFFF01010, 1, 0xFFFF0000},
        ConversionCase{"indexed_alpha_counts", PixelFormat::Indexed8(kPalette), 0x9000F000, 2, 0x8000FF00},
        ConversionCase{"indexed_exact", PixelFormat::Indexed8(kPalette), 0xFFFFFFFF, 3, 0xFFFFFFFF}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.label); });

TEST(PixelFormat, EveryRgb565PixelSurvivesARoundTrip)
{
    const PixelFormat f = PixelFormat::RGB565();
    // Only this direction is lossless: five and six bits fit into eight, while 0x80 comes back as
    // 0x84 through five bits. The counter is wider than 16 bits because a uint16_t could never
    // pass 0xFFFF and end the loop.
    for (uint32_t p = 0; p <= 0xFFFF; ++p) {
        ASSERT_EQ(f.FromARGB(f.ToARGB(p)), p) << "pixel " << p;
    }
}

TEST(PixelFormat, IndexedOutsideThePaletteReadsAsZero)
{
    const PixelFormat f = PixelFormat::Indexed8(kPalette);
    // The palette has entries 0 to 3, so 4 is the first index outside it and 255 the last that
    // eight bits can hold.
    EXPECT_EQ(f.ToARGB(4), 0u);
    EXPECT_EQ(f.ToARGB(255), 0u);
}

TEST(PixelFormat, Validity)
{
    struct Case {
        const char* label;
        PixelFormat format;
        bool valid;
    };
    auto withMasks = [](int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        PixelFormat f;
        f.bits = bits;
        f.redMask = r;
        f.greenMask = g;
        f.blueMask = b;
        f.alphaMask = a;
        return f;
    };
    // Each bad mask row breaks one rule. Twelve bits has sound masks but an unsupported depth;
    // 0xF800 and 0x0FE0 share bit 11; 0x1F800 reaches bit 16 of a 16-bit pixel; 0xF801 has a gap,
    // and its blue mask gives up bit 0 to avoid an overlap as well.
    const Case cases[] = {
        {"argb", PixelFormat::ARGB8888(), true},
        {"xrgb", PixelFormat::XRGB8888(), true},
        {"rgb888", PixelFormat::RGB888(), true},
        {"rgb565", PixelFormat::RGB565(), true},
        {"ten_bit", A2R10G10B10(), true},
        {"indexed", PixelFormat::Indexed8(kPalette), true},
        {"default", PixelFormat(), false},
        {"indexed_without_palette", PixelFormat::Indexed8({}), false},
        {"indexed_palette_too_long", PixelFormat::Indexed8(std::vector<uint32_t>(257, 0)), false},
        {"twelve_bits", withMasks(12, 0xF00, 0x0F0, 0x00F, 0), false},
        {"overlapping_masks", withMasks(16, 0xF800, 0x0FE0, 0x001F, 0), false},
        {"mask_beyond_bits", withMasks(16, 0x1F800, 0x07E0, 0x001F, 0), false},
        {"split_mask", withMasks(16, 0xF801, 0x07E0, 0x001E, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format.IsValid(), c.valid) << c.label;
}

TEST(PixelFormat, Equality)
{
    EXPECT_EQ(PixelFormat::ARGB8888(), PixelFormat::ARGB8888());
    EXPECT_NE(PixelFormat::ARGB8888(), PixelFormat::XRGB8888());
    // Both formats turn 0x80112233 into 0x112233 above, yet they are not equal: matching pixel
    // values do not make two formats the same.
    EXPECT_NE(PixelFormat::XRGB8888(), PixelFormat::RGB888());
    EXPECT_EQ(PixelFormat::Indexed8(kPalette), PixelFormat::Indexed8(kPalette));
    EXPECT_NE(PixelFormat::Indexed8(kPalette), PixelFormat::Indexed8({0xFF000000}));
    // A stray palette does not change what a direct-colour format means.
    PixelFormat withPalette = PixelFormat::RGB888();
    withPalette.palette = kPalette;
    EXPECT_EQ(withPalette, PixelFormat::RGB888());
}

} // namespace
