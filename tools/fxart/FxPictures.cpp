/*
 * Draws each bubble on a canvas, bleeds its colour into the transparent pixels, repacks it as
 * 32-bit ARGB and saves it; the background goes through ExportBitmap as RGB without alpha.
 * WriteFxPictures drives this, adding each name to its list before saving, so that names.back() is
 * both the file written and the entry returned. Bubble numbers in file names start at 1, one above
 * the index into BubbleSizes.
 */
#include "FxPictures.h"

#include "Bubble.h"
#include "LiquidBackground.h"
#include "TransparentBleed.h"
#include "art/BitmapExport.h"
#include "reride/Bitmap.h"
#include "reride/PictureVariants.h"

namespace fxart {

namespace {

// The bubble at the zoom: its colour bled as far out as its clear ring
// (zoom pixels) and the filter's reach beyond it, which grow together.
void WriteBubble(int size, int zoom, const std::filesystem::path& file)
{
    const art::Canvas canvas = DrawBubble(size, zoom);
    // DrawBubble multiplies by the zoom itself, so size is scaled only after that call: 16 at zoom
    // 3 is a 48-pixel side from here on.
    size *= zoom;
    std::vector<uint8_t> rgba = canvas.ToRgba8();
    BleedIntoTransparent(rgba, size, size, 2 * zoom);
    std::vector<uint32_t> argb(rgba.size() / 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Bytes in R, G, B, A order become 0xAARRGGBB: 10 20 30 ff gives 0xff102030. The cast
        // keeps an alpha of 128 or more out of an int's sign bit.
        argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    reride::Bitmap bitmap;
    bitmap.SetImage(size, size, reride::PixelFormat::ARGB8888(), argb.data());
    bitmap.SaveImage(file.c_str());
}

} // namespace

std::string FinerBubbleFile(size_t n, int zoom)
{
    return reride::PictureVariantName("bubble" + std::to_string(n) + ".png", zoom);
}

const std::vector<int>& BubbleSizes()
{
    static const std::vector<int> sizes = {16, 32, 48};
    return sizes;
}

std::vector<std::string> WriteFxPictures(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < BubbleSizes().size(); ++i) {
        names.push_back("bubble" + std::to_string(i + 1) + ".png");
        WriteBubble(BubbleSizes()[i], 1, directory / names.back());
    }
    for (size_t i = 0; i < BubbleSizes().size(); ++i)
        for (const int zoom : {2, 3}) {
            names.push_back(FinerBubbleFile(i + 1, zoom));
            WriteBubble(BubbleSizes()[i], zoom, directory / names.back());
        }

    reride::Bitmap background;
    art::ExportBitmap(DrawLiquidBackground(kBackgroundWidth, kBackgroundHeight), background,
                      reride::PixelFormat::RGB888());
    names.push_back("backgrnd.jpg");
    background.SaveImage((directory / names.back()).c_str());
    return names;
}

} // namespace fxart
