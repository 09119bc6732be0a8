/*
 * Stores coverage row by row and combines masks pixel by pixel, treating the two coverages as
 * independent. The combining methods, Blur and Scale change the mask in place, while Shifted
 * returns a new one.
 */
#include "art/Mask.h"

#include <algorithm>

#include "art/Blur.h"

namespace art {

Mask::Mask(int width, int height, float value)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , values_(static_cast<size_t>(width_) * height_, value)
{
}

float Mask::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return values_[static_cast<size_t>(y) * width_ + x];
}

void Mask::Blur(float sigma)
{
    GaussianBlur(values_.data(), width_, height_, 1, sigma);
}

// Masks of different sizes meet at their top-left corners; pixels of this
// mask beyond the other one see coverage 0 there.
template <class F>
void Mask::Combine(const Mask& other, F f)
{
    for (int y = 0; y < height_; ++y) {
        float* row = Row(y);
        for (int x = 0; x < width_; ++x)
            row[x] = f(row[x], other.At(x, y));
    }
}

void Mask::Intersect(const Mask& other)
{
    // Two halves leave a quarter: 0.5 * 0.5 = 0.25.
    Combine(other, [](float a, float b) { return a * b; });
}

void Mask::Subtract(const Mask& other)
{
    Combine(other, [](float a, float b) { return a * (1 - b); });
}

void Mask::Unite(const Mask& other)
{
    // Subtracting the shared part keeps the sum within 1: two halves give 0.75.
    Combine(other, [](float a, float b) { return a + b - a * b; });
}

void Mask::Scale(float factor)
{
    // Nothing is clamped, so a factor above 1 can lift coverage past 1.
    for (float& v : values_)
        v *= factor;
}

Mask Mask::Shifted(int dx, int dy) const
{
    Mask out(width_, height_);
    // With dx = 3, column 5 reads column 2.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.Row(y)[x] = At(x - dx, y - dy);
    return out;
}

double Mask::Sum() const
{
    // A double keeps small coverages from being lost in a large total.
    double sum = 0;
    for (float v : values_)
        sum += v;
    return sum;
}

} // namespace art
