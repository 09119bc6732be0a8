#include "skin/Relief.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

// Towards the light: up and to the left, as in every house picture.
constexpr art::Point kLight = {-0.55f, -0.835f};

} // namespace

void Emboss(art::Canvas& canvas, const DistanceField& shape, float width, float height, const art::Rgba& light,
            const art::Rgba& shadow)
{
    const int w = std::min(canvas.GetWidth(), shape.GetWidth());
    const int h = std::min(canvas.GetHeight(), shape.GetHeight());
    art::Mask lit(canvas.GetWidth(), canvas.GetHeight()), shaded(canvas.GetWidth(), canvas.GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = shape.At(x, y);
            if (d <= -0.5f || d >= width)
                continue;
            const float t = std::max(0.0f, d) / width;
            const float slope = (1 - t) * (1 - t) * std::clamp(d + 0.5f, 0.0f, 1.0f);
            const art::Point in = shape.Inward(x, y);
            // A slope rising inwards faces outwards; lit when outwards is towards the light.
            const float facing = -(in.x * kLight.x + in.y * kLight.y) * height * slope;
            (facing > 0 ? lit : shaded).Row(y)[x] = std::min(1.0f, std::fabs(facing));
        }
    canvas.Fill(lit, light);
    canvas.Fill(shaded, shadow);
}

} // namespace skin
