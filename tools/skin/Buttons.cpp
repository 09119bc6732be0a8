/*
 * Paints one key into a canvas of its own, in layers where each later one covers those before it:
 * cap, relief and rim first, then the symbol. The cap's outline becomes a distance field, and the
 * fill mask, bevel and rim are all taken from it, so they share one edge. The symbol is built as a
 * path from rounded polygons and turned into a mask once, which its shadows and fills then reuse.
 */
#include "skin/Buttons.h"

#include <algorithm>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "skin/DistanceField.h"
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

// A filled polygon with its corners rounded by `round` pixels.
Path Rounded(std::vector<Point> points, float round)
{
    // Clockwise on screen, the sense the stroke's outline takes, so the two
    // add up rather than cancel where they overlap.
    float area = 0;
    // Shoelace sum, twice the signed area. With y running down, clockwise comes out positive: the
    // square (0,0), (1,0), (1,1), (0,1) gives 2.
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // Triangle with dir -1 lists its corners counter-clockwise, so the left-pointing symbols are
    // turned round here.
    if (area < 0)
        std::reverse(points.begin(), points.end());
    Path p;
    p.AddPolygon(points);
    // Half the stroke's width falls outside the polygon, so the shape grows by `round` on each
    // side: the stop square's half side of 4.6 units ends up as 5.2.
    Path r = art::Stroke(p, 2 * round);
    r.Append(p);
    return r;
}

// A triangle pointing left (dir -1) or right (dir 1), its tip at x.
std::vector<Point> Triangle(float tip, float cy, float length, float half, float dir)
{
    return {{tip - dir * length, cy - half}, {tip, cy}, {tip - dir * length, cy + half}};
}

} // namespace

Path SymbolPath(Symbol symbol, float cx, float cy, float size)
{
    const float s = size / 12; // symbols are designed 12 pixels across
    const float r = 0.6f * s;
    Path p;
    switch (symbol) {
    case Symbol::kPlay:
        p = Rounded(Triangle(cx + 5.4f * s, cy, 10.2f * s, 6.0f * s, 1), r);
        break;
    case Symbol::kStop: {
        const float h = 4.6f * s;
        p = Rounded({{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}}, r);
        break;
    }
    case Symbol::kPrevious:
    case Symbol::kNext: {
        const float dir = symbol == Symbol::kNext ? 1.0f : -1.0f;
        p = Rounded(Triangle(cx + dir * 3.2f * s, cy, 8.6f * s, 5.6f * s, dir), r);
        // The bar runs from 3.9 to 5.7 units out, and from 3.5 to 6.1 once rounded. The triangle's
        // rounded tip reaches about 3.8, so the two just join.
        const float bx = cx + dir * 4.8f * s;
        p.Append(Rounded({{bx - 0.9f * s, cy - 5.4f * s}, {bx + 0.9f * s, cy - 5.4f * s},
                          {bx + 0.9f * s, cy + 5.4f * s}, {bx - 0.9f * s, cy + 5.4f * s}},
                         0.4f * s));
        break;
    }
    case Symbol::kBackward:
    case Symbol::kForward: {
        const float dir = symbol == Symbol::kForward ? 1.0f : -1.0f;
        p = Rounded(Triangle(cx, cy, 6.6f * s, 5.2f * s, dir), r);
        // The second triangle's base lies at 0.2 units behind the first one's tip, so the pair
        // overlaps and spans -6.6 to 6.4 before rounding.
        p.Append(Rounded(Triangle(cx + dir * 6.4f * s, cy, 6.6f * s, 5.2f * s, dir), r));
        break;
    }
    case Symbol::kInfo:
        p.AddCircle(cx, cy - 5.0f * s, 1.45f * s);
        p.Append(Rounded({{cx - 2.6f * s, cy - 1.9f * s}, {cx + 1.1f * s, cy - 1.9f * s}, {cx + 1.1f * s, cy + 4.1f * s},
                          {cx + 2.5f * s, cy + 4.1f * s}, {cx + 2.5f * s, cy + 5.6f * s}, {cx - 2.6f * s, cy + 5.6f * s},
                          {cx - 2.6f * s, cy + 4.1f * s}, {cx - 1.2f * s, cy + 4.1f * s}, {cx - 1.2f * s, cy - 0.4f * s},
                          {cx - 2.6f * s, cy - 0.4f * s}},
                         0.3f * s));
        break;
    case Symbol::kPageNext:
    case Symbol::kPagePrevious: {
        // Open triangles: the outline of the play symbol's shape.
        const float dir = symbol == Symbol::kPageNext ? 1.0f : -1.0f;
        Path t;
        t.AddPolygon(Triangle(cx + dir * 4.6f * s, cy, 8.6f * s, 5.4f * s, dir));
        // Only the stroke is kept, without the polygon Rounded would append, so the middle stays
        // open.
        p = art::Stroke(t, 1.7f * s);
        break;
    }
    }
    return p;
}

Canvas DrawButton(const ButtonPlace& place, ButtonState state, const Zoom& z)
{
    const int m = kButtonHalo;
    const Rect local = {m, m, place.cap.w, place.cap.h};
    Canvas canvas(z.Px(place.cap.w + 2 * m), z.Px(place.cap.h + 2 * m));
    const int w = canvas.GetWidth(), h = canvas.GetHeight();
    const bool pressed = state == ButtonState::kPressed, glow = state == ButtonState::kGlow;
    const float top = z(static_cast<float>(local.y)), bottom = z(static_cast<float>(local.Bottom()));

    // The reach is in canvas pixels, so it has to grow with the zoom as the bands and relief do.
    const DistanceField cap(RoundedRect(z.Px(local), z(6.0f)), w, h, 0, z(DistanceField::kReach));
    const Mask capMask = cap.Coverage();
    // Goes down before the cap is filled, so the fill hides its inner part and the light shows
    // around the edge, in the halo margin.
    if (glow)
        art::DropShadow(canvas, capMask, Hex(kTealLight, 0.55f), z(1.2f));

    // Cap: lit glass-blue from above; pushed in, it goes dark and its lighting turns over.
    const uint32_t upper = pressed ? 0x06121e : glow ? 0x2a6f88 : 0x1f4b68;
    const uint32_t lower = pressed ? 0x12304a : glow ? 0x123c56 : 0x0b2236;
    canvas.Fill(capMask, Paint::Linear({0, top}, {0, bottom}, {{0.0f, Hex(upper)}, {1.0f, Hex(lower)}}));
    if (glow)
        canvas.Fill(capMask, Paint::Radial({w / 2.0f, h / 2.0f}, w * 0.55f, h * 0.5f,
                                           {{0.0f, Hex(kTealLight, 0.35f)}, {1.0f, Hex(kTealLight, 0.0f)}}));
    Emboss(canvas, cap, z(4.0f), pressed ? -1.2f : 1.0f, Hex(kMist, glow ? 0.6f : 0.45f), Hex(0x000000, 0.6f));
    if (pressed)
        art::InnerShadow(canvas, capMask, Hex(0x000000, 0.75f), z(1.6f), z.Px(1), z.Px(2));
    // The rim follows the relief and the held key's inner shadow, so neither of them darkens it.
    canvas.Fill(cap.Band(0.0f, z(1.0f)), glow      ? Paint(Hex(kTealLight, 0.9f))
                                         : pressed ? Paint(Hex(kGoldDark))
                                                   : Gold(top, bottom));

    // Symbol: gold at rest and held, glowing mint under the pointer.
    const bool side = place.cap.w < kTransportW;
    const float size = z(side ? 10.5f : 13.0f);
    // The nudges are added before the zoom and so scale with it: play moves half a pixel right,
    // and a held key's symbol moves one pixel down with its cap.
    const Point centre = z({local.x + local.w / 2.0f + (place.symbol == Symbol::kPlay ? 0.5f : 0.0f),
                            local.y + local.h / 2.0f + (pressed ? 1.0f : 0.0f)});
    const Mask symbol = canvas.Cover(SymbolPath(place.symbol, centre.x, centre.y, size));
    if (glow) {
        art::DropShadow(canvas, symbol, Hex(kTealLight, 0.95f), z(2.2f));
        canvas.Fill(symbol, Paint::Linear({0, centre.y - size / 2}, {0, centre.y + size / 2},
                                          {{0.0f, Hex(0xffffff)}, {1.0f, Hex(kLcdLit)}}));
    } else {
        if (pressed)
            art::DropShadow(canvas, symbol, Hex(kGold, 0.6f), z(1.8f));
        // Painted over the held key's gold halo but under the symbol, so a dark edge separates the
        // two.
        art::DropShadow(canvas, symbol, Hex(0x000000, 0.75f), z(0.6f), 0, z.Px(1));
        canvas.Fill(symbol, pressed ? Paint::Linear({0, centre.y - size / 2}, {0, centre.y + size / 2},
                                                    {{0.0f, Hex(0xfff6d8)}, {1.0f, Hex(kGoldLight)}})
                                    : Gold(centre.y - size / 2, centre.y + size / 2));
        // A light colour makes this a highlight inside the symbol's edge; it must follow the fill,
        // which would cover it.
        art::InnerShadow(canvas, symbol, Hex(0xfff6d8, 0.6f), z(0.5f), 0, z.Px(1));
    }
    return canvas;
}

} // namespace skin
