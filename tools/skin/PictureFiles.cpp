/*
 * Moves pictures between rows of RGBA bytes and the core library's bitmaps. Saving packs each
 * pixel into an ARGB word and then converts to the format asked for; loading takes the words apart
 * again. Both directions must keep the same channel order, or red and blue would change places.
 */
#include "skin/PictureFiles.h"

#include <vector>

#include "reride/Bitmap.h"

namespace skin {

namespace {

void Save(const RgbaPicture& picture, const std::string& path, const reride::PixelFormat& format)
{
    std::vector<uint32_t> argb(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &picture.pixels[i * 4];
        // Bytes 255, 128, 0, 255 become 0xFFFF8000. The cast comes before the shift, since an
        // alpha of 128 or more would otherwise reach an int's sign bit.
        argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    reride::Bitmap bitmap;
    bitmap.SetImage(picture.width, picture.height, reride::PixelFormat::ARGB8888(), argb.data());
    if (format != reride::PixelFormat::ARGB8888())
        bitmap.ReformatImage(format);
    bitmap.SaveImage(path.c_str());
}

} // namespace

void SaveRgb(const RgbaPicture& picture, const std::string& path)
{
    Save(picture, path, reride::PixelFormat::RGB888());
}

void SaveRgba(const RgbaPicture& picture, const std::string& path)
{
    Save(picture, path, reride::PixelFormat::ARGB8888());
}

RgbaPicture LoadPicture(const std::string& path)
{
    const reride::Bitmap bitmap(path.c_str());
    RgbaPicture out;
    out.width = bitmap.GetWidth();
    out.height = bitmap.GetHeight();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint32_t argb = bitmap.GetPixel(x, y);
            uint8_t* p = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            p[0] = argb >> 16 & 255;
            p[1] = argb >> 8 & 255;
            p[2] = argb & 255;
            p[3] = argb >> 24 & 255;
        }
    return out;
}

bool HasAlpha(const std::string& path)
{
    const reride::Bitmap bitmap(path.c_str());
    // The format decides, not the pixels: an opaque picture with an alpha channel still counts.
    return bitmap.GetFormat().HasAlpha();
}

} // namespace skin
