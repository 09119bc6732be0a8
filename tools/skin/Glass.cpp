#include "skin/Glass.h"

#include <algorithm>
#include <cmath>

#include "art/Canvas.h"
#include "art/Stroke.h"
#include "skin/Layout.h"
#include "skin/Materials.h"

namespace skin {

using art::Affine;
using art::Canvas;
using art::Hex;
using art::Mask;
using art::Paint;
using art::Path;

namespace {

constexpr uint32_t kSheen = 0xeef9f7;

// Zoomed screen coordinates to the texture's, for a texture w x h screen
// pixels in size (zoomed alike) stretched over `onto`. Shapes are built at
// the zoom, so their curves are as fine as the pixels they are drawn in.
Affine ScreenToTexture(const Rect& onto, int w, int h, const Zoom& z)
{
    return Affine::Translate(static_cast<float>(-z.Px(onto.x)), static_cast<float>(-z.Px(onto.y)))
        .Then(Affine::Scale(static_cast<float>(w) / onto.w, static_cast<float>(h) / onto.h));
}

// A soft streak across the glass: a band through (x, y) at `degrees`,
// `width` wide, of the given opacity, its edges blurred by `soft`; all in
// screen pixels.
Mask Streak(const Canvas& canvas, const Affine& place, const Zoom& z, float x, float y, float degrees, float width,
            float soft)
{
    Path band;
    band.AddRect(z(-400.0f), z(-width / 2), z(800.0f), z(width));
    const Affine turn = Affine::Rotate(degrees * 3.14159265f / 180).Then(Affine::Translate(z(x), z(y))).Then(place);
    Mask m = canvas.Cover(band.Transformed(turn));
    m.Blur(z(soft));
    return m;
}

RgbaPicture Finish(const Canvas& canvas)
{
    RgbaPicture out;
    out.width = canvas.GetWidth();
    out.height = canvas.GetHeight();
    out.pixels = canvas.ToRgba8();
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = kSheen >> 16 & 255;
        out.pixels[i + 1] = kSheen >> 8 & 255;
        out.pixels[i + 2] = kSheen & 255;
    }
    return out;
}

} // namespace

RgbaPicture DrawHeadGlass(const Zoom& z)
{
    Canvas canvas(z.Px(kGlass1W), z.Px(kGlass1H));
    const Affine place = ScreenToTexture(kGlass1, kGlass1W, kGlass1H, z);
    Path crystal;
    crystal.AddCircle(z(kHeadX), z(kHeadY), z(kHeadInner));
    const Mask glass = canvas.Cover(crystal.Transformed(place));

    // A crescent of light inside the rim on the lit side.
    Path inner;
    inner.AddCircle(z(kHeadX + 9), z(kHeadY + 11), z(kHeadInner - 3));
    Mask crescent = glass;
    crescent.Subtract(canvas.Cover(inner.Transformed(place)));
    crescent.Blur(z(2.5f));
    crescent.Intersect(glass);
    canvas.Fill(crescent, Hex(kSheen, 0.5f));

    // A broad soft reflection and a fine sharp one beside it, across the upper left.
    const float height = z(static_cast<float>(kGlass1H));
    Mask broad = Streak(canvas, place, z, kHeadX - 40, kHeadY - 40, -40, 34, 7);
    broad.Intersect(glass);
    canvas.Fill(broad, Paint::Linear({0, 0}, {0, height},
                                     {{0.0f, Hex(kSheen, 0.22f)}, {0.6f, Hex(kSheen, 0.08f)}, {1.0f, Hex(kSheen, 0.0f)}}));
    Mask fine = Streak(canvas, place, z, kHeadX - 2, kHeadY - 12, -40, 5, 1.2f);
    fine.Intersect(glass);
    canvas.Fill(fine, Paint::Linear({0, 0}, {0, height},
                                    {{0.1f, Hex(kSheen, 0.28f)}, {0.55f, Hex(kSheen, 0.1f)}, {0.8f, Hex(kSheen, 0.0f)}}));

    // Light bouncing back along the lower right rim, faint.
    Path outer;
    outer.AddCircle(z(kHeadX - 6), z(kHeadY - 8), z(kHeadInner - 2));
    Mask bounce = glass;
    bounce.Subtract(canvas.Cover(outer.Transformed(place)));
    bounce.Blur(z(2.0f));
    bounce.Intersect(glass);
    canvas.Fill(bounce, Hex(kSheen, 0.18f));

    // The light's own small bright image near the top left.
    Path glint;
    glint.AddEllipse(z(kHeadX - 58), z(kHeadY - 58), z(7.0f), z(4.0f));
    Mask glintMask =
        canvas.Cover(glint.Transformed(Affine::RotateAbout(-0.7f, z({kHeadX - 58, kHeadY - 58})).Then(place)));
    glintMask.Blur(z(2.0f));
    canvas.Fill(glintMask, Hex(kSheen, 0.55f));
    return Finish(canvas);
}

RgbaPicture DrawScreenGlass(const Zoom& z)
{
    Canvas canvas(z.Px(kGlass2W), z.Px(kGlass2H));
    const Affine place = ScreenToTexture(kGlass2, kGlass2W, kGlass2H, z);
    const Mask glass = canvas.Cover(RoundedRect(z.Px(kInfoScreen), z(7.0f)).Transformed(place));
    const float top = place.Apply({0, z(static_cast<float>(kInfoScreen.y))}).y;
    const float bottom = place.Apply({0, z(static_cast<float>(kInfoScreen.Bottom()))}).y;

    // The sky over the top edge, fading down the glass.
    canvas.Fill(glass, Paint::Linear({0, top}, {0, top + (bottom - top) * 0.35f},
                                     {{0.0f, Hex(kSheen, 0.16f)}, {1.0f, Hex(kSheen, 0.0f)}}));
    Mask broad = Streak(canvas, place, z, kInfoScreen.x + 178.0f, kInfoScreen.y + 60.0f, -58, 30, 6);
    broad.Intersect(glass);
    canvas.Fill(broad, Hex(kSheen, 0.09f));
    Mask fine = Streak(canvas, place, z, kInfoScreen.x + 208.0f, kInfoScreen.y + 60.0f, -58, 4, 1.0f);
    fine.Intersect(glass);
    canvas.Fill(fine, Paint::Linear({0, top}, {0, bottom}, {{0.0f, Hex(kSheen, 0.24f)}, {1.0f, Hex(kSheen, 0.04f)}}));
    // A lit lip along the top and left edges of the glass.
    Path lip;
    lip.AddRoundedRect(z(kInfoScreen.x + 2.5f), z(kInfoScreen.y + 3.0f), z(kInfoScreen.w), z(kInfoScreen.h), z(7.0f));
    Mask edge = glass;
    edge.Subtract(canvas.Cover(lip.Transformed(place)));
    edge.Blur(z(0.8f));
    edge.Intersect(glass);
    canvas.Fill(edge, Hex(kSheen, 0.3f));
    return Finish(canvas);
}

} // namespace skin
