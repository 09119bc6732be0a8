// Flattening: every curve and arc must stay within the path's tolerance of
// the true curve, or glyphs and discs turn visibly polygonal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "art/Path.h"

namespace art {
namespace {

float DistanceToSegment(Point p, Point a, Point b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const float t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The farthest any point of the true curve lies from the flattened outline.
float Deviation(const Path& path, const std::function<Point(float)>& curve)
{
    const std::vector<Point>& points = path.GetContours().back().points;
    float worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        const Point p = curve(i / 2000.0f);
        float nearest = INFINITY;
        for (size_t k = 0; k + 1 < points.size(); ++k)
            nearest = std::min(nearest, DistanceToSegment(p, points[k], points[k + 1]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

TEST(Path, CurvesStayWithinTheTolerance)
{
    Path quad;
    quad.MoveTo(0, 0);
    quad.QuadTo(100, 160, 200, 0);
    Path cubic;
    cubic.MoveTo(0, 0);
    cubic.CubicTo(150, -80, -50, 180, 120, 100);
    Path arc;
    arc.ArcTo(50, 50, 80, 30, 0.3f, 4.0f);

    struct Case {
        const char* what;
        const Path& path;
        std::function<Point(float)> curve;
    };
    const Case cases[] = {
        {"quadratic", quad,
         [](float t) { return Point{200 * t, 2 * (1 - t) * t * 160}; }},
        {"cubic", cubic,
         [](float t) {
             const float u = 1 - t;
             return Point{3 * u * u * t * 150 + 3 * u * t * t * -50 + t * t * t * 120,
                          3 * u * u * t * -80 + 3 * u * t * t * 180 + t * t * t * 100};
         }},
        {"elliptical arc", arc,
         [](float t) {
             const float a = 0.3f + 3.7f * t;
             return Point{50 + 80 * std::cos(a), 50 + 30 * std::sin(a)};
         }},
    };
    for (const Case& c : cases) {
        EXPECT_LE(Deviation(c.path, c.curve), Path::kTolerance * 1.05f) << c.what;
        // Far finer than needed would slow everything for nothing.
        EXPECT_LT(c.path.GetContours().back().points.size(), 400u) << c.what;
    }
}

} // namespace
} // namespace art
