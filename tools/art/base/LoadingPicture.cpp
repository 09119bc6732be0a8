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

// Sets text centred on x, by its ink, filled with the paint.
Path CentredText(const art::Font& font, const std::string& text, float size, float x, float baseline,
                 float tracking = 0)
{
    const art::TextMetrics m = font.Measure(text, size, tracking);
    return font.Outline(text, size, x - (m.ink.x0 + m.ink.x1) / 2, baseline, tracking);
}

// A hairline that swells into a short burst of sound wave in its middle.
Path WaveRule(float x0, float x1, float y, float amplitude)
{
    Path p;
    const float mid = (x0 + x1) / 2, half = (x1 - x0) / 2;
    for (float x = x0; x <= x1; x += 0.25f) {
        const float t = (x - mid) / half;
        const float envelope = std::exp(-t * t * 18.0f);
        p.LineTo(x, y - amplitude * envelope * std::sin((x - mid) * 0.9f));
    }
    return p;
}

void DrawPlaque(Canvas& canvas, const Mask& plaque)
{
    art::DropShadow(canvas, plaque, Hex(kTeal, 0.55f), 6.0f);
    canvas.Fill(plaque, Paint::Linear({0, kPlaqueY}, {0, kPlaqueY + kPlaqueH},
                                      {{0.0f, Hex(kBlue)}, {0.45f, Hex(kDeep)}, {1.0f, Hex(kNight)}}));
    // Light pooling behind the disc and, fainter, behind the name.
    canvas.Fill(plaque, Paint::Radial(kDiscCentre, 120, 90, {{0.0f, Hex(kTeal, 0.45f)}, {1.0f, Hex(kTeal, 0.0f)}}));
    canvas.Fill(plaque, Paint::Radial({kTextCentre, 92}, 130, 50, {{0.0f, Hex(kTeal, 0.22f)}, {1.0f, Hex(kTeal, 0.0f)}}));

    // Sound rings spreading from the disc, fading as they go.
    Path rings;
    for (int i = 0; i < 9; ++i) {
        Path ring;
        ring.AddCircle(kDiscCentre.x, kDiscCentre.y, kDiscRadius + 10 + 15 * i);
        rings.Append(art::Stroke(ring, 0.8f));
    }
    Mask ringMask = canvas.Cover(rings);
    ringMask.Intersect(plaque);
    canvas.Fill(ringMask, Paint::Radial(kDiscCentre, 220, 220,
                                        {{0.2f, Hex(kTealLight, 0.16f)}, {1.0f, Hex(kTealLight, 0.0f)}}));

    // Bevel: lit top edge, shaded bottom, a gold frame and a fine inner line.
    art::InnerShadow(canvas, plaque, Hex(kMist, 0.25f), 1.5f, 0, 2);
    art::InnerShadow(canvas, plaque, Hex(0x000000, 0.6f), 3.0f, 0, -3);
    Path frame;
    frame.AddRoundedRect(kPlaqueX + 0.75f, kPlaqueY + 0.75f, kPlaqueW - 1.5f, kPlaqueH - 1.5f, kPlaqueRadius - 0.75f);
    canvas.Fill(art::Stroke(frame, 1.5f), Paint::Linear({0, kPlaqueY}, {0, kPlaqueY + kPlaqueH},
                                                        {{0.0f, Hex(kGoldLight)}, {0.5f, Hex(kGold)},
                                                         {1.0f, Hex(kGoldDark)}}));
    Path inner;
    const float inset = 5;
    inner.AddRoundedRect(kPlaqueX + inset, kPlaqueY + inset, kPlaqueW - 2 * inset, kPlaqueH - 2 * inset,
                         kPlaqueRadius - inset);
    canvas.Fill(art::Stroke(inner, 0.7f), Hex(kGold, 0.35f));
}

void DrawTitle(Canvas& canvas, const Fonts& fonts)
{
    const float size = 40, baseline = 96;
    const Path title = CentredText(fonts.serif, "Quillomere", size, kTextCentre, baseline);
    const Mask titleMask = canvas.Cover(title);
    art::DropShadow(canvas, titleMask, Hex(0x000000, 0.8f), 1.6f, 1, 2);
    art::DropShadow(canvas, titleMask, Hex(kGold, 0.25f), 6.0f);
    const float top = baseline - 0.72f * size;
    canvas.Fill(titleMask, Paint::Linear({0, top}, {0, baseline + 0.2f * size},
                                         {{0.0f, Hex(kGoldLight)}, {0.45f, Hex(kGold)}, {0.62f, Hex(0xb07d2a)},
                                          {1.0f, Hex(kGoldLight)}}));
    art::InnerShadow(canvas, titleMask, Hex(0xfff8e0, 0.7f), 0.8f, 0, 1);

    Mask rule = canvas.Cover(art::Stroke(WaveRule(kTextCentre - 92, kTextCentre + 92, 112, 4.5f), 1.0f));
    canvas.Fill(rule, Paint::Linear({kTextCentre - 92, 0}, {kTextCentre + 92, 0},
                                    {{0.0f, Hex(kGold, 0.0f)}, {0.3f, Hex(kGold, 0.9f)}, {0.5f, Hex(kGoldLight)},
                                     {0.7f, Hex(kGold, 0.9f)}, {1.0f, Hex(kGold, 0.0f)}}));

    const Path subtitle = CentredText(fonts.sansBold, "MUSIC DISK", 10, kTextCentre, 132, 3.2f);
    canvas.Fill(subtitle, Hex(kMist, 0.92f));
}

void DrawLoadingLine(Canvas& canvas, const Fonts& fonts)
{
    const Path line = CentredText(fonts.serifItalic, "loading...", 12, kTextCentre, 158);
    canvas.Fill(line, Hex(kTealLight, 0.9f));
}

// Multiplies the picture towards black over its outermost pixels, so the
// picture meets the black screen around it without a seam.
void FadeEdges(Canvas& canvas, float width)
{
    Mask window(canvas.GetWidth(), canvas.GetHeight());
    for (int y = 0; y < window.GetHeight(); ++y)
        for (int x = 0; x < window.GetWidth(); ++x) {
            const float d = std::min({x + 0.5f, y + 0.5f, canvas.GetWidth() - x - 0.5f, canvas.GetHeight() - y - 0.5f});
            const float t = std::clamp((d - 1.0f) / width, 0.0f, 1.0f);
            window.Row(y)[x] = t * t * (3 - 2 * t);
        }
    canvas.Clip(window);
}

} // namespace

Canvas DrawLoadingPicture(const Fonts& fonts)
{
    Canvas canvas(kLoadingWidth, kLoadingHeight);
    canvas.Clear(Hex(0x000000));

    Path plaque;
    plaque.AddRoundedRect(kPlaqueX, kPlaqueY, kPlaqueW, kPlaqueH, kPlaqueRadius);
    DrawPlaque(canvas, canvas.Cover(plaque));

    Path disc;
    disc.AddCircle(kDiscCentre.x, kDiscCentre.y, kDiscRadius);
    art::DropShadow(canvas, canvas.Cover(disc), Hex(0x000000, 0.7f), 4.0f, 2, 4);
    DrawDisc(canvas, kDiscCentre, kDiscRadius);
    DrawQuill(canvas, {kDiscCentre.x - 40, kDiscCentre.y + 56}, {kDiscCentre.x + 60, kDiscCentre.y - 66});

    DrawTitle(canvas, fonts);
    DrawLoadingLine(canvas, fonts);
    FadeEdges(canvas, 8);
    return canvas;
}

} // namespace base
