// Test-only entry points of the renderer plug-in, looked up by name like
// CreateDevice3D. Nothing in the player uses them.
#pragma once

#include "Device3D.h"

// The next Present of the device also copies the window's back buffer, after
// the frame was scaled into it and before the swap, into the bitmap (ARGB,
// the drawable's size, top row first). False for a device of another kind.
extern "C" typedef bool (*CaptureNextPresentFn)(Device3D* device, reride::Bitmap* into);
constexpr const char kCaptureNextPresentSymbol[] = "voDuzOR7CaptureNextPresent";
