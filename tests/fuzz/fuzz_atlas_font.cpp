// Builds an atlas font from an arbitrary strip picture and character list,
// then draws text with it: no threshold, size or packing may read or write
// outside the strip or the atlas.
//
// Input: one byte n, n bytes of characters, one byte choosing the pixel
// format (ARGB, RGB, XRGB), width - 1 and height - 1 as little-endian 16-bit
// numbers, then pixel bytes repeated to fill the picture (zero when none).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "AtlasFont.h"
#include "support/RecordingDevice.h"

namespace {

constexpr int kMaxSide = 4096;
// Enough for any real strip (4096 x 16, 256 x 256); larger pictures only
// slow the fuzzer down without reaching new code.
constexpr int kMaxPixels = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size < 1u + data[0] + 5)
        return 0;
    const size_t n = data[0];
    const std::string chars(reinterpret_cast<const char*>(data + 1), n);
    const uint8_t* p = data + 1 + n;
    const reride::PixelFormat formats[] = {reride::PixelFormat::ARGB8888(), reride::PixelFormat::RGB888(),
                                           reride::PixelFormat::XRGB8888()};
    const reride::PixelFormat& format = formats[p[0] % 3];
    const int width = 1 + (p[1] | p[2] << 8) % kMaxSide;
    const int height = std::max(1, std::min(1 + (p[3] | p[4] << 8) % kMaxSide, kMaxPixels / width));
    const uint8_t* pixels = p + 5;
    const size_t count = size - static_cast<size_t>(pixels - data);

    reride::Bitmap strip(width, height, format);
    if (count > 0) {
        uint8_t* image = strip.GetImage();
        const size_t rowBytes = static_cast<size_t>(width) * format.BytesPerPixel();
        size_t k = 0;
        for (int y = 0; y < height; ++y)
            for (size_t x = 0; x < rowBytes; ++x, k = k + 1 == count ? 0 : k + 1)
                image[static_cast<size_t>(y) * strip.GetPitch() + x] = pixels[k];
    }

    auto* device = new qmtest::RecordingDevice();
    auto* font = new plenor::AtlasFont(device, strip, chars.c_str(), 16, 1);
    font->SetColor(0xFFFFFFFF);
    font->Draw(*device, 0, 0, 1, -1, chars.c_str());
    const std::string text = "\n%d \xFF" + chars;
    font->Draw(*device, -1, 1, 0.5f, 0.5f, text.c_str());
    font->Release();
    device->Release();
    return 0;
}
