#include "SetupPicture.h"

#include <cmath>
#include <cstdint>

namespace setup {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Deep blue through teal to a pale gold: index 0 is the darkest.
Rgb PaletteEntry(int index)
{
    const double t = index / 255.0;
    const double r = 0.05 + 0.95 * std::pow(t, 2.2);
    const double g = 0.08 + 0.80 * std::pow(t, 1.1);
    const double b = 0.30 + 0.45 * std::sin(t * 3.14159);
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255)); };
    return Rgb{byte(r), byte(g), byte(b)};
}

// Palette index of a pixel: a glowing disc, the music disk, with its grooves
// and a bright highlight, over a dark wave.
int PixelIndex(int x, int y)
{
    const double cx = 40.0;
    const double cy = 30.0;
    const double dx = x + 0.5 - cx;
    const double dy = y + 0.5 - cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    double value;
    if (r < 26.0) {
        const double groove = 0.5 + 0.5 * std::cos(r * 1.6);
        const double light = std::fmax(0.0, 1.0 - std::hypot(dx + 9.0, dy + 9.0) / 22.0);
        value = r < 4.0 ? 0.1 : 0.35 + 0.25 * groove + 0.4 * light;
    } else {
        const double wave = 0.5 + 0.5 * std::sin(x * 0.25 + std::sin(y * 0.2) * 2.0);
        value = 0.05 + 0.2 * wave * (y / 60.0);
    }
    return static_cast<int>(std::lround(std::fmin(1.0, std::fmax(0.0, value)) * 255));
}

} // namespace

GdkPixbuf* MakeSetupPicture()
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kPictureWidth, kPictureHeight);
    if (!pixbuf)
        return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const Rgb colour = PaletteEntry(PixelIndex(x, y));
            guchar* pixel = pixels + y * stride + x * 3;
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
    return pixbuf;
}

} // namespace setup
