// A rectangle of pixels in some PixelFormat. A Surface either views pixels
// owned elsewhere (a sub-rectangle of a Bitmap) or is the base of a Bitmap.
#pragma once

#include <cstdint>

#include "PixelFormat.h"

namespace reride {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum ClearMode {
    kClearColor = 1, // the red, green and blue channels
    kClearAlpha = 2, // the alpha channel
    kClearAll = 3,
};

enum BlitMode {
    kBlitCopy = 0,        // every source pixel, converted to the destination format
    kBlitTransparent = 1, // source pixels whose alpha is 0 are skipped
};

class Surface {
public:
    Surface() = default;
    Surface(uint8_t* pixels, int width, int height, int pitch, const PixelFormat& format);
    virtual ~Surface() = default;
    Surface(const Surface&) = default;
    Surface& operator=(const Surface&) = default;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetPitch() const { return pitch_; }
    const PixelFormat& GetFormat() const { return format_; }
    // Writable access counts as a change (see GetVersion).
    uint8_t* GetImage()
    {
        ++version_;
        return pixels_;
    }
    const uint8_t* GetImage() const { return pixels_; }
    Rect GetRect() const { return Rect{0, 0, width_, height_}; }
    bool IsEmpty() const { return pixels_ == nullptr || width_ <= 0 || height_ <= 0; }

    // A view of a sub-rectangle, clipped to this surface; it shares the pixels.
    Surface GetSurface(const Rect& rect);
    const Surface GetSurface(const Rect& rect) const;

    // Fills the surface with a colour; mode selects which channels (ClearMode).
    void Clear(uint32_t argb, int mode = kClearAll);
    // Copies src with its top-left corner at (x, y), clipped, converting the
    // pixel format; mode is a BlitMode.
    void Blit(int x, int y, const Surface& src, int mode = kBlitCopy);

    // One pixel as 0xAARRGGBB; out-of-range reads give 0.
    uint32_t GetPixel(int x, int y) const;
    // Out-of-range writes are ignored.
    void SetPixel(int x, int y, uint32_t argb);

    // Grows whenever the pixels may have changed: lets a device upload a
    // picture only when it is drawn after a change.
    uint32_t GetVersion() const { return version_; }
    void MarkChanged() { ++version_; }

protected:
    void Attach(uint8_t* pixels, int width, int height, int pitch, const PixelFormat& format);

private:
    uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    PixelFormat format_;
    uint32_t version_ = 0;
};

} // namespace reride
