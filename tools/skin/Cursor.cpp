#include "skin/Cursor.h"

#include "art/Canvas.h"
#include "art/Stroke.h"
#include "skin/Keying.h"
#include "skin/SkinPalette.h"

namespace skin {

using art::Hex;
using art::Paint;
using art::Path;
using art::Point;

RgbaPicture DrawCursor(const Zoom& z)
{
    art::Canvas canvas(z.Px(kCursorSize), z.Px(kCursorSize));
    // The tip sits a pixel in, so the dark edge shows on the left and top
    // too and still covers the hot spot.
    const Point tip = z({1.05f, 1.05f}), notch = z({7.05f, 13.85f});
    const std::vector<Point> arrow = {tip,          z({1.05f, 17.95f}), z({5.45f, 14.05f}), z({8.85f, 21.05f}),
                                      z({11.65f, 19.75f}), z({8.35f, 12.95f}), z({14.05f, 12.75f})};
    Path body;
    body.AddPolygon(arrow);
    // Edge and body as separate masks: their outlines wind in opposite senses.
    art::Mask shape = canvas.Cover(art::Stroke(body, z(2.4f)));
    shape.Unite(canvas.Cover(body));
    canvas.Fill(shape, Hex(kOutline));

    // Two facets meeting on the line from the tip to the notch: the left one
    // faces the light.
    canvas.Fill(body, Paint::Linear(z({0, 0}), z({0, 20}), {{0.0f, Hex(kGold)}, {1.0f, Hex(kGoldDark)}}));
    Path lit;
    lit.AddPolygon({tip, arrow[1], arrow[2], notch});
    canvas.Fill(lit, Paint::Linear(z({0, 0}), z({0, 18}), {{0.0f, Hex(0xfff6d8)}, {1.0f, Hex(kGoldLight)}}));
    Path ridge;
    ridge.MoveTo(tip.x, tip.y);
    ridge.LineTo(notch.x, notch.y);
    canvas.Fill(art::Stroke(ridge, z(0.6f), art::Cap::kButt), Hex(kGoldDark, 0.5f));
    return KeyOut(canvas, 0, 0, shape);
}

} // namespace skin
