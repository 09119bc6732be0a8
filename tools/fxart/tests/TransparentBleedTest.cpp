// Transparent texels next to visible ones must carry their colour (weighted
// by how visible each is), so filtering does not pull a dark fringe into the
// edges; alpha, visible pixels and pixels beyond the rings stay as they were.
#include <gtest/gtest.h>

#include <vector>

#include "TransparentBleed.h"

namespace fxart {
namespace {

using Pixels = std::vector<uint8_t>;

TEST(TransparentBleed, ColoursOnlyInvisiblePixelsNearVisibleOnes)
{
    struct Case {
        const char* what;
        int width, height, rings;
        Pixels before, after;
    };
    const Case cases[] = {
        {"grows ring by ring", 4, 1, 2,
         {200, 10, 30, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {200, 10, 30, 255, 200, 10, 30, 0, 200, 10, 30, 0, 0, 0, 0, 0}},
        {"weighs neighbours by alpha", 3, 1, 1,
         {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 85},
         {255, 0, 0, 255, 191, 0, 64, 0, 0, 0, 255, 85}},
        {"fills all round a lone pixel", 3, 2, 1,
         {0, 0, 0, 0, 40, 80, 120, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {40, 80, 120, 0, 40, 80, 120, 10, 40, 80, 120, 0, 40, 80, 120, 0, 40, 80, 120, 0, 40, 80, 120, 0}},
        {"leaves a wholly transparent picture", 2, 1, 2,
         {0, 0, 0, 0, 9, 9, 9, 0},
         {0, 0, 0, 0, 9, 9, 9, 0}},
    };
    for (const Case& c : cases) {
        Pixels pixels = c.before;
        BleedIntoTransparent(pixels, c.width, c.height, c.rings);
        EXPECT_EQ(pixels, c.after) << c.what;
    }
}

} // namespace
} // namespace fxart
