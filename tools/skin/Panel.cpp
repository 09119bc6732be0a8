#include "skin/Panel.h"

#include <cmath>
#include <string>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "base/Emblem.h"
#include "skin/DistanceField.h"
#include "skin/Layout.h"
#include "skin/Materials.h"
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
constexpr float kEggX = kEasterEgg.x + kEasterEgg.w / 2.0f, kEggY = kEasterEgg.y + kEasterEgg.h / 2.0f;
constexpr float kEggRing = 29;

// A point on the head's bezel, `radius` from its centre, at `degrees`
// clockwise from the right.
Point OnHead(float degrees, float radius)
{
    const float a = degrees * kPi / 180;
    return {kHeadX + radius * std::cos(a), kHeadY + radius * std::sin(a)};
}

// An arm from the head's bezel down into the deck; `side` -1 left, 1 right.
Path Arm(float side)
{
    const Point start = OnHead(90 + side * -36, 114);
    Path centre;
    centre.MoveTo(start.x, start.y);
    centre.CubicTo(kHeadX + side * 78, 232, kHeadX + side * 106, 256, kHeadX + side * 124, 312);
    return art::Stroke(centre, 22, art::Cap::kRound);
}

Path Silhouette()
{
    Path p;
    p.AddRoundedRect(kDeck.x, kDeck.y, kDeck.w, kDeck.h, 16);
    p.AddCircle(kHeadX, kHeadY, kHeadOuter);
    p.Append(Arm(-1));
    p.Append(Arm(1));
    p.AddCircle(kEggX, kEggY, kEggRing);

    // The glass: the head's inside less the band that crosses it.
    Path glass;
    glass.AddCircle(kHeadX, kHeadY, kHeadInner);
    p.Append(glass.Reversed());
    p.AddRect(kHeadX - kHeadInner - 4, kBandTop, 2 * kHeadInner + 8, kBandBottom - kBandTop);
    return p;
}

// The bezel's face: turned metal, lit across from the upper left, its fine
// turning marks running round it.
void DrawBezelFace(Canvas& canvas, const Mask& inside)
{
    Path ring;
    ring.AddCircle(kHeadX, kHeadY, kHeadOuter + 2);
    Path hole;
    hole.AddCircle(kHeadX, kHeadY, kHeadInner);
    ring.Append(hole.Reversed());
    Mask face = canvas.Cover(ring);
    face.Intersect(inside);
    canvas.Fill(face, Paint::Linear({kHeadX - 90, kHeadY - 110}, {kHeadX + 90, kHeadY + 110},
                                    {{0.0f, Hex(0x2e6685)}, {0.45f, Hex(0x143852)}, {1.0f, Hex(0x081a2a)}}));
    Path turning;
    for (float r = kHeadInner + 2; r < kHeadOuter - 1; r += 1.6f) {
        Path c;
        c.AddCircle(kHeadX, kHeadY, r);
        turning.Append(art::Stroke(c, 0.45f));
    }
    Mask marks = canvas.Cover(turning);
    marks.Intersect(face);
    canvas.Fill(marks, Hex(kMist, 0.05f));
}

void DrawBody(Canvas& canvas, const DistanceField& body)
{
    const Mask inside = body.Coverage();
    // Night-blue metal, lighter where each part faces up: the head's crown and the deck's top.
    canvas.Fill(inside, Paint::Linear({0, -20}, {0, 480}, {{0.0f, Hex(0x1f4d6c)},
                                                           {0.46f, Hex(0x0b2134)},
                                                           {0.63f, Hex(0x183e5a)},
                                                           {1.0f, Hex(0x06111b)}}));
    canvas.Fill(inside, Paint::Radial({kHeadX, 300}, 260, 70, {{0.0f, Hex(kTeal, 0.28f)}, {1.0f, Hex(kTeal, 0.0f)}}));
    BrushMetal(canvas, inside, 0.05f, 7);
    DrawBezelFace(canvas, inside);

    Emboss(canvas, body, 6.0f, 1.0f, Hex(kMist, 0.5f), Hex(0x000000, 0.6f));
    canvas.Fill(body.Band(0.0f, 1.1f), Hex(kOutline, 0.95f));
    canvas.Fill(body.Band(2.3f, 3.5f), Gold(0, 470));
    canvas.Fill(body.Band(3.5f, 4.3f), Hex(0x000000, 0.25f));
}

// Notches and studs round the bezel, like a watch's, where the band leaves room.
void DrawBezel(Canvas& canvas)
{
    const float mid = (kHeadInner + kHeadOuter) / 2 + 0.5f;
    Path studs, notches;
    for (int i = 0; i < 72; ++i) {
        const float deg = i * 5.0f;
        const Point p = OnHead(deg, mid);
        if (std::fabs(p.y - (kBandTop + kBandBottom) / 2) < (kBandBottom - kBandTop) / 2 + 6)
            continue;
        if (i % 6 == 0) {
            studs.AddCircle(p.x, p.y, 1.7f);
        } else {
            Path n;
            const Point a = OnHead(deg, mid - 2.2f), b = OnHead(deg, mid + 2.2f);
            n.MoveTo(a.x, a.y);
            n.LineTo(b.x, b.y);
            notches.Append(art::Stroke(n, 0.8f, art::Cap::kButt));
        }
    }
    canvas.Fill(notches, Hex(kGoldDark, 0.8f));
    const Mask studMask = canvas.Cover(studs);
    art::DropShadow(canvas, studMask, Hex(0x000000, 0.6f), 0.8f, 1, 1);
    canvas.Fill(studMask, Paint::Radial({kHeadX - 60, kHeadY - 90}, 260, 260,
                                        {{0.0f, Hex(kGoldLight)}, {0.6f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
}

void DrawLcd(Canvas& canvas)
{
    DrawScreen(canvas, kLcd, 5);
    // A hairline between the track number and the time.
    Path rule;
    rule.MoveTo(kTimeText.x - 4.5f, kLcd.y + 7);
    rule.LineTo(kTimeText.x - 4.5f, kLcd.Bottom() - 7);
    canvas.Fill(art::Stroke(rule, 1.0f, art::Cap::kButt), Hex(kTeal, 0.5f));
}

// The knob's dial: the recess the cap turns in, and a scale of ticks from the
// quietest setting round to the loudest.
void DrawDial(Canvas& canvas)
{
    Path recess;
    recess.AddCircle(kKnobX, kKnobY, kKnobCap + 3);
    const DistanceField well(recess, canvas.GetWidth(), canvas.GetHeight());
    canvas.Fill(well.Coverage(), Hex(kNight));
    Emboss(canvas, well, 3.0f, -1.0f, Hex(kTealLight, 0.45f), Hex(0x000000, 0.8f));

    Path major, minor;
    constexpr int kSteps = 10;
    for (int i = 0; i <= 2 * kSteps; ++i) {
        const float deg = kKnobAngleMin + (kKnobAngleMax - kKnobAngleMin) * i / (2.0f * kSteps);
        // 0 points down and the angle grows clockwise on screen.
        const float a = deg * kPi / 180;
        const Point dir = {-std::sin(a), std::cos(a)};
        const bool big = i % 2 == 0;
        const float r0 = kKnobCap + 6, r1 = big ? kKnobCap + 13 : kKnobCap + 10;
        Path t;
        t.MoveTo(kKnobX + dir.x * r0, kKnobY + dir.y * r0);
        t.LineTo(kKnobX + dir.x * r1, kKnobY + dir.y * r1);
        (big ? major : minor).Append(art::Stroke(t, big ? 1.6f : 1.0f, art::Cap::kButt));
    }
    const Mask majorMask = canvas.Cover(major);
    art::DropShadow(canvas, majorMask, Hex(0x000000, 0.7f), 0.7f, 1, 1);
    canvas.Fill(majorMask, Gold(kKnobY - 40, kKnobY + 40));
    canvas.Fill(minor, Hex(kTealLight, 0.7f));
}

void DrawLampSockets(Canvas& canvas)
{
    for (const LampPlace& lamp : kLamps) {
        Path rim, lens;
        rim.AddCircle(lamp.x, lamp.y, 4.6f);
        lens.AddCircle(lamp.x, lamp.y, 3.3f);
        const Mask rimMask = canvas.Cover(rim);
        art::DropShadow(canvas, rimMask, Hex(0x000000, 0.6f), 0.8f, 1, 1);
        canvas.Fill(rimMask, Gold(lamp.y - 5, lamp.y + 5));
        canvas.Fill(lens, Paint::Radial({lamp.x - 1, lamp.y - 1}, 4, 4,
                                        {{0.0f, Hex(0x2a3c48)}, {1.0f, Hex(kNight)}}));
        Path glint;
        glint.AddCircle(lamp.x - 1.1f, lamp.y - 1.2f, 0.9f);
        canvas.Fill(glint, Hex(kMist, 0.55f));
    }
}

// A small domed screw head with its slot.
void DrawScrew(Canvas& canvas, Point c, float turn)
{
    Path head;
    head.AddCircle(c.x, c.y, 3.6f);
    const Mask headMask = canvas.Cover(head);
    art::DropShadow(canvas, headMask, Hex(0x000000, 0.6f), 1.0f, 1, 1);
    canvas.Fill(headMask, Paint::Radial({c.x - 1.4f, c.y - 1.6f}, 5.5f, 5.5f,
                                        {{0.0f, Hex(kGoldLight)}, {0.5f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    Path slot;
    slot.MoveTo(c.x - 2.6f * std::cos(turn), c.y - 2.6f * std::sin(turn));
    slot.LineTo(c.x + 2.6f * std::cos(turn), c.y + 2.6f * std::sin(turn));
    canvas.Fill(art::Stroke(slot, 0.9f, art::Cap::kButt), Hex(kGoldDark));
}

// The name engraved in the deck under the keys, between two fine rules.
void DrawNameplate(Canvas& canvas, const SkinFonts& fonts)
{
    const std::string name = "QUILLOMERE";
    const float size = 11, tracking = 3.0f;
    const art::TextMetrics m = fonts.serif.Measure(name, size, tracking);
    const float cx = kNameplate.x + kNameplate.w / 2.0f;
    const float baseline = kNameplate.y + kNameplate.h / 2.0f + 4;
    const Path text = fonts.serif.Outline(name, size, cx - (m.ink.x0 + m.ink.x1) / 2, baseline, tracking);
    const Mask textMask = canvas.Cover(text);
    // Cut into the metal: dark above the letters, a lit lip below them.
    art::DropShadow(canvas, textMask, Hex(kMist, 0.25f), 0.4f, 0, 1);
    canvas.Fill(textMask, Gold(baseline - 9, baseline + 1));
    art::InnerShadow(canvas, textMask, Hex(kGoldDark, 0.9f), 0.6f, 0, 1);

    const float half = (m.ink.x1 - m.ink.x0) / 2 + 9;
    const float y = baseline - 4;
    Path rules;
    for (float side : {-1.0f, 1.0f}) {
        Path line;
        line.MoveTo(cx + side * half, y);
        line.LineTo(cx + side * (kNameplate.w / 2.0f - 2), y);
        rules.Append(art::Stroke(line, 0.8f, art::Cap::kButt));
        const float dx = cx + side * (half - 3.5f);
        rules.AddPolygon({{dx, y - 2.2f}, {dx + 2.2f, y}, {dx, y + 2.2f}, {dx - 2.2f, y}});
    }
    canvas.Fill(rules, Gold(y - 3, y + 3));
}

// Engraved seam between the deck's two halves: a dark cut with a lit edge.
void DrawSeam(Canvas& canvas, float x, float y0, float y1)
{
    Path cut, lip;
    cut.MoveTo(x, y0);
    cut.LineTo(x, y1);
    lip.MoveTo(x + 1, y0);
    lip.LineTo(x + 1, y1);
    canvas.Fill(art::Stroke(cut, 1.0f, art::Cap::kButt), Hex(0x000000, 0.55f));
    canvas.Fill(art::Stroke(lip, 1.0f, art::Cap::kButt), Hex(kMist, 0.15f));
}

void DrawEmblem(Canvas& canvas)
{
    Path disc;
    disc.AddCircle(kEggX, kEggY, kEggRing - 5.5f);
    art::DropShadow(canvas, canvas.Cover(disc), Hex(0x000000, 0.7f), 1.5f, 1, 2);
    base::DrawDisc(canvas, {kEggX, kEggY}, kEggRing - 5.5f);
    base::DrawQuill(canvas, {kEggX - 13, kEggY + 15}, {kEggX + 17, kEggY - 19});
}

} // namespace

PanelBase DrawPanelBase(const SkinFonts& fonts)
{
    PanelBase panel{Canvas(kScreenW, kScreenH), Mask()};
    Canvas& canvas = panel.picture;
    const DistanceField body(Silhouette(), kScreenW, kScreenH, 9.0f);
    panel.shape = body.Coverage();

    DrawBody(canvas, body);
    DrawBezel(canvas);
    DrawLcd(canvas);
    DrawScreen(canvas, kMarquee, 6);
    DrawScreen(canvas, kInfoScreen, 7);
    DrawDial(canvas);
    for (const ButtonPlace& b : kButtons)
        DrawWell(canvas, b.cap, 6);
    DrawLampSockets(canvas);
    DrawNameplate(canvas, fonts);
    DrawSeam(canvas, 337, kDeck.y + 8, kDeck.Bottom() - 8);
    for (Point p : {Point{16.5f, 308.5f}, Point{16.5f, 464.5f}, Point{623.5f, 308.5f}, Point{623.5f, 464.5f}})
        DrawScrew(canvas, p, 0.6f + p.x * 0.01f);
    DrawEmblem(canvas);
    return panel;
}

} // namespace skin
