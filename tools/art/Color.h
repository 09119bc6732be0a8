// Colours as the toolkit computes with them: red, green, blue and alpha as
// floats in 0..1, the colour channels premultiplied by alpha. Values are the
// sRGB-encoded numbers that end up in the file; blending happens on those, as
// the pictures are designed by eye in that space.
#pragma once

#include <cstdint>

namespace art {

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// A straight 0xRRGGBB colour at an opacity.
constexpr Rgba Hex(uint32_t rgb, float alpha = 1.0f)
{
    return {((rgb >> 16) & 255) / 255.0f * alpha, ((rgb >> 8) & 255) / 255.0f * alpha,
            (rgb & 255) / 255.0f * alpha, alpha};
}

constexpr Rgba Scale(const Rgba& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

constexpr Rgba Lerp(const Rgba& from, const Rgba& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Porter-Duff "over".
constexpr Rgba Over(const Rgba& top, const Rgba& bottom)
{
    const float k = 1.0f - top.a;
    return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}

} // namespace art
