#include "DemoPictures.h"

#include <algorithm>
#include <cmath>

#include "art/Effects.h"
#include "art/Stroke.h"
#include "base/Emblem.h"
#include "base/Palette.h"

namespace introart {

using art::Hex;
using art::Paint;
using art::Path;

namespace {

// The sides whose pixels the fixed widths and offsets below are measured in;
// a larger picture grows them in proportion, so it is the same drawing.
constexpr float kTileUnitSide = 64;
constexpr float kCardUnitSide = 256;

int Offset(float n, float px)
{
    return static_cast<int>(std::lround(n * px));
}

} // namespace

art::Canvas DrawHumTile(int side)
{
    const float s = static_cast<float>(side);
    const float px = s / kTileUnitSide;
    art::Canvas tile(side, side);
    tile.Clear(Hex(0x000000));
    // A diamond through the edge midpoints; drawn again shifted by a whole
    // tile in each direction so the lines meet across the seams.
    Path lattice;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const float ox = dx * s, oy = dy * s;
            lattice.AddPolygon({{ox + s / 2, oy}, {ox + s, oy + s / 2}, {ox + s / 2, oy + s}, {ox, oy + s / 2}});
        }
    tile.Fill(art::Stroke(lattice, 1.2f * px), Hex(base::kTeal, 0.55f));
    // Gold points where the lines cross: the edge midpoints, shared by the
    // neighbouring tiles, and a fainter one at the centre.
    Path points;
    for (const art::Point p : {art::Point{s / 2, 0}, art::Point{s, s / 2}, art::Point{s / 2, s}, art::Point{0, s / 2}})
        points.AddCircle(p.x, p.y, 2.2f * px);
    tile.Fill(points, Hex(base::kGoldDark, 0.9f));
    Path centre;
    centre.AddCircle(s / 2, s / 2, 1.4f * px);
    tile.Fill(centre, Hex(base::kBlue));
    return tile;
}

art::Canvas DrawEmblemCard(int side)
{
    const float s = static_cast<float>(side);
    const float px = s / kCardUnitSide;
    art::Canvas card(side, side);
    const art::Point centre{s * 0.5f, s * 0.5f};
    const float radius = s * 0.3f;
    Path glow;
    glow.AddCircle(centre.x, centre.y, s * 0.47f);
    card.Fill(glow, Paint::Radial(centre, s * 0.47f, s * 0.47f,
                                  {{0.0f, Hex(base::kTeal, 0.55f)}, {0.6f, Hex(base::kTeal, 0.18f)},
                                   {1.0f, Hex(base::kTeal, 0.0f)}}));
    Path disc;
    disc.AddCircle(centre.x, centre.y, radius);
    art::DropShadow(card, card.Cover(disc), Hex(0x000000, 0.7f), s / 64, Offset(2, px), Offset(4, px));
    base::DrawDisc(card, centre, radius, px);
    const float k = radius / 54.0f; // the loading picture's proportions
    base::DrawQuill(card, {centre.x - 40 * k, centre.y + 56 * k}, {centre.x + 60 * k, centre.y - 66 * k}, px);
    return card;
}

art::Canvas DrawDiscLabel(int side)
{
    const float s = static_cast<float>(side);
    art::Canvas label(side, side);
    label.Clear(Hex(base::kNight));
    base::DrawDisc(label, {s / 2, s / 2}, s / 2, s / kCardUnitSide);
    return label;
}

art::Canvas DrawWhite(int side)
{
    art::Canvas white(side, side);
    white.Clear(Hex(0xffffff));
    return white;
}

art::Canvas DrawGlassBand(int side)
{
    art::Canvas band(side, side);
    for (int y = 0; y < side; ++y) {
        const float d = std::min(y + 0.5f, side - y - 0.5f) / (side * 0.3f);
        const float t = std::clamp(d, 0.0f, 1.0f);
        const art::Rgba c = Hex(0xffffff, t * t * (3 - 2 * t));
        for (int x = 0; x < side; ++x)
            band.Set(x, y, c);
    }
    return band;
}

} // namespace introart
