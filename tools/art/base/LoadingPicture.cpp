#include "base/LoadingPicture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "base/Emblem.h"
#include "base/Palette.h"

namespace base {

using art::Canvas;
using art::Hex;
using art::Mask;
using art::Paint;
using art::Path;
using art::Point;

namespace {

// Plaque placement: the glow around it needs the margin to fade out.
constexpr float kPlaqueX = 14, kPlaqueY = 18;
constexpr float kPlaqueW = kLoadingWidth - 2 * kPlaqueX, kPlaqueH = kLoadingHeight - 2 * kPlaqueY;
constexpr float kPlaqueRadius = 16;
constexpr Point kDiscCentre = {86, 100};
constexpr float kDiscRadius = 54;
constexpr float kTextCentre = 263;

// The zoom the picture is drawn at: everything below is laid out in the
// pixels of the picture at 1 x, and passes through the zoom on its way to
// the canvas, so a finer picture is the same drawing in more detail.
struct Zoom {
    int k = 1;

    float operator()(float v) const { return v * static_cast<float>(k); }
    Point operator()(Point p) const { return {(*this)(p.x), (*this)(p.y)}; }
    // Shadow offsets, in whole pixels.
    int Px(int v) const { return v * k; }
};

// Sets text centred on x, by its ink, filled with the paint.
Path CentredText(const Zoom& z, const art::Font& font, const std::string& text, float size, float x, float baseline,
                 float tracking = 0)
{
    const art::TextMetrics m = font.Measure(text, z(size), z(tracking));
    return font.Outline(text, z(size), z(x) - (m.ink.x0 + m.ink.x1) / 2, z(baseline), z(tracking));
}

// A hairline that swells into a short burst of sound wave in its middle.
Path WaveRule(const Zoom& z, float x0, float x1, float y, float amplitude)
{
    Path p;
    const float mid = (x0 + x1) / 2, half = (x1 - x0) / 2;
    for (float x = x0; x <= x1; x += 0.25f / static_cast<float>(z.k)) {
        const float t = (x - mid) / half;
        const float envelope = std::exp(-t * t * 18.0f);
        p.LineTo(z(x), z(y - amplitude * envelope * std::sin((x - mid) * 0.9f)));
    }
    return p;
}

void DrawPlaque(Canvas& canvas, const Zoom& z, const Mask& plaque)
{
    art::DropShadow(canvas, plaque, Hex(kTeal, 0.55f), z(6.0f));
    canvas.Fill(plaque, Paint::Linear({0, z(kPlaqueY)}, {0, z(kPlaqueY + kPlaqueH)},
                                      {{0.0f, Hex(kBlue)}, {0.45f, Hex(kDeep)}, {1.0f, Hex(kNight)}}));
    // Light pooling behind the disc and, fainter, behind the name.
    canvas.Fill(plaque, Paint::Radial(z(kDiscCentre), z(120), z(90),
                                      {{0.0f, Hex(kTeal, 0.45f)}, {1.0f, Hex(kTeal, 0.0f)}}));
    canvas.Fill(plaque, Paint::Radial(z({kTextCentre, 92}), z(130), z(50),
                                      {{0.0f, Hex(kTeal, 0.22f)}, {1.0f, Hex(kTeal, 0.0f)}}));

    // Sound rings spreading from the disc, fading as they go.
    Path rings;
    for (int i = 0; i < 9; ++i) {
        Path ring;
        ring.AddCircle(z(kDiscCentre.x), z(kDiscCentre.y), z(kDiscRadius + 10 + 15 * i));
        rings.Append(art::Stroke(ring, z(0.8f)));
    }
    Mask ringMask = canvas.Cover(rings);
    ringMask.Intersect(plaque);
    canvas.Fill(ringMask, Paint::Radial(z(kDiscCentre), z(220), z(220),
                                        {{0.2f, Hex(kTealLight, 0.16f)}, {1.0f, Hex(kTealLight, 0.0f)}}));

    // Bevel: lit top edge, shaded bottom, a gold frame and a fine inner line.
    art::InnerShadow(canvas, plaque, Hex(kMist, 0.25f), z(1.5f), 0, z.Px(2));
    art::InnerShadow(canvas, plaque, Hex(0x000000, 0.6f), z(3.0f), 0, z.Px(-3));
    Path frame;
    frame.AddRoundedRect(z(kPlaqueX + 0.75f), z(kPlaqueY + 0.75f), z(kPlaqueW - 1.5f), z(kPlaqueH - 1.5f),
                         z(kPlaqueRadius - 0.75f));
    canvas.Fill(art::Stroke(frame, z(1.5f)), Paint::Linear({0, z(kPlaqueY)}, {0, z(kPlaqueY + kPlaqueH)},
                                                           {{0.0f, Hex(kGoldLight)}, {0.5f, Hex(kGold)},
                                                            {1.0f, Hex(kGoldDark)}}));
    Path inner;
    const float inset = 5;
    inner.AddRoundedRect(z(kPlaqueX + inset), z(kPlaqueY + inset), z(kPlaqueW - 2 * inset), z(kPlaqueH - 2 * inset),
                         z(kPlaqueRadius - inset));
    canvas.Fill(art::Stroke(inner, z(0.7f)), Hex(kGold, 0.35f));
}

void DrawTitle(Canvas& canvas, const Zoom& z, const Fonts& fonts)
{
    const float size = 40, baseline = 96;
    const Path title = CentredText(z, fonts.serif, "Quillomere", size, kTextCentre, baseline);
    const Mask titleMask = canvas.Cover(title);
    art::DropShadow(canvas, titleMask, Hex(0x000000, 0.8f), z(1.6f), z.Px(1), z.Px(2));
    art::DropShadow(canvas, titleMask, Hex(kGold, 0.25f), z(6.0f));
    const float top = baseline - 0.72f * size;
    canvas.Fill(titleMask, Paint::Linear({0, z(top)}, {0, z(baseline + 0.2f * size)},
                                         {{0.0f, Hex(kGoldLight)}, {0.45f, Hex(kGold)}, {0.62f, Hex(0xb07d2a)},
                                          {1.0f, Hex(kGoldLight)}}));
    art::InnerShadow(canvas, titleMask, Hex(0xfff8e0, 0.7f), z(0.8f), 0, z.Px(1));

    Mask rule = canvas.Cover(art::Stroke(WaveRule(z, kTextCentre - 92, kTextCentre + 92, 112, 4.5f), z(1.0f)));
    canvas.Fill(rule, Paint::Linear({z(kTextCentre - 92), 0}, {z(kTextCentre + 92), 0},
                                    {{0.0f, Hex(kGold, 0.0f)}, {0.3f, Hex(kGold, 0.9f)}, {0.5f, Hex(kGoldLight)},
                                     {0.7f, Hex(kGold, 0.9f)}, {1.0f, Hex(kGold, 0.0f)}}));

    const Path subtitle = CentredText(z, fonts.sansBold, "MUSIC DISK", 10, kTextCentre, 132, 3.2f);
    canvas.Fill(subtitle, Hex(kMist, 0.92f));
}

void DrawLoadingLine(Canvas& canvas, const Zoom& z, const Fonts& fonts)
{
    const Path line = CentredText(z, fonts.serifItalic, "loading...", 12, kTextCentre, 158);
    canvas.Fill(line, Hex(kTealLight, 0.9f));
}

// Multiplies the picture towards black over its outermost pixels (of the
// picture at 1 x), so it meets the black screen around it without a seam.
void FadeEdges(Canvas& canvas, const Zoom& z, float width)
{
    const float k = static_cast<float>(z.k);
    Mask window(canvas.GetWidth(), canvas.GetHeight());
    for (int y = 0; y < window.GetHeight(); ++y)
        for (int x = 0; x < window.GetWidth(); ++x) {
            const float d = std::min({x + 0.5f, y + 0.5f, canvas.GetWidth() - x - 0.5f, canvas.GetHeight() - y - 0.5f});
            const float t = std::clamp((d / k - 1.0f) / width, 0.0f, 1.0f);
            window.Row(y)[x] = t * t * (3 - 2 * t);
        }
    canvas.Clip(window);
}

} // namespace

Canvas DrawLoadingPicture(const Fonts& fonts, int zoom)
{
    const Zoom z{zoom};
    Canvas canvas(kLoadingWidth * zoom, kLoadingHeight * zoom);
    canvas.Clear(Hex(0x000000));

    Path plaque;
    plaque.AddRoundedRect(z(kPlaqueX), z(kPlaqueY), z(kPlaqueW), z(kPlaqueH), z(kPlaqueRadius));
    DrawPlaque(canvas, z, canvas.Cover(plaque));

    Path disc;
    disc.AddCircle(z(kDiscCentre.x), z(kDiscCentre.y), z(kDiscRadius));
    art::DropShadow(canvas, canvas.Cover(disc), Hex(0x000000, 0.7f), z(4.0f), z.Px(2), z.Px(4));
    const float px = static_cast<float>(zoom);
    DrawDisc(canvas, z(kDiscCentre), z(kDiscRadius), px);
    DrawQuill(canvas, z({kDiscCentre.x - 40, kDiscCentre.y + 56}), z({kDiscCentre.x + 60, kDiscCentre.y - 66}), px);

    DrawTitle(canvas, z, fonts);
    DrawLoadingLine(canvas, z, fonts);
    FadeEdges(canvas, z, 8);
    return canvas;
}

} // namespace base
