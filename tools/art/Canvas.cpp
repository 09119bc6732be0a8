/*
 * Keeps premultiplied float pixels and composites onto them with Scale and Over. Painting a path
 * first turns it into a mask, then blends the paint pixel by pixel. Values stay unclamped floats
 * until ToRgba8 divides out the alpha and rounds to bytes.
 */
#include "art/Canvas.h"

#include <algorithm>
#include <cmath>

#include "art/Blur.h"

namespace art {

namespace {

// A fixed hash of the position, so dithered output is the same every run.
float DitherOffset(int x, int y, int channel)
{
    // Unsigned arithmetic wraps by definition, so the mixing gives the same bits on each platform.
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
                 static_cast<uint32_t>(channel) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The upper 24 bits fit a float exactly, so the result lies in 0..1 and stays below 1.
    return (h >> 8) * (1.0f / 16777216.0f);
}

uint8_t ToByte(float value, float offset)
{
    // An offset of 0.5 rounds to nearest. With offsets spread over 0..1, a level of 100.3 becomes
    // 101 in about 30% of pixels and 100 in the rest. Clamping comes before the cast, since
    // converting an out-of-range float is undefined.
    return static_cast<uint8_t>(std::clamp(std::floor(value * 255.0f + offset), 0.0f, 255.0f));
}

} // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , pixels_(static_cast<size_t>(width_) * height_ * 4, 0.0f)
{
}

Rgba Canvas::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Rgba{};
    const float* p = Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, const Rgba& color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    float* p = Pixel(x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Canvas::Clear(const Rgba& color)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Set(x, y, color);
}

void Canvas::Fill(const Mask& coverage, const Paint& paint, float opacity)
{
    // Limiting the loop to the common area is what keeps the raw row pointer within the mask.
    const int w = std::min(width_, coverage.GetWidth()), h = std::min(height_, coverage.GetHeight());
    for (int y = 0; y < h; ++y) {
        const float* row = coverage.Row(y);
        for (int x = 0; x < w; ++x) {
            const float k = row[x] * opacity;
            if (k <= 0)
                continue;
            // Paint is sampled at the pixel's centre. Half coverage of opaque white over opaque
            // black scales to 0.5 in all four channels, then blends to mid grey with alpha 1.
            const Rgba c = Over(Scale(paint.At(x + 0.5f, y + 0.5f), k), At(x, y));
            Set(x, y, c);
        }
    }
}

void Canvas::Fill(const Path& path, const Paint& paint, FillRule rule, float opacity)
{
    Fill(Cover(path, rule), paint, opacity);
}

void Canvas::Draw(const Canvas& layer, int x, int y, float opacity)
{
    // A layer may hang over any side, even with negative x or y; just the overlap is visited.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + layer.width_), y1 = std::min(height_, y + layer.height_);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            Set(px, py, Over(Scale(layer.At(px - x, py - y), opacity), At(px, py)));
}

void Canvas::Clip(const Mask& mask)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Set(x, y, Scale(At(x, y), mask.At(x, y)));
}

void Canvas::Blur(float sigma)
{
    // Blurring premultiplied values means transparent pixels add no colour of their own, so edges
    // get no dark fringe.
    GaussianBlur(pixels_.data(), width_, height_, 4, sigma);
}

Mask Canvas::GetAlpha() const
{
    Mask mask(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            mask.Row(y)[x] = Pixel(x, y)[3];
    return mask;
}

std::vector<uint8_t> Canvas::ToRgba8(bool dither) const
{
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    uint8_t* o = out.data();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x, o += 4) {
            const float* p = Pixel(x, y);
            const float alpha = std::clamp(p[3], 0.0f, 1.0f);
            o[3] = ToByte(alpha, 0.5f);
            // Such a pixel is invisible, and leaving early also avoids dividing by a zero alpha
            // below.
            if (o[3] == 0) {
                o[0] = o[1] = o[2] = 0;
                continue;
            }
            // Premultiplied 0.25 at alpha 0.5 is straight 0.5, stored as 128 without dithering.
            // Alpha itself is not dithered.
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = ToByte(std::clamp(p[ch] / alpha, 0.0f, 1.0f), dither ? DitherOffset(x, y, ch) : 0.5f);
        }
    }
    return out;
}

} // namespace art
