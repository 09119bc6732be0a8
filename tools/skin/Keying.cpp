/*
 * Turns a drawn canvas into an opaque picture whose undrawn pixels carry the key colour, and
 * checks such pictures. The mask alone decides between key and panel, and what is kept is laid
 * over the outline colour and dithered to 8 bits. The check for finer pictures relies on the same
 * exact key comparison, so a colour merely close to the key counts as drawn there.
 */
#include "skin/Keying.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "skin/Layout.h"
#include "skin/SkinPalette.h"

namespace skin {

namespace {

// Ordered dither thresholds, below one step of 8-bit colour.
constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The threshold lies between 0 and 1, so a value rises by at most one step: 100.25 becomes 101 in
// the 4 of 16 dither cells whose threshold is at least 0.75, and 100 in the rest. Clamping comes
// before the cast, since converting an out-of-range float is undefined.
uint8_t Quantize(float v, float threshold)
{
    return static_cast<uint8_t>(std::clamp(std::floor(v * 255.0f + threshold), 0.0f, 255.0f));
}

} // namespace

RgbaPicture KeyOut(const art::Canvas& picture, int x0, int y0, const art::Mask& shape)
{
    RgbaPicture out;
    out.width = picture.GetWidth();
    out.height = picture.GetHeight();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    const art::Rgba ground = art::Hex(kOutline);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint8_t* p = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            const int sx = x0 + x, sy = y0 + y;
            p[3] = 255;
            if (shape.At(sx, sy) < kSolidCoverage) {
                p[0] = kColorKey >> 16 & 255;
                p[1] = kColorKey >> 8 & 255;
                p[2] = kColorKey & 255;
                continue;
            }
            const art::Rgba c = art::Over(picture.At(x, y), ground);
            // Masking with 3 keeps the pattern running through negative screen positions too: -1
            // lands on column 3.
            const float t = (kBayer[(sy & 3)][(sx & 3)] + 0.5f) / 16.0f;
            p[0] = Quantize(c.r, t);
            p[1] = Quantize(c.g, t);
            p[2] = Quantize(c.b, t);
        }
    return out;
}

bool IsNearKey(const uint8_t* rgb)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    // This spells the key out by itself, so it has to change together with kColorKey.
    const bool exact = r == 255 && g == 0 && b == 255;
    // Pink to purple: red and blue both well above green.
    return !exact && r > g + 48 && b > g + 48 && std::abs(r - b) < 96;
}

bool IsKey(const uint8_t* rgb)
{
    return (static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2]) == kColorKey;
}

std::optional<KeyBreak> FindKeyBreak(const RgbaPicture& one, const RgbaPicture& finer, int k)
{
    for (int y = 1; y + 1 < one.height; ++y)
        for (int x = 1; x + 1 < one.width; ++x) {
            int keys = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    keys += IsKey(one.At(x + i, y + j));
            // A count from 1 to 8 means the key's edge passes through this neighbourhood, where
            // either result is allowed.
            if (keys != 0 && keys != 9)
                continue;
            // With k = 2, pixel (4, 5) owns columns 8 to 9 and rows 10 to 11 of the finer picture.
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i)
                    if (IsKey(finer.At(x * k + i, y * k + j)) != (keys == 9))
                        return KeyBreak{x, y, keys == 0};
        }
    return std::nullopt;
}

} // namespace skin
