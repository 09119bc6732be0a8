// Test-only entry points of the renderer plug-in, looked up by name like
// CreateDevice3D. Nothing in the player uses them.
#pragma once

#include <cstdint>

#include "Device3D.h"

// The next Present of the device also copies the window's back buffer, after
// the frame was scaled into it and before the swap, into the bitmap (ARGB,
// the drawable's size, top row first). False for a device of another kind.
extern "C" typedef bool (*CaptureNextPresentFn)(Device3D* device, reride::Bitmap* into);
constexpr const char kCaptureNextPresentSymbol[] = "voDuzOR7CaptureNextPresent";

// The pixels a stretch of frames wrote, by how they were written: a draw's
// kind comes from its first texture stage's filtering (untextured when that
// stage has no texture), and it counts as blended when blending was on.
// Pictures are drawn unfiltered and opaque; colour clears count the
// viewport's area.
struct PixelCounts {
    enum Kind { kClear, kUntextured, kNearest, kLinear, kMipmapped, kKinds };
    uint64_t opaque[kKinds] = {};
    uint64_t blended[kKinds] = {};

    uint64_t Total() const
    {
        uint64_t total = 0;
        for (int kind = 0; kind < kKinds; ++kind)
            total += opaque[kind] + blended[kind];
        return total;
    }
};

// From now on every draw adds the number of pixels it wrote (samples that
// passed the depth test, blended or not) to *counts, and every colour clear
// the viewport's area; null stops counting. For benchmarks that compare a
// frame with the fill rate of the same pixels. False for a device of another
// kind.
extern "C" typedef bool (*CountPixelsFn)(Device3D* device, PixelCounts* counts);
constexpr const char kCountPixelsSymbol[] = "voDuzOR7CountPixels";
