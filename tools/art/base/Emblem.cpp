#include "base/Emblem.h"

#include <algorithm>
#include <cmath>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "base/Palette.h"

namespace base {

using art::Affine;
using art::Canvas;
using art::Hex;
using art::Mask;
using art::Paint;
using art::Path;
using art::Point;

namespace {

constexpr float kPi = 3.14159265358979f;

// A wedge of the ring between two radii over an angle range.
Path Sector(Point c, float inner, float outer, float from, float to)
{
    Path p;
    p.ArcTo(c.x, c.y, outer, outer, from, to);
    p.ArcTo(c.x, c.y, inner, inner, to, from);
    p.Close();
    return p;
}

// A shadow's offset of n pixels of the picture, in whole canvas pixels.
int Offset(float n, float px)
{
    return static_cast<int>(std::lround(n * px));
}

} // namespace

void DrawDisc(Canvas& canvas, Point c, float r, float px)
{
    Path body;
    body.AddCircle(c.x, c.y, r);
    const Mask bodyMask = canvas.Cover(body);

    // Body: lit from the upper left, falling into night at the lower right.
    canvas.Fill(bodyMask, Paint::Linear({c.x - r, c.y - r}, {c.x + r, c.y + r},
                                        {{0.0f, Hex(kBlue)}, {0.55f, Hex(kDeep)}, {1.0f, Hex(kNight)}}));

    // Grooves: alternate faint light and dark rings, as on a pressed disc.
    const float labelR = 0.38f * r;
    for (int i = 0; i < 9; ++i) {
        const float gr = labelR + (r - labelR) * (0.14f + 0.09f * i);
        Path ring;
        ring.AddCircle(c.x, c.y, gr);
        const bool light = i % 2 == 0;
        canvas.Fill(art::Stroke(ring, (light ? 0.6f : 0.9f) * px),
                    light ? Hex(kTealLight, 0.16f) : Hex(kNight, 0.35f));
    }

    // Sheen: two opposite wedges of reflected light across the grooves.
    Mask sheen = canvas.Cover(Sector(c, labelR, r, -2.25f, -1.65f));
    sheen.Unite(canvas.Cover(Sector(c, labelR, r, -2.25f + kPi, -1.65f + kPi)));
    sheen.Blur(r * 0.05f);
    sheen.Intersect(bodyMask);
    canvas.Fill(sheen, Paint::Radial(c, r, r, {{0.3f, Hex(kMist, 0.0f)}, {0.75f, Hex(kMist, 0.22f)},
                                               {1.0f, Hex(kMist, 0.05f)}}));

    // Edge: a gold rim, bright where the light falls on it.
    art::InnerShadow(canvas, bodyMask, Hex(kTealLight, 0.35f), r * 0.04f, Offset(1, px), Offset(1, px));
    Path rim;
    rim.AddCircle(c.x, c.y, r - 0.6f * px);
    canvas.Fill(art::Stroke(rim, 1.6f * px), Paint::Linear({c.x - r * 0.6f, c.y - r}, {c.x + r * 0.6f, c.y + r},
                                                      {{0.0f, Hex(kGoldLight)}, {0.5f, Hex(kGold)},
                                                       {1.0f, Hex(kGoldDark)}}));

    // Label: a gold coin with a sunken rim and a dark spindle hole.
    Path label;
    label.AddCircle(c.x, c.y, labelR);
    const Mask labelMask = canvas.Cover(label);
    art::DropShadow(canvas, labelMask, Hex(0x000000, 0.5f), r * 0.03f, 0, Offset(1, px));
    canvas.Fill(labelMask, Paint::Radial({c.x - labelR * 0.35f, c.y - labelR * 0.4f}, labelR * 1.5f, labelR * 1.5f,
                                         {{0.0f, Hex(kGoldLight)}, {0.45f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    Path labelRing;
    labelRing.AddCircle(c.x, c.y, labelR * 0.78f);
    canvas.Fill(art::Stroke(labelRing, std::max(0.6f * px, r * 0.012f)), Hex(kGoldDark, 0.55f));
    art::InnerShadow(canvas, labelMask, Hex(kGoldLight, 0.6f), labelR * 0.08f, Offset(1, px), Offset(1, px));

    Path hole;
    hole.AddCircle(c.x, c.y, std::max(1.5f * px, r * 0.07f));
    const Mask holeMask = canvas.Cover(hole);
    canvas.Fill(holeMask, Hex(kNight));
    art::InnerShadow(canvas, holeMask, Hex(0x000000, 0.8f), 1.0f * px, Offset(1, px), Offset(1, px));
}

void DrawQuill(Canvas& canvas, Point nib, Point tip, float px)
{
    // Built along the x axis, nib at 0 and tip at `length`, then turned into place.
    const float dx = tip.x - nib.x, dy = tip.y - nib.y;
    const float length = std::hypot(dx, dy);
    const Affine place = Affine::Rotate(std::atan2(dy, dx)).Then(Affine::Translate(nib.x, nib.y));
    const float L = length;

    // Vane: wider on the upper side, narrow below, curving to the tip.
    Path vane;
    vane.MoveTo(0.34f * L, 0);
    vane.CubicTo(0.48f * L, -0.07f * L, 0.74f * L, -0.125f * L, 0.93f * L, -0.075f * L);
    vane.QuadTo(0.99f * L, -0.04f * L, 1.00f * L, 0);
    vane.CubicTo(0.90f * L, 0.05f * L, 0.64f * L, 0.065f * L, 0.38f * L, 0.02f * L);
    vane.Close();
    // Notches where barbs have parted, which says "feather" at a glance.
    Path notches;
    notches.AddPolygon({{0.55f * L, -0.10f * L}, {0.62f * L, -0.045f * L}, {0.585f * L, -0.11f * L}});
    notches.AddPolygon({{0.77f * L, -0.12f * L}, {0.82f * L, -0.06f * L}, {0.805f * L, -0.115f * L}});
    notches.AddPolygon({{0.63f * L, 0.065f * L}, {0.69f * L, 0.025f * L}, {0.69f * L, 0.06f * L}});

    Mask vaneMask = canvas.Cover(vane.Transformed(place));
    vaneMask.Subtract(canvas.Cover(notches.Transformed(place)));

    // Nib: a tapering metal point with its slit.
    Path nibShape;
    nibShape.MoveTo(0, 0);
    nibShape.CubicTo(0.06f * L, -0.012f * L, 0.13f * L, -0.028f * L, 0.19f * L, -0.026f * L);
    nibShape.LineTo(0.19f * L, 0.026f * L);
    nibShape.CubicTo(0.13f * L, 0.028f * L, 0.06f * L, 0.012f * L, 0, 0);
    nibShape.Close();
    const Mask nibMask = canvas.Cover(nibShape.Transformed(place));

    Path shaft;
    shaft.MoveTo(0.18f * L, 0);
    shaft.QuadTo(0.6f * L, -0.01f * L, 1.0f * L, 0);
    const float shaftWidth = std::max(1.0f * px, 0.018f * L);
    const Mask shaftMask = canvas.Cover(art::Stroke(shaft.Transformed(place), shaftWidth, art::Cap::kRound));

    Mask all = vaneMask;
    all.Unite(nibMask);
    all.Unite(shaftMask);
    // Offsets rounded as the picture's own pixels, then grown with them.
    const float own = L / px;
    art::DropShadow(canvas, all, Hex(0x000000, 0.55f), L * 0.02f, Offset(static_cast<int>(own * 0.025f), px),
                    Offset(static_cast<int>(own * 0.035f), px));

    // Vane: ivory, shaded towards its edges and down its length.
    const Point across0 = place.Apply({0.6f * L, -0.12f * L});
    const Point across1 = place.Apply({0.6f * L, 0.065f * L});
    canvas.Fill(vaneMask, Paint::Linear(across0, across1, {{0.0f, Hex(kParchment)}, {0.35f, Hex(kIvory)},
                                                           {0.6f, Hex(kIvory)}, {1.0f, Hex(kParchment)}}));
    // Barbs: fine lines sweeping from the shaft towards the tip.
    Path barbs;
    for (int i = 0; i < 14; ++i) {
        const float u = 0.38f + 0.045f * i;
        barbs.MoveTo(u * L, 0);
        barbs.QuadTo((u + 0.03f) * L, -0.05f * L, (u + 0.09f) * L, -0.13f * L);
        barbs.MoveTo(u * L, 0);
        barbs.QuadTo((u + 0.03f) * L, 0.03f * L, (u + 0.07f) * L, 0.08f * L);
    }
    Mask barbMask = canvas.Cover(art::Stroke(barbs.Transformed(place), std::max(0.5f * px, 0.006f * L), art::Cap::kButt));
    barbMask.Intersect(vaneMask);
    canvas.Fill(barbMask, Hex(kGoldDark, 0.2f));
    art::InnerShadow(canvas, vaneMask, Hex(kGoldDark, 0.45f), L * 0.012f, -Offset(1, px), -Offset(1, px));

    canvas.Fill(shaftMask, Paint::Linear(place.Apply({0, -shaftWidth}), place.Apply({0, shaftWidth}),
                                         {{0.0f, Hex(kIvory)}, {1.0f, Hex(kGold)}}));

    canvas.Fill(nibMask, Paint::Linear(place.Apply({0, -0.03f * L}), place.Apply({0, 0.03f * L}),
                                       {{0.0f, Hex(kGoldLight)}, {0.5f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    Path slit;
    slit.MoveTo(0.02f * L, 0);
    slit.LineTo(0.12f * L, 0);
    canvas.Fill(art::Stroke(slit.Transformed(place), std::max(0.6f * px, 0.006f * L), art::Cap::kButt), Hex(kNight, 0.8f));
    Path vent;
    vent.AddCircle(0.12f * L, 0, std::max(0.8f * px, 0.009f * L));
    canvas.Fill(vent.Transformed(place), Hex(kNight, 0.85f));
}

} // namespace base
