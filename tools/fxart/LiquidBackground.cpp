#include "LiquidBackground.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Noise.h"
#include "art/Blur.h"
#include "art/Paint.h"
#include "base/Palette.h"

namespace fxart {

using art::Hex;
using art::Rgba;

namespace {

float Smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Three float planes of light added on top of the water's colour.
struct Light {
    Light(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0.0f) {}
    void Add(int x, int y, const Rgba& colour, float amount)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] += colour.r * amount;
        p[1] += colour.g * amount;
        p[2] += colour.b * amount;
    }
    int width, height;
    std::vector<float> rgb;
};

// Caustics by tracing light: parallel rays fall through a wavy surface, each
// is bent by the surface's slope, and where the bent rays crowd the floor is
// bright. This gives the curved, folded net real caustics have, with no
// straight cell edges. Returns the ray density per pixel, 1 on average.
std::vector<float> CausticDensity(int width, int height, float scale)
{
    const Noise surface(0x51a7e1u);
    constexpr int kRaysPerSide = 2; // per pixel side
    constexpr float kStep = 1.0f / kRaysPerSide;
    // Rays start beyond the picture too, so the edges get their share.
    const int margin = static_cast<int>(std::ceil(56.0f * scale));
    const int gw = (width + 2 * margin) * kRaysPerSide + 1;
    const int gh = (height + 2 * margin) * kRaysPerSide + 1;
    std::vector<float> wave(static_cast<size_t>(gw) * gh);
    for (int j = 0; j < gh; ++j) {
        const float y = j * kStep - margin;
        for (int i = 0; i < gw; ++i) {
            const float x = i * kStep - margin;
            // Swell stretched sideways, with a finer chop crossing it.
            const float swell = surface.Fractal(x / (140.0f * scale), y / (112.0f * scale), 3, 0.45f);
            const float chop = surface.At(x / (58.0f * scale) + 40.0f, y / (66.0f * scale) - 12.0f);
            wave[static_cast<size_t>(j) * gw + i] = swell + 0.22f * chop;
        }
    }

    // How far a ray moves per unit of slope: strong enough to fold the light
    // into bright seams, not so strong that the net turns to noise.
    const float bend = 520.0f * scale * scale;
    std::vector<float> density(static_cast<size_t>(width) * height, 0.0f);
    const float weight = kStep * kStep;
    for (int j = 1; j + 1 < gh; ++j) {
        for (int i = 1; i + 1 < gw; ++i) {
            const float* w = &wave[static_cast<size_t>(j) * gw + i];
            const float sx = (w[1] - w[-1]) / (2 * kStep);
            const float sy = (w[gw] - w[-gw]) / (2 * kStep);
            const float tx = i * kStep - margin - bend * sx - 0.5f;
            const float ty = j * kStep - margin - bend * sy - 0.5f;
            const float fx = std::floor(tx), fy = std::floor(ty);
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const float ax = tx - fx, ay = ty - fy;
            const float share[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
            for (int k = 0; k < 4; ++k) {
                const int x = x0 + (k & 1), y = y0 + (k >> 1);
                if (x >= 0 && y >= 0 && x < width && y < height)
                    density[static_cast<size_t>(y) * width + x] += share[k] * weight;
            }
        }
    }
    // A little softening hides the ray sampling and makes the seams glow.
    art::GaussianBlur(density.data(), width, height, 1, 1.2f * scale);
    return density;
}

// Shafts of sunlight fanning down from a point above the picture: 0..1.
float Shafts(const Noise& noise, float x, float y, float sourceX, float sourceY, float scale)
{
    const float angle = std::atan2(x - sourceX, y - sourceY);
    const float distance = std::hypot(x - sourceX, y - sourceY);
    const float across = noise.Fractal(angle * 8.0f, 3.5f, 2, 0.5f);
    const float along = noise.At(angle * 4.0f + 11.0f, distance / (170.0f * scale));
    return Smoothstep(-0.2f, 0.5f, across + 0.2f * along);
}

void AddMotes(Light& light, float scale)
{
    const int width = light.width, height = light.height;
    const int count = static_cast<int>(52.0f * width * height / (640.0f * 480.0f));
    const float margin = 46.0f * scale;
    for (int i = 0; i < count; ++i) {
        const uint32_t n = static_cast<uint32_t>(i);
        const float cx = margin + Hash01(n, 1, 0x6d07e5u) * (width - 2 * margin);
        // Motes gather lower down, where the water is darker and they show.
        const float cy = margin + std::sqrt(Hash01(n, 2, 0x6d07e5u)) * (height - 2 * margin);
        const bool warm = Hash01(n, 3, 0x6d07e5u) < 0.2f;
        const Rgba colour = warm ? Hex(base::kGoldLight) : art::Lerp(Hex(base::kMist), Hex(0xffffff), 0.4f);
        const bool blurred = Hash01(n, 4, 0x6d07e5u) < 0.22f;
        const float size = Hash01(n, 5, 0x6d07e5u);
        // Out-of-focus motes are wide faint discs; near ones are sharp points
        // with a halo.
        const float radius = blurred ? (6.0f + 8.0f * size) * scale : (0.55f + 0.8f * size) * scale;
        const float strength = blurred ? 0.05f + 0.05f * size : 0.45f + 0.45f * size;
        const int reach = static_cast<int>(std::ceil(blurred ? radius + 3 * scale : radius * 7));
        for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
            for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                float amount;
                if (blurred) {
                    // Soft-edged, so they never read as bubbles.
                    amount = strength * (1.0f - Smoothstep(radius * 0.35f, radius + 2.0f * scale, d));
                } else {
                    const float core = std::exp(-0.5f * (d / radius) * (d / radius));
                    const float halo = std::exp(-0.5f * (d / (radius * 3.5f)) * (d / (radius * 3.5f)));
                    amount = strength * (core + 0.12f * halo);
                }
                light.Add(x, y, colour, amount);
            }
        }
    }
}

// Replaces detail near the border by its local average, so the clamped
// samples beyond the edge stretch only soft colour. The average is a blur
// normalised by the blurred coverage, so it does not darken at the edges.
void CalmBorders(Light& light, float scale)
{
    const int width = light.width, height = light.height;
    const float sigma = 22.0f * scale;
    std::vector<float> local = light.rgb;
    art::GaussianBlur(local.data(), width, height, 3, sigma);
    std::vector<float> coverage(static_cast<size_t>(width) * height, 1.0f);
    art::GaussianBlur(coverage.data(), width, height, 1, sigma);
    // The outermost strip keeps no detail at all; detail returns over the
    // distance the ripple sways the picture by.
    const float reachX = 48.0f * scale, reachY = 40.0f * scale;
    for (int y = 0; y < height; ++y) {
        const float ey = Smoothstep(0.25f * reachY, reachY, std::min(y + 0.5f, height - y - 0.5f));
        for (int x = 0; x < width; ++x) {
            const float ex = Smoothstep(0.25f * reachX, reachX, std::min(x + 0.5f, width - x - 0.5f));
            const float keep = ex * ey;
            const size_t i = static_cast<size_t>(y) * width + x;
            for (int c = 0; c < 3; ++c) {
                const float mean = local[i * 3 + c] / coverage[i];
                light.rgb[i * 3 + c] = mean + keep * (light.rgb[i * 3 + c] - mean);
            }
        }
    }
}

} // namespace

art::Canvas DrawLiquidBackground(int width, int height)
{
    const float scale = std::min(width, height) / 480.0f;
    const Noise noise(0x7e1a5eu);
    const float sourceX = width * 0.34f, sourceY = -height * 0.55f;

    const art::Paint water = art::Paint::Linear(
        {0, 0}, {0, static_cast<float>(height)},
        {{0.0f, art::Lerp(Hex(base::kTeal), Hex(base::kTealLight), 0.28f)},
         {0.3f, Hex(base::kTeal)},
         {0.62f, art::Lerp(Hex(base::kBlue), Hex(base::kDeep), 0.3f)},
         {1.0f, art::Lerp(Hex(base::kDeep), Hex(base::kNight), 0.55f)}});

    const std::vector<float> sharp = CausticDensity(width, height, scale);
    // Deeper down the light has travelled further through the water and its
    // pattern is blurred: the seams widen and fade with depth.
    std::vector<float> soft = sharp;
    art::GaussianBlur(soft.data(), width, height, 1, 3.5f * scale);
    Light light(width, height);
    const Rgba shaftColour = art::Lerp(Hex(base::kMist), Hex(base::kTealLight), 0.3f);
    const Rgba causticColour = art::Lerp(Hex(base::kTealLight), Hex(base::kMist), 0.55f);
    for (int y = 0; y < height; ++y) {
        const float depth = (y + 0.5f) / height;
        for (int x = 0; x < width; ++x) {
            const float shaft = Shafts(noise, x + 0.5f, y + 0.5f, sourceX, sourceY, scale);
            const float shaftFade = std::pow(1.0f - depth, 1.2f);
            light.Add(x, y, shaftColour, 0.2f * shaft * shaft * shaftFade);
            // Seams are where rays crowd above average; the deep water
            // scatters them away, the shafts and patches of calmer surface
            // feed them.
            const size_t i = static_cast<size_t>(y) * width + x;
            const float blurring = Smoothstep(0.15f, 1.0f, depth);
            const float density = sharp[i] + (soft[i] - sharp[i]) * blurring;
            const float seam = std::max(0.0f, density - 0.7f - 0.15f * blurring);
            const float patches = 0.75f + 0.35f * noise.Fractal(x / (160.0f * scale) - 7.0f, y / (140.0f * scale) + 3.0f, 2);
            const float causticStrength =
                (0.02f + 0.30f * std::pow(1.0f - depth, 1.6f)) * (0.55f + 0.8f * shaft) * patches;
            light.Add(x, y, causticColour, causticStrength * std::min(seam, 2.2f));
        }
    }
    AddMotes(light, scale);
    CalmBorders(light, scale);

    art::Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const Rgba base = water.At(fx, fy);
            // Broad mottling and a glow under the light source.
            const float mottle = 1.0f + 0.09f * noise.Fractal(fx / (210.0f * scale) + 5.0f, fy / (190.0f * scale), 2);
            const float gx = (fx - sourceX) / (width * 0.45f), gy = fy / (height * 0.9f);
            const float glow = 1.0f + 0.22f * std::exp(-(gx * gx + gy * gy));
            // Corners sink into the dark, drawing the eye to the middle.
            const float vx = fx / width - 0.5f, vy = fy / height - 0.5f;
            const float vignette = 1.0f - 0.32f * Smoothstep(0.25f, 0.75f, std::sqrt(vx * vx + vy * vy) * 1.2f);
            const float k = mottle * glow * vignette;
            const float* l = &light.rgb[(static_cast<size_t>(y) * width + x) * 3];
            const float lightK = 0.55f + 0.45f * vignette;
            canvas.Set(x, y,
                       {std::min(1.0f, base.r * k + l[0] * lightK), std::min(1.0f, base.g * k + l[1] * lightK),
                        std::min(1.0f, base.b * k + l[2] * lightK), 1.0f});
        }
    }
    return canvas;
}

} // namespace fxart
