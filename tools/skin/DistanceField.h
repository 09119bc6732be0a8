// How far each pixel lies inside (positive) or outside (negative) a shape,
// measured to its edge. Bevels, rims and outlines are bands of this distance,
// so they follow any outline - joins between parts, window corners - at an
// even width, which offset paths or blurred masks cannot.
#pragma once

#include "art/Geometry.h"
#include "art/Mask.h"
#include "art/Path.h"

#include <vector>

namespace skin {

class DistanceField {
public:
    // The path's inside over a width x height canvas, measured on a grid four
    // times finer. A fillet rounds the inner corners where parts meet to that
    // radius (and closes gaps narrower than twice it). Beyond the canvas
    // counts as neither inside nor edge, so a shape running off the canvas
    // has no edge there. Distances are measured up to `reach` pixels from the
    // edge either way, as far as any band or relief drawn from them goes;
    // beyond, only that a pixel lies further in or out is kept.
    DistanceField(const art::Path& shape, int width, int height, float fillet = 0, float reach = kReach);

    // Enough for every band and relief the skin draws at 1 x; a finer
    // picture scales it.
    static constexpr float kReach = 12;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // At the pixel's centre, within the reach; beyond it, and beyond the
    // canvas, some larger distance on the same side.
    float At(int x, int y) const;
    // The direction in which the distance grows fastest: inwards, across the edge.
    art::Point Inward(int x, int y) const;

    // How much of each pixel is inside the shape.
    art::Mask Coverage() const { return Band(0, 1e6f); }
    // The part between `from` and `to` pixels in from the edge, its borders
    // smoothed over a pixel: a line along the edge, or the shape shrunk.
    art::Mask Band(float from, float to) const;

private:
    int width_;
    int height_;
    // Measured only over the shape's bounds and a margin; beyond them is far outside.
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    std::vector<float> distance_;
};

} // namespace skin
