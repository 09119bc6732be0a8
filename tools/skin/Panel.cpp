#include "skin/Panel.h"

#include <cmath>
#include <string>

#include "art/Stroke.h"
#include "base/Emblem.h"
#include "skin/DistanceField.h"
#include "skin/Layout.h"
#include "skin/Materials.h"
#include "skin/Relief.h"
#include "skin/Shadows.h"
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
Path Arm(float side, const Zoom& z)
{
    const Point start = z(OnHead(90 + side * -36, 114));
    Path centre;
    centre.MoveTo(start.x, start.y);
    centre.CubicTo(z(kHeadX + side * 78), z(232.0f), z(kHeadX + side * 106), z(256.0f), z(kHeadX + side * 124),
                   z(312.0f));
    return art::Stroke(centre, z(22.0f), art::Cap::kRound);
}

Path Silhouette(const Zoom& z)
{
    Path p;
    p.AddRoundedRect(z(kDeck.x), z(kDeck.y), z(kDeck.w), z(kDeck.h), z(16.0f));
    p.AddCircle(z(kHeadX), z(kHeadY), z(kHeadOuter));
    p.Append(Arm(-1, z));
    p.Append(Arm(1, z));
    p.AddCircle(z(kEggX), z(kEggY), z(kEggRing));

    // The glass: the head's inside less the band that crosses it.
    Path glass;
    glass.AddCircle(z(kHeadX), z(kHeadY), z(kHeadInner));
    p.Append(glass.Reversed());
    p.AddRect(z(kHeadX - kHeadInner - 4), z(kBandTop), z(2 * kHeadInner + 8), z(kBandBottom - kBandTop));
    return p;
}

// The bezel's face: turned metal, lit across from the upper left, its fine
// turning marks running round it.
void DrawBezelFace(Canvas& canvas, const Mask& inside, const Zoom& z)
{
    Path ring;
    ring.AddCircle(z(kHeadX), z(kHeadY), z(kHeadOuter + 2));
    Path hole;
    hole.AddCircle(z(kHeadX), z(kHeadY), z(kHeadInner));
    ring.Append(hole.Reversed());
    Mask face = canvas.Cover(ring);
    face.Intersect(inside);
    canvas.Fill(face, Paint::Linear(z({kHeadX - 90, kHeadY - 110}), z({kHeadX + 90, kHeadY + 110}),
                                    {{0.0f, Hex(0x2e6685)}, {0.45f, Hex(0x143852)}, {1.0f, Hex(0x081a2a)}}));
    Path turning;
    for (float r = kHeadInner + 2; r < kHeadOuter - 1; r += 1.6f) {
        Path c;
        c.AddCircle(z(kHeadX), z(kHeadY), z(r));
        turning.Append(art::Stroke(c, z(0.45f)));
    }
    Mask marks = canvas.Cover(turning);
    marks.Intersect(face);
    canvas.Fill(marks, Hex(kMist, 0.05f));
}

void DrawBody(Canvas& canvas, const DistanceField& body, const Zoom& z)
{
    const Mask inside = body.Coverage();
    // Night-blue metal, lighter where each part faces up: the head's crown and the deck's top.
    canvas.Fill(inside, Paint::Linear(z({0, -20}), z({0, 480}), {{0.0f, Hex(0x1f4d6c)},
                                                                 {0.46f, Hex(0x0b2134)},
                                                                 {0.63f, Hex(0x183e5a)},
                                                                 {1.0f, Hex(0x06111b)}}));
    canvas.Fill(inside, Paint::Radial(z({kHeadX, 300}), z(260.0f), z(70.0f),
                                      {{0.0f, Hex(kTeal, 0.28f)}, {1.0f, Hex(kTeal, 0.0f)}}));
    BrushMetal(canvas, inside, 0.05f, 7, z);
    DrawBezelFace(canvas, inside, z);

    Emboss(canvas, body, z(6.0f), 1.0f, Hex(kMist, 0.5f), Hex(0x000000, 0.6f));
    canvas.Fill(body.Band(0.0f, z(1.1f)), Hex(kOutline, 0.95f));
    canvas.Fill(body.Band(z(2.3f), z(3.5f)), Gold(0, z(470.0f)));
    canvas.Fill(body.Band(z(3.5f), z(4.3f)), Hex(0x000000, 0.25f));
}

// Notches and studs round the bezel, like a watch's, where the band leaves room.
void DrawBezel(Canvas& canvas, const Zoom& z)
{
    const float mid = (kHeadInner + kHeadOuter) / 2 + 0.5f;
    Path studs, notches;
    for (int i = 0; i < 72; ++i) {
        const float deg = i * 5.0f;
        const Point p = OnHead(deg, mid);
        if (std::fabs(p.y - (kBandTop + kBandBottom) / 2) < (kBandBottom - kBandTop) / 2 + 6)
            continue;
        if (i % 6 == 0) {
            studs.AddCircle(z(p.x), z(p.y), z(1.7f));
        } else {
            Path n;
            const Point a = z(OnHead(deg, mid - 2.2f)), b = z(OnHead(deg, mid + 2.2f));
            n.MoveTo(a.x, a.y);
            n.LineTo(b.x, b.y);
            notches.Append(art::Stroke(n, z(0.8f), art::Cap::kButt));
        }
    }
    canvas.Fill(notches, Hex(kGoldDark, 0.8f));
    const Mask studMask = canvas.Cover(studs);
    DropShadowAround(canvas, studMask, Hex(0x000000, 0.6f), z(0.8f), z.Px(1), z.Px(1));
    canvas.Fill(studMask, Paint::Radial(z({kHeadX - 60, kHeadY - 90}), z(260.0f), z(260.0f),
                                        {{0.0f, Hex(kGoldLight)}, {0.6f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
}

void DrawLcd(Canvas& canvas, const Zoom& z)
{
    DrawScreen(canvas, kLcd, 5, z);
    // A hairline between the track number and the time.
    Path rule;
    rule.MoveTo(z(kTimeText.x - 4.5f), z(static_cast<float>(kLcd.y + 7)));
    rule.LineTo(z(kTimeText.x - 4.5f), z(static_cast<float>(kLcd.Bottom() - 7)));
    canvas.Fill(art::Stroke(rule, z(1.0f), art::Cap::kButt), Hex(kTeal, 0.5f));
}

// The knob's dial: the recess the cap turns in, and a scale of ticks from the
// quietest setting round to the loudest.
void DrawDial(Canvas& canvas, const Zoom& z)
{
    Path recess;
    recess.AddCircle(z(kKnobX), z(kKnobY), z(kKnobCap + 3));
    const DistanceField well(recess, canvas.GetWidth(), canvas.GetHeight(), 0, z(DistanceField::kReach));
    canvas.Fill(well.Coverage(), Hex(kNight));
    Emboss(canvas, well, z(3.0f), -1.0f, Hex(kTealLight, 0.45f), Hex(0x000000, 0.8f));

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
        t.MoveTo(z(kKnobX + dir.x * r0), z(kKnobY + dir.y * r0));
        t.LineTo(z(kKnobX + dir.x * r1), z(kKnobY + dir.y * r1));
        (big ? major : minor).Append(art::Stroke(t, z(big ? 1.6f : 1.0f), art::Cap::kButt));
    }
    const Mask majorMask = canvas.Cover(major);
    DropShadowAround(canvas, majorMask, Hex(0x000000, 0.7f), z(0.7f), z.Px(1), z.Px(1));
    canvas.Fill(majorMask, Gold(z(kKnobY - 40), z(kKnobY + 40)));
    canvas.Fill(minor, Hex(kTealLight, 0.7f));
}

void DrawLampSockets(Canvas& canvas, const Zoom& z)
{
    for (const LampPlace& lamp : kLamps) {
        Path rim, lens;
        rim.AddCircle(z(lamp.x), z(lamp.y), z(4.6f));
        lens.AddCircle(z(lamp.x), z(lamp.y), z(3.3f));
        const Mask rimMask = canvas.Cover(rim);
        DropShadowAround(canvas, rimMask, Hex(0x000000, 0.6f), z(0.8f), z.Px(1), z.Px(1));
        canvas.Fill(rimMask, Gold(z(lamp.y - 5), z(lamp.y + 5)));
        canvas.Fill(lens, Paint::Radial(z({lamp.x - 1, lamp.y - 1}), z(4.0f), z(4.0f),
                                        {{0.0f, Hex(0x2a3c48)}, {1.0f, Hex(kNight)}}));
        Path glint;
        glint.AddCircle(z(lamp.x - 1.1f), z(lamp.y - 1.2f), z(0.9f));
        canvas.Fill(glint, Hex(kMist, 0.55f));
    }
}

// A small domed screw head with its slot.
void DrawScrew(Canvas& canvas, Point c, float turn, const Zoom& z)
{
    Path head;
    head.AddCircle(z(c.x), z(c.y), z(3.6f));
    const Mask headMask = canvas.Cover(head);
    DropShadowAround(canvas, headMask, Hex(0x000000, 0.6f), z(1.0f), z.Px(1), z.Px(1));
    canvas.Fill(headMask, Paint::Radial(z({c.x - 1.4f, c.y - 1.6f}), z(5.5f), z(5.5f),
                                        {{0.0f, Hex(kGoldLight)}, {0.5f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    Path slot;
    slot.MoveTo(z(c.x - 2.6f * std::cos(turn)), z(c.y - 2.6f * std::sin(turn)));
    slot.LineTo(z(c.x + 2.6f * std::cos(turn)), z(c.y + 2.6f * std::sin(turn)));
    canvas.Fill(art::Stroke(slot, z(0.9f), art::Cap::kButt), Hex(kGoldDark));
}

// The name engraved in the deck under the keys, between two fine rules. The
// letters are set at the zoomed size, so they are outlined at full detail.
void DrawNameplate(Canvas& canvas, const SkinFonts& fonts, const Zoom& z)
{
    const std::string name = "QUILLOMERE";
    const float size = 11, tracking = 3.0f;
    const art::TextMetrics m = fonts.serif.Measure(name, z(size), z(tracking));
    const float cx = kNameplate.x + kNameplate.w / 2.0f;
    const float baseline = kNameplate.y + kNameplate.h / 2.0f + 4;
    const Path text = fonts.serif.Outline(name, z(size), z(cx) - (m.ink.x0 + m.ink.x1) / 2, z(baseline), z(tracking));
    const Mask textMask = canvas.Cover(text);
    // Cut into the metal: dark above the letters, a lit lip below them.
    DropShadowAround(canvas, textMask, Hex(kMist, 0.25f), z(0.4f), 0, z.Px(1));
    canvas.Fill(textMask, Gold(z(baseline - 9), z(baseline + 1)));
    InnerShadowAround(canvas, textMask, Hex(kGoldDark, 0.9f), z(0.6f), 0, z.Px(1));

    const float half = (m.ink.x1 - m.ink.x0) / z.k / 2 + 9;
    const float y = baseline - 4;
    Path rules;
    for (float side : {-1.0f, 1.0f}) {
        Path line;
        line.MoveTo(z(cx + side * half), z(y));
        line.LineTo(z(cx + side * (kNameplate.w / 2.0f - 2)), z(y));
        rules.Append(art::Stroke(line, z(0.8f), art::Cap::kButt));
        const float dx = cx + side * (half - 3.5f);
        rules.AddPolygon({z({dx, y - 2.2f}), z({dx + 2.2f, y}), z({dx, y + 2.2f}), z({dx - 2.2f, y})});
    }
    canvas.Fill(rules, Gold(z(y - 3), z(y + 3)));
}

// Engraved seam between the deck's two halves: a dark cut with a lit edge.
void DrawSeam(Canvas& canvas, float x, float y0, float y1, const Zoom& z)
{
    Path cut, lip;
    cut.MoveTo(z(x), z(y0));
    cut.LineTo(z(x), z(y1));
    lip.MoveTo(z(x + 1), z(y0));
    lip.LineTo(z(x + 1), z(y1));
    canvas.Fill(art::Stroke(cut, z(1.0f), art::Cap::kButt), Hex(0x000000, 0.55f));
    canvas.Fill(art::Stroke(lip, z(1.0f), art::Cap::kButt), Hex(kMist, 0.15f));
}

// The house emblem draws its fine lines at a fixed width in pixels, as it
// does at every size it is drawn; the finer pictures show them finer.
void DrawEmblem(Canvas& canvas, const Zoom& z)
{
    Path disc;
    disc.AddCircle(z(kEggX), z(kEggY), z(kEggRing - 5.5f));
    DropShadowAround(canvas, canvas.Cover(disc), Hex(0x000000, 0.7f), z(1.5f), z.Px(1), z.Px(2));
    base::DrawDisc(canvas, z({kEggX, kEggY}), z(kEggRing - 5.5f));
    base::DrawQuill(canvas, z({kEggX - 13, kEggY + 15}), z({kEggX + 17, kEggY - 19}));
}

} // namespace

PanelBase DrawPanelBase(const SkinFonts& fonts, const Zoom& z)
{
    const int w = z.Px(kScreenW), h = z.Px(kScreenH);
    PanelBase panel{Canvas(w, h), Mask(), z};
    Canvas& canvas = panel.picture;
    const DistanceField body(Silhouette(z), w, h, z(9.0f), z(DistanceField::kReach));
    panel.shape = body.Coverage();

    DrawBody(canvas, body, z);
    DrawBezel(canvas, z);
    DrawLcd(canvas, z);
    DrawScreen(canvas, kMarquee, 6, z);
    DrawScreen(canvas, kInfoScreen, 7, z);
    DrawDial(canvas, z);
    for (const ButtonPlace& b : kButtons)
        DrawWell(canvas, b.cap, 6, z);
    DrawLampSockets(canvas, z);
    DrawNameplate(canvas, fonts, z);
    DrawSeam(canvas, 337, kDeck.y + 8, kDeck.Bottom() - 8, z);
    for (Point p : {Point{16.5f, 308.5f}, Point{16.5f, 464.5f}, Point{623.5f, 308.5f}, Point{623.5f, 464.5f}})
        DrawScrew(canvas, p, 0.6f + p.x * 0.01f, z);
    DrawEmblem(canvas, z);
    return panel;
}

} // namespace skin
