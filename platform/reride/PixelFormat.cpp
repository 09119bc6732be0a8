// Pixel layouts and the conversion of single pixels to and from 0xAARRGGBB.
#include "PixelFormat.h"

#include <cstddef>

namespace reride {

namespace {

// Whether the set bits of a mask form one unbroken run, which the shift-and-scale arithmetic of
// Extract and Insert depends on.
bool IsContiguous(uint32_t mask)
{
    // A zero mask stands for an absent channel and is accepted; __builtin_ctz is undefined for 0.
    if (mask == 0)
        return true;
    const uint32_t low = mask >> __builtin_ctz(mask);
    // 0x07E0 shifts down to 0x3F, and 0x3F & 0x40 is 0. A mask with a gap such as 0x5 leaves 0x5 &
    // 0x6 = 4. A full 32-bit mask wraps to 0 and passes.
    return (low & (low + 1)) == 0;
}

// A channel of `mask` as an 8-bit value. Channels of any width are scaled
// with rounding, so that 5- and 6-bit channels reach 255 at their maximum and
// survive a round trip through 8 bits unchanged.
uint32_t Extract(uint32_t pixel, uint32_t mask)
{
    // The mask must not be zero here; ToARGB tests each one first.
    const int shift = __builtin_ctz(mask);
    const uint64_t v = (pixel & mask) >> shift;
    const uint64_t max = mask >> shift;
    if (max == 255)
        return static_cast<uint32_t>(v);
    // A 5-bit 16 becomes (16 * 255 + 15) / 31 = 132, and Insert brings 132 back to 16. The product
    // needs 64 bits when a channel is wide.
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
}

uint32_t Insert(uint32_t value8, uint32_t mask)
{
    const int shift = __builtin_ctz(mask);
    const uint64_t max = mask >> shift;
    // Adding 127, half of 255, rounds to the nearest step of the narrower channel.
    const uint64_t v = max == 255 ? value8 : (value8 * max + 127) / 255;
    return static_cast<uint32_t>(v << shift) & mask;
}

// Squared distance over all four channels, alpha weighing as much as a colour. On a tie the lowest
// index wins, and an empty palette yields 0.
uint32_t NearestEntry(const std::vector<uint32_t>& palette, uint32_t argb)
{
    uint32_t best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        uint32_t distance = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = static_cast<int>((palette[i] >> shift) & 0xFF) - static_cast<int>((argb >> shift) & 0xFF);
            distance += static_cast<uint32_t>(d * d);
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint32_t>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

} // namespace

PixelFormat PixelFormat::ARGB8888()
{
    PixelFormat f;
    f.bits = 32;
    f.redMask = 0x00FF0000;
    f.greenMask = 0x0000FF00;
    f.blueMask = 0x000000FF;
    f.alphaMask = 0xFF000000;
    return f;
}

PixelFormat PixelFormat::XRGB8888()
{
    PixelFormat f = ARGB8888();
    // With no alpha mask, ToARGB reports 255 and FromARGB leaves the top byte 0.
    f.alphaMask = 0;
    return f;
}

PixelFormat PixelFormat::RGB888()
{
    PixelFormat f = XRGB8888();
    // Built from XRGB8888 because an alpha mask in the top byte would not fit in 24 bits and
    // IsValid would refuse it.
    f.bits = 24;
    return f;
}

PixelFormat PixelFormat::RGB565()
{
    PixelFormat f;
    f.bits = 16;
    f.redMask = 0xF800;
    f.greenMask = 0x07E0;
    f.blueMask = 0x001F;
    return f;
}

PixelFormat PixelFormat::Indexed8(const std::vector<uint32_t>& palette)
{
    PixelFormat f;
    f.bits = 8;
    f.palette = palette;
    return f;
}

bool PixelFormat::IsValid() const
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // More than 256 entries could not be reached by an 8-bit index.
    if (IsIndexed())
        return alphaMask == 0 && !palette.empty() && palette.size() <= 256;
    const uint32_t masks[4] = {redMask, greenMask, blueMask, alphaMask};
    // Shifting a 32-bit value by 32 is undefined, so the full width gets its own case.
    const uint32_t fits = bits == 32 ? UINT32_MAX : (1u << bits) - 1;
    uint32_t seen = 0;
    for (uint32_t m : masks) {
        if ((m & ~fits) != 0 || (m & seen) != 0 || !IsContiguous(m))
            return false;
        // Collects the bits already claimed, so that a later mask sharing one of them is rejected.
        seen |= m;
    }
    return true;
}

uint32_t PixelFormat::ToARGB(uint32_t pixel) const
{
    // An index past the end of the palette reads as transparent black rather than outside the
    // vector.
    if (IsIndexed())
        return pixel < palette.size() ? palette[pixel] : 0;
    const uint32_t a = alphaMask ? Extract(pixel, alphaMask) : 255;
    const uint32_t r = redMask ? Extract(pixel, redMask) : 0;
    const uint32_t g = greenMask ? Extract(pixel, greenMask) : 0;
    const uint32_t b = blueMask ? Extract(pixel, blueMask) : 0;
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t PixelFormat::FromARGB(uint32_t argb) const
{
    if (IsIndexed())
        return NearestEntry(palette, argb);
    // Bits that no mask covers stay 0.
    uint32_t pixel = 0;
    if (alphaMask)
        pixel |= Insert(argb >> 24, alphaMask);
    if (redMask)
        pixel |= Insert((argb >> 16) & 0xFF, redMask);
    if (greenMask)
        pixel |= Insert((argb >> 8) & 0xFF, greenMask);
    if (blueMask)
        pixel |= Insert(argb & 0xFF, blueMask);
    return pixel;
}

bool PixelFormat::operator==(const PixelFormat& other) const
{
    if (bits != other.bits || redMask != other.redMask || greenMask != other.greenMask ||
        blueMask != other.blueMask || alphaMask != other.alphaMask)
        return false;
    // A palette only means something to an indexed format.
    return !IsIndexed() || palette == other.palette;
}

} // namespace reride
