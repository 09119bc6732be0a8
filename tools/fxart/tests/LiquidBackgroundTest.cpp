// The background as the rippling grid shows it: the clamped samples beyond
// the border must find only soft colour, the picture must have structure at
// the scale the ripple moves it by (or the ripple is invisible), and it must
// deepen from teal at the top to dark blue at the bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LiquidBackground.h"
#include "art/Blur.h"

namespace fxart {
namespace {

struct Size {
    int width, height;
};
const Size kSizes[] = {{640, 480}, {512, 512}};

std::vector<float> Luma(const art::Canvas& canvas)
{
    std::vector<float> luma(static_cast<size_t>(canvas.GetWidth()) * canvas.GetHeight());
    for (int y = 0; y < canvas.GetHeight(); ++y) {
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            const art::Rgba c = canvas.At(x, y);
            luma[static_cast<size_t>(y) * canvas.GetWidth() + x] = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        }
    }
    return luma;
}

TEST(LiquidBackground, BorderIsCalmAndMiddleRipples)
{
    for (const Size s : kSizes) {
        const art::Canvas canvas = DrawLiquidBackground(s.width, s.height);
        ASSERT_EQ(canvas.GetWidth(), s.width);
        ASSERT_EQ(canvas.GetHeight(), s.height);
        const std::vector<float> luma = Luma(canvas);
        auto at = [&](int x, int y) { return luma[static_cast<size_t>(y) * s.width + x]; };

        // Steepest step between neighbours within a few pixels of the edge.
        constexpr int kBand = 6;
        float steepest = 0;
        for (int y = 0; y + 1 < s.height; ++y) {
            for (int x = 0; x + 1 < s.width; ++x) {
                if (std::min({x, y, s.width - 2 - x, s.height - 2 - y}) >= kBand)
                    continue;
                steepest = std::max({steepest, std::fabs(at(x + 1, y) - at(x, y)), std::fabs(at(x, y + 1) - at(x, y))});
            }
        }
        EXPECT_LT(steepest, 3.0f / 255) << s.width << "x" << s.height;

        // Band-pass: soften away pixel noise, subtract the broad gradient; what
        // remains is structure a few dozen pixels across.
        std::vector<float> fine = luma, broad = luma;
        art::GaussianBlur(fine.data(), s.width, s.height, 1, 3.0f);
        art::GaussianBlur(broad.data(), s.width, s.height, 1, 20.0f);
        double sum = 0, squares = 0;
        int count = 0;
        const int margin = s.height / 8;
        for (int y = margin; y < s.height - margin; ++y) {
            for (int x = margin; x < s.width - margin; ++x) {
                const size_t i = static_cast<size_t>(y) * s.width + x;
                const double d = fine[i] - broad[i];
                sum += d;
                squares += d * d;
                ++count;
            }
        }
        const double mean = sum / count;
        EXPECT_GT(std::sqrt(squares / count - mean * mean), 0.015) << s.width << "x" << s.height;

        double top = 0, bottom = 0;
        const int quarter = s.height / 4;
        for (int y = 0; y < quarter; ++y) {
            for (int x = 0; x < s.width; ++x) {
                top += at(x, y);
                bottom += at(x, s.height - 1 - y);
            }
        }
        EXPECT_GT(top, 1.5 * bottom) << s.width << "x" << s.height;
    }
}

} // namespace
} // namespace fxart
