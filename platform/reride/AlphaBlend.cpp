// Software alpha blending with the process-wide factors and constants.
//
// Arithmetic: a factor is held as an integer over 255 * 255 = 65025, so that
// "source alpha" (pixel alpha times constant, both over 255) needs no
// intermediate rounding. Each channel is computed as
//     (src * Fsrc + dest * Fdest + 32512) / 65025, clamped to 255,
// which is the exact value rounded to the nearest integer, halves up. For
// (4, 0) with constants (a, a) and an opaque source pixel this is
// src * a / 255 rounded to nearest.
#include "AlphaBlend.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Exception.h"
#include "PixelAccess.h"

namespace reride {

namespace {

constexpr uint32_t kOne = 255 * 255;
constexpr uint32_t kHalf = kOne / 2;

// Packed so that one blend sees a consistent pair even if another thread
// changes them meanwhile.
std::atomic<uint32_t> g_constants{255u << 8 | 255u}; // source << 8 | dest
std::atomic<uint32_t> g_factors{4u << 8 | 5u};       // source << 8 | dest

struct Settings {
    int sourceFactor;
    int destFactor;
    uint32_t sourceConstant;
    uint32_t destConstant;
};

// One factor over 65025. sc and dc are the channel being computed (the alpha
// values themselves when the alpha channel is computed).
inline uint32_t Factor(int code, uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da, uint32_t constant)
{
    switch (code) {
    case 0:
        return 0;
    case 1:
        return kOne;
    case 2:
        return sc * 255;
    case 3:
        return (255 - sc) * 255;
    case 4:
        return sa * constant;
    case 5:
        return kOne - sa * constant;
    case 6:
        return da * 255;
    case 7:
        return (255 - da) * 255;
    case 8:
        return dc * 255;
    case 9:
        return (255 - dc) * 255;
    default:
        return 0;
    }
}

inline uint32_t Clamp(uint32_t numerator)
{
    const uint32_t v = (numerator + kHalf) / kOne;
    return v > 255 ? 255 : v;
}

inline uint32_t BlendPixel(uint32_t s, uint32_t d, const Settings& k)
{
    const uint32_t sa = s >> 24;
    const uint32_t da = d >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        const uint32_t fs = Factor(k.sourceFactor, sc, dc, sa, da, k.sourceConstant);
        const uint32_t fd = Factor(k.destFactor, sc, dc, sa, da, k.destConstant);
        out |= Clamp(sc * fs + dc * fd) << shift;
    }
    // Alpha: the scaled source alpha added to what the destination factor
    // keeps, so text drawn onto a clear picture keeps its coverage.
    const uint32_t fd = Factor(k.destFactor, sa, da, sa, da, k.destConstant);
    out |= Clamp(sa * k.sourceConstant * 255 + da * fd) << 24;
    return out;
}

void BlendRow(const uint32_t* s, uint32_t* d, int count, const Settings& k)
{
    if (k.sourceFactor == 4 && k.destFactor == 5 && k.sourceConstant == 255 && k.destConstant == 255) {
        // Plain "over": clear source pixels change nothing and opaque ones
        // replace the destination, which covers most of a glyph or sprite.
        for (int i = 0; i < count; ++i) {
            const uint32_t sa = s[i] >> 24;
            if (sa == 255)
                d[i] = s[i];
            else if (sa != 0)
                d[i] = BlendPixel(s[i], d[i], k);
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        d[i] = BlendPixel(s[i], d[i], k);
}

bool IsArgb(const PixelFormat& f)
{
    return f.bits == 32 && f.alphaMask == 0xFF000000 && f.redMask == 0x00FF0000 && f.greenMask == 0x0000FF00 &&
           f.blueMask == 0x000000FF;
}

} // namespace

void SetConstantAlpha(uint8_t source, uint8_t dest)
{
    g_constants.store(static_cast<uint32_t>(source) << 8 | dest, std::memory_order_relaxed);
}

void SetAlphaFunc(int source, int dest)
{
    if (source < 0 || source > 9 || dest < 0 || dest > 9) {
        const std::string message =
            "blend factors (" + std::to_string(source) + ", " + std::to_string(dest) + ") are not within 0..9";
        throw Exception("SetAlphaFunc", message.c_str(), "AlphaBlend");
    }
    g_factors.store(static_cast<uint32_t>(source) << 8 | static_cast<uint32_t>(dest), std::memory_order_relaxed);
}

void AlphaBlend(int x, int y, Surface& dest, const Surface& src)
{
    const PixelFormat& df = dest.GetFormat();
    const PixelFormat& sf = src.GetFormat();
    const int dstBytes = df.BytesPerPixel();
    const int srcBytes = sf.BytesPerPixel();
    if (dest.IsEmpty() || src.IsEmpty() || dstBytes < 1 || dstBytes > 4 || srcBytes < 1 || srcBytes > 4)
        return;
    const pixel::Clip c =
        pixel::ClipPlacement(x, y, src.GetWidth(), src.GetHeight(), dest.GetWidth(), dest.GetHeight());
    if (c.Empty())
        return;

    const uint32_t constants = g_constants.load(std::memory_order_relaxed);
    const uint32_t factors = g_factors.load(std::memory_order_relaxed);
    const Settings k{static_cast<int>(factors >> 8), static_cast<int>(factors & 0xFF), constants >> 8,
                     constants & 0xFF};

    const int srcPitch = src.GetPitch();
    const int dstPitch = dest.GetPitch();
    const uint8_t* s =
        src.GetImage() + static_cast<ptrdiff_t>(c.sy) * srcPitch + static_cast<ptrdiff_t>(c.sx) * srcBytes;
    uint8_t* d = dest.GetImage() + static_cast<ptrdiff_t>(c.dy) * dstPitch + static_cast<ptrdiff_t>(c.dx) * dstBytes;

    // Blending a surface onto a view of itself must read the original pixels.
    std::vector<uint8_t> aside;
    int readPitch = srcPitch;
    const int srcRowBytes = c.width * srcBytes;
    if (pixel::BlocksOverlap(s, srcPitch, srcRowBytes, d, dstPitch, c.width * dstBytes, c.height)) {
        aside.resize(static_cast<size_t>(srcRowBytes) * c.height);
        for (int row = 0; row < c.height; ++row)
            std::memcpy(aside.data() + static_cast<size_t>(row) * srcRowBytes,
                        s + static_cast<ptrdiff_t>(row) * srcPitch, static_cast<size_t>(srcRowBytes));
        s = aside.data();
        readPitch = srcRowBytes;
    }

    std::vector<uint32_t> srcRow(static_cast<size_t>(c.width));
    std::vector<uint32_t> dstRow(static_cast<size_t>(c.width));
    const bool direct = IsArgb(df) && IsArgb(sf);
    for (int row = 0; row < c.height; ++row) {
        const uint8_t* sp = s + static_cast<ptrdiff_t>(row) * readPitch;
        uint8_t* dp = d + static_cast<ptrdiff_t>(row) * dstPitch;
        if (direct) {
            // Rows need not be 4-byte aligned in a hand-made Surface, so
            // they go through aligned buffers; for ARGB that is a plain copy.
            std::memcpy(srcRow.data(), sp, static_cast<size_t>(c.width) * 4);
            std::memcpy(dstRow.data(), dp, static_cast<size_t>(c.width) * 4);
            BlendRow(srcRow.data(), dstRow.data(), c.width, k);
            std::memcpy(dp, dstRow.data(), static_cast<size_t>(c.width) * 4);
        } else {
            pixel::ToARGBRow(sp, sf, c.width, srcRow.data());
            pixel::ToARGBRow(dp, df, c.width, dstRow.data());
            BlendRow(srcRow.data(), dstRow.data(), c.width, k);
            pixel::FromARGBRow(dstRow.data(), c.width, df, dp);
        }
    }
}

} // namespace reride
