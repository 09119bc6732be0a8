// Pixel rectangles: views, fills, copies with format conversion, single pixels.
#include "Surface.h"

#include <cstring>
#include <vector>

#include "PixelAccess.h"

namespace reride {

namespace pixel {

namespace {

// The layouts with a row loop of their own; kGeneric goes through PixelFormat for each pixel.
enum class Layout { kGeneric, kArgb, kXrgb, kRgb24, kIndexed };

// Indexed formats are sorted out first, so their masks play no part. A 32-bit format with the
// usual colour masks but an alpha mask such as 0x7F000000 matches no fast layout and ends as
// kGeneric.
Layout Classify(const PixelFormat& f)
{
    if (f.IsIndexed())
        return Layout::kIndexed;
    if (f.redMask != 0x00FF0000 || f.greenMask != 0x0000FF00 || f.blueMask != 0x000000FF)
        return Layout::kGeneric;
    if (f.bits == 32 && f.alphaMask == 0xFF000000)
        return Layout::kArgb;
    if (f.bits == 32 && f.alphaMask == 0)
        return Layout::kXrgb;
    if (f.bits == 24 && f.alphaMask == 0)
        return Layout::kRgb24;
    return Layout::kGeneric;
}

} // namespace

// Widens count pixels to 0xAARRGGBB, the form in which Blit passes rows between differing formats.
// out must have room for count values.
void ToARGBRow(const uint8_t* src, const PixelFormat& format, int count, uint32_t* out)
{
    switch (Classify(format)) {
    case Layout::kArgb:
        std::memcpy(out, src, static_cast<size_t>(count) * 4);
        break;
    case Layout::kXrgb:
        std::memcpy(out, src, static_cast<size_t>(count) * 4);
        // The top byte of such a pixel is unused and may hold anything; setting it makes the pixel
        // opaque.
        for (int i = 0; i < count; ++i)
            out[i] |= 0xFF000000;
        break;
    case Layout::kRgb24:
        // Blue comes first in memory: the bytes 10, 20, 30 (hex) become 0xFF302010.
        for (int i = 0; i < count; ++i, src += 3)
            out[i] = 0xFF000000 | static_cast<uint32_t>(src[2]) << 16 | static_cast<uint32_t>(src[1]) << 8 | src[0];
        break;
    case Layout::kIndexed: {
        const size_t entries = format.palette.size();
        // An index past the end of a short palette gives 0, transparent black, instead of reading
        // beyond the table.
        for (int i = 0; i < count; ++i)
            out[i] = src[i] < entries ? format.palette[src[i]] : 0;
        break;
    }
    case Layout::kGeneric: {
        const int bytes = format.BytesPerPixel();
        for (int i = 0; i < count; ++i, src += bytes)
            out[i] = format.ToARGB(Load(src, bytes));
        break;
    }
    }
}

// The reverse of ToARGBRow. It writes every pixel of the row, so a blit that skips clear pixels
// cannot use it.
void FromARGBRow(const uint32_t* in, int count, const PixelFormat& format, uint8_t* dst)
{
    switch (Classify(format)) {
    case Layout::kArgb:
        std::memcpy(dst, in, static_cast<size_t>(count) * 4);
        break;
    case Layout::kXrgb:
        for (int i = 0; i < count; ++i, dst += 4)
            Store(dst, 4, in[i] & 0x00FFFFFF);
        break;
    case Layout::kRgb24:
        for (int i = 0; i < count; ++i, dst += 3)
            Store(dst, 3, in[i]);
        break;
    case Layout::kIndexed: {
        // Neighbouring pixels often share a colour; the palette search is the
        // expensive part, so remember the last answer.
        uint32_t lastColor = 0;
        uint8_t lastIndex = 0;
        // Needed because 0 is a valid colour: without the flag, a row starting with 0 would match
        // the initial lastColor and take index 0 without a search.
        bool haveLast = false;
        for (int i = 0; i < count; ++i) {
            if (!haveLast || in[i] != lastColor) {
                lastColor = in[i];
                lastIndex = static_cast<uint8_t>(format.FromARGB(lastColor));
                haveLast = true;
            }
            dst[i] = lastIndex;
        }
        break;
    }
    case Layout::kGeneric: {
        const int bytes = format.BytesPerPixel();
        for (int i = 0; i < count; ++i, dst += bytes)
            Store(dst, bytes, format.FromARGB(in[i]));
        break;
    }
    }
}

} // namespace pixel

namespace {

bool UsableBytes(int bytes)
{
    return bytes >= 1 && bytes <= 4;
}

} // namespace

Surface::Surface(uint8_t* pixels, int width, int height, int pitch, const PixelFormat& format)
{
    Attach(pixels, width, height, pitch, format);
}

void Surface::Attach(uint8_t* pixels, int width, int height, int pitch, const PixelFormat& format)
{
    // The version is left alone on purpose: it must only ever grow, even when
    // a Bitmap swaps in new pixels.
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    format_ = format;
}

// The view borrows the pixels and keeps this surface's pitch, so its rows step over the pixels
// outside the rectangle. It counts versions for itself from 0: a write through it does not move
// the version here.
Surface Surface::GetSurface(const Rect& rect)
{
    const pixel::Clip c = pixel::ClipPlacement(rect.x, rect.y, rect.width, rect.height, width_, height_);
    if (IsEmpty() || c.Empty())
        return Surface(nullptr, 0, 0, 0, format_);
    // Widened before multiplying, so a large offset does not overflow int. With a pitch of 40 and
    // 4-byte pixels, column 3 of row 2 starts at 2 * 40 + 3 * 4 = 92.
    uint8_t* first =
        pixels_ + static_cast<ptrdiff_t>(c.dy) * pitch_ + static_cast<ptrdiff_t>(c.dx) * format_.BytesPerPixel();
    return Surface(first, c.width, c.height, pitch_, format_);
}

const Surface Surface::GetSurface(const Rect& rect) const
{
    // The view is handed out const, so sharing writable pixels is safe here.
    return const_cast<Surface*>(this)->GetSurface(rect);
}

void Surface::Clear(uint32_t argb, int mode)
{
    // Unknown bits are dropped, so a mode of 4 becomes 0 and leaves the pixels and the version
    // alone.
    mode &= kClearAll;
    const int bytes = format_.BytesPerPixel();
    if (IsEmpty() || mode == 0 || !UsableBytes(bytes))
        return;

    if (format_.IsIndexed() && mode != kClearAll) {
        // Palette entries cannot be changed one channel at a time: merge the
        // channels per distinct index and look the result up again.
        const uint32_t keep = (mode & kClearColor ? 0 : 0x00FFFFFF) | (mode & kClearAlpha ? 0 : 0xFF000000);
        // One lookup for each possible byte value, so the palette is searched 256 times at most,
        // however many pixels there are.
        uint8_t map[256];
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<uint8_t>(
                format_.FromARGB((format_.ToARGB(static_cast<uint32_t>(i)) & keep) | (argb & ~keep)));
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
            for (int x = 0; x < width_; ++x)
                row[x] = map[row[x]];
        }
        MarkChanged();
        return;
    }

    const uint32_t value = format_.FromARGB(argb);
    uint32_t write;
    if (mode == kClearAll || format_.IsIndexed()) {
        write = UINT32_MAX; // the whole pixel, unused bits cleared
    } else {
        // Picks the bits to replace. In ARGB, kClearColor gives 0x00FFFFFF, so clearing 0x80112233
        // with 0xFF000000 leaves 0x80000000.
        write = (mode & kClearColor ? format_.redMask | format_.greenMask | format_.blueMask : 0) |
                (mode & kClearAlpha ? format_.alphaMask : 0);
        if (write == 0)
            return; // e.g. alpha asked of a format without alpha
    }

    // Whole pixels of 4 bytes or 1 byte are written without reading the old value. Each row starts
    // from the pitch and stops at the width, so bytes between rows are left untouched.
    if (write == UINT32_MAX && bytes == 4) {
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
            for (int x = 0; x < width_; ++x)
                pixel::Store(row + x * 4, 4, value);
        }
    } else if (write == UINT32_MAX && bytes == 1) {
        for (int y = 0; y < height_; ++y)
            std::memset(pixels_ + static_cast<ptrdiff_t>(y) * pitch_, static_cast<int>(value & 0xFF),
                        static_cast<size_t>(width_));
    } else {
        // Also takes whole pixels of 2 or 3 bytes: write is then all ones, and nothing of the old
        // pixel survives the mask.
        for (int y = 0; y < height_; ++y) {
            uint8_t* p = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
            for (int x = 0; x < width_; ++x, p += bytes)
                pixel::Store(p, bytes, (pixel::Load(p, bytes) & ~write) | (value & write));
        }
    }
    MarkChanged();
}

// Clips first, then takes the cheapest path that fits: raw rows for equal formats, a direct loop
// for transparent ARGB, and otherwise a detour through ARGB one row at a time.
void Surface::Blit(int x, int y, const Surface& src, int mode)
{
    const int dstBytes = format_.BytesPerPixel();
    const int srcBytes = src.format_.BytesPerPixel();
    if (IsEmpty() || src.IsEmpty() || !UsableBytes(dstBytes) || !UsableBytes(srcBytes))
        return;
    // Yields matching start points in both surfaces. A source 10 wide placed at x = -3 starts at
    // its column 3 and lands at column 0, at most 7 wide.
    const pixel::Clip c = pixel::ClipPlacement(x, y, src.width_, src.height_, width_, height_);
    if (c.Empty())
        return;

    const uint8_t* s =
        src.pixels_ + static_cast<ptrdiff_t>(c.sy) * src.pitch_ + static_cast<ptrdiff_t>(c.sx) * srcBytes;
    uint8_t* d = pixels_ + static_cast<ptrdiff_t>(c.dy) * pitch_ + static_cast<ptrdiff_t>(c.dx) * dstBytes;
    int srcPitch = src.pitch_;
    const int srcRowBytes = c.width * srcBytes;
    const int dstRowBytes = c.width * dstBytes;

    // Declared outside the block because s may point into it until the last row is drawn.
    std::vector<uint8_t> aside;
    // Source and destination may be views of the same pixels. Writing one row could then destroy
    // source rows still to be read, and memcpy does not allow overlap, so the source is first
    // packed aside and s and srcPitch are turned to the copy.
    if (pixel::BlocksOverlap(s, srcPitch, srcRowBytes, d, pitch_, dstRowBytes, c.height)) {
        aside.resize(static_cast<size_t>(srcRowBytes) * c.height);
        for (int row = 0; row < c.height; ++row)
            std::memcpy(aside.data() + static_cast<size_t>(row) * srcRowBytes,
                        s + static_cast<ptrdiff_t>(row) * srcPitch, static_cast<size_t>(srcRowBytes));
        s = aside.data();
        srcPitch = srcRowBytes;
    }
    // Done once ahead of the several returns below; the version grows even if every source pixel
    // turns out clear.
    MarkChanged();

    // Without alpha in the source there is nothing to skip, so the blit becomes a plain copy.
    const bool transparent = mode == kBlitTransparent && src.format_.HasAlpha();
    const bool sameFormat = src.format_ == format_;
    if (sameFormat && !transparent) {
        for (int row = 0; row < c.height; ++row)
            std::memcpy(d + static_cast<ptrdiff_t>(row) * pitch_, s + static_cast<ptrdiff_t>(row) * srcPitch,
                        static_cast<size_t>(dstRowBytes));
        return;
    }
    if (sameFormat && srcBytes == 4 && format_.alphaMask == 0xFF000000) {
        // The common sprite case: ARGB onto ARGB, skipping clear pixels.
        for (int row = 0; row < c.height; ++row) {
            const uint8_t* sp = s + static_cast<ptrdiff_t>(row) * srcPitch;
            uint8_t* dp = d + static_cast<ptrdiff_t>(row) * pitch_;
            for (int i = 0; i < c.width; ++i) {
                const uint32_t v = pixel::Load(sp + i * 4, 4);
                // There is no blending: an alpha of 1 replaces the destination pixel just as 255
                // does.
                if (v >> 24)
                    pixel::Store(dp + i * 4, 4, v);
            }
        }
        return;
    }

    // Holds one row in ARGB and is reused for each, so no loop is needed for every pair of
    // formats.
    std::vector<uint32_t> argb(static_cast<size_t>(c.width));
    for (int row = 0; row < c.height; ++row) {
        const uint8_t* sp = s + static_cast<ptrdiff_t>(row) * srcPitch;
        uint8_t* dp = d + static_cast<ptrdiff_t>(row) * pitch_;
        pixel::ToARGBRow(sp, src.format_, c.width, argb.data());
        if (!transparent) {
            pixel::FromARGBRow(argb.data(), c.width, format_, dp);
        } else if (sameFormat) {
            // The ARGB row only decides what to skip. The original bytes are copied, which avoids
            // converting back and any loss in doing so.
            for (int i = 0; i < c.width; ++i)
                if (argb[i] >> 24)
                    std::memcpy(dp + i * dstBytes, sp + i * srcBytes, static_cast<size_t>(dstBytes));
        } else {
            // Converted one at a time so that the destination under clear pixels stays as it was.
            for (int i = 0; i < c.width; ++i)
                if (argb[i] >> 24)
                    pixel::Store(dp + i * dstBytes, dstBytes, format_.FromARGB(argb[i]));
        }
    }
}

// The 0 for an out-of-range read equals a transparent black pixel, so a caller who must tell them
// apart checks the bounds first.
uint32_t Surface::GetPixel(int x, int y) const
{
    const int bytes = format_.BytesPerPixel();
    if (IsEmpty() || x < 0 || y < 0 || x >= width_ || y >= height_ || !UsableBytes(bytes))
        return 0;
    return format_.ToARGB(pixel::Load(pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + x * bytes, bytes));
}

void Surface::SetPixel(int x, int y, uint32_t argb)
{
    const int bytes = format_.BytesPerPixel();
    if (IsEmpty() || x < 0 || y < 0 || x >= width_ || y >= height_ || !UsableBytes(bytes))
        return;
    pixel::Store(pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + x * bytes, bytes, format_.FromARGB(argb));
    // Reached only after a write; an ignored position leaves the version as it was.
    MarkChanged();
}

} // namespace reride
