// Filled shapes: how much of each edge pixel is covered, total areas, clipping
// at the border of the grid, and the nonzero and even-odd rules.
#include <gtest/gtest.h>

#include <cmath>

#include "art/Rasterizer.h"

namespace art {
namespace {

// Sixteen sub-scanlines resolve a horizontal edge to 1/16; half that is the
// largest error any sampled pixel may show.
constexpr float kCoverageTolerance = 1.0f / 32;

// Rasterizes shapes whose coverage can be worked out by geometry and compares single pixels or the
// sum of the whole mask. Pixel (x, y) spans x to x + 1 and y to y + 1, which is what the expected
// fractions rest on. Rect takes two opposite corners and turns them into the position and size
// AddRect wants, so the cases can state their edges directly.
Path Rect(float x0, float y0, float x1, float y1)
{
    Path p;
    p.AddRect(x0, y0, x1 - x0, y1 - y0);
    return p;
}

TEST(Rasterizer, EdgePixelsAreCoveredByTheirCoveredFraction)
{
    struct Case {
        const char* what;
        // Held by value because most cases build their shape as a temporary.
        Path shape;
        int x, y;
        float coverage;
    };
    Path triangle;
    // The long side is the line x + y = 8. It cuts pixel (3, 4) from (4, 4) to (3, 5), leaving
    // half, and only touches the far corner (3, 5) of pixel (2, 4), which stays full.
    triangle.AddPolygon({{0, 0}, {8, 0}, {0, 8}});
    const Case cases[] = {
        {"interior", Rect(2, 2, 9, 9), 5, 5, 1.0f},
        {"outside", Rect(2, 2, 9, 9), 9, 5, 0.0f},
        {"left edge through the middle", Rect(2.5f, 2, 9, 9), 2, 4, 0.5f},
        {"right edge a quarter in", Rect(2, 2, 6.25f, 9), 6, 4, 0.25f},
        {"top edge through the middle", Rect(2, 3.5f, 9, 9), 4, 3, 0.5f},
        {"bottom edge three quarters in", Rect(2, 2, 9, 7.75f), 4, 7, 0.75f},
        {"corner", Rect(2.25f, 2.75f, 9, 9), 2, 2, 0.75f * 0.25f},
        {"sliver inside one column", Rect(4.25f, 2, 4.5f, 9), 4, 5, 0.25f},
        {"diagonal through pixel corners", triangle, 3, 4, 0.5f},
        {"under the diagonal", triangle, 2, 4, 1.0f},
    };
    for (const Case& c : cases) {
        const Mask mask = Rasterize(c.shape, 12, 12);
        EXPECT_NEAR(mask.At(c.x, c.y), c.coverage, kCoverageTolerance) << c.what;
    }
}

TEST(Rasterizer, AreaIsPreservedAndClippedAtTheGridBorder)
{
    constexpr float kPi = 3.14159265f;
    struct Case {
        const char* what;
        float cx, cy, r;
        double area;
    };
    const Case cases[] = {
        {"whole circle", 25, 25, 20, kPi * 400},
        {"quarter beyond the top-left corner", 0, 0, 20, kPi * 400 / 4},
        {"half beyond the right edge", 50, 25, 10, kPi * 100 / 2},
        {"entirely outside", -30, 25, 10, 0},
    };
    for (const Case& c : cases) {
        Path circle;
        circle.AddCircle(c.cx, c.cy, c.r);
        // The fixed 0.5 leaves some slack where the expected area is 0. For the quarter circle,
        // area about 314, the allowance is about 2.1.
        EXPECT_NEAR(Rasterize(circle, 50, 50).Sum(), c.area, 0.005 * c.area + 0.5) << c.what;
    }

    // A shape larger than the grid covers every pixel fully, the last column included.
    const Mask full = Rasterize(Rect(-5, -5, 20, 20), 7, 5);
    // All 7 * 5 pixels count as 1, so coverage is neither lost at the border nor piled up beyond
    // full.
    EXPECT_FLOAT_EQ(full.Sum(), 35.0);
    EXPECT_FLOAT_EQ(full.At(6, 4), 1.0f);
}

TEST(Rasterizer, FillRulesDecideOverlapsAndHoles)
{
    // A pentagram: its middle is wound round twice.
    Path star;
    std::vector<Point> points;
    // Five steps of 144 degrees make two full turns, which gives the middle a winding number of 2:
    // filled under nonzero, empty under even-odd.
    for (int i = 0; i < 5; ++i) {
        const float a = -1.5707963f + i * 2.5132741f; // 144 degrees a step
        // The centre 20.5 is the middle of pixel 20. The first point lies straight above it at y =
        // 2.5, so pixel (20, 8) falls inside that arm, wound once.
        points.push_back({20.5f + 18 * std::cos(a), 20.5f + 18 * std::sin(a)});
    }
    star.AddPolygon(points);

    Path sameWay = Rect(2, 2, 38, 38);
    sameWay.Append(Rect(12, 12, 28, 28));
    Path reversed = Rect(2, 2, 38, 38);
    // Turning the inner square round makes its winding cancel the outer one, 1 - 1 = 0, so nonzero
    // leaves a hole there too.
    reversed.Append(Rect(12, 12, 28, 28).Reversed());

    struct Case {
        const char* what;
        // A reference is enough here, as the named paths above outlive the table.
        const Path& shape;
        FillRule rule;
        int x, y;
        float coverage;
    };
    const Case cases[] = {
        {"star middle, nonzero", star, FillRule::kNonZero, 20, 20, 1},
        {"star middle, even-odd", star, FillRule::kEvenOdd, 20, 20, 0},
        {"star point, nonzero", star, FillRule::kNonZero, 20, 8, 1},
        {"star point, even-odd", star, FillRule::kEvenOdd, 20, 8, 1},
        {"nested same way, nonzero", sameWay, FillRule::kNonZero, 20, 20, 1},
        {"nested same way, even-odd", sameWay, FillRule::kEvenOdd, 20, 20, 0},
        {"nested reversed, nonzero", reversed, FillRule::kNonZero, 20, 20, 0},
        {"nested reversed, ring", reversed, FillRule::kNonZero, 6, 20, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Rasterize(c.shape, 40, 40, c.rule).At(c.x, c.y), c.coverage) << c.what;
}

} // namespace
} // namespace art
