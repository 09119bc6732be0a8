// The bubble pictures as the player samples them: nothing visible where
// linear filtering or the quad's edge could pick it up outside the disc, a rim
// far more opaque than the clear middle, and the key light upper left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Bubble.h"

namespace fxart {
namespace {

// Sizes the generator uses, plus an odd one whose centre falls mid-pixel.
const int kSizes[] = {16, 21, 32, 48};

struct Picture {
    explicit Picture(int s) : size(s), rgba(DrawBubble(s).ToRgba8()) {}
    float Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] / 255.0f; }
    // What the pixel adds over black: its luminance times its alpha.
    float Light(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
        return (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f * Alpha(x, y);
    }
    // Distance of the pixel's centre from the disc's centre, in radii.
    float Radius(int x, int y) const
    {
        const float c = size * 0.5f;
        return std::hypot(x + 0.5f - c, y + 0.5f - c) / BubbleRadius(size);
    }
    int size;
    std::vector<uint8_t> rgba;
};

TEST(Bubble, NothingVisibleOnTheBorderOrOutsideTheDisc)
{
    for (int size : kSizes) {
        const Picture p(size);
        const float c = size * 0.5f, radius = BubbleRadius(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The point of the pixel's square nearest the centre.
                const float nx = std::clamp(c, float(x), x + 1.0f), ny = std::clamp(c, float(y), y + 1.0f);
                const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                if (border || std::hypot(nx - c, ny - c) >= radius) {
                    EXPECT_EQ(p.Alpha(x, y), 0.0f) << size << " px at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Bubble, RimIsFarMoreOpaqueThanTheClearMiddle)
{
    for (int size : kSizes) {
        const Picture p(size);
        float rim = 0, middle = 0;
        int middleCount = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float r = p.Radius(x, y);
                if (r > 0.8f && r < 1.0f)
                    rim = std::max(rim, p.Alpha(x, y));
                if (r < 0.3f) {
                    middle += p.Alpha(x, y);
                    ++middleCount;
                }
            }
        }
        ASSERT_GT(middleCount, 0) << size;
        middle /= middleCount;
        EXPECT_GT(middle, 0.0f) << size << ": the body should carry a faint tint";
        EXPECT_LT(middle, 0.2f) << size << ": the body should be mostly clear";
        EXPECT_GT(rim, 0.5f) << size;
        EXPECT_GT(rim, 4 * middle) << size;
    }
}

TEST(Bubble, KeyLightUpperLeftOutshinesTheReflectionLowerRight)
{
    for (int size : kSizes) {
        const Picture p(size);
        // Inside the rim, which is bright all round by design.
        float upperLeft = 0, lowerRight = 0;
        const int half = size / 2;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (p.Radius(x, y) > 0.85f)
                    continue;
                if (x < half && y < half)
                    upperLeft = std::max(upperLeft, p.Light(x, y));
                if (x >= size - half && y >= size - half)
                    lowerRight = std::max(lowerRight, p.Light(x, y));
            }
        }
        EXPECT_GT(upperLeft, 0.75f) << size;
        EXPECT_GT(upperLeft, 1.3f * lowerRight) << size;
    }
}

} // namespace
} // namespace fxart
