#include "base/AppIcon.h"

#include <algorithm>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "base/Emblem.h"
#include "base/Palette.h"

namespace base {

using art::Canvas;
using art::Hex;
using art::Paint;
using art::Path;

art::Canvas DrawAppIcon(int size)
{
    Canvas canvas(size, size);
    const float s = static_cast<float>(size);
    // The quill's shadow falls down and right, so the disc sits a little up
    // and left to keep the whole mark centred.
    DrawDisc(canvas, {0.47f * s, 0.53f * s}, 0.42f * s);
    DrawQuill(canvas, {0.10f * s, 0.90f * s}, {0.93f * s, 0.07f * s});
    return canvas;
}

art::Canvas DrawSetupIcon(int size)
{
    Canvas canvas(size, size);
    const float s = static_cast<float>(size);
    DrawDisc(canvas, {0.42f * s, 0.42f * s}, 0.38f * s);

    // A small mixing panel over the lower right: three sliders at different
    // settings.
    const float x = 0.44f * s, y = 0.50f * s, w = 0.52f * s, h = 0.46f * s;
    Path panel;
    panel.AddRoundedRect(x, y, w, h, 0.08f * s);
    const art::Mask panelMask = canvas.Cover(panel);
    art::DropShadow(canvas, panelMask, Hex(0x000000, 0.5f), std::max(0.5f, 0.02f * s), 0, std::max(1, size / 48));
    canvas.Fill(panelMask, Paint::Linear({x, y}, {x, y + h}, {{0.0f, Hex(kGoldLight)}, {1.0f, Hex(kGold)}}));
    canvas.Fill(art::Stroke(panel, std::max(1.0f, 0.015f * s)), Hex(kGoldDark));

    const float knobs[3] = {0.30f, 0.72f, 0.50f};
    for (int i = 0; i < 3; ++i) {
        const float ly = y + h * (0.25f + 0.25f * i);
        const float x0 = x + 0.16f * w, x1 = x + 0.84f * w;
        Path track;
        track.MoveTo(x0, ly);
        track.LineTo(x1, ly);
        canvas.Fill(art::Stroke(track, std::max(1.0f, 0.03f * s), art::Cap::kRound), Hex(kNight, 0.85f));
        Path knob;
        knob.AddCircle(x0 + (x1 - x0) * knobs[i], ly, std::max(1.2f, 0.055f * s));
        canvas.Fill(knob, Hex(kTeal));
        canvas.Fill(art::Stroke(knob, std::max(0.6f, 0.012f * s)), Hex(kNight));
    }
    return canvas;
}

} // namespace base
