// A picture that owns its pixels: loaded from a file, or made empty at a size
// and format. Reference counted.
#pragma once

#include <vector>

#include "Interface.h"
#include "Surface.h"

namespace reride {

// Pictures larger than this in either direction, or with more pixels in all,
// are refused rather than allocated.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 64 * 1024 * 1024;

class Bitmap : public Surface, public Interface {
public:
    Bitmap() = default;
    // Loads a picture file; throws like LoadImage.
    explicit Bitmap(const char* file);
    // width x height pixels of the format, all zero.
    Bitmap(int width, int height, const PixelFormat& format);

    // Reads a PNG, JPEG or JPEG 2000 file (recognised by its contents). Throws
    // an Exception naming the file and the reason; the bitmap is then unchanged.
    void LoadImage(const char* name);
    // Writes the picture; the name's extension picks the codec (png, jpg, jpeg).
    void SaveImage(const char* name) const;
    // Replaces the picture: width x height of the format, copied from pixels
    // (rows srcPitch bytes apart; 0 = tightly packed) or zero when null.
    void SetImage(int width, int height, const PixelFormat& format, const void* pixels = nullptr, int srcPitch = 0);
    // Scales to width x height: nearest pixel without filtering, an area
    // average (shrinking) or bilinear (growing) with it.
    void ResizeImage(int width, int height, bool filter);
    // Converts every pixel to another format.
    void ReformatImage(const PixelFormat& format);
    // Reduces the picture to at most `colors` colours in an 8-bit indexed format.
    void QuantizeImage(int colors = 256);
    // A new bitmap (one reference) holding a copy of the rectangle, clipped.
    Bitmap* GetBitmap(const Rect& rect) const;

private:
    std::vector<uint8_t> storage_;
};

} // namespace reride
