/*
 * Blurs in two passes, first along the rows and then down the columns, which for a Gaussian equals
 * one two-dimensional blur at far less cost. Both passes share one kernel and one scratch line,
 * and the second reads what the first wrote back.
 */
#include "art/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

std::vector<float> Kernel(float sigma)
{
    // Beyond three sigmas the weights are negligible. Sigma 2 gives radius 6 and 13 weights.
    const int radius = static_cast<int>(std::ceil(3.0f * sigma));
    std::vector<float> k(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        k[i + radius] = std::exp(-0.5f * i * i / (sigma * sigma));
        sum += k[i + radius];
    }
    // Weights summing to 1 keep the overall brightness unchanged away from the borders.
    for (float& w : k)
        w /= sum;
    return k;
}

// One pass along lines of `count` samples `step` floats apart.
void BlurLine(const float* in, float* out, int count, int step, int channels, const std::vector<float>& k)
{
    const int radius = static_cast<int>(k.size() / 2);
    for (int i = 0; i < count; ++i) {
        // Samples cut off here count as zero because the weights are not rescaled to make up for
        // them.
        const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
        for (int ch = 0; ch < channels; ++ch) {
            float sum = 0;
            for (int j = from; j <= to; ++j)
                sum += k[j - i + radius] * in[j * step + ch];
            // Output is packed whatever the input step, and must not overlap the input, whose old
            // samples later sums still need.
            out[i * channels + ch] = sum;
        }
    }
}

} // namespace

void GaussianBlur(float* data, int width, int height, int channels, float sigma)
{
    if (sigma <= 0 || width <= 0 || height <= 0)
        return;
    const std::vector<float> k = Kernel(sigma);
    std::vector<float> line(static_cast<size_t>(std::max(width, height)) * channels);
    const int rowStep = width * channels;
    for (int y = 0; y < height; ++y) {
        float* row = data + static_cast<size_t>(y) * rowStep;
        BlurLine(row, line.data(), width, channels, channels, k);
        std::copy(line.begin(), line.begin() + rowStep, row);
    }
    for (int x = 0; x < width; ++x) {
        float* column = data + static_cast<size_t>(x) * channels;
        BlurLine(column, line.data(), height, rowStep, channels, k);
        for (int y = 0; y < height; ++y)
            for (int ch = 0; ch < channels; ++ch)
                column[static_cast<size_t>(y) * rowStep + ch] = line[y * channels + ch];
    }
}

} // namespace art
