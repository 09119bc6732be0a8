/*
 * Gives the colour at a point by reducing its position to one number t and looking that up among
 * the colour stops. Solid paints skip the lookup and return their single stop.
 */
#include "art/Paint.h"

#include <algorithm>
#include <cmath>

namespace art {

Paint::Paint(const Rgba& color)
    : kind_(Kind::kSolid)
    , stops_{{0, color}}
{
}

Paint::Paint(Kind kind, Point a, Point b, std::vector<Stop> stops)
    : kind_(kind)
    , a_(a)
    , b_(b)
    , stops_(std::move(stops))
{
    // Sample and At read the first stop unchecked, so the list must not be empty.
    if (stops_.empty())
        stops_.push_back({0, Rgba{}});
}

Paint Paint::Linear(Point from, Point to, std::vector<Stop> stops)
{
    return Paint(Kind::kLinear, from, to, std::move(stops));
}

Paint Paint::Radial(Point centre, float rx, float ry, std::vector<Stop> stops)
{
    // For radial paints the second point holds the two radii, not a position.
    return Paint(Kind::kRadial, centre, {rx, ry}, std::move(stops));
}

// Colours mix premultiplied, so a stop fading to transparent does not drag
// its neighbour's colour towards black on the way.
Rgba Paint::Sample(float t) const
{
    if (t <= stops_.front().offset)
        return stops_.front().color;
    // Stops must be sorted by offset. Two at the same offset make a hard edge.
    for (size_t i = 1; i < stops_.size(); ++i) {
        const Stop& lo = stops_[i - 1];
        const Stop& hi = stops_[i];
        if (t <= hi.offset) {
            const float span = hi.offset - lo.offset;
            // Between offsets 0 and 0.5, t = 0.25 mixes half and half.
            return span > 0 ? Lerp(lo.color, hi.color, (t - lo.offset) / span) : hi.color;
        }
    }
    return stops_.back().color;
}

Rgba Paint::At(float x, float y) const
{
    switch (kind_) {
    case Kind::kSolid:
        return stops_.front().color;
    case Kind::kLinear: {
        const float dx = b_.x - a_.x, dy = b_.y - a_.y;
        const float length2 = dx * dx + dy * dy;
        // Projects the point onto the line: from (0, 0) to (10, 0), x = 2.5 gives 0.25 at any y.
        // Coinciding ends give 0.
        const float t = length2 > 0 ? ((x - a_.x) * dx + (y - a_.y) * dy) / length2 : 0;
        return Sample(t);
    }
    case Kind::kRadial: {
        // Measured in radii, so t is 1 on the ellipse itself. A radius of zero or less drops its
        // axis instead of dividing by it.
        const float u = b_.x > 0 ? (x - a_.x) / b_.x : 0;
        const float v = b_.y > 0 ? (y - a_.y) / b_.y : 0;
        return Sample(std::sqrt(u * u + v * v));
    }
    }
    return Rgba{};
}

} // namespace art
