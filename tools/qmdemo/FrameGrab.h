// One frame of a demo rendered on its own device at a given clock time and
// read back: what --frame writes as a picture and --video encodes, so the
// two show the same pixels for the same time.
#pragma once

#include <cstdint>

#include "DemoBase.h"
#include "reride/Bitmap.h"

namespace qmdemo {

// The size the renderer draws every frame at.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Makes the device draw the whole 640 x 480 frame.
void ShowFullSize(Device3D* device);

// Renders the frame the objects see at `clock` ms (the script's offset is
// added here) on a black screen, and copies it into `frame` (any size and
// format: the device converts). Throws when the device gives no picture.
void GrabFrame(vantor::DemoBase& demo, uint32_t clock, reride::Bitmap& frame);

} // namespace qmdemo
