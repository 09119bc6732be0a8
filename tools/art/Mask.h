// A coverage mask: one float per pixel in 0..1, how much of the pixel a shape
// covers. Masks are what shapes and text become before they are painted, so
// they can be blurred into shadows or combined into cut-outs first.
#pragma once

#include <cstddef>
#include <vector>

namespace art {

class Mask {
public:
    Mask() = default;
    Mask(int width, int height, float value = 0);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // 0 outside the mask.
    float At(int x, int y) const;
    float* Row(int y) { return values_.data() + static_cast<size_t>(y) * width_; }
    const float* Row(int y) const { return values_.data() + static_cast<size_t>(y) * width_; }

    void Blur(float sigma);
    // Keeps only what both masks cover (clipping).
    void Intersect(const Mask& other);
    // Removes what the other mask covers (cutting out).
    void Subtract(const Mask& other);
    // Adds what the other mask covers.
    void Unite(const Mask& other);
    void Scale(float factor);
    // The mask moved by whole pixels; what comes in from outside is empty.
    Mask Shifted(int dx, int dy) const;
    // The sum of all coverage: a shape's area in pixels.
    double Sum() const;

private:
    template <class F>
    void Combine(const Mask& other, F f);

    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};

} // namespace art
