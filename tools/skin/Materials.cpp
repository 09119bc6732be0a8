/*
 * Paints the skin's metal and glass by laying fills over one another. DrawScreen and DrawWell each
 * build one distance field from a rounded rectangle and take their bands, coverage and shading
 * from it, so all of these follow the same outline. The metal's grain comes from hashed numbers,
 * so the same seed, mask and zoom give the same streaks.
 */
#include "skin/Materials.h"

#include <cmath>
#include <cstdint>

#include "skin/DistanceField.h"
#include "skin/Relief.h"
#include "skin/SkinPalette.h"

namespace skin {

using art::Hex;
using art::Mask;
using art::Paint;
using art::Path;

namespace {

uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// -1..1, the same for the same arguments.
float Noise(uint32_t a, uint32_t b)
{
    // Dividing by 2^31 brings the 32-bit hash to 0..2, and taking away 1 centres it on zero.
    return Hash(a * 0x9e3779b9U ^ Hash(b)) / 2147483648.0f - 1.0f;
}

} // namespace

Paint Gold(float top, float bottom)
{
    return Paint::Linear({0, top}, {0, bottom}, {{0.0f, Hex(kGoldLight)}, {0.45f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}});
}

Path RoundedRect(const Rect& r, float radius, float grow)
{
    Path p;
    // The radius grows with the sides, so the corners stay concentric: a 30 by 34 key with radius
    // 6, grown by 2.5, becomes 35 by 39 with radius 8.5.
    p.AddRoundedRect(r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow, radius + grow);
    return p;
}

void BrushMetal(art::Canvas& canvas, const Mask& where, float strength, unsigned seed, const Zoom& z)
{
    const int w = canvas.GetWidth(), h = canvas.GetHeight();
    const int screenW = w / z.k;
    Mask light(w, h), dark(w, h);
    for (int y = 0; y < h; ++y) {
        // Each row of screen pixels is a slow wave of grain, its own strength and phase.
        const int row = y / z.k;
        const float rowGain = 0.5f + 0.5f * Noise(seed, row);
        const float period = 23.0f + 17.0f * (0.5f + 0.5f * Noise(seed + 1, row));
        const float phase = 100.0f * Noise(seed + 2, row);
        for (int x = 0; x < w; ++x) {
            const float inside = where.At(x, y);
            if (inside <= 0)
                continue;
            // The weights 0.6 and 0.4 keep v within -1..1, so `strength` caps the grain. Canvas
            // pixels that belong to one screen pixel share one noise value.
            const float v = rowGain * (0.6f * std::sin((z.Centre(x) + phase) / period * 6.2832f) +
                                       0.4f * Noise(seed + 3, row * screenW + x / z.k));
            (v > 0 ? light : dark).Row(y)[x] = std::fabs(v) * strength * inside;
        }
    }
    canvas.Fill(light, Hex(kMist));
    canvas.Fill(dark, Hex(0x000000));
}

void DrawScreen(art::Canvas& canvas, const Rect& r, float radius, const Zoom& z)
{
    const int w = canvas.GetWidth(), h = canvas.GetHeight();
    // Distances are negative outside the glass, so the bands below surround the window and take
    // nothing from its size.
    const DistanceField glass(RoundedRect(z.Px(r), z(radius)), w, h, 0, z(DistanceField::kReach));
    // Frame: a gold line standing just proud of the groove around the glass.
    canvas.Fill(glass.Band(z(-3.2f), z(-2.0f)), Gold(z(static_cast<float>(r.y)), z(static_cast<float>(r.Bottom()))));
    canvas.Fill(glass.Band(z(-2.0f), 0.0f), Hex(kOutline));
    canvas.Fill(glass.Band(z(-4.2f), z(-3.2f)), Hex(0x000000, 0.35f));
    const Mask inside = glass.Coverage();
    // The lift fades out over 60% of the height, at most 24 pixels: 20.4 for a window 34 high, 24
    // for one 52 high.
    canvas.Fill(inside, Paint::Linear({0, z(static_cast<float>(r.y))}, {0, z(r.y + std::min(24.0f, r.h * 0.6f))},
                                      {{0.0f, Hex(kGlassLift)}, {1.0f, Hex(kGlassDark)}}));
    // The -1 sinks the shape, where the panel's body is raised with 1. This has to follow the
    // opaque fill, which would cover it.
    Emboss(canvas, glass, z(4.0f), -1.0f, Hex(kTeal, 0.45f), Hex(0x000000, 0.85f));
}

void DrawWell(art::Canvas& canvas, const Rect& key, float radius, const Zoom& z)
{
    const int w = canvas.GetWidth(), h = canvas.GetHeight();
    const DistanceField well(RoundedRect(z.Px(key), z(radius), z(2.5f)), w, h, 0, z(DistanceField::kReach));
    canvas.Fill(well.Coverage(), Hex(kNight));
    Emboss(canvas, well, z(3.0f), -1.0f, Hex(kTealLight, 0.4f), Hex(0x000000, 0.8f));
    canvas.Fill(well.Band(z(-1.2f), 0.0f), Hex(kGoldDark, 0.5f));
}

} // namespace skin
