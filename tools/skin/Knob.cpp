#include "skin/Knob.h"

#include <cmath>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "skin/DistanceField.h"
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

} // namespace

float KnobAngle(int index)
{
    return kKnobAngleMin + static_cast<float>(kKnobAngleMax - kKnobAngleMin) * index / (kKnobImages - 1);
}

Canvas DrawKnob(float degrees)
{
    Canvas canvas(kKnobPicture.w, kKnobPicture.h);
    const int w = canvas.GetWidth(), h = canvas.GetHeight();
    const Point c = {kKnobX - kKnobPicture.x, kKnobY - kKnobPicture.y};
    const float turn = degrees * kPi / 180;
    const Point dir = {-std::sin(turn), std::cos(turn)};

    Path skirt;
    skirt.AddCircle(c.x, c.y, kKnobCap);
    const DistanceField skirtField(skirt, w, h);
    const Mask skirtMask = skirtField.Coverage();
    art::DropShadow(canvas, skirtMask, Hex(0x000000, 0.8f), 2.0f, 1, 2);
    canvas.Fill(skirtMask, Paint::Linear({c.x - kKnobCap, c.y - kKnobCap}, {c.x + kKnobCap, c.y + kKnobCap},
                                         {{0.0f, Hex(kGoldLight)}, {0.4f, Hex(kGold)}, {1.0f, Hex(0x4a3210)}}));
    // Knurling: grooves across the skirt that turn with the cap.
    Path grooves;
    for (int i = 0; i < kKnurls; ++i) {
        const float a = turn + i * 2 * kPi / kKnurls;
        Path g;
        g.MoveTo(c.x + std::cos(a) * (kKnobCap - 5), c.y + std::sin(a) * (kKnobCap - 5));
        g.LineTo(c.x + std::cos(a) * (kKnobCap + 1), c.y + std::sin(a) * (kKnobCap + 1));
        grooves.Append(art::Stroke(g, 1.1f, art::Cap::kButt));
    }
    Mask grooveMask = canvas.Cover(grooves);
    grooveMask.Intersect(skirtMask);
    canvas.Fill(grooveMask, Hex(0x2a1a06, 0.6f));
    Emboss(canvas, skirtField, 3.0f, 1.0f, Hex(0xfff6d8, 0.55f), Hex(0x000000, 0.5f));
    canvas.Fill(skirtField.Band(0, 0.9f), Hex(kOutline, 0.8f));

    // Top: dark machined metal, a shallow dish ringed by fine turning marks.
    Path top;
    top.AddCircle(c.x, c.y, kKnobCap - 5);
    const DistanceField topField(top, w, h);
    const Mask topMask = topField.Coverage();
    canvas.Fill(topMask, Paint::Linear({c.x - 18, c.y - 18}, {c.x + 18, c.y + 18},
                                       {{0.0f, Hex(0x2a5a78)}, {0.5f, Hex(kDeep)}, {1.0f, Hex(0x08182a)}}));
    Path rings;
    for (float r = 3; r < kKnobCap - 6; r += 2.0f) {
        Path ring;
        ring.AddCircle(c.x, c.y, r);
        rings.Append(art::Stroke(ring, 0.5f));
    }
    canvas.Fill(rings, Hex(kMist, 0.06f));
    Emboss(canvas, topField, 3.0f, -1.0f, Hex(kTealLight, 0.5f), Hex(0x000000, 0.7f));
    // A broad sheen across the dish from the upper left.
    canvas.Fill(topMask, Paint::Radial({c.x - 7, c.y - 8}, 12, 9, {{0.0f, Hex(kMist, 0.16f)}, {1.0f, Hex(kMist, 0.0f)}}));

    // Pointer: a gold inlaid line ending in a luminous dot.
    Path line;
    line.MoveTo(c.x + dir.x * 5, c.y + dir.y * 5);
    line.LineTo(c.x + dir.x * 13, c.y + dir.y * 13);
    const Mask lineMask = canvas.Cover(art::Stroke(line, 2.0f, art::Cap::kRound));
    art::DropShadow(canvas, lineMask, Hex(0x000000, 0.8f), 0.6f, 1, 1);
    canvas.Fill(lineMask, Paint::Linear({c.x, c.y - 13}, {c.x, c.y + 13},
                                        {{0.0f, Hex(kGoldLight)}, {1.0f, Hex(kGold)}}));
    Path dot;
    dot.AddCircle(c.x + dir.x * 16.2f, c.y + dir.y * 16.2f, 2.1f);
    const Mask dotMask = canvas.Cover(dot);
    Mask halo = dotMask;
    halo.Intersect(topMask);
    art::DropShadow(canvas, halo, Hex(kLcdLit, 0.9f), 2.0f);
    canvas.Fill(dotMask, Hex(kLcdLitCore));

    Path hub;
    hub.AddCircle(c.x, c.y, 3.2f);
    const Mask hubMask = canvas.Cover(hub);
    art::DropShadow(canvas, hubMask, Hex(0x000000, 0.7f), 0.8f, 0, 1);
    canvas.Fill(hubMask, Paint::Radial({c.x - 1.2f, c.y - 1.4f}, 4.5f, 4.5f,
                                       {{0.0f, Hex(kGoldLight)}, {0.6f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    return canvas;
}

} // namespace skin
