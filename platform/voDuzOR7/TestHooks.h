// Test-only entry points of the renderer plug-in, looked up by name like
// CreateDevice3D. Nothing in the player uses them.
#pragma once

#include "Device3D.h"

// The next Present of the device also copies the window's back buffer, after
// the frame was scaled into it and before the swap, into the bitmap (ARGB,
// the drawable's size, top row first). False for a device of another kind.
extern "C" typedef bool (*CaptureNextPresentFn)(Device3D* device, reride::Bitmap* into);
constexpr const char kCaptureNextPresentSymbol[] = "voDuzOR7CaptureNextPresent";

// From now on every draw adds the number of pixels it wrote (samples that
// passed the depth test, blended or not) to *counter, and every colour clear
// the viewport's area; null stops counting. For benchmarks that compare a
// frame with the fill rate of the same pixels. False for a device of another
// kind.
extern "C" typedef bool (*CountPixelsFn)(Device3D* device, uint64_t* counter);
constexpr const char kCountPixelsSymbol[] = "voDuzOR7CountPixels";
