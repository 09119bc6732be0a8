/*
 * Renders the canvas to straight 8-bit bytes, packs them into 32-bit words and stores those in the
 * bitmap, which then converts itself if another format was asked for.
 */
#include "art/BitmapExport.h"

#include <vector>

namespace art {

void ExportBitmap(const Canvas& canvas, reride::Bitmap& bitmap, const reride::PixelFormat& format, bool dither)
{
    const bool alpha = format.HasAlpha();
    Canvas flat(canvas.GetWidth(), canvas.GetHeight());
    // With alpha, the copy starts transparent, and drawing over that leaves the pixels unchanged.
    if (!alpha)
        flat.Clear(Hex(0x000000));
    flat.Draw(canvas, 0, 0);

    const std::vector<uint8_t> rgba = flat.ToRgba8(dither);
    std::vector<uint32_t> argb(rgba.size() / 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Opaque red, bytes 255, 0, 0, 255, becomes 0xFFFF0000.
        argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    const reride::PixelFormat argbFormat = reride::PixelFormat::ARGB8888();
    bitmap.SetImage(canvas.GetWidth(), canvas.GetHeight(), argbFormat, argb.data());
    if (format != argbFormat)
        bitmap.ReformatImage(format);
}

} // namespace art

