#include "Bubble.h"

#include <algorithm>
#include <cmath>

#include "base/Palette.h"

namespace fxart {

using art::Hex;
using art::Lerp;
using art::Over;
using art::Rgba;
using art::Scale;

namespace {

// Subsamples per pixel side: the rim and highlight are only a pixel or two
// wide on the smallest bubble, so they need a well anti-aliased coverage.
constexpr int kSubsamples = 8;

float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A straight colour given as floats, at an opacity.
Rgba Straight(float r, float g, float b, float alpha)
{
    return {r * alpha, g * alpha, b * alpha, alpha};
}

// The colour a soap-thin film reflects: interference of the light bouncing
// off its two faces, sampled at a red, a green and a blue wavelength. The
// film is thinner at the top, where it drains, which spreads the hues from
// gold over teal to violet down the bubble.
Rgba FilmColour(float u, float v, float r)
{
    constexpr float kIndex = 1.33f;
    const float thickness = 330.0f + 170.0f * (v * 0.5f + 0.5f) + 45.0f * std::sin(2.6f * u + 1.9f * v + 0.7f);
    const float sinT = r / kIndex;
    const float path = 2.0f * kIndex * thickness * std::sqrt(1.0f - sinT * sinT);
    auto reflect = [&](float wavelength) {
        const float s = std::sin(3.14159265f * path / wavelength);
        return s * s;
    };
    // Muted towards grey: hints of colour, not a rainbow.
    const float red = reflect(640.0f), green = reflect(545.0f), blue = reflect(455.0f);
    const float grey = (red + green + blue) / 3.0f;
    constexpr float kSaturation = 0.6f;
    return Straight(grey + (red - grey) * kSaturation, grey + (green - grey) * kSaturation,
                    grey + (blue - grey) * kSaturation, 1.0f);
}

// The bubble at a point of the unit disc (u to the right, v downwards).
Rgba Shade(float u, float v)
{
    const float r = std::min(std::sqrt(u * u + v * v), 1.0f);
    const float facing = std::sqrt(1.0f - r * r);
    const float grazing = 1.0f - facing;
    const Rgba film = FilmColour(u, v, r);

    // Body: the water seen through a bubble barely changes, so only a faint
    // teal, thickening towards the edge as the light grazes the surface.
    const Rgba bodyTint = Lerp(Hex(base::kTealLight), Hex(base::kMist), grazing);
    Rgba colour = Scale(bodyTint, 0.07f + 0.28f * std::pow(grazing, 1.6f));

    // Fresnel rim: reflection rises steeply towards the silhouette; the film
    // colours show most where the reflection is strong.
    const float fresnel = 0.15f + 0.85f * std::pow(grazing, 3.0f);
    const float ring = Smoothstep(0.85f, 0.975f, r);
    const float rimAlpha = std::min(0.92f, 0.75f * fresnel * ring + 0.25f * ring);
    const Rgba rimTint = Lerp(Hex(0xe8fbff), film, 0.35f);
    colour = Over(Scale(rimTint, rimAlpha), colour);
    // The silhouette itself catches the most light: a hairline that keeps the
    // bubble outlined even over bright caustics.
    const float hairline = Smoothstep(0.91f, 0.99f, r);
    colour = Over(Scale(Hex(0xf4feff), 0.35f * hairline), colour);

    // Iridescent sheen over the rest of the shell, strongest in a band inside the rim.
    const float sheen = 0.13f * Smoothstep(0.35f, 0.85f, r) * (1.0f - ring);
    colour = Over(Scale(film, sheen), colour);

    if (r > 0.0f) {
        // Light from above, bent through the bubble, gathers in a warm
        // crescent on the far side.
        const float towards = (u * 0.6f + v * 0.8f) / r;
        const float band = (r - 0.79f) / 0.085f;
        const float crescent = Smoothstep(0.15f, 0.95f, towards) * std::exp(-band * band);
        colour = Over(Scale(Lerp(Hex(base::kGoldLight), Hex(0xffffff), 0.35f), 0.55f * crescent), colour);
    }

    // The window highlight: an ellipse lying along the sphere's curve, with a
    // sharp edge, a faint halo, and a small glint beside it.
    const float px = u + 0.38f, py = v + 0.40f;
    const float along = (px - py) * 0.7071f, across = (px + py) * 0.7071f;
    const float d = std::sqrt((along / 0.25f) * (along / 0.25f) + (across / 0.13f) * (across / 0.13f));
    colour = Over(Scale(Hex(0xffffff), 0.30f * std::exp(-d * d * 0.9f)), colour);
    colour = Over(Scale(Hex(0xffffff), 0.96f * (1.0f - Smoothstep(0.72f, 1.0f, d))), colour);
    const float gx = u + 0.05f, gy = v + 0.62f;
    const float glint = 1.0f - Smoothstep(0.045f, 0.085f, std::sqrt(gx * gx + gy * gy));
    colour = Over(Scale(Hex(0xffffff), 0.8f * glint), colour);
    return colour;
}

} // namespace

float BubbleRadius(int size)
{
    return size * 0.5f - 1.0f;
}

art::Canvas DrawBubble(int size, int zoom)
{
    const float k = static_cast<float>(zoom);
    const float centre = size * 0.5f * k, radius = BubbleRadius(size) * k;
    size *= zoom;
    art::Canvas canvas(size, size);
    constexpr float kWeight = 1.0f / (kSubsamples * kSubsamples);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            for (int sy = 0; sy < kSubsamples; ++sy) {
                for (int sx = 0; sx < kSubsamples; ++sx) {
                    const float u = (x + (sx + 0.5f) / kSubsamples - centre) / radius;
                    const float v = (y + (sy + 0.5f) / kSubsamples - centre) / radius;
                    if (u * u + v * v >= 1.0f)
                        continue;
                    const Rgba c = Shade(u, v);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            }
            canvas.Set(x, y, Scale(sum, kWeight));
        }
    }
    return canvas;
}

} // namespace fxart
