// Handing a canvas to the core library: straight alpha where the format has
// alpha, the picture over black where it has none.
#include <gtest/gtest.h>

#include "art/BitmapExport.h"

namespace art {
namespace {

TEST(BitmapExport, KeepsAlphaOrFlattensOntoBlack)
{
    Canvas canvas(3, 1);
    canvas.Set(0, 0, Hex(0xff0000, 0.5f));
    canvas.Set(1, 0, Hex(0x2040ff));
    struct Case {
        const char* what;
        reride::PixelFormat format;
        uint32_t first, second, third;
    };
    const Case cases[] = {
        {"ARGB8888", reride::PixelFormat::ARGB8888(), 0x80ff0000u, 0xff2040ffu, 0x00000000u},
        {"RGB888", reride::PixelFormat::RGB888(), 0xff800000u, 0xff2040ffu, 0xff000000u},
    };
    for (const Case& c : cases) {
        reride::Bitmap bitmap;
        ExportBitmap(canvas, bitmap, c.format, false);
        ASSERT_EQ(bitmap.GetWidth(), 3) << c.what;
        EXPECT_TRUE(bitmap.GetFormat() == c.format) << c.what;
        EXPECT_EQ(bitmap.GetPixel(0, 0), c.first) << c.what;
        EXPECT_EQ(bitmap.GetPixel(1, 0), c.second) << c.what;
        EXPECT_EQ(bitmap.GetPixel(2, 0), c.third) << c.what;
    }
}

} // namespace
} // namespace art
