// How a keyed picture is split for drawing: few, large rectangles, solid
// ones only where no pixel is keyed, nothing where every pixel is.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "voDuzOR7/KeyCoverage.h"

namespace vodu {

// Found by argument lookup, so they live beside the type.
bool operator==(const PixelRect& a, const PixelRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void PrintTo(const PixelRect& r, std::ostream* out)
{
    *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

} // namespace vodu

namespace {

using vodu::KeyCoverage;
using vodu::PixelRect;

// Rows of alpha-255 or alpha-0 pixels, classified band by band the way an
// upload does it.
KeyCoverage Classify(int width, int height, bool (*kept)(int x, int y))
{
    KeyCoverage coverage;
    coverage.Begin(width, height);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t>(x)] = kept(x, y) ? 0xFF123456u : 0u;
        coverage.MarkRow(row.data());
    }
    return coverage;
}

TEST(KeyCoverage, SplitsIntoFewMergedRectangles)
{
    struct Case {
        const char* what;
        int width, height;
        bool (*kept)(int x, int y);
        std::vector<PixelRect> solid, cutout;
    };
    const Case cases[] = {
        {"top 100 rows kept", 640, 480, [](int, int y) { return y < 100; }, {{0, 0, 640, 96}}, {{0, 96, 640, 16}}},
        {"nothing kept", 40, 20, [](int, int) { return false; }, {}, {}},
        {"all kept, odd size", 37, 21, [](int, int) { return true; }, {{0, 0, 37, 21}}, {}},
        {"a keyed window in the middle", 64, 64,
         [](int x, int y) { return !(x >= 16 && x < 48 && y >= 16 && y < 48); },
         {{0, 0, 64, 16}, {0, 16, 16, 32}, {48, 16, 16, 32}, {0, 48, 64, 16}},
         {}},
        {"one keyed pixel", 32, 16, [](int x, int y) { return !(x == 20 && y == 3); }, {{0, 0, 16, 16}},
         {{16, 0, 16, 16}}},
    };
    for (const Case& c : cases) {
        const KeyCoverage coverage = Classify(c.width, c.height, c.kept);
        EXPECT_EQ(c.solid, coverage.Solid()) << c.what;
        EXPECT_EQ(c.cutout, coverage.Cutout()) << c.what;
    }
}

} // namespace
