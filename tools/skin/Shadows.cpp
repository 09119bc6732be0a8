#include "skin/Shadows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/Blur.h"
#include "skin/Layout.h"

namespace skin {

namespace {

// The smallest rectangle holding every pixel the mask covers at all; empty
// (w = 0) when it covers none.
Rect Covered(const art::Mask& m)
{
    int x0 = m.GetWidth(), y0 = m.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < m.GetHeight(); ++y) {
        const float* row = m.Row(y);
        for (int x = 0; x < m.GetWidth(); ++x)
            if (row[x] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Rect Union(const Rect& a, const Rect& b)
{
    if (a.w == 0)
        return b;
    if (b.w == 0)
        return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

// The shape moved by (dx, dy) and blurred, as Mask::Shifted and Mask::Blur
// make it, but only over `around` grown by the blur's reach, and nothing
// elsewhere. Beyond that reach of the moved shape the blur is exactly 0, and
// within the grown area the blur adds the same terms in the same order, the
// ones left out all being 0, so the values are the same to the last bit.
art::Mask Blurred(const art::Mask& shape, float sigma, int dx, int dy, const Rect& around)
{
    const int w = shape.GetWidth(), h = shape.GetHeight();
    art::Mask out(w, h);
    if (around.w == 0)
        return out;
    const int reach = sigma > 0 ? static_cast<int>(std::ceil(3.0f * sigma)) : 0;
    const int x0 = std::max(0, around.x - reach), y0 = std::max(0, around.y - reach);
    const int x1 = std::min(w, around.Right() + reach), y1 = std::min(h, around.Bottom() + reach);
    if (x1 <= x0 || y1 <= y0)
        return out;
    const int bw = x1 - x0, bh = y1 - y0;
    std::vector<float> area(static_cast<size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            area[static_cast<size_t>(y) * bw + x] = shape.At(x0 + x - dx, y0 + y - dy);
    art::GaussianBlur(area.data(), bw, bh, 1, sigma);
    for (int y = 0; y < bh; ++y)
        std::copy_n(&area[static_cast<size_t>(y) * bw], bw, out.Row(y0 + y) + x0);
    return out;
}

Rect Moved(const Rect& r, int dx, int dy)
{
    return r.w == 0 ? r : Rect{r.x + dx, r.y + dy, r.w, r.h};
}

} // namespace

void DropShadowAround(art::Canvas& canvas, const art::Mask& shape, const art::Rgba& color, float sigma, int dx, int dy)
{
    canvas.Fill(Blurred(shape, sigma, dx, dy, Moved(Covered(shape), dx, dy)), color);
}

void InnerShadowAround(art::Canvas& canvas, const art::Mask& shape, const art::Rgba& color, float sigma, int dx, int dy)
{
    // Only the shape is painted, so the blur is needed over it, and the
    // moved shape that blurs into it.
    const Rect covered = Covered(shape);
    const art::Mask inside = Blurred(shape, sigma, dx, dy, Union(covered, Moved(covered, dx, dy)));
    art::Mask spill = shape;
    spill.Subtract(inside);
    canvas.Fill(spill, color);
}

} // namespace skin
