// How a pixel is laid out: bits per pixel, channel masks over the pixel read
// as a little-endian integer, and a palette for 8-bit indexed pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace reride {

struct PixelFormat {
    int bits = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    std::vector<uint32_t> palette; // 0xAARRGGBB entries; only for indexed formats

    static PixelFormat ARGB8888(); // 32 bits, alpha in the top byte
    static PixelFormat XRGB8888(); // 32 bits, top byte unused
    static PixelFormat RGB888();   // 24 bits, bytes B, G, R
    static PixelFormat RGB565();
    static PixelFormat Indexed8(const std::vector<uint32_t>& palette);

    int BytesPerPixel() const { return (bits + 7) / 8; }
    bool IsIndexed() const { return bits == 8 && redMask == 0 && greenMask == 0 && blueMask == 0; }
    bool HasAlpha() const { return alphaMask != 0 || IsIndexed(); }
    // A format the pixel routines can handle: 8 (indexed), 16, 24 or 32 bits,
    // masks that fit and do not overlap.
    bool IsValid() const;

    // Converts one pixel value to 0xAARRGGBB (alpha 255 when the format has none).
    uint32_t ToARGB(uint32_t pixel) const;
    // Converts 0xAARRGGBB to a pixel value (the nearest palette entry when indexed).
    uint32_t FromARGB(uint32_t argb) const;

    bool operator==(const PixelFormat& other) const;
    bool operator!=(const PixelFormat& other) const { return !(*this == other); }
};

} // namespace reride
