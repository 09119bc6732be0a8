// Outlines made of straight-edged contours. Curves and arcs are flattened as
// they are added, finely enough that the rasteriser cannot tell; shapes are
// then filled (Rasterizer) or outlined (Stroke).
#pragma once

#include <vector>

#include "art/Geometry.h"

namespace art {

class Path {
public:
    struct Contour {
        std::vector<Point> points;
        bool closed = false;
    };

    // Largest distance, in pixels, between a curve and its flattened form.
    static constexpr float kTolerance = 0.03f;

    void MoveTo(float x, float y);
    // Starts a contour at (x, y) when none is open.
    void LineTo(float x, float y);
    // Curves continue from the last point drawn, even after Close().
    void QuadTo(float cx, float cy, float x, float y);
    void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    // An elliptical arc from angle start to end (radians, clockwise on screen
    // when end > start), joined to the open contour by a line or starting one.
    void ArcTo(float cx, float cy, float rx, float ry, float start, float end);
    void Close();

    // Closed primitives, all running clockwise on screen: the same primitive
    // added through Reversed() cuts a hole under the nonzero rule.
    void AddRect(float x, float y, float width, float height);
    void AddRoundedRect(float x, float y, float width, float height, float radius);
    void AddEllipse(float cx, float cy, float rx, float ry);
    void AddCircle(float cx, float cy, float r) { AddEllipse(cx, cy, r, r); }
    void AddPolygon(const std::vector<Point>& points);
    void Append(const Path& other);

    // Curves keep the flattening made at their original size, so build a
    // path near the size it is drawn rather than enlarging it much.
    Path Transformed(const Affine& transform) const;
    Path Reversed() const;

    const std::vector<Contour>& GetContours() const { return contours_; }
    bool IsEmpty() const { return contours_.empty(); }
    Box GetBounds() const;

private:
    Contour& Open();
    Point Current();

    std::vector<Contour> contours_;
    bool open_ = false;
};

} // namespace art
