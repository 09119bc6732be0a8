// Points, boxes and affine transforms in picture coordinates: x to the right,
// y downwards, pixel (i, j) covering the square [i, i+1) x [j, j+1).
#pragma once

#include <algorithm>
#include <cmath>

namespace art {

struct Point {
    float x = 0;
    float y = 0;
};

// An axis-aligned box; empty while x0 > x1.
struct Box {
    float x0 = 0;
    float y0 = 0;
    float x1 = -1;
    float y1 = -1;

    bool IsEmpty() const { return x0 > x1 || y0 > y1; }
    float Width() const { return IsEmpty() ? 0 : x1 - x0; }
    float Height() const { return IsEmpty() ? 0 : y1 - y0; }
    void Include(Point p)
    {
        if (IsEmpty()) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            return;
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles turn clockwise on screen, since y points down.
    static Affine Rotate(float radians)
    {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Turns about a point rather than the origin.
    static Affine RotateAbout(float radians, Point centre)
    {
        return Translate(-centre.x, -centre.y).Then(Rotate(radians)).Then(Translate(centre.x, centre.y));
    }

    // This transform followed by next.
    Affine Then(const Affine& n) const
    {
        return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d, n.b * c + n.d * d,
                n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
    }
    Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // How much lengths grow at most; lets curve flattening keep its tolerance.
    float MaxScale() const
    {
        return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
    }
};

} // namespace art
