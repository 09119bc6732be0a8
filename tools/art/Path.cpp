/*
 * Turns drawing calls into contours made of plain points, flattening curves and arcs as they
 * arrive. The drawing calls add points to the contour that Open() returns, and Open() starts a new
 * one whenever open_ is false. MoveTo, Close, Append and the closed shapes clear open_, so a later
 * call cannot extend a finished contour. Curves must first ask Current() for their start point,
 * which may itself begin a contour there. Transformed and Reversed change a copy and leave the
 * path as it was.
 */
#include "art/Path.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;

// Uniform steps keep the output independent of floating-point recursion
// order. A chord over a parameter step h strays at most |B''| h^2 / 8 from the
// curve, which bounds the count by the largest second derivative.
int CurveSteps(float maxSecondDerivative)
{
    // The chord bound solved for n = 1/h: a second derivative of 20 gives sqrt(20 / 0.24), about
    // 9.1, so 10 steps.
    const float n = std::sqrt(maxSecondDerivative / (8.0f * Path::kTolerance));
    // A straight curve yields 0, but callers divide by the count and need at least the end point.
    return std::clamp(static_cast<int>(std::ceil(n)), 1, 1000);
}

int ArcSteps(float radius, float sweep)
{
    // Radii this small would push the acos argument to zero or below: 0.01 gives 1 - 3 = -2, whose
    // acos is NaN.
    if (radius <= Path::kTolerance)
        return 1;
    // A chord spanning this angle strays radius * (1 - cos(step / 2)) from the arc, set here to
    // the tolerance. Radius 3 gives about 0.283 radians, so a full circle takes 23 steps.
    const float step = 2.0f * std::acos(1.0f - Path::kTolerance / radius);
    return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 4, 4000);
}

} // namespace

Path::Contour& Path::Open()
{
    // The returned reference points into contours_, so it holds only until another contour is
    // added.
    if (!open_) {
        contours_.emplace_back();
        open_ = true;
    }
    return contours_.back();
}

// A curve drawn while no contour is open starts one at the last point drawn.
Point Path::Current()
{
    if (!open_ && !contours_.empty() && !contours_.back().points.empty())
        MoveTo(contours_.back().points.back().x, contours_.back().points.back().y);
    if (contours_.empty() || contours_.back().points.empty())
        return {};
    return contours_.back().points.back();
}

void Path::MoveTo(float x, float y)
{
    open_ = false;
    Open().points.push_back({x, y});
}

void Path::LineTo(float x, float y)
{
    Open().points.push_back({x, y});
}

void Path::QuadTo(float cx, float cy, float x, float y)
{
    // Must come before Open(), which would otherwise start an empty contour and lose the point to
    // continue from.
    const Point p0 = Current();
    // A quadratic's second derivative is constant, twice this vector, so one value bounds the
    // whole curve.
    const float dx = p0.x - 2 * cx + x, dy = p0.y - 2 * cy + y;
    const int n = CurveSteps(2.0f * std::hypot(dx, dy));
    Contour& c = Open();
    // Once something has been drawn, the start is already the contour's last point, so i begins at
    // 1. At i = n, u is 0 and the curve lands on its end point.
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n, u = 1 - t;
        c.points.push_back({u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y});
    }
}

void Path::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    const Point p0 = Current();
    const float d1 = std::hypot(p0.x - 2 * c1x + c2x, p0.y - 2 * c1y + c2y);
    const float d2 = std::hypot(c1x - 2 * c2x + x, c1y - 2 * c2y + y);
    // A cubic's second derivative moves linearly between two vectors of lengths 6 * d1 and 6 * d2,
    // so it is never longer than the larger.
    const int n = CurveSteps(6.0f * std::max(d1, d2));
    Contour& c = Open();
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n, u = 1 - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        c.points.push_back({w0 * p0.x + w1 * c1x + w2 * c2x + w3 * x, w0 * p0.y + w1 * c1y + w2 * c2y + w3 * y});
    }
}

void Path::ArcTo(float cx, float cy, float rx, float ry, float start, float end)
{
    const int n = ArcSteps(std::max(rx, ry), end - start);
    Contour& c = Open();
    // Both ends are included, so the line from an open contour meets the arc exactly at its start.
    for (int i = 0; i <= n; ++i) {
        const float t = start + (end - start) * i / n;
        c.points.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}

void Path::Close()
{
    if (open_)
        contours_.back().closed = true;
    open_ = false;
}

void Path::AddRect(float x, float y, float width, float height)
{
    AddPolygon({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

void Path::AddRoundedRect(float x, float y, float width, float height, float radius)
{
    // At most half the shorter side, so opposite corners cannot overlap: a 10 by 4 box asked for
    // radius 5 gets 2.
    const float r = std::clamp(radius, 0.0f, std::min(width, height) / 2);
    if (r <= 0) {
        AddRect(x, y, width, height);
        return;
    }
    open_ = false;
    // The four arcs share one contour; the line joining each arc to the next forms a straight
    // side, and Close() supplies the last.
    ArcTo(x + width - r, y + r, r, r, -kPi / 2, 0);
    ArcTo(x + width - r, y + height - r, r, r, 0, kPi / 2);
    ArcTo(x + r, y + height - r, r, r, kPi / 2, kPi);
    ArcTo(x + r, y + r, r, r, kPi, 1.5f * kPi);
    Close();
}

void Path::AddEllipse(float cx, float cy, float rx, float ry)
{
    open_ = false;
    const int n = ArcSteps(std::max(rx, ry), 2 * kPi);
    Contour& c = Open();
    // Stops before n, since the point at a full turn would repeat the first.
    for (int i = 0; i < n; ++i) {
        const float t = 2 * kPi * i / n;
        c.points.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    Close();
}

void Path::AddPolygon(const std::vector<Point>& points)
{
    open_ = false;
    // An empty list still adds a contour, so IsEmpty() then returns false.
    Open().points = points;
    Close();
}

void Path::Append(const Path& other)
{
    open_ = false;
    contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
}

Path Path::Transformed(const Affine& transform) const
{
    Path out = *this;
    out.open_ = false;
    for (Contour& c : out.contours_)
        for (Point& p : c.points)
            p = transform.Apply(p);
    return out;
}

Path Path::Reversed() const
{
    Path out = *this;
    out.open_ = false;
    // Only the point order changes, which flips the winding of each edge: where an outer shape
    // counts +1, a reversed inner one brings the sum to 0.
    for (Contour& c : out.contours_)
        std::reverse(c.points.begin(), c.points.end());
    return out;
}

Box Path::GetBounds() const
{
    Box box;
    for (const Contour& c : contours_)
        for (const Point& p : c.points)
            box.Include(p);
    return box;
}

} // namespace art
