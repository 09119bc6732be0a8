// What a shape is filled with: one colour, or a linear or radial gradient
// through colour stops. Gradients clamp: before the first stop the first
// colour, past the last stop the last colour.
#pragma once

#include <vector>

#include "art/Color.h"
#include "art/Geometry.h"

namespace art {

struct Stop {
    float offset; // 0..1 along the gradient, increasing from stop to stop
    Rgba color;
};

class Paint {
public:
    // A solid colour; implicit so a colour can be passed wherever paint is.
    Paint(const Rgba& color);

    // Offset 0 at `from`, 1 at `to`, constant across the line between them.
    static Paint Linear(Point from, Point to, std::vector<Stop> stops);
    // Offset 0 at the centre, 1 on the ellipse with radii rx, ry.
    static Paint Radial(Point centre, float rx, float ry, std::vector<Stop> stops);

    // The colour at a point; a pixel takes the value at its centre (x + 0.5, y + 0.5).
    Rgba At(float x, float y) const;
    bool IsSolid() const { return kind_ == Kind::kSolid; }

private:
    enum class Kind { kSolid, kLinear, kRadial };

    Paint(Kind kind, Point a, Point b, std::vector<Stop> stops);
    Rgba Sample(float t) const;

    Kind kind_;
    Point a_; // linear: start; radial: centre
    Point b_; // linear: end; radial: the radii
    std::vector<Stop> stops_;
};

} // namespace art
