// A picture being drawn: width x height pixels of float RGBA, premultiplied
// (see Color.h), starting transparent. Shapes arrive as coverage masks and
// are painted "over" what is there; layers are drawn onto each other.
#pragma once

#include <cstdint>
#include <vector>

#include "art/Color.h"
#include "art/Mask.h"
#include "art/Paint.h"
#include "art/Path.h"
#include "art/Rasterizer.h"

namespace art {

class Canvas {
public:
    Canvas(int width, int height);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Transparent outside the canvas.
    Rgba At(int x, int y) const;
    void Set(int x, int y, const Rgba& color);
    void Clear(const Rgba& color);

    // Paints through the coverage mask (placed at the top-left corner), the
    // paint's opacity scaled by `opacity`.
    void Fill(const Mask& coverage, const Paint& paint, float opacity = 1);
    void Fill(const Path& path, const Paint& paint, FillRule rule = FillRule::kNonZero, float opacity = 1);
    // Draws another canvas over this one with its top-left corner at (x, y).
    void Draw(const Canvas& layer, int x, int y, float opacity = 1);
    // Scales every pixel by the mask (0 outside it): clips a layer to a shape
    // or fades it out towards its edges.
    void Clip(const Mask& mask);
    void Blur(float sigma);
    // The alpha channel, the shape a layer's shadow or glow is made from.
    Mask GetAlpha() const;
    // A mask of this canvas's size: the coverage of a path drawn on it.
    Mask Cover(const Path& path, FillRule rule = FillRule::kNonZero) const
    {
        return Rasterize(path, width_, height_, rule);
    }

    // Straight (not premultiplied) 8-bit R, G, B, A bytes, row after row.
    // Dithering hides banding in slow gradients; it adds less than one step,
    // keeps exact 0 and 255, and depends only on the pixel's position.
    std::vector<uint8_t> ToRgba8(bool dither = true) const;

private:
    float* Pixel(int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    const float* Pixel(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }

    int width_;
    int height_;
    std::vector<float> pixels_;
};

} // namespace art
