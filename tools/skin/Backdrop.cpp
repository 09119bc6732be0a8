#include "skin/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/Blur.h"
#include "skin/Layout.h"
#include "skin/SkinPalette.h"
#include "skin/Zoom.h"

namespace skin {

namespace {

struct Wave {
    float kx, ky, amplitude, phase;
};

// The water surface: a few long swells, as slopes per pixel.
const Wave kWaves[] = {
    {0.046f, 0.027f, 1.00f, 0.3f}, {-0.035f, 0.050f, 0.80f, 1.9f}, {0.064f, -0.020f, 0.55f, 4.1f},
    {0.018f, 0.071f, 0.45f, 2.7f}, {-0.083f, -0.043f, 0.30f, 0.9f}, {0.105f, 0.061f, 0.16f, 5.3f},
};

// Light through the surface, bent by its slope, gathering where the
// refracted rays crowd together: each ray lands at p + depth * slope. The
// picture is w x h pixels at the zoom; the surface is laid out in screen pixels.
std::vector<float> Caustics(int w, int h, float depth, const Zoom& z)
{
    constexpr int kRays = 3; // per pixel, each way
    std::vector<float> light(static_cast<size_t>(w) * h, 0.0f);
    const int margin = z.Px(40);
    for (int j = -margin * kRays; j < (h + margin) * kRays; ++j)
        for (int i = -margin * kRays; i < (w + margin) * kRays; ++i) {
            const float x = (i + 0.5f) / kRays, y = (j + 0.5f) / kRays;
            const float ux = x / z.k, uy = y / z.k;
            float sx = 0, sy = 0;
            for (const Wave& wave : kWaves) {
                const float c = wave.amplitude * std::cos(wave.kx * ux + wave.ky * uy + wave.phase);
                sx += c * wave.kx;
                sy += c * wave.ky;
            }
            const float lx = x + z(depth) * sx, ly = y + z(depth) * sy;
            const int px = static_cast<int>(std::floor(lx - 0.5f)), py = static_cast<int>(std::floor(ly - 0.5f));
            const float fx = lx - 0.5f - px, fy = ly - 0.5f - py;
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k) {
                const int qx = px + (k & 1), qy = py + (k >> 1);
                if (qx >= 0 && qy >= 0 && qx < w && qy < h)
                    light[static_cast<size_t>(qy) * w + qx] += weights[k] / (kRays * kRays);
            }
        }
    art::GaussianBlur(light.data(), w, h, 1, z(1.6f));
    return light;
}

float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void Mix(float* c, uint32_t rgb, float k)
{
    const float t[3] = {(rgb >> 16 & 255) / 255.0f, (rgb >> 8 & 255) / 255.0f, (rgb & 255) / 255.0f};
    for (int i = 0; i < 3; ++i)
        c[i] += (t[i] - c[i]) * k;
}

void Add(float* c, uint32_t rgb, float k)
{
    c[0] += (rgb >> 16 & 255) / 255.0f * k;
    c[1] += (rgb >> 8 & 255) / 255.0f * k;
    c[2] += (rgb & 255) / 255.0f * k;
}

} // namespace

RgbaPicture DrawBackdrop(const Zoom& z)
{
    const int w = z.Px(kScreenW), h = z.Px(kScreenH);
    const std::vector<float> light = Caustics(w, h, 300.0f, z);
    RgbaPicture out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // The light and colour are laid out in screen pixels.
            const float x = z.Centre(px), y = z.Centre(py);
            const float fy = y / kScreenH, fx = x / kScreenW;
            // Water: teal-blue under the surface, night below.
            float c[3] = {0, 0, 0};
            Mix(c, kBlue, 1.0f);
            Mix(c, kDeep, Smooth(fy * 1.3f));
            Mix(c, kNight, Smooth((fy - 0.45f) * 1.6f));
            // Shafts of light slanting down from the upper left.
            const float along = x - y * 0.45f;
            const float ray = 0.5f + 0.5f * std::sin(along * 0.045f + 2.0f * std::sin(along * 0.013f));
            const float shafts = ray * ray * ray * (0.5f + 0.5f * std::sin(along * 0.009f + 0.7f));
            Add(c, kTealLight, 0.10f * shafts * (1 - Smooth(fy * 1.25f)));
            // The net of light, strongest near the surface and in slow drifting patches.
            const float patch = 0.25f + 0.75f * Smooth(0.5f + 0.5f * std::sin(x * 0.0093f + 1.1f) *
                                                                   std::sin(y * 0.0121f + x * 0.0037f + 2.3f));
            const float net = patch * std::max(0.0f, light[static_cast<size_t>(py) * w + px] - 0.75f);
            Add(c, kTealLight, 0.16f * std::min(net, 2.5f) * (1 - 0.85f * Smooth(fy * 1.25f)));
            Add(c, kMist, 0.04f * std::min(net * net, 3.0f) * (1 - Smooth(fy * 1.5f)));
            // Vignette.
            const float dx = fx - 0.5f, dy = fy - 0.42f;
            const float v = 1 - 0.55f * Smooth((dx * dx + dy * dy) * 2.4f);
            uint8_t* p = &out.pixels[(static_cast<size_t>(py) * w + px) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::clamp(c[k] * v * 255.0f + 0.5f, 0.0f, 255.0f));
            p[3] = 255;
        }
    return out;
}

} // namespace skin
