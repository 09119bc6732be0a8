/*
 * Spreads colour from visible pixels into the colourless ones around them, one pass over the
 * picture per ring. A separate weight array, seeded from alpha, records which pixels already have
 * colour to lend, so the alpha bytes are only read.
 */
#include "TransparentBleed.h"

#include <cstddef>

namespace fxart {

void BleedIntoTransparent(std::vector<uint8_t>& rgba, int width, int height, int rings)
{
    const size_t count = static_cast<size_t>(width) * height;
    // Weight a pixel lends its colour with: its alpha, or for a pixel coloured
    // in an earlier ring a small constant so the growth continues.
    std::vector<float> weight(count);
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        weight[i] = rgba[i * 4 + 3];
        any = any || weight[i] > 0;
    }
    if (!any)
        return;

    for (bool grew = true; grew && rings > 0; --rings) {
        grew = false;
        // Pixels filled in this pass are marked only in the copy, so they lend nothing until the
        // next ring; otherwise colour would run on in scan order.
        std::vector<float> next = weight;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                if (weight[i] > 0)
                    continue;
                float sum[3] = {0, 0, 0}, total = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const size_t n = static_cast<size_t>(ny) * width + nx;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += rgba[n * 4 + c] * weight[n];
                        total += weight[n];
                    }
                }
                if (total <= 0)
                    continue;
                // The half rounds to nearest: red at alpha 255 beside blue at alpha 85 gives
                // 191.25 and 63.75, stored as 191 and 64.
                for (int c = 0; c < 3; ++c)
                    rgba[i * 4 + c] = static_cast<uint8_t>(sum[c] / total + 0.5f);
                next[i] = 1;
                grew = true;
            }
        }
        weight.swap(next);
    }
}

} // namespace fxart
