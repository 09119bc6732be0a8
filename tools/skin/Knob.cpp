/*
 * Paints the volume knob's cap for any angle, in layers where each later one covers those before
 * it. The constructor prepares what is the same at every angle: the distance fields, their masks
 * and a canvas with the shadow and plain skirt. Each drawing starts from a copy of that canvas and
 * adds the grooves, the dark top, the pointer and last the hub. Gradients are placed relative to
 * the picture and not to the angle, which keeps the light still while the cap turns.
 */
#include "skin/Knob.h"

#include <cmath>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "skin/Layout.h"
#include "skin/Relief.h"
#include "skin/SkinPalette.h"

namespace skin {

using art::Canvas;
using art::Hex;
using art::Mask;
using art::Paint;
using art::Path;
using art::Point;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kKnurls = 30;

// Worked out in screen pixels from the picture's corner, then zoomed.
constexpr Point kCentre = {kKnobX - kKnobPicture.x, kKnobY - kKnobPicture.y};

// The centre is (30.5, 30.5) in the 62-pixel picture at 1 x. Skirt and top fields both span the
// whole picture, so their masks line up with the canvas without an offset.
DistanceField Disc(const Zoom& z, float radius)
{
    const Point c = z(kCentre);
    Path disc;
    disc.AddCircle(c.x, c.y, z(radius));
    return DistanceField(disc, z.Px(kKnobPicture.w), z.Px(kKnobPicture.h), 0, z(DistanceField::kReach));
}

} // namespace

float KnobAngle(int index)
{
    // Index 0 gives 15 degrees and index 47 gives 345, in steps of 330 / 47, about 7.02. The cast
    // makes the division a float one, so the fractions are kept.
    return kKnobAngleMin + static_cast<float>(kKnobAngleMax - kKnobAngleMin) * index / (kKnobImages - 1);
}

// The masks are taken from the fields, so the fields must stay declared before them in the class.
KnobCap::KnobCap(const Zoom& z)
    : z_(z), skirtField_(Disc(z, kKnobCap)), topField_(Disc(z, kKnobCap - 5)), skirtMask_(skirtField_.Coverage()),
      topMask_(topField_.Coverage()), under_(z.Px(kKnobPicture.w), z.Px(kKnobPicture.h))
{
    const Point c = kCentre;
    art::DropShadow(under_, skirtMask_, Hex(0x000000, 0.8f), z(2.0f), z.Px(1), z.Px(2));
    under_.Fill(skirtMask_, Paint::Linear(z({c.x - kKnobCap, c.y - kKnobCap}), z({c.x + kKnobCap, c.y + kKnobCap}),
                                          {{0.0f, Hex(kGoldLight)}, {0.4f, Hex(kGold)}, {1.0f, Hex(0x4a3210)}}));
}

Canvas KnobCap::Draw(float degrees) const
{
    const Zoom& z = z_;
    // Working on a copy leaves under_ bare for the next angle.
    Canvas canvas = under_;
    const Point c = kCentre, zc = z(c);
    const float turn = degrees * kPi / 180;
    // With y growing downwards, 0 degrees gives (0, 1), straight down, and 90 gives (-1, 0), left.
    const Point dir = {-std::sin(turn), std::cos(turn)};

    // Knurling: grooves across the skirt that turn with the cap.
    Path grooves;
    for (int i = 0; i < kKnurls; ++i) {
        // The 30 grooves sit 12 degrees apart, so the knurling looks the same again after every 12
        // degrees of turn.
        const float a = turn + i * 2 * kPi / kKnurls;
        Path g;
        g.MoveTo(z(c.x + std::cos(a) * (kKnobCap - 5)), z(c.y + std::sin(a) * (kKnobCap - 5)));
        g.LineTo(z(c.x + std::cos(a) * (kKnobCap + 1)), z(c.y + std::sin(a) * (kKnobCap + 1)));
        grooves.Append(art::Stroke(g, z(1.1f), art::Cap::kButt));
    }
    Mask grooveMask = canvas.Cover(grooves);
    // Grooves run from radius 20 to 26, one past the skirt's edge at 25, so that they reach the
    // curved edge over their full width. This trims the overshoot, which would otherwise mark the
    // shadow.
    grooveMask.Intersect(skirtMask_);
    canvas.Fill(grooveMask, Hex(0x2a1a06, 0.6f));
    Emboss(canvas, skirtField_, z(3.0f), 1.0f, Hex(0xfff6d8, 0.55f), Hex(0x000000, 0.5f));
    canvas.Fill(skirtField_.Band(0, z(0.9f)), Hex(kOutline, 0.8f));

    // Top: dark machined metal, a shallow dish ringed by fine turning marks.
    canvas.Fill(topMask_, Paint::Linear(z({c.x - 18, c.y - 18}), z({c.x + 18, c.y + 18}),
                                        {{0.0f, Hex(0x2a5a78)}, {0.5f, Hex(kDeep)}, {1.0f, Hex(0x08182a)}}));
    Path rings;
    // The radii go 3, 5 and so on to 17, well inside the top's edge at 20, so the rings need no
    // trimming.
    for (float r = 3; r < kKnobCap - 6; r += 2.0f) {
        Path ring;
        ring.AddCircle(zc.x, zc.y, z(r));
        rings.Append(art::Stroke(ring, z(0.5f)));
    }
    canvas.Fill(rings, Hex(kMist, 0.06f));
    Emboss(canvas, topField_, z(3.0f), -1.0f, Hex(kTealLight, 0.5f), Hex(0x000000, 0.7f));
    // A broad sheen across the dish from the upper left.
    canvas.Fill(topMask_, Paint::Radial(z({c.x - 7, c.y - 8}), z(12.0f), z(9.0f),
                                        {{0.0f, Hex(kMist, 0.16f)}, {1.0f, Hex(kMist, 0.0f)}}));

    // Pointer: a gold inlaid line ending in a luminous dot.
    Path line;
    // The round caps add 1 at each end, so the line covers radius 4 to 14 and stops just short of
    // the dot, which covers 14.1 to 18.3.
    line.MoveTo(z(c.x + dir.x * 5), z(c.y + dir.y * 5));
    line.LineTo(z(c.x + dir.x * 13), z(c.y + dir.y * 13));
    const Mask lineMask = canvas.Cover(art::Stroke(line, z(2.0f), art::Cap::kRound));
    art::DropShadow(canvas, lineMask, Hex(0x000000, 0.8f), z(0.6f), z.Px(1), z.Px(1));
    canvas.Fill(lineMask, Paint::Linear(z({c.x, c.y - 13}), z({c.x, c.y + 13}),
                                        {{0.0f, Hex(kGoldLight)}, {1.0f, Hex(kGold)}}));
    Path dot;
    dot.AddCircle(z(c.x + dir.x * 16.2f), z(c.y + dir.y * 16.2f), z(2.1f));
    const Mask dotMask = canvas.Cover(dot);
    Mask halo = dotMask;
    halo.Intersect(topMask_);
    art::DropShadow(canvas, halo, Hex(kLcdLit, 0.9f), z(2.0f));
    canvas.Fill(dotMask, Hex(kLcdLitCore));

    // Drawn last, so the hub and its shadow lie over the innermost ring and the middle of the
    // dish.
    Path hub;
    hub.AddCircle(zc.x, zc.y, z(3.2f));
    const Mask hubMask = canvas.Cover(hub);
    art::DropShadow(canvas, hubMask, Hex(0x000000, 0.7f), z(0.8f), 0, z.Px(1));
    canvas.Fill(hubMask, Paint::Radial(z({c.x - 1.2f, c.y - 1.4f}), z(4.5f), z(4.5f),
                                       {{0.0f, Hex(kGoldLight)}, {0.6f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    return canvas;
}

} // namespace skin
