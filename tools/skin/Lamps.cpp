/*
 * Places and paints a lit lamp's picture, with DrawLitLamp working from LampRect's corner so that
 * the light lands on its socket.
 */
#include "skin/Lamps.h"

#include <cmath>

#include "skin/SkinPalette.h"

namespace skin {

using art::Hex;
using art::Paint;

Rect LampRect(const LampPlace& lamp)
{
    // Rounding down puts the corner on a whole pixel: a lamp at 213, 385.5 gets the corner 206,
    // 378.
    return {static_cast<int>(std::floor(lamp.x)) - kLampPicture / 2, static_cast<int>(std::floor(lamp.y)) - kLampPicture / 2,
            kLampPicture, kLampPicture};
}

art::Canvas DrawLitLamp(const LampPlace& lamp, const Zoom& z)
{
    art::Canvas canvas(z.Px(kLampPicture), z.Px(kLampPicture));
    const Rect r = LampRect(lamp);
    // The fraction lost in that rounding comes back here, so the same lamp is drawn at 7, 7.5
    // within its picture.
    const float cx = lamp.x - r.x, cy = lamp.y - r.y;
    // The glow fades out before the picture's edge, so no border shows.
    art::Path all;
    all.AddRect(0, 0, z(kLampPicture), z(kLampPicture));
    canvas.Fill(all, Paint::Radial(z({cx, cy}), z(6.8f), z(6.8f),
                                   {{0.0f, Hex(lamp.color, 0.75f)}, {0.55f, Hex(lamp.color, 0.22f)},
                                    {1.0f, Hex(lamp.color, 0.0f)}}));
    art::Path lens;
    lens.AddCircle(z(cx), z(cy), z(3.3f));
    canvas.Fill(lens, Paint::Radial(z({cx - 0.8f, cy - 0.9f}), z(3.6f), z(3.6f),
                                    {{0.0f, Hex(0xffffff)}, {0.45f, Hex(lamp.color)}, {1.0f, Hex(lamp.color, 0.9f)}}));
    return canvas;
}

} // namespace skin
