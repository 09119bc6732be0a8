/*
 * Builds a thick line from overlapping pieces: a rectangle along each segment and discs at the
 * points, which round the joins and ends. The pieces are never merged; filling the result with the
 * nonzero rule makes them one shape.
 */
#include "art/Stroke.h"

#include <cmath>

namespace art {

namespace {

// Positive means clockwise with y pointing down: (0,0), (1,0), (1,1), (0,1) gives +1.
float SignedArea(const std::vector<Point>& p)
{
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// The stroke is a union of overlapping pieces; under the nonzero rule they
// only add up if every piece winds the same way, so each is turned clockwise.
void AddClockwise(Path& out, std::vector<Point> points)
{
    if (SignedArea(points) < 0)
        out.AddPolygon(std::vector<Point>(points.rbegin(), points.rend()));
    else
        out.AddPolygon(points);
}

} // namespace

Path Stroke(const Path& path, float width, Cap cap)
{
    Path out;
    const float half = width / 2;
    if (half <= 0)
        return out;
    for (const Path::Contour& contour : path.GetContours()) {
        const std::vector<Point>& p = contour.points;
        const size_t n = p.size();
        const size_t segments = contour.closed ? n : n - 1;
        // For an empty contour n - 1 wraps to a huge count, so the n > 1 test is what keeps the
        // loop from running.
        for (size_t i = 0; n > 1 && i < segments; ++i) {
            const Point a = p[i], b = p[(i + 1) % n];
            const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            if (length <= 0)
                continue;
            // The segment's normal, half a width long: (0,0) to (10,0) at width 2 gives (0,1).
            const float nx = -dy / length * half, ny = dx / length * half;
            AddClockwise(out, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
        for (size_t i = 0; i < n; ++i) {
            const bool end = !contour.closed && (i == 0 || i + 1 == n);
            // A lone point keeps its disc even with butt caps.
            if (end && cap == Cap::kButt && n > 1)
                continue;
            Path disc;
            disc.AddCircle(p[i].x, p[i].y, half);
            out.Append(disc);
        }
    }
    return out;
}

} // namespace art
